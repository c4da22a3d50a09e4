#pragma once
// The real main window built by the application in a scratch working directory, its error dialog
// and file dialogs answered through the toolkit's seams, started again as often as a test likes.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "colour/colour.h"
#include "support/childprocess.h"
#include "support/specialfiles.h"
#include "support/tempdir.h"
#include "tests/fixtures/design.h"
#include "tests/fixtures/guitest.h"
#include "tests/fixtures/mainwindow.h"
#include "tests/fixtures/settingsfiles.h"
#include "toolkit/dialogs/filedialog.h"
#include "toolkit/forms/application.h"
#include "toolkit/services/seams.h"
#include "ufrmmain/frmmain.h"

using namespace std::chrono_literals;

using testsupport::writeFile;

// The design colours of the slots (what shows where the create handler stops early).
inline const std::array<const char*, 10> kDesignColours = {"#00FF00", "#FFFF00", "#FF4C00", "#FF0000", "#800080",
                                                           "#0000FF", "#00FFFF", "#800000", "#FFFFFF", "#000000"};

// Makes the store's writes fail while it lives, as a full disk or a process out of descriptors does.
class WriteFailure {
public:
    enum Kind { FileTooLarge, NoDescriptors };
    explicit WriteFailure(Kind kind) : resource_(kind == FileTooLarge ? RLIMIT_FSIZE : RLIMIT_NOFILE) {
        getrlimit(resource_, &saved_);
        rlimit limit = saved_;
        if (kind == FileTooLarge) {
            // Past 300 bytes: the first writes succeed, a later one fails half-written.
            limit.rlim_cur = 300;
            previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        } else {
            // The lowest free descriptor is the limit: every new open fails.
            const int free = dup(0);
            close(free);
            limit.rlim_cur = static_cast<rlim_t>(free);
        }
        EXPECT_EQ(setrlimit(resource_, &limit), 0);
    }
    ~WriteFailure() {
        setrlimit(resource_, &saved_);
        if (previousSignal_ != SIG_ERR) std::signal(SIGXFSZ, previousSignal_);
    }

private:
    int resource_;
    rlimit saved_{};
    void (*previousSignal_)(int) = SIG_ERR;
};

class MainWindowInFolder : public MainWindowFixture {
public:
    using MainWindowFixture::dir;
    using MainWindowFixture::errors;

    // A start of the program: a fresh application whose first window is the main window.
    void start() { startMainWindow(); }

    void installSeams() override {
        Seams().FileDialog = [this](const TOpenDialog& dialog) -> std::optional<std::string> {
            asked.push_back(
                {dialog.IsSaveDialog(), dialog.Title(), dialog.Filter(), dialog.StartFolder(), dialog.StartName()});
            if (answers.empty()) {
                ADD_FAILURE() << "a file dialog nobody answers: " << dialog.Title();
                return std::nullopt;
            }
            std::optional<std::string> answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }

    // The close box, as GTK's delete-event brings it in. True when the application goes on ending.
    bool closeMainWindow() {
        Application->Dispatch([] { FrmMain->DoDeleteEvent(); });
        return Application->Terminated();
    }

    void clickMenu(TMenuItem* item) {
        Application->Dispatch([item] { item->Click(); });
    }

    std::string slotColour(int i) { return TColorToWeb(FrmMain->PaletteSlots()[i]->Brush().Color()); }
    std::string slotLabel(int i) { return FrmMain->PaletteSlots()[i]->Hint(); }
    std::string currentColour() { return TColorToWeb(FrmMain->PanelColor->Color()); }
    std::string settingsBytes() { return testsupport::readFile(dir.file("tintlifter.cfg")); }

    // What the folder holds, by name.
    std::vector<std::string> folderNames() { return testsupport::folderNames(dir.path()); }

    struct Asked {
        bool save;
        std::string title, filter, folder, name;
    };

    std::vector<Asked> asked;
    std::deque<std::optional<std::string>> answers;
};

// Export and import, with the file dialog answered.
class PaletteFilesTest : public MainWindowInFolder {
public:
    void exportTo(const std::optional<std::string>& answer) {
        answers.push_back(answer);
        clickMenu(FrmMain->MnuExport);
    }
    void importFrom(const std::optional<std::string>& answer) {
        answers.push_back(answer);
        clickMenu(FrmMain->MnuImport);
    }
    // A state unlike the factory one: current colour #123456, every slot #ABCDEF "before".
    void changeEverything() {
        FrmMain->CurrentColourUpdate(ConvCol("#123456"));
        for (TShape* slot : FrmMain->PaletteSlots()) {
            slot->Brush().SetColor(ConvCol("#ABCDEF"));
            slot->SetHint("before");
        }
    }
    void expectFactoryPalette() {
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(slotColour(i), kFactoryColours[i]);
            EXPECT_EQ(slotLabel(i), kFactoryLabels[i]);
        }
    }
};

// What the window showed before each import (changeEverything).
inline void expectUnchanged(PaletteFilesTest& t, int fromSlot) {
    for (int i = fromSlot; i < 10; ++i) {
        EXPECT_EQ(t.slotColour(i), "#ABCDEF");
        EXPECT_EQ(t.slotLabel(i), "before");
    }
}
