// Palette files that would do harm: hostile files to import, and export targets that are no
// regular file, links, or writes that cannot complete. Each fails with its message and leaves
// the window and the files as they were.

#include "settingsfixture.h"

#include <sys/stat.h>

#include "propstorage/sizelimits.h"

namespace {

using testsupport::SpecialFile;

// The Old attribute marks this text apart from what an export writes, so a comparison of bytes
// tells a file left alone from one replaced.
const std::string kOldPalette = settingsDocument("Color=\"#FFFFFF\" Old=\"1\"");

// The label sits between single quotes, so raw double quotes are legal inside it. Written back,
// each takes six bytes as an XML entity: 5000 quotes make the 30000 bytes in the expected message,
// while the file itself stays small.
std::string quoteLabelPalette(std::size_t quotes) {
    return "<?xml version=\"1.0\"?>\n<CONFIG>\n  <root Color=\"#FF0000\" Color10Name='" + std::string(quotes, '"') +
           "'/>\n</CONFIG>\n";
}

TEST_F(PaletteFilesTest, HostilePalettesAreRefusedAndChangeNothing) {
    const std::string tooLarge = "File is larger than " + std::to_string(propstorage::kMaxDocumentBytes) + " bytes";
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        std::string position;  // "(line L pos P)"
        std::string reason;
    };
    const Case cases[] = {
        {"1.7 MB of quotes in a label", [](const std::string& p) { writeFile(p, quoteLabelPalette(1700000)); },
         "(line 1 pos 1)", tooLarge},
        {"a label too long to write back", [](const std::string& p) { writeFile(p, quoteLabelPalette(5000)); },
         "(line 3 pos 5039)",
         "Value of 'Color10Name' is too long: 30000 bytes in the file, at most " +
             std::to_string(propstorage::kMaxValueBytes) + " are allowed"},
        {"64 MB of empty elements",
         [](const std::string& p) {
             std::ofstream out(p, std::ios::binary);
             out << "<CONFIG><root Color=\"#FF0000\"/>";
             // One block is 16384 elements of four bytes, 65536 bytes; written 1024 times it makes
             // 67108864 bytes without the whole document ever being held in memory.
             const std::string block = [] {
                 std::string b;
                 for (int i = 0; i < 16384; ++i) b += "<a/>";
                 return b;
             }();
             for (int i = 0; i < 1024; ++i) out << block;
             out << "</CONFIG>";
         },
         "(line 1 pos 1)", tooLarge},
        {"a NUL byte after the root element",
         [](const std::string& p) { writeFile(p, settingsDocument("Color=\"#FF0000\"") + std::string(1, '\0') + "x"); },
         "(line 5 pos 1)", "Invalid character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string palette = dir.file("hostile.tlf");
        c.make(palette);
        const auto size = std::filesystem::file_size(palette);
        start();
        // The window gets values of its own before the import, so that a half-applied palette
        // would show below: the hostile files carry #FF0000, and the window must keep #123456.
        changeEverything();
        errors.clear();
        importFrom(palette);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(firstLine(errors[0]), "In 'file://" + palette + "' " + c.position + ": " + c.reason + ".");
        EXPECT_EQ(FrmMain->TxtWeb->Text(), "#123456");
        EXPECT_EQ(currentColour(), "#123456");
        expectUnchanged(*this, 0);
        EXPECT_EQ(std::filesystem::file_size(palette), size);

        // The close still writes what the window shows into the settings file.
        EXPECT_TRUE(closeMainWindow());
        EXPECT_EQ(storedValue(settingsBytes(), "Color10Name"), "before");
        // The cases share these names in one folder, so both files go before the next start().
        std::filesystem::remove(palette);
        std::filesystem::remove(dir.file("tintlifter.cfg"));
    }
}

TEST_F(PaletteFilesTest, ExportOntoWhatIsNoRegularFileIsRefusedAndLeavesItThere) {
    const std::string out = dir.path() + "/out";
    std::filesystem::create_directory(out);
    int index = 0;
    for (const SpecialFile kind : testsupport::kSpecialFiles) {
        for (const bool throughLink : {false, true}) {
            SCOPED_TRACE(std::string(describe(kind)) + (throughLink ? " behind a link" : ""));
            const std::string target = out + "/special" + std::to_string(index++) + ".tlf";
            if (!testsupport::makeSpecialFile(kind, target)) continue;  // a device node needs root
            const std::string chosen = throughLink ? target + ".link" : target;
            if (throughLink) std::filesystem::create_symlink(target, chosen);
            // Counted after the link is made, so the link is part of the expected number and only
            // what the export adds or removes can change it.
            const auto before = std::distance(std::filesystem::directory_iterator(out), {});
            start();
            errors.clear();
            exportTo(chosen);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(firstLine(errors[0]), "Unable to create file \"" + chosen + "\".");
            EXPECT_TRUE(testsupport::isSpecialFile(kind, target));
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), before) << "nothing new beside it";
        }
    }
}

TEST_F(PaletteFilesTest, ExportThroughALinkReplacesTheFileItPointsTo) {
    std::filesystem::create_directory(dir.path() + "/kept");
    writeFile(dir.path() + "/kept/mine.tlf", kOldPalette);
    // The link's text is relative to the folder of the link, not to the working directory. With
    // link and file in different folders, a leftover beside the real file would show in the count
    // of kept.
    std::filesystem::create_symlink("kept/mine.tlf", dir.file("mine.tlf"));
    start();
    exportTo(dir.file("mine.tlf"));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("mine.tlf")));
    EXPECT_EQ(testsupport::readFile(dir.path() + "/kept/mine.tlf"), golden("factory_palette.tlf"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() + "/kept"), {}), 1);
}

TEST_F(PaletteFilesTest, AnExportThatFailsLeavesTheOldPaletteByteForByte) {
    struct Case {
        const char* name;
        std::function<void()> spoil;  // what makes the export fail, on a started window
        std::string message;
        std::optional<WriteFailure::Kind> failure;
    };
    // An 'x' needs no escaping and takes one byte, so the first label is exactly one byte over the
    // limit. The second message is only a beginning, which is why the test compares just as many
    // characters as message has.
    const Case cases[] = {
        {"a label too long to store",
         [] { FrmMain->Color7->SetHint(std::string(propstorage::kMaxValueBytes + 1, 'x')); },
         "Unable to store \"Color7Name\": its value would take " + std::to_string(propstorage::kMaxValueBytes + 1) +
             " bytes in the file, at most " + std::to_string(propstorage::kMaxValueBytes) + " are allowed.",
         std::nullopt},
        {"writes that fail part-way", [] {}, "Unable to write file \"", WriteFailure::FileTooLarge},
    };
    const std::string palette = dir.file("old.tlf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(palette, kOldPalette);
        start();
        c.spoil();
        errors.clear();
        {
            // Lives only for the export: the block ends it before the file is read back and before
            // the next case writes its old palette.
            std::optional<WriteFailure> failure;
            if (c.failure) failure.emplace(*c.failure);
            exportTo(palette);
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(firstLine(errors[0]).substr(0, c.message.size()), c.message);
        EXPECT_EQ(testsupport::readFile(palette), kOldPalette);
        // A temporary file left behind by the failed export would appear here as a second name.
        EXPECT_EQ(folderNames(), std::vector<std::string>{"old.tlf"});
    }
}

}  // namespace
