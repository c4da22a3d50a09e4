#pragma once
// The real main window built by the application in a scratch working directory, its error dialog
// and file dialogs answered through the toolkit's seams.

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
#include "tests/fixtures/guitest.h"
#include "support/specialfiles.h"
#include "support/tempdir.h"
#include "toolkit/dialogs.h"
#include "toolkit/forms.h"
#include "toolkit/seams.h"
#include "ufrmmain/frmmain.h"

using namespace std::chrono_literals;

inline std::string golden(const std::string& name) {
    return testsupport::readFile(std::string(TINTLIFTER_TEST_DATA) + "/propstorage/" + name);
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A settings document holding `attributes` (written as they stand, escapes included) on its key element.
inline std::string settingsDocument(const std::string& attributes) {
    return "<?xml version=\"1.0\"?>\n<CONFIG>\n  <root " + attributes + "/>\n</CONFIG>\n";
}

// The raw (escaped) value of attribute `key` in a document the program wrote; nothing when absent.
inline std::optional<std::string> storedValue(const std::string& document, const std::string& key) {
    const std::string start = " " + key + "=\"";
    const std::size_t at = document.find(start);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t from = at + start.size();
    return document.substr(from, document.find('"', from) - from);
}

// An error dialog's message without the lines the dialog adds.
inline std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The design colours of the slots (what shows where the create handler stops early).
inline const std::array<const char*, 10> kDesignColours = {"#00FF00", "#FFFF00", "#FF4C00", "#FF0000", "#800080",
                                                          "#0000FF", "#00FFFF", "#800000", "#FFFFFF", "#000000"};
inline const std::array<const char*, 10> kFactoryColours = {"#00FF00", "#FFFF00", "#FF6600", "#FF0000", "#800080",
                                                           "#0000FF", "#00FFFF", "#800000", "#FFFFFF", "#000000"};
inline const std::array<const char*, 10> kFactoryLabels = {
    "#00FF00 Green",  "#FFFF00 Yellow", "#FF6600 Orange", "#FF0000 Red",    "#800080 Purple",
    "#0000FF Blue",   "#00FFFF Cyan",   "#800000 Dark Red", "#FFFFFF White", "#000000 Black"};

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

class MainWindowInFolder : public ::testing::Test {
public:
    void SetUp() override {
        char* cwd = getcwd(nullptr, 0);
        previousDir_ = cwd;
        std::free(cwd);
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
    }

    void TearDown() override {
        dropApplication();
        ResetSeams();
        (void)chdir(previousDir_.c_str());
    }

    // A start of the program: a fresh application whose first window is the main window.
    void start() {
        dropApplication();
        ResetSeams();
        RegisterFrmMainUnit();
        Application->SetTitle("Tintlifter");
        Application->Initialize();
        Seams().ErrorDialog = [this](const std::string& caption, const std::string& text) {
            errors.push_back(text);
            EXPECT_EQ(caption, "Tintlifter");
            return true;
        };
        Seams().FileDialog = [this](const TOpenDialog& dialog) -> std::optional<std::string> {
            asked.push_back({dialog.IsSaveDialog(), dialog.Title(), dialog.Filter(), dialog.StartFolder(),
                             dialog.StartName()});
            if (answers.empty()) {
                ADD_FAILURE() << "a file dialog nobody answers: " << dialog.Title();
                return std::nullopt;
            }
            std::optional<std::string> answer = answers.front();
            answers.pop_front();
            return answer;
        };
        Application->CreateForm(FrmMain);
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
    std::set<std::string> folderNames() {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    struct Asked {
        bool save;
        std::string title, filter, folder, name;
    };

    testsupport::TempDir dir{"settings"};
    std::vector<std::string> errors;
    std::vector<Asked> asked;
    std::deque<std::optional<std::string>> answers;

private:
    void dropApplication() {
        delete Application;
        Application = new TApplication();
        FrmMain = nullptr;
    }
    std::string previousDir_;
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
