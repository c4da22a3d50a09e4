#pragma once
// The real main window built by the application in a scratch working directory, its error dialog
// and file dialogs answered through the toolkit's seams.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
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
#include "support/guitest.h"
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

// The design colours of the slots (what shows where the create handler stops early).
inline const std::array<const char*, 10> kDesignColours = {"#00FF00", "#FFFF00", "#FF4C00", "#FF0000", "#800080",
                                                          "#0000FF", "#00FFFF", "#800000", "#FFFFFF", "#000000"};
inline const std::array<const char*, 10> kFactoryColours = {"#00FF00", "#FFFF00", "#FF6600", "#FF0000", "#800080",
                                                           "#0000FF", "#00FFFF", "#800000", "#FFFFFF", "#000000"};
inline const std::array<const char*, 10> kFactoryLabels = {
    "#00FF00 Green",  "#FFFF00 Yellow", "#FF6600 Orange", "#FF0000 Red",    "#800080 Purple",
    "#0000FF Blue",   "#00FFFF Cyan",   "#800000 Dark Red", "#FFFFFF White", "#000000 Black"};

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
