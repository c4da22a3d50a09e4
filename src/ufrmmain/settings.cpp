// The settings file: read while the main window is built, written anew when it closes.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <utility>

#include "scaling/scaling.h"
#include "toolkit/screen.h"
#include "toolkit/sysutils.h"
#include "ufrmmain/frmmain.h"
#include "ufrmmain/settingskeys.h"

namespace {

enum class AsideMove { Moved, NameInUse, Failed };

// Moves the file to a sibling name without ever replacing what stands there.
AsideMove moveToUnusedName(const std::string& name, const std::string& aside) {
    if (::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return AsideMove::Moved;
    if (errno == EEXIST) return AsideMove::NameInUse;
    if (errno != EINVAL && errno != ENOSYS) return AsideMove::Failed;
    // A filesystem without no-replace renames: look first.
    struct stat info;
    if (::lstat(aside.c_str(), &info) == 0) return AsideMove::NameInUse;
    return std::rename(name.c_str(), aside.c_str()) == 0 ? AsideMove::Moved : AsideMove::Failed;
}

// The previous settings file, kept under another name until the new one is complete, so that a
// close that fails part-way leaves the user's settings as they were.
class PreviousFile {
public:
    // Sets the file `name` aside when it exists. Where that is impossible it is deleted instead,
    // and the outcome of that is ignored: the writes then update whatever is left key by key.
    explicit PreviousFile(std::string name) : name_(std::move(name)) {
        if (!FileExists(name_)) return;
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string aside = name_ + ".previous";
            if (attempt > 0) aside += "." + std::to_string(attempt);
            const AsideMove move = moveToUnusedName(name_, aside);
            if (move == AsideMove::Moved) {
                aside_ = aside;
                return;
            }
            if (move == AsideMove::Failed) break;
        }
        DeleteFile(name_);
    }

    // The new file is complete: the old one goes.
    void discard() {
        if (!aside_.empty()) DeleteFile(aside_);
        aside_.clear();
    }

    // The new file failed: the old one takes its place again, byte for byte.
    void putBack() {
        if (!aside_.empty()) std::rename(aside_.c_str(), name_.c_str());
        aside_.clear();
    }

private:
    std::string name_;
    std::string aside_;
};

}  // namespace

std::array<TShape*, 10> TFrmMain::PaletteSlots() const {
    return {Color1, Color2, Color3, Color4, Color5, Color6, Color7, Color8, Color9, Color10};
}

void TFrmMain::ReadWebTextAndPalette() {
    TxtWeb->SetText(XMLPropStorage1->ReadString(kColorKey, kDefaultColorText));
    const auto slots = PaletteSlots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const TFactorySlot& factory = kFactoryPalette[i];
        slots[i]->Brush().SetColor(ConvCol(XMLPropStorage1->ReadString(factory.ColorKey, factory.Color)));
        slots[i]->SetHint(XMLPropStorage1->ReadString(factory.NameKey, factory.Label));
    }
}

void TFrmMain::WriteWebTextAndPalette() {
    XMLPropStorage1->WriteString(kColorKey, TxtWeb->Text());
    const auto slots = PaletteSlots();
    for (std::size_t i = 0; i < slots.size(); ++i)
        XMLPropStorage1->WriteString(kFactoryPalette[i].ColorKey, TColorToWeb(slots[i]->Brush().Color()));
    for (std::size_t i = 0; i < slots.size(); ++i)
        XMLPropStorage1->WriteString(kFactoryPalette[i].NameKey, slots[i]->Hint());
}

void TFrmMain::ApplyWebTextColour() {
    // Only the upper-case form TColorToWeb writes passes, so the web box already shows the colour.
    const std::string text = TxtWeb->Text();
    if (IsHex(text)) CurrentColourUpdate(ConvCol(text), ColourUpdateSteps::NoWeb);
}

void TFrmMain::FormCreate(TObject*) {
    TipIndex = 1;
    TipLast = Memo1->Lines().Count() - 1;
    XMLPropStorage1->SetFileName(kSettingsFileName);
    // Load errors show here, before any key is read.
    XMLPropStorage1->Restore();
    // The file holds the place the window closed at, on the screen, so scaling leaves it; only the
    // first start's place is a design one, scaled with the window.
    const bool scaled = Screen->PixelsPerInchX() != kDesignDpi;
    auto onScreen = [scaled](int length, int resolution) {
        return scaled ? ScaleLength(length, resolution, kDesignDpi) : length;
    };
    const int firstLeft = onScreen(kDefaultWinPos, Screen->PixelsPerInchX());
    const int firstTop = onScreen(kDefaultWinPos, Screen->PixelsPerInchY());
    int left = XMLPropStorage1->ReadInteger(kWinPosXKey, firstLeft);
    int top = XMLPropStorage1->ReadInteger(kWinPosYKey, firstTop);
    // A place where no monitor would show any of the window (a file from a larger screen) gives way
    // to the first start's; one that shows a part of it stays.
    if (!Screen->ShowsAnyOf(left, top, onScreen(Width(), Screen->PixelsPerInchX()),
                            onScreen(Height(), Screen->PixelsPerInchY()))) {
        left = firstLeft;
        top = firstTop;
    }
    FrmMain->SetLeft(left);
    FrmMain->SetTop(top);
    // The box keeps the whole stored text until its native widget exists; only then is it cut to
    // seven characters, so a longer text is no colour now but becomes one at the next start.
    ReadWebTextAndPalette();
    ApplyWebTextColour();
    if (scaled) {
        ScaleToScreenDpi(this, kDesignDpi);
        FrmMain->SetLeft(left);
        FrmMain->SetTop(top);
    }
}

void TFrmMain::FormClose(TObject*, TCloseAction&) {
    // Export and import leave the store naming their file.
    XMLPropStorage1->SetFileName(kSettingsFileName);
    PreviousFile previous(kSettingsFileName);
    try {
        XMLPropStorage1->WriteInteger(kWinPosXKey, FrmMain->Left());
        XMLPropStorage1->WriteInteger(kWinPosYKey, FrmMain->Top());
        WriteWebTextAndPalette();
    } catch (...) {
        previous.putBack();
        throw;
    }
    previous.discard();
}
