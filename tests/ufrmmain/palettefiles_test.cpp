// Palette export and import through File > Export colors and File > Import colors, the dialogs
// answered through their seam, and the real GTK file chooser behind it.

#include "settingsfixture.h"

#include <gtk/gtk.h>

#include <functional>

namespace {

TEST_F(PaletteFilesTest, TheFactoryPaletteExportsToTheGoldenFileAndImportsBack) {
    start();
    // The name is given without an extension and the file appears as factory.tlf. The export also
    // leaves the property store pointing at that file, which the close handler has to undo.
    exportTo(dir.file("factory"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(testsupport::readFile(dir.file("factory.tlf")), golden("factory_palette.tlf"));
    EXPECT_EQ(FrmMain->XMLPropStorage1->FileName(), dir.file("factory.tlf"));

    // With all values changed, the import has to bring each one back, and factory values left from
    // the start cannot hide a missing one.
    changeEverything();
    importFrom(dir.file("factory.tlf"));
    EXPECT_TRUE(errors.empty());
    expectFactoryPalette();
    EXPECT_EQ(FrmMain->TxtWeb->Text(), "#000000");
    EXPECT_EQ(currentColour(), "#000000");
    EXPECT_EQ(FrmMain->TxtDec->Text(), "0");
    EXPECT_EQ(FrmMain->SpinBlue->Value(), 0);

    EXPECT_TRUE(closeMainWindow());
    EXPECT_EQ(settingsBytes(), golden("factory_settings.cfg"));
    // Closing wrote the settings file, so an unchanged palette shows that the store no longer
    // pointed at it.
    EXPECT_EQ(testsupport::readFile(dir.file("factory.tlf")), golden("factory_palette.tlf"));
}

TEST_F(PaletteFilesTest, ThePartialWebTextTravelsAsItIs) {
    start();
    FrmMain->CurrentColourUpdate(ConvCol("#0000FF"));
    // The text now differs from the current colour, which is still #0000FF. The export must store
    // what is typed and not the colour.
    FrmMain->TxtWeb->SetText("#12");  // typed, Enter never pressed
    exportTo(dir.file("partial.tlf"));
    EXPECT_EQ(storedValue(testsupport::readFile(dir.file("partial.tlf")), "Color"), "#12");
    // The field gets another text so that "#12" can only come back from the file. As "#12" is not
    // a whole colour, the import shows it but leaves the current colour alone.
    FrmMain->TxtWeb->SetText("#0000FF");
    importFrom(dir.file("partial.tlf"));
    EXPECT_EQ(FrmMain->TxtWeb->Text(), "#12");
    EXPECT_EQ(currentColour(), "#0000FF");
}

TEST_F(PaletteFilesTest, ExportReplacesAWholeFileWithoutAsking) {
    struct Case {
        const char* name;
        const char* existing;  // nothing: no file of that name
        const char* answer;
        const char* written;
    };
    // A name without an extension gets ".tlf" only if no file has the bare name: "mine" becomes
    // "mine.tlf" in an empty folder but stays "mine" where that file exists. Another extension
    // such as ".xml" is kept.
    const Case cases[] = {
        {"an existing palette", "old.tlf", "old.tlf", "old.tlf"},
        {"a name without extension", nullptr, "mine", "mine.tlf"},
        {"a name without extension that exists", "mine", "mine", "mine"},
        {"any extension", nullptr, "palette.xml", "palette.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an empty folder, since a file left by the case before would change how a
        // bare name is completed and would show up in the listing.
        std::filesystem::remove_all(dir.path() + "/out");
        std::filesystem::create_directory(dir.path() + "/out");
        const std::string out = dir.path() + "/out/";
        // The old file has an attribute, a comment and an element that the golden palette must not
        // contain, so merging into it instead of replacing it would fail the comparison.
        if (c.existing)
            writeFile(out + c.existing,
                      "<?xml version=\"1.0\"?>\n<!-- old -->\n<CONFIG>\n  <root Old=\"1\" "
                      "Color=\"#FFFFFF\"/>\n  <more/>\n</CONFIG>\n");
        start();
        exportTo(out + c.answer);
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(testsupport::readFile(out + c.written), golden("factory_palette.tlf"));
        EXPECT_EQ(testsupport::folderNames(out), std::vector<std::string>{c.written});
    }
}

TEST_F(PaletteFilesTest, ExportWhereNoFileCanBeCreatedReportsItAndWritesNothing) {
    start();
    // The folder "gone" is never created, so the file cannot be created either.
    const std::string target = dir.path() + "/gone/palette.tlf";
    exportTo(target);
    ASSERT_EQ(errors.size(), 1u);
    // Only the first line is compared, as more text may follow it. Without a line break, find
    // gives npos and the whole message is taken.
    EXPECT_EQ(errors[0].substr(0, errors[0].find("\n")), "Unable to create file \"" + target + "\".");
    // The store's name is set even though the export failed, so a later save without the close
    // handler's reset would aim at this path.
    EXPECT_EQ(FrmMain->XMLPropStorage1->FileName(), target);
    EXPECT_TRUE(folderNames().empty());
    EXPECT_TRUE(closeMainWindow()) << "the close handler points the store back";
    EXPECT_EQ(settingsBytes(), golden("factory_settings.cfg"));
}

TEST_F(PaletteFilesTest, CancellingEitherDialogChangesNothing) {
    start();
    exportTo(dir.file("first.tlf"));
    // The values now differ from those in first.tlf, so an import that ran despite the cancel
    // would be noticed.
    changeEverything();
    const auto before = folderNames();
    exportTo(std::nullopt);
    importFrom(std::nullopt);
    EXPECT_EQ(FrmMain->XMLPropStorage1->FileName(), dir.file("first.tlf"));
    EXPECT_EQ(folderNames(), before);
    EXPECT_EQ(currentColour(), "#123456");
    EXPECT_EQ(slotLabel(4), "before");
    EXPECT_TRUE(errors.empty());
}

// One import: the content of the chosen file and the checks to run after it. The fixture is passed
// in because the checks need its helpers and its error list.
struct ImportCase {
    const char* name;
    std::optional<std::string> file;  // nothing: the chosen file is gone when it is loaded
    std::function<void(PaletteFilesTest&)> check;
};

TEST_F(PaletteFilesTest, ImportedFilesSetTheWebTextTheSlotsAndTheCurrentColour) {
    const ImportCase cases[] = {
        {"a settings file", settingsDocument("Color=\"#FF0000\" WinPosX=\"10\" WinPosY=\"20\" Color5=\"#010203\""),
         [](PaletteFilesTest& s) {
             // The file holds the position 10, 20, but a palette import must not move the window.
             EXPECT_EQ((std::array{FrmMain->Left(), FrmMain->Top()}), (std::array{200, 200}));
             EXPECT_EQ(FrmMain->TxtWeb->Text(), "#FF0000");
             EXPECT_EQ(s.currentColour(), "#FF0000");
             // Slot numbers count from 0 here, so Color5 in the file is slot 4.
             EXPECT_EQ(s.slotColour(4), "#010203");
         }},
        {"only Color1", settingsDocument("Color1=\"#FF0000\""),
         [](PaletteFilesTest& s) {
             EXPECT_EQ(s.slotColour(0), "#FF0000");
             // A value missing from the file falls back to its factory default and does not keep
             // what was there before. Slot 0 thus turns red but is labelled Green again.
             EXPECT_EQ(s.slotLabel(0), "#00FF00 Green");
             for (int i = 1; i < 10; ++i) EXPECT_EQ(s.slotColour(i), kFactoryColours[i]);
             EXPECT_EQ(FrmMain->TxtWeb->Text(), "#000000");
             EXPECT_EQ(s.currentColour(), "#000000");
         }},
        {"lower-case web text", settingsDocument("Color=\"#ff6600\""),
         [](PaletteFilesTest& s) {
             EXPECT_EQ(FrmMain->TxtWeb->Text(), "#ff6600");
             // Lower-case digits reach the text field unchanged but do not set the current colour,
             // which stays at the value given by changeEverything.
             EXPECT_EQ(s.currentColour(), "#123456");
         }},
        {"web text with more after it", settingsDocument("Color=\"#FF6600 and more\""),
         [](PaletteFilesTest& s) {
             // The field takes the first seven characters only, and those form a valid colour.
             EXPECT_EQ(FrmMain->TxtWeb->Text(), "#FF6600");
             EXPECT_EQ(s.currentColour(), "#FF6600");
             // This is 0xFF6600 in decimal: 255 * 65536 + 102 * 256 = 16737792.
             EXPECT_EQ(FrmMain->TxtDec->Text(), "16737792");
         }},
        {"a slot colour that is no colour",
         settingsDocument(
             "Color=\"#FF0000\" Color1=\"#111111\" Color2=\"#222222\" Color3=\"#GG0000\" Color3Name=\"x\""),
         [](PaletteFilesTest& s) {
             // Values are applied in order until the bad one: the web text and the first two slots
             // are new, while slot 2 and those after it keep their old values. The current colour
             // comes after the slots, so it is not reached.
             ASSERT_EQ(s.errors.size(), 1u);
             EXPECT_NE(s.errors[0].find("is an invalid integer"), std::string::npos);
             EXPECT_EQ(FrmMain->TxtWeb->Text(), "#FF0000");
             EXPECT_EQ((std::array{s.slotColour(0), s.slotLabel(0), s.slotColour(1)}),
                       (std::array<std::string, 3>{"#111111", "#00FF00 Green", "#222222"}));
             expectUnchanged(s, 2);
             EXPECT_EQ(s.currentColour(), "#123456");
         }},
        {"a file that is not well-formed", std::string("<CONFIG><root Color=\"#FF0000\"></CONFIG>"),
         [](PaletteFilesTest& s) {
             ASSERT_EQ(s.errors.size(), 1u);
             EXPECT_NE(s.errors[0].find("In 'file://"), std::string::npos) << s.errors[0];
             // A file that cannot be parsed fails before any value is applied, so the web text and
             // all slots from 0 on stay as they were.
             EXPECT_EQ(FrmMain->TxtWeb->Text(), "#123456");
             expectUnchanged(s, 0);
         }},
        {"a file gone before it is loaded", std::nullopt,
         [](PaletteFilesTest& s) {
             // A missing file counts as an empty one: no error is raised and everything takes its
             // default.
             EXPECT_TRUE(s.errors.empty());
             EXPECT_EQ(FrmMain->TxtWeb->Text(), "#000000");
             EXPECT_EQ(s.currentColour(), "#000000");
             s.expectFactoryPalette();
         }},
    };
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string palette = dir.file("in.tlf");
        std::filesystem::remove(palette);
        if (c.file) writeFile(palette, *c.file);
        start();
        changeEverything();
        // The list lives through the whole loop and some checks expect exactly one error, so
        // errors from earlier rounds have to go.
        errors.clear();
        importFrom(palette);
        c.check(*this);
        // The store takes the chosen name in every case, including those where loading fails.
        EXPECT_EQ(FrmMain->XMLPropStorage1->FileName(), palette);

        // The palette file is only read; closing writes the settings file.
        EXPECT_TRUE(closeMainWindow());
        if (c.file) {
            EXPECT_EQ(testsupport::readFile(palette), *c.file);
        }
        EXPECT_EQ(storedValue(settingsBytes(), "Color"), FrmMain->TxtWeb->Text());
        // The settings just written hold this case's values and must not be there when the next
        // case starts.
        std::filesystem::remove(dir.file("tintlifter.cfg"));
    }
}

TEST_F(PaletteFilesTest, EachDialogOpensWhereItsLastFileWasChosen) {
    std::filesystem::create_directories(dir.path() + "/a");
    std::filesystem::create_directories(dir.path() + "/b");
    writeFile(dir.path() + "/b/in.tlf", settingsDocument(""));
    start();
    // The name is chosen without an extension, yet the next save dialog must offer the completed
    // "one.tlf".
    exportTo(dir.path() + "/a/one");
    importFrom(dir.path() + "/b/in.tlf");
    // Cancelled dialogs are recorded as well, so these two calls only show what each dialog opens
    // with. The save and open dialogs must remember their folders separately.
    exportTo(std::nullopt);
    importFrom(std::nullopt);
    ASSERT_EQ(asked.size(), 4u);
    const std::string filter = "Tintlifter Colors file|*.tlf";
    const std::string save = "Save Tintlifter Color file", open = "Open Tintlifter Color file";
    EXPECT_EQ((std::array{asked[0].save, asked[1].save, asked[2].save, asked[3].save}),
              (std::array{true, false, true, false}));
    EXPECT_EQ((std::array{asked[0].title, asked[1].title, asked[2].title, asked[3].title}),
              (std::array{save, open, save, open}));
    for (const auto& a : asked) EXPECT_EQ(a.filter, filter);
    // First time: the working directory and an empty name.
    EXPECT_EQ((std::array{asked[0].folder, asked[0].name, asked[1].folder}), (std::array<std::string, 3>{"", "", ""}));
    EXPECT_EQ((std::array{asked[2].folder, asked[2].name}), (std::array<std::string, 2>{dir.path() + "/a", "one.tlf"}));
    EXPECT_EQ(asked[3].folder, dir.path() + "/b");
}

// The real chooser: found among the top-level windows while it runs, read back and answered.
class RealFileChooserTest : public MainWindowInFolder {
protected:
    static GtkFileChooser* openChooser() {
        GList* windows = gtk_window_list_toplevels();
        GtkFileChooser* found = nullptr;
        for (GList* w = windows; w; w = w->next)
            if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
                found = GTK_FILE_CHOOSER(w->data);
        g_list_free(windows);
        return found;
    }

    // Once the chooser shows its folder, `prepare` runs on it once, then `response` is given until it
    // goes: a chooser still loading its folder may swallow an accept and ask for it again later.
    void whenShown(std::function<void(GtkFileChooser*)> prepare, gint response) {
        // Call this before the command that opens the chooser. That command returns only after the
        // dialog has closed, so the timer has to do its work from within the dialog's own loop.
        answer_ = std::move(prepare);
        response_ = response;
        prepared_ = false;
        g_timeout_add(
            10,
            [](gpointer data) -> gboolean {
                auto* self = static_cast<RealFileChooserTest*>(data);
                GtkFileChooser* chooser = openChooser();
                // Without a chooser the timer goes on while none has been prepared, since it may
                // still be about to open. Once one was answered and has gone, returning FALSE
                // removes the timer.
                if (!chooser) return !self->prepared_;
                if (!self->prepared_) {
                    // The folder is set asynchronously: read nothing before it is there.
                    gchar* folder = gtk_file_chooser_get_current_folder(chooser);
                    // The pointer is only compared with null after this and its text is not read
                    // again.
                    g_free(folder);
                    if (!folder) return TRUE;
                    self->prepared_ = true;
                    self->answer_(chooser);
                }
                // This runs again every 10 milliseconds, so a response that was ignored is
                // repeated until the dialog closes.
                gtk_dialog_response(GTK_DIALOG(chooser), self->response_);
                return TRUE;
            },
            this);
    }

    gint response_ = GTK_RESPONSE_CANCEL;
    bool prepared_ = false;
    std::function<void(GtkFileChooser*)> answer_;
};

TEST_F(RealFileChooserTest, SaveAndOpenChoosersCarryTheDialogsSettings) {
    std::filesystem::create_directories(dir.path() + "/sub");
    start();
    ResetSeams();
    answerErrorDialogs();
    struct Seen {
        std::string title, filter, folder, name;
        GtkFileChooserAction action;
        bool confirmsOverwrite;
    };
    // Everything is copied into `Seen` because the chooser is gone by the time the checks run.
    auto read = [](GtkFileChooser* chooser) {
        Seen seen;
        seen.title = gtk_window_get_title(GTK_WINDOW(chooser));
        GSList* filters = gtk_file_chooser_list_filters(chooser);
        // The names are joined into one string, so a second filter would show up as extra text.
        for (GSList* f = filters; f; f = f->next) seen.filter += gtk_file_filter_get_name(GTK_FILE_FILTER(f->data));
        // Only the list belongs to the caller, not the filters in it. The folder and file names
        // below are copies that have to be freed, and a null one is read as empty.
        g_slist_free(filters);
        gchar* folder = gtk_file_chooser_get_current_folder(chooser);
        seen.folder = folder ? folder : "";
        g_free(folder);
        gchar* name = gtk_file_chooser_get_filename(chooser);
        seen.name = name ? name : "";
        g_free(name);
        seen.action = gtk_file_chooser_get_action(chooser);
        seen.confirmsOverwrite = gtk_file_chooser_get_do_overwrite_confirmation(chooser);
        return seen;
    };

    // As if a file had been chosen in the save dialog before: it opens in that file's folder.
    FrmMain->SaveDialog1->SetFileName(dir.path() + "/sub/previous.tlf");
    Seen first;
    whenShown(
        [&](GtkFileChooser* chooser) {
            first = read(chooser);
            gtk_file_chooser_set_current_name(chooser, "answer");
        },
        GTK_RESPONSE_ACCEPT);
    // The click returns after the chooser has been answered, so `first` is filled in by then.
    clickMenu(FrmMain->MnuExport);
    EXPECT_EQ(first.title, "Save Tintlifter Color file");
    EXPECT_EQ(first.filter, "Tintlifter Colors file");
    EXPECT_EQ(first.folder, dir.path() + "/sub");
    EXPECT_EQ(first.name, dir.path() + "/sub/previous.tlf") << "the name box holds the name chosen last";
    EXPECT_EQ(first.action, GTK_FILE_CHOOSER_ACTION_SAVE);
    EXPECT_FALSE(first.confirmsOverwrite);
    // The chooser was given just "answer", and the dialog's file name comes back with the
    // extension added.
    EXPECT_EQ(FrmMain->SaveDialog1->FileName(), dir.path() + "/sub/answer.tlf");
    EXPECT_EQ(testsupport::readFile(dir.path() + "/sub/answer.tlf"), golden("factory_palette.tlf"));

    Seen again;
    whenShown([&](GtkFileChooser* chooser) { again = read(chooser); }, GTK_RESPONSE_CANCEL);
    clickMenu(FrmMain->MnuExport);
    EXPECT_EQ(again.name, dir.path() + "/sub/answer.tlf");
    EXPECT_EQ(FrmMain->SaveDialog1->FileName(), dir.path() + "/sub/answer.tlf") << "a cancel keeps the last choice";

    Seen opened;
    // What the chooser's close box gives.
    whenShown([&](GtkFileChooser* chooser) { opened = read(chooser); }, GTK_RESPONSE_DELETE_EVENT);
    clickMenu(FrmMain->MnuImport);
    EXPECT_EQ(opened.title, "Open Tintlifter Color file");
    EXPECT_EQ(opened.filter, "Tintlifter Colors file");
    EXPECT_EQ(opened.action, GTK_FILE_CHOOSER_ACTION_OPEN);
    // The open dialog has had no choice yet, so it starts in the working directory and not in the
    // folder used for saving.
    EXPECT_EQ(opened.folder, dir.path());
    // The cancelled import leaves the store at the file exported last.
    EXPECT_EQ(FrmMain->XMLPropStorage1->FileName(), dir.path() + "/sub/answer.tlf");
    EXPECT_TRUE(errors.empty());
}

}  // namespace
