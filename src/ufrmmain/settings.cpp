// The settings file: read while the main window is built, written anew when it closes.

#include <optional>

#include "colour/colour.h"
#include "propstorage/sizelimits.h"
#include "scaling/scaling.h"
#include "toolkit/graphics/screen.h"
#include "ufrmmain/frmmain.h"
#include "ufrmmain/settingskeys.h"

// Whatever a load accepts fits a close's document: the 23 keys, none longer than 11 characters,
// each with its space, equals sign and quotes, inside the frame of the four lines.
static_assert(51 + 23 * (11 + 4 + propstorage::kMaxValueBytes) <= propstorage::kMaxDocumentBytes);

namespace {

// A position key's number, as read integer takes it; nothing when the key is missing or no integer.
std::optional<std::int32_t> storedPlace(const TXMLPropStorageComponent& store, const char* key) {
    std::int32_t value = 0;
    return TryParseInteger(store.ReadString(key, ""), value) ? std::optional(value) : std::nullopt;
}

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
    std::optional<std::int32_t> storedLeft = storedPlace(*XMLPropStorage1, kWinPosXKey),
                                storedTop = storedPlace(*XMLPropStorage1, kWinPosYKey);
    const int firstLeft = onScreen(kDefaultWinPos, Screen->PixelsPerInchX());
    const int firstTop = onScreen(kDefaultWinPos, Screen->PixelsPerInchY());
    int left = storedLeft.value_or(firstLeft), top = storedTop.value_or(firstTop);
    // A place where no monitor would show any of the window (a file from a larger screen) gives way
    // to the first start's; one that shows a part of it stays.
    if (!Screen->ShowsAnyOf(left, top, onScreen(Width(), Screen->PixelsPerInchX()),
                            onScreen(Height(), Screen->PixelsPerInchY()))) {
        left = firstLeft;
        top = firstTop;
        storedLeft = storedTop = std::nullopt;
    }
    // Until the window is scaled, a first start stands at the design's place: a create that fails
    // before the scaling leaves the window there, unscaled like the rest of it.
    FrmMain->SetLeft(storedLeft.value_or(kDefaultWinPos));
    FrmMain->SetTop(storedTop.value_or(kDefaultWinPos));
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
    // The writes build a new file that replaces the old one only once complete, so a close that
    // fails or is killed part-way leaves the previous settings as they were.
    XMLPropStorage1->ReplaceFile([this] {
        XMLPropStorage1->WriteInteger(kWinPosXKey, FrmMain->Left());
        XMLPropStorage1->WriteInteger(kWinPosYKey, FrmMain->Top());
        WriteWebTextAndPalette();
    });
}
