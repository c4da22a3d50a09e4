// The settings file read by the create handler and written by the close handler, from fixture files.

#include "settingsfixture.h"

#include <sys/stat.h>

#include <functional>

#include "propstorage/sizelimits.h"

namespace {

using Check = std::function<void(MainWindowInFolder&)>;

// One row of the table below. Each row goes through a start from the fixture file, a close, and a
// second start from what that close wrote. The checks receive the fixture as an argument because
// the lambdas capture nothing, so they can use only its public members and the global main window.
struct FileCase {
    const char* name;
    std::optional<std::string> file;  // nothing: no settings file
    Check afterStart;
    // Values are compared as they stand in the file, still escaped, so an entry shows how the
    // store writes a character and not just what it reads back. An empty list checks no value.
    std::vector<std::pair<std::string, std::string>> stored;  // key, raw value after the close
    // A null check skips the second start altogether.
    Check afterRestart;                                       // the next start, from that file
};

class SettingsFileTest : public MainWindowInFolder {};

// The rows share one folder but not their state: the loop removes the settings file and clears the
// errors before each row, so rows can be added or reordered freely.
TEST_F(SettingsFileTest, FixtureFilesStartCloseAndStartAgain) {
    const FileCase cases[] = {
        {"no file",
         std::nullopt,
         [](MainWindowInFolder& t) {
             EXPECT_TRUE(t.errors.empty());
             // With no file the window goes to 200, 200. The place it was designed at is 484, 366,
             // which shows up in the rows whose file cannot be loaded, so the two numbers tell a
             // finished create handler from one that stopped at the load.
             EXPECT_EQ(FrmMain->Left(), 200);
             EXPECT_EQ(FrmMain->Top(), 200);
             EXPECT_EQ(FrmMain->TxtWeb->Text(), "#000000");
             EXPECT_EQ(t.currentColour(), "#000000");
             EXPECT_EQ(FrmMain->PanelColor->Font().Color(), clWhite);
             EXPECT_EQ(FrmMain->TxtDec->Text(), "0");
             for (int i = 0; i < 10; ++i) {
                 // A missing file gives the factory colours and labels, which differ from the
                 // design: the third slot is designed as #FF4C00, and the designed labels are
                 // empty.
                 EXPECT_EQ(t.slotColour(i), kFactoryColours[i]);
                 EXPECT_EQ(t.slotLabel(i), kFactoryLabels[i]);
             }
             EXPECT_TRUE(t.folderNames().empty()) << "nothing is written before the close";
         },
         {},
         nullptr},
        {"lower-case web text",
         settingsDocument("Color=\"#ff6600\""),
         [](MainWindowInFolder& t) {
             // The box keeps the text as written, but lower-case digits do not count as a colour
             // here, so the current colour stays black. The next row shows that a slot does accept
             // lower case and turns it into #FF6600, which is also what the close stores.
             EXPECT_EQ(FrmMain->TxtWeb->Text(), "#ff6600");
             EXPECT_EQ(t.currentColour(), "#000000");
         },
         {{"Color", "#ff6600"}},
         nullptr},
        {"lower-case slot colour",
         settingsDocument("Color1=\"#ff6600\""),
         [](MainWindowInFolder& t) { EXPECT_EQ(t.slotColour(0), "#FF6600"); },
         {{"Color1", "#FF6600"}},
         nullptr},
        {"empty slot colour",
         settingsDocument("Color1=\"\""),
         [](MainWindowInFolder& t) {
             // An empty value is not the same as a missing key: the slot turns black instead of
             // taking its factory #00FF00, and no error is reported. The label has its own key, so
             // it still falls back to the factory text, even though that now names another colour.
             EXPECT_EQ(t.slotColour(0), "#000000");
             EXPECT_EQ(t.slotLabel(0), "#00FF00 Green");
         },
         {{"Color1", "#000000"}},
         nullptr},
        {"slot colour without its name",
         settingsDocument("Color1=\"#FF0000\""),
         [](MainWindowInFolder& t) {
             EXPECT_EQ(t.slotColour(0), "#FF0000");
             // The label is not derived from the colour. A red slot keeps the factory label for
             // green, and the close stores that mismatched pair as it is.
             EXPECT_EQ(t.slotLabel(0), "#00FF00 Green");
         },
         {{"Color1", "#FF0000"}, {"Color1Name", "#00FF00 Green"}},
         nullptr},
        {"position that is no number",
         settingsDocument("WinPosX=\"abc\" WinPosY=\"\""),
         [](MainWindowInFolder&) {
             // Text that is no number and empty text both give the default of 200 without an
             // error, unlike a bad slot colour, which ends the handler.
             EXPECT_EQ(FrmMain->Left(), 200);
             EXPECT_EQ(FrmMain->Top(), 200);
         },
         {{"WinPosX", "200"}, {"WinPosY", "200"}},
         nullptr},
        {"negative position",
         settingsDocument("WinPosX=\"-40\" WinPosY=\"$10\""),
         [](MainWindowInFolder&) {
             EXPECT_EQ(FrmMain->Left(), -40);
             // A leading dollar sign marks a hexadecimal number, so $10 is 16. The close then
             // stores it in decimal.
             EXPECT_EQ(FrmMain->Top(), 16);
         },
         {{"WinPosX", "-40"}, {"WinPosY", "16"}},
         nullptr},
        // The screen is 1280 x 1024 and the window 354 x 233.
        {"position no monitor shows (a larger screen's)",
         settingsDocument("WinPosX=\"5000\" WinPosY=\"5000\""),
         [](MainWindowInFolder&) {
             EXPECT_EQ((std::array{FrmMain->Left(), FrmMain->Top()}), (std::array{200, 200}));
         },
         {{"WinPosX", "200"}, {"WinPosY", "200"}},
         nullptr},
        {"position just past the left edge",
         settingsDocument("WinPosX=\"-354\" WinPosY=\"100\""),
         [](MainWindowInFolder&) {
             // The right edge is at -354 + 354 = 0, so no column of the window is on the screen.
             // One pixel further right would already show some of it.
             EXPECT_EQ((std::array{FrmMain->Left(), FrmMain->Top()}), (std::array{200, 200}));
         },
         {{"WinPosX", "200"}, {"WinPosY", "200"}},
         nullptr},
        {"position past the bottom edge",
         settingsDocument("WinPosX=\"100\" WinPosY=\"1024\""),
         [](MainWindowInFolder&) {
             // Rows run from 0 to 1023, so a top of 1024 is the first one wholly below the screen,
             // although the horizontal place is fine. One bad direction resets both coordinates.
             EXPECT_EQ((std::array{FrmMain->Left(), FrmMain->Top()}), (std::array{200, 200}));
         },
         {{"WinPosX", "200"}, {"WinPosY", "200"}},
         nullptr},
        {"position as far as it goes",
         settingsDocument("WinPosX=\"2147483647\" WinPosY=\"-2147483648\""),
         [](MainWindowInFolder&) {
             // The ends of the 32-bit range: adding the window's width to 2147483647 does not fit
             // in an int, so the visibility test must not be fooled by a sum that wraps.
             EXPECT_EQ((std::array{FrmMain->Left(), FrmMain->Top()}), (std::array{200, 200}));
         },
         {{"WinPosX", "200"}, {"WinPosY", "200"}},
         nullptr},
        {"position with a corner on the screen",
         settingsDocument("WinPosX=\"-350\" WinPosY=\"-230\""),
         [](MainWindowInFolder&) {
             // Here 4 columns (-350 + 354) and 3 rows (-230 + 233) remain visible. That little is
             // enough for the stored place to be kept unchanged.
             EXPECT_EQ((std::array{FrmMain->Left(), FrmMain->Top()}), (std::array{-350, -230}));
         },
         {{"WinPosX", "-350"}, {"WinPosY", "-230"}},
         nullptr},
        {"position with an edge on the screen",
         settingsDocument("WinPosX=\"1279\" WinPosY=\"1023\""),
         [](MainWindowInFolder&) {
             // The last column and the last row of the screen: a single visible pixel still counts
             // as on the screen.
             EXPECT_EQ((std::array{FrmMain->Left(), FrmMain->Top()}), (std::array{1279, 1023}));
         },
         {{"WinPosX", "1279"}, {"WinPosY", "1023"}},
         nullptr},
        {"web text with more after it",
         settingsDocument("Color=\"#FF6600 and more\""),
         [](MainWindowInFolder& t) {
             // Read back whole inside the create handler, so no colour; cut to seven once the box exists.
             EXPECT_EQ(t.currentColour(), "#000000");
             EXPECT_EQ(FrmMain->TxtWeb->Text(), "#FF6600");
         },
         {{"Color", "#FF6600"}},
         [](MainWindowInFolder& t) {
             // The first close stored the shortened text, so this start reads a complete colour
             // and the same setting now takes effect in the panel and in the controls that follow
             // it.
             EXPECT_EQ(t.currentColour(), "#FF6600");
             // #FF6600 in decimal is 255 * 65536 + 102 * 256 + 0 = 16737792. The next two lines
             // check its green part, 0x66 = 102, and its red part, 0xFF = 255.
             EXPECT_EQ(FrmMain->TxtDec->Text(), "16737792");
             EXPECT_EQ(FrmMain->SpinGreen->Value(), 102);
             EXPECT_EQ(FrmMain->TrackRed->Position(), 255);
         }},
        {"partial web text",
         settingsDocument("Color=\"#12\""),
         [](MainWindowInFolder& t) {
             // Three characters fit in the box, so nothing is cut. The unfinished text survives
             // the close and the next start unchanged, without ever becoming the current colour.
             EXPECT_EQ(FrmMain->TxtWeb->Text(), "#12");
             EXPECT_EQ(t.currentColour(), "#000000");
         },
         {{"Color", "#12"}},
         [](MainWindowInFolder& t) {
             EXPECT_EQ(FrmMain->TxtWeb->Text(), "#12");
             EXPECT_EQ(t.currentColour(), "#000000");
         }},
        {"slot colour that is no colour",
         settingsDocument(
             "Color1=\"#112233\" Color2=\"#445566\" Color3=\"#GG0000\" Color1Name=\"one\" "
             "Color2Name=\"two\" Color3Name=\"three\" Color4Name=\"four\" WinPosX=\"20\" Color=\"#FF0000\""),
         [](MainWindowInFolder& t) {
             ASSERT_EQ(t.errors.size(), 1u);
             EXPECT_NE(t.errors[0].find("is an invalid integer"), std::string::npos) << t.errors[0];
             // The position and the web text are applied before the slots are read, so both take
             // effect although the handler fails at Color3.
             EXPECT_EQ(FrmMain->Left(), 20);
             EXPECT_EQ(FrmMain->TxtWeb->Text(), "#FF0000");
             EXPECT_EQ(t.currentColour(), "#000000") << "the handler ended before the current colour";
             // Slots are filled one after another, colour and label together, so the two before
             // the bad one are complete.
             EXPECT_EQ((std::array{t.slotColour(0), t.slotLabel(0), t.slotColour(1), t.slotLabel(1)}),
                       (std::array<std::string, 4>{"#112233", "one", "#445566", "two"}));
             // From the bad slot on, everything keeps its design state. The labels "three" and
             // "four" are not applied although they are valid, and the close then stores empty
             // labels in their place.
             for (int i = 2; i < 10; ++i) {
                 EXPECT_EQ(t.slotColour(i), kDesignColours[i]);
                 EXPECT_EQ(t.slotLabel(i), "");
             }
         },
         {{"Color3", "#FF4C00"}, {"Color2Name", "two"}, {"Color3Name", ""}, {"Color4Name", ""}, {"Color10Name", ""}},
         [](MainWindowInFolder& t) {
             // The close wrote the design colour over the unreadable one, so the next start runs
             // to its end and also sets the current colour, which the first start did not reach.
             EXPECT_TRUE(t.errors.empty());
             EXPECT_EQ(t.slotColour(2), "#FF4C00");
             EXPECT_EQ(t.currentColour(), "#FF0000");
         }},
        {"slot colour shorter than a colour text",
         settingsDocument("Color1=\"#FF\" Color1Name=\"one\""),
         [](MainWindowInFolder& t) {
             ASSERT_EQ(t.errors.size(), 1u);
             EXPECT_NE(t.errors[0].find("is an invalid integer"), std::string::npos) << t.errors[0];
             // Within a slot the colour is read before the label, so the failure leaves the label
             // "one" unapplied too.
             EXPECT_EQ(t.slotColour(0), "#00FF00");
             EXPECT_EQ(t.slotLabel(0), "");
         },
         {{"Color1", "#00FF00"}, {"Color1Name", ""}},
         nullptr},
        {"labels with markup characters and non-ASCII letters",
         settingsDocument("Color1Name=\"#00FF00 A &amp; B &lt;C&gt; &quot;D&quot; Gr\xC3\xBCn 'e'\""),
         [](MainWindowInFolder& t) { EXPECT_EQ(t.slotLabel(0), "#00FF00 A & B <C> \"D\" Gr\xC3\xBCn 'e'"); },
         {{"Color1Name", "#00FF00 A &amp; B &lt;C> &quot;D&quot; Gr\xC3\xBCn 'e'"}},
         [](MainWindowInFolder& t) { EXPECT_EQ(t.slotLabel(0), "#00FF00 A & B <C> \"D\" Gr\xC3\xBCn 'e'"); }},
        {"a file that is not well-formed",
         std::string("<?xml version=\"1.0\"?>\n<CONFIG>\n  <root Color=\"#FF0000\""),
         [](MainWindowInFolder& t) {
             ASSERT_EQ(t.errors.size(), 1u);
             EXPECT_NE(t.errors[0].find("In 'file:tintlifter.cfg' (line"), std::string::npos) << t.errors[0];
             // The load fails before any setting is applied, so the window stays at its designed
             // place instead of the default 200, 200, and the Color in the broken file does not
             // reach the box.
             EXPECT_EQ(FrmMain->Left(), 484);
             EXPECT_EQ(FrmMain->Top(), 366);
             EXPECT_EQ(FrmMain->TxtWeb->Text(), "#000000");
             for (int i = 0; i < 10; ++i) {
                 EXPECT_EQ(t.slotColour(i), kDesignColours[i]);
                 EXPECT_EQ(t.slotLabel(i), "");
             }
         },
         {{"Color3", "#FF4C00"}, {"WinPosX", "484"}, {"Color1Name", ""}},
         [](MainWindowInFolder& t) { EXPECT_TRUE(t.errors.empty()); }},
        {"a NUL byte after the root element",
         settingsDocument("Color=\"#FF0000\"") + std::string(1, '\0') + "<x/>",
         [](MainWindowInFolder& t) {
             ASSERT_EQ(t.errors.size(), 1u);
             // Only the first line of the message is compared. The document before the NUL is
             // complete, so this row shows that bytes after the root element are checked too, and
             // that one bad byte there discards the valid Color.
             EXPECT_EQ(t.errors[0].substr(0, t.errors[0].find('\n')),
                       "In 'file:tintlifter.cfg' (line 5 pos 1): Invalid character.");
             EXPECT_EQ(FrmMain->TxtWeb->Text(), "#000000");
         },
         {{"Color", "#000000"}, {"WinPosX", "484"}},
         [](MainWindowInFolder& t) { EXPECT_TRUE(t.errors.empty()); }},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row's close left a settings file behind, and the row without a file needs
        // it gone.
        std::filesystem::remove(dir.file("tintlifter.cfg"));
        if (c.file) writeFile(dir.file("tintlifter.cfg"), *c.file);
        errors.clear();
        start();
        // An ASSERT inside a check returns from that lambda only, so the close and the restart of
        // the row still run after it fails.
        c.afterStart(*this);
        if (c.file) {
            EXPECT_EQ(settingsBytes(), *c.file) << "the create handler writes nothing";
        }

        EXPECT_TRUE(closeMainWindow());
        const std::string written = settingsBytes();
        // Each attribute has one equals sign: the web text, 10 slot colours, 10 labels and 2
        // coordinates make 23, and the XML declaration adds one. A fixture value that contains an
        // equals sign would break this count.
        EXPECT_EQ(std::count(written.begin(), written.end(), '='), 23 + 1) << written;  // and the version
        for (const auto& [key, value] : c.stored) EXPECT_EQ(storedValue(written, key), value) << key;

        if (c.afterRestart) {
            errors.clear();
            start();
            c.afterRestart(*this);
        }
    }
}

// The store is pointed at another file first, as a file name left over from elsewhere would do.
// The close has to set the name back before it writes, and the folder listing shows that nothing
// went to the other file.
TEST_F(SettingsFileTest, ClosingUnchangedWritesTheFactoryFileAndPointsTheStoreBack) {
    start();
    FrmMain->XMLPropStorage1->SetFileName(dir.file("elsewhere.tlf"));
    EXPECT_TRUE(closeMainWindow());
    EXPECT_EQ(FrmMain->XMLPropStorage1->FileName(), "tintlifter.cfg");
    EXPECT_EQ(settingsBytes(), golden("factory_settings.cfg"));
    EXPECT_EQ(folderNames(), std::vector<std::string>{"tintlifter.cfg"});
}

// The old file holds a comment, a second element and an unknown attribute. Comparing with the
// factory file byte for byte shows that the close writes a new document instead of editing the
// loaded one.
TEST_F(SettingsFileTest, NothingOfThePreviousFileSurvivesAClose) {
    writeFile(dir.file("tintlifter.cfg"),
              "<?xml version=\"1.0\"?>\n<!-- mine -->\n<CONFIG>\n  <other/>\n  <root Extra=\"1\" "
              "Color9Name=\"#FFFFFF White\"/>\n</CONFIG>\n");
    start();
    EXPECT_TRUE(closeMainWindow());
    EXPECT_EQ(settingsBytes(), golden("factory_settings.cfg"));
}

// Covers failures at two stages, while the new content is being written and before any file can be
// opened. Either way the old file must survive whole and no partial file may stay in the folder.
TEST_F(SettingsFileTest, AFailedCloseKeepsTheWindowOpenAndThePreviousFileByteForByte) {
    struct Case {
        const char* name;
        WriteFailure::Kind kind;
        const char* message;
    };
    const Case cases[] = {
        {"write fails part-way", WriteFailure::FileTooLarge, "Unable to write file \"tintlifter.cfg\""},
        {"file cannot be created", WriteFailure::NoDescriptors, "Unable to create file \"tintlifter.cfg\""},
    };
    // A hand-edited file with content of its own, longer than the failing limit.
    const std::string previous =
        "<?xml version=\"1.0\"?>\n<!-- kept by hand -->\n<CONFIG>\n  <root Color=\"#FF6600\" WinPosX=\"30\" "
        "WinPosY=\"40\" Color1=\"#123456\" Color1Name=\"#123456 Mine, and nobody else&apos;s\" "
        "Color2Name=\"#FFFF00 Sunflower\" Color3Name=\"#FF6600 Pumpkin\" Color4Name=\"#FF0000 Tomato\"/>\n</CONFIG>\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizers' own checks open descriptors, so they would report faults that are not there.
        if (c.kind == WriteFailure::NoDescriptors) continue;
#endif
        writeFile(dir.file("tintlifter.cfg"), previous);
        start();
        FrmMain->Show();
        // Cleared after the start, so that the single error expected below can only come from the
        // close.
        errors.clear();
        {
            // The limit applies to the whole process, so it is confined to this block. The
            // destructor restores it before the checks below, which have to open the settings file
            // themselves.
            WriteFailure failure(c.kind);
            EXPECT_FALSE(closeMainWindow());
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        EXPECT_TRUE(FrmMain->Visible()) << "the window stays open";
        EXPECT_EQ(settingsBytes(), previous);
        EXPECT_EQ(folderNames(), std::vector<std::string>{"tintlifter.cfg"});

        // Closing again runs the whole handler again.
        EXPECT_TRUE(closeMainWindow());
        const std::string written = settingsBytes();
        // The apostrophe was read from an entity and is written back as a plain character, so the
        // raw value differs from the hand-written file although the label is the same.
        EXPECT_EQ(storedValue(written, "Color1Name"), "#123456 Mine, and nobody else's");
        EXPECT_EQ(storedValue(written, "WinPosX"), "30");
        // The old file had no such key, so the factory label loaded at the start is stored.
        EXPECT_EQ(storedValue(written, "Color10Name"), "#000000 Black");
        EXPECT_EQ(written.find("kept by hand"), std::string::npos);
        EXPECT_EQ(folderNames(), std::vector<std::string>{"tintlifter.cfg"});
    }
}

TEST_F(SettingsFileTest, AnythingUnderTheAsideNameIsLeftAlone) {
    // Files of other names beside the settings file, those of earlier versions' set-aside too.
    std::filesystem::create_directory(dir.file("tintlifter.cfg.previous"));
    // Together with the directory created above, this covers a neighbour of either kind. The close
    // must neither fail because of them nor remove them.
    writeFile(dir.file("tintlifter.cfg.previous.1"), "someone's own file");
    writeFile(dir.file("tintlifter.cfg"), settingsDocument("Color1=\"#123456\""));
    start();
    EXPECT_TRUE(closeMainWindow());
    EXPECT_EQ(storedValue(settingsBytes(), "Color1"), "#123456");
    EXPECT_EQ(testsupport::readFile(dir.file("tintlifter.cfg.previous.1")), "someone's own file");
    EXPECT_EQ(folderNames(),
              (std::vector<std::string>{"tintlifter.cfg", "tintlifter.cfg.previous", "tintlifter.cfg.previous.1"}));
}

// A fresh settings file as the close of a window that could not load its file writes it.
std::string designedSettings() {
    // The order of the attributes matters, since the result is compared byte for byte with what
    // the close writes: colours first, then the position, then the labels.
    return settingsDocument(
        "Color=\"#000000\" Color1=\"#00FF00\" Color2=\"#FFFF00\" Color3=\"#FF4C00\" Color4=\"#FF0000\" "
        "Color5=\"#800080\" Color6=\"#0000FF\" Color7=\"#00FFFF\" Color8=\"#800000\" Color9=\"#FFFFFF\" "
        "Color10=\"#000000\" WinPosX=\"484\" WinPosY=\"366\" Color1Name=\"\" Color2Name=\"\" Color3Name=\"\" "
        "Color4Name=\"\" Color5Name=\"\" Color6Name=\"\" Color7Name=\"\" Color8Name=\"\" Color9Name=\"\" "
        "Color10Name=\"\"");
}

TEST_F(SettingsFileTest, ASettingsFileTooLargeToLoadGivesTheLoadErrorAndTheCloseReplacesIt) {
    const std::string path = dir.file("tintlifter.cfg");
    // Both files are over the size limit, but in different ways: one is huge and holds no
    // document, the other is well-formed and would load if it were smaller.
    for (const bool sparse : {true, false}) {
        SCOPED_TRACE(sparse ? "a sparse terabyte" : "40 KB of a real document");
        if (sparse) {
            std::filesystem::remove(path);
            writeFile(path, "");
            // Extending an empty file takes up hardly any disk space, yet its size is reported as
            // 2 to the power of 40 bytes. The wide type is needed because shifting a 32-bit 1 by
            // 40 is undefined.
            std::filesystem::resize_file(path, std::uintmax_t{1} << 40);
        } else {
            writeFile(path, settingsDocument("Color=\"#FF0000\"") + "<!--" + std::string(40000, 'c') + "-->");
        }
        start();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(firstLine(errors[0]), "In 'file:tintlifter.cfg' (line 1 pos 1): File is larger than " +
                                            std::to_string(propstorage::kMaxDocumentBytes) + " bytes.");
        EXPECT_EQ((std::array{FrmMain->Left(), FrmMain->Top()}), (std::array{484, 366}));
        errors.clear();
        EXPECT_TRUE(closeMainWindow());
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(settingsBytes(), designedSettings());
        EXPECT_EQ(folderNames(), std::vector<std::string>{"tintlifter.cfg"});
    }
}

TEST_F(SettingsFileTest, ASettingsFileThatIsNoRegularFileFailsTheCloseAndStays) {
    const std::string path = dir.file("tintlifter.cfg");
    for (const testsupport::SpecialFile kind : testsupport::kSpecialFiles) {
        SCOPED_TRACE(describe(kind));
        std::filesystem::remove(path);
        if (!testsupport::makeSpecialFile(kind, path)) continue;  // a device node needs root
        start();
        FrmMain->Show();
        // Whatever the start reported about the unreadable file is dropped. Only the error of the
        // close is under test.
        errors.clear();
        EXPECT_FALSE(closeMainWindow());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(firstLine(errors[0]), "Unable to create file \"tintlifter.cfg\".");
        EXPECT_TRUE(FrmMain->Visible()) << "the window stays open";
        // The close must not put a regular file in the place of the special one, which a plain
        // rename over the name would do.
        EXPECT_TRUE(testsupport::isSpecialFile(kind, path));
        EXPECT_EQ(folderNames(), std::vector<std::string>{"tintlifter.cfg"});
    }
}

TEST_F(SettingsFileTest, ALabelTooLongToStoreFailsTheCloseNamingItsKey) {
    const std::string previous = settingsDocument("Color=\"#FF6600\" Color4Name=\"#FF0000 mine\"");
    writeFile(dir.file("tintlifter.cfg"), previous);
    start();
    FrmMain->Show();
    // The prefix "#FF0000 " is 8 characters long and the letter r needs no escaping, so the value
    // takes exactly 8 bytes more than the limit. That is the figure the message has to give.
    FrmMain->Color4->SetHint("#FF0000 " + std::string(propstorage::kMaxValueBytes, 'r'));
    EXPECT_FALSE(closeMainWindow());
    // The errors are not cleared after the start, so a count of one also shows that the start
    // itself reported nothing.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(firstLine(errors[0]), "Unable to store \"Color4Name\": its value would take " +
                                        std::to_string(propstorage::kMaxValueBytes + 8) +
                                        " bytes in the file, at most " + std::to_string(propstorage::kMaxValueBytes) +
                                        " are allowed.");
    EXPECT_TRUE(FrmMain->Visible());
    EXPECT_EQ(settingsBytes(), previous);
    EXPECT_EQ(folderNames(), std::vector<std::string>{"tintlifter.cfg"});

    // The failed close leaves the window usable, so shortening the label is enough for the next
    // close to succeed.
    FrmMain->Color4->SetHint("#FF0000 shorter");
    EXPECT_TRUE(closeMainWindow());
    EXPECT_EQ(storedValue(settingsBytes(), "Color4Name"), "#FF0000 shorter");
}

TEST_F(SettingsFileTest, TheNewFileOfAKilledCloseIsNeverReadAndTheNextCloseRemovesIt) {
    // What a close killed in its writes leaves beside the settings file.
    const std::string leftover = dir.file(".tintlifter.cfg.k1LLed00.tintlifter-new");
    // Its colours differ from both the settings file and the factory palette, so reading it by
    // mistake would show: the current colour would be #00FF00 and the first slot #0000FF.
    writeFile(leftover, settingsDocument("Color=\"#00FF00\" Color1=\"#0000FF\""));
    writeFile(dir.file("tintlifter.cfg"), settingsDocument("Color=\"#FF6600\""));
    start();
    EXPECT_EQ(currentColour(), "#FF6600");
    EXPECT_EQ(slotColour(0), "#00FF00");
    EXPECT_TRUE(closeMainWindow());
    // The start leaves the file unread, and after the close it is gone, although this close did
    // not create it.
    EXPECT_EQ(folderNames(), std::vector<std::string>{"tintlifter.cfg"});
    EXPECT_EQ(storedValue(settingsBytes(), "Color"), "#FF6600");
}

}  // namespace
