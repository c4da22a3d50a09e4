// The settings file and palette files on the real program: a scratch working directory, real X
// input into the real windows and dialogs, the screen and the written files read back.

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/fixtures/runningprogram.h"
#include "tests/fixtures/settingsfiles.h"

using namespace std::chrono_literals;
using namespace testsupport;

namespace {

// Only existence counts: F_OK asks for no permission on the file itself, and a folder counts as
// well.
bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// The program running in `cwd` on `server`, with a connection of the test's own to drive it.
class Tintlifter {
public:
    // `runAs`: the program's command line is appended to it (for example a command that drops privileges).
    Tintlifter(const XvfbServer& server, const std::string& cwd, std::vector<std::string> runAs = {})
        : x_(server.display()), program_(x_, server, cwd, commandOf(std::move(runAs))) {}

    XSession& x() { return x_; }
    RunningProgram& child() { return program_; }

    // The handle is worth keeping when a test closes the window more than once: later checks can
    // then ask whether that same window is still viewable.
    Window waitForMain() { return program_.waitForMainWindow(); }

    Rect bounds() { return x_.geometry(program_.mainWindow()); }
    std::uint32_t slotPixel(int slot) { return program_.slotPixel(slot); }
    std::uint32_t panelPixel() { return program_.panelPixel(); }

    // Slots count from 0 here and from 1 in the files, so colours[2] is compared with Color3. The
    // screen is read once per slot and the first mismatch gives false, so a half-painted window
    // does too; callers therefore poll this with waitUntil.
    bool showsPalette(const std::array<const char*, 10>& colours) {
        for (int i = 0; i < 10; ++i)
            if (slotPixel(i) != rgbOf(colours[static_cast<std::size_t>(i)])) return false;
        return true;
    }

    // Opens a File menu command by its access key.
    void fileMenu(KeySym accessKey) {
        // Key taps go to the window with the focus, so the main window gets it first. Alt+F opens
        // the menu, and only then does the access key name an entry in it.
        x_.focus(program_.mainWindow());
        x_.keyTap(XK_f, Alt);
        x_.keyTap(accessKey);
    }

    Window waitForDialog(const std::string& title) {
        auto window = x_.waitForWindow(title, 15s);
        // It throws because an ASSERT needs a function that returns void. GoogleTest reports the
        // exception as a failure, and the test does not go on typing into a window that is not
        // there.
        if (!window) throw std::runtime_error("no window titled " + title);
        // The keys that callers send next are meant for the dialog, so it takes the focus before
        // this returns.
        x_.focus(*window);
        return *window;
    }

    ExitStatus closeAndWait() { return program_.close().value_or(ExitStatus{}); }

private:
    // Static, because it runs while program_ is still being initialised. An empty list stays
    // empty; otherwise the program's path goes last, so {"setpriv", "--"} becomes setpriv, "--",
    // path.
    static ProgramOptions commandOf(std::vector<std::string> runAs) {
        if (!runAs.empty()) runAs.push_back(programBinary());
        return ProgramOptions{std::move(runAs), {}};
    }

    // Must stay above program_, which is constructed from it: members are initialised in the order
    // of their declaration and destroyed in reverse, so the connection is there for the program's
    // whole life.
    XSession x_;
    RunningProgram program_;
};

TEST(SettingsEndToEnd, FirstStartShowsTheFactoryPaletteAndClosingWritesAll23Keys) {
    XvfbServer server;
    TempDir dir("settings-e2e");
    Tintlifter app(server, dir.path());
    app.waitForMain();

    EXPECT_TRUE(waitUntil([&] { return app.showsPalette(kFactoryColours); }, 5s));
    const Rect r = app.bounds();
    EXPECT_EQ(r.x, 200);
    EXPECT_EQ(r.y, 200);
    EXPECT_EQ(app.panelPixel(), 0x000000u);
    EXPECT_FALSE(exists(dir.file("tintlifter.cfg"))) << "nothing is written before the window closes";

    // The file is compared only after the process has ended, so a write still under way cannot be
    // read.
    EXPECT_EQ(app.closeAndWait(), (ExitStatus{0, 0}));
    EXPECT_EQ(readFile(dir.file("tintlifter.cfg")), golden("factory_settings.cfg"));
}

// A round trip in one folder: the first run exports the factory palette, the second starts from
// different colours and imports it, and its close must give the factory settings file again.
TEST(SettingsEndToEnd, ExportAndImportGoThroughTheRealFileChoosers) {
    XvfbServer server;
    TempDir dir("palette-e2e");
    const std::string palette = dir.file("factory.tlf");
    {
        // The inner block ends this program before the settings file is replaced and a second one
        // starts in the same folder.
        Tintlifter app(server, dir.path());
        app.waitForMain();
        ASSERT_TRUE(waitUntil([&] { return app.showsPalette(kFactoryColours); }, 5s));
        app.fileMenu(XK_e);
        app.waitForDialog("Save Tintlifter Color file");
        // A name without extension gets ".tlf".
        app.x().typeText("factory\n");
        // The content is polled, not mere existence, since the file may be there before all of it
        // is written.
        EXPECT_TRUE(waitUntil([&] { return readFile(palette) == golden("factory_palette.tlf"); }, 10s));
        EXPECT_FALSE(exists(dir.file("factory")));
        EXPECT_EQ(app.closeAndWait(), (ExitStatus{0, 0}));
        EXPECT_EQ(readFile(dir.file("tintlifter.cfg")), golden("factory_settings.cfg"));
        EXPECT_EQ(readFile(palette), golden("factory_palette.tlf")) << "closing must not write the palette file";
    }

    // Another state: every slot #123456, red as the current colour.
    std::string root = "Color=\"#FF0000\" WinPosX=\"200\" WinPosY=\"200\"";
    // Slot 1 and the current colour take values that the import has to change, so the factory
    // colours seen later must come from the palette file and not from the start.
    for (int i = 1; i <= 10; ++i) root += " Color" + std::to_string(i) + "=\"#123456\"";
    writeFile(dir.file("tintlifter.cfg"), "<?xml version=\"1.0\"?>\n<CONFIG>\n  <root " + root + "/>\n</CONFIG>\n");
    Tintlifter app(server, dir.path());
    app.waitForMain();
    ASSERT_TRUE(waitUntil([&] { return app.slotPixel(0) == 0x123456 && app.panelPixel() == 0xFF0000; }, 5s));

    app.fileMenu(XK_i);
    app.waitForDialog("Open Tintlifter Color file");
    // Ctrl+L opens the location entry of GTK's file chooser, so a name can be typed; the newline
    // at its end accepts it.
    app.x().keyTap(XK_l, Control);
    app.x().typeText("factory.tlf\n");
    EXPECT_TRUE(waitUntil([&] { return app.showsPalette(kFactoryColours) && app.panelPixel() == 0x000000; }, 10s));
    // The import replaces the colours and leaves the window where it was.
    EXPECT_EQ(app.bounds().x, 200);

    EXPECT_EQ(app.closeAndWait(), (ExitStatus{0, 0}));
    // The imported factory state at the same place is exactly the factory settings file.
    EXPECT_EQ(readFile(dir.file("tintlifter.cfg")), golden("factory_settings.cfg"));
    EXPECT_EQ(readFile(palette), golden("factory_palette.tlf"));
}

// What the close handler writes for the window as its description designs it.
std::string designedSettings() {
    // Color3 and the position 484, 366 are the values the broken-file test also reads from the
    // screen. The names are empty but their keys are still written.
    return "<?xml version=\"1.0\"?>\n<CONFIG>\n  <root Color=\"#000000\" Color1=\"#00FF00\" Color2=\"#FFFF00\" "
           "Color3=\"#FF4C00\" Color4=\"#FF0000\" Color5=\"#800080\" Color6=\"#0000FF\" Color7=\"#00FFFF\" "
           "Color8=\"#800000\" Color9=\"#FFFFFF\" Color10=\"#000000\" WinPosX=\"484\" WinPosY=\"366\" "
           "Color1Name=\"\" Color2Name=\"\" Color3Name=\"\" Color4Name=\"\" Color5Name=\"\" Color6Name=\"\" "
           "Color7Name=\"\" Color8Name=\"\" Color9Name=\"\" Color10Name=\"\"/>\n</CONFIG>\n";
}

TEST(SettingsEndToEnd, ABrokenSettingsFileShowsTheErrorDialogFirst) {
    // The root tag is never closed, so this is not well-formed XML. Its red must not get through
    // either: the file expected after OK has Color="#000000".
    const std::string broken = "<?xml version=\"1.0\"?>\n<CONFIG>\n  <root Color=\"#FF0000\"\n";
    struct Case {
        const char* name;
        KeySym answer;
        bool goesOn;
    };
    // Each answer gets its own server and folder, so the file left by one case cannot affect the
    // other.
    for (const Case& c : {Case{"OK", XK_Return, true}, Case{"Cancel", XK_Escape, false}}) {
        SCOPED_TRACE(c.name);
        XvfbServer server;
        TempDir dir("broken-e2e");
        writeFile(dir.file("tintlifter.cfg"), broken);
        Tintlifter app(server, dir.path());
        const Window dialog = app.waitForDialog("Tintlifter");
        EXPECT_FALSE(app.x().findWindow(kMainTitle)) << "the main window shows only after the error dialog";
        // With no window to stand over yet, the dialog stands in the middle of the screen.
        const Rect d = app.x().geometry(dialog);
        // The server above is started without options, so the default options stand for its screen
        // size.
        const XvfbOptions screen;
        EXPECT_EQ(d.x, (screen.width - d.width) / 2);
        EXPECT_EQ(d.y, (screen.height - d.height) / 2);
        app.x().keyTap(c.answer);
        if (!c.goesOn) {
            auto status = app.child().waitExit(10s);
            ASSERT_TRUE(status);
            EXPECT_EQ(*status, (ExitStatus{0, 0}));
            EXPECT_EQ(readFile(dir.file("tintlifter.cfg")), broken);
            continue;
        }
        app.waitForMain();
        const Rect r = app.bounds();
        EXPECT_EQ(r.x, 484);
        EXPECT_EQ(r.y, 366);
        EXPECT_TRUE(waitUntil([&] { return app.slotPixel(2) == 0xFF4C00; }, 5s)) << "slot 3 keeps its design colour";
        EXPECT_EQ(readFile(dir.file("tintlifter.cfg")), broken) << "untouched until the window closes";
        EXPECT_EQ(app.closeAndWait(), (ExitStatus{0, 0}));
        EXPECT_EQ(readFile(dir.file("tintlifter.cfg")), designedSettings());
    }
}

TEST(SettingsEndToEnd, ACloseThatCannotWriteShowsTheErrorAndKeepsTheWindowOpen) {
    XvfbServer server;
    TempDir dir("unwritable-e2e");
    // A folder where the settings file would go: opening it for writing fails, even for root.
    ASSERT_EQ(::mkdir(dir.file("tintlifter.cfg").c_str(), 0755), 0);
    Tintlifter app(server, dir.path());
    const Window main = app.waitForMain();
    // Both attempts use the same process: after OK the program must be able to fail again and show
    // a second dialog, which Cancel then answers.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        app.x().closeWindow(main);
        app.waitForDialog("Tintlifter");
        if (attempt == 1) {
            app.x().keyTap(XK_Return);  // OK: back to the window
            // The main window stays open here, so this wait works only because its title differs
            // from the dialog's.
            EXPECT_TRUE(waitUntil([&] { return !app.x().findWindow("Tintlifter"); }, 5s));
            EXPECT_TRUE(app.x().isViewable(main));
            EXPECT_TRUE(app.child().running());
        } else {
            app.x().keyTap(XK_Escape);  // Cancel: the process ends at once, with status 0
            auto status = app.child().waitExit(10s);
            ASSERT_TRUE(status);
            EXPECT_EQ(*status, (ExitStatus{0, 0}));
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("tintlifter.cfg")));
}

TEST(SettingsEndToEnd, ACloseThatFailsPartWayLeavesThePreviousFileByteForByte) {
    XvfbServer server;
    TempDir dir("fulldisk-e2e");
    std::string root = "Color=\"#FF6600\" WinPosX=\"200\" WinPosY=\"200\"";
    for (int i = 1; i <= 10; ++i)
        root += " Color" + std::to_string(i) + "Name=\"slot " + std::to_string(i) + " of mine\"";
    // This text is 377 bytes long, already above the limit set below, so it has to be written
    // before that limit applies. With the same names and position, the ten colour keys of a full
    // file add 171 bytes, which makes 548, so the close cannot fit its file into 300.
    const std::string previous = "<?xml version=\"1.0\"?>\n<CONFIG>\n  <root " + root + "/>\n</CONFIG>\n";
    writeFile(dir.file("tintlifter.cfg"), previous);

    // The program may write files of 300 bytes at most (the limit is inherited): the close's writes
    // start to fail half-way through, as on a full disk.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays, so the test may raise its own limit
    // again without privileges.
    small.rlim_cur = 300;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Started between the two setrlimit calls: the child keeps the low limit it inherits, and
    // restoring the test's own does not reach it. A write past the limit also raises SIGXFSZ,
    // which by default ends a process, so the dialog awaited below shows that the program survives
    // it.
    auto app = std::make_unique<Tintlifter>(server, dir.path());
    setrlimit(RLIMIT_FSIZE, &saved);

    const Window main = app->waitForMain();
    // The limit applies to writing only, so the previous file must still load in full.
    ASSERT_TRUE(waitUntil([&] { return app->panelPixel() == 0xFF6600; }, 5s));
    app->x().closeWindow(main);
    app->waitForDialog("Tintlifter");
    app->x().keyTap(XK_Return);
    EXPECT_TRUE(waitUntil([&] { return !app->x().findWindow("Tintlifter"); }, 5s));
    EXPECT_TRUE(app->x().isViewable(main)) << "the window stays open";
    EXPECT_EQ(readFile(dir.file("tintlifter.cfg")), previous);

    app->x().closeWindow(main);
    app->waitForDialog("Tintlifter");
    app->x().keyTap(XK_Escape);
    auto status = app->child().waitExit(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (ExitStatus{0, 0}));
    EXPECT_EQ(readFile(dir.file("tintlifter.cfg")), previous);
    // The distance between the iterators is the number of entries in the folder: one means the
    // failed closes left no partial file beside the settings.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(SettingsEndToEnd, ACloseIntoAReadOnlyFolderShowsTheErrorAndKeepsThePreviousFile) {
    // Mode bits do not stop root: as root, the program runs as nobody.
    std::vector<std::string> runAs;
    // The closing "--" ends setpriv's own options, so the program's path that commandOf appends is
    // taken as the command to run.
    if (::geteuid() == 0) runAs = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    const std::string previous =
        "<?xml version=\"1.0\"?>\n<CONFIG>\n  <root Color=\"#FF6600\" WinPosX=\"200\" "
        "WinPosY=\"200\" Color1Name=\"mine\"/>\n</CONFIG>\n";
    for (const bool withFile : {true, false}) {
        SCOPED_TRACE(withFile ? "a settings file there" : "no settings file");
        XvfbServer server;
        TempDir dir("readonly-e2e");
        if (withFile) {
            writeFile(dir.file("tintlifter.cfg"), previous);
            ASSERT_EQ(::chmod(dir.file("tintlifter.cfg").c_str(), 0444), 0);
        }
        // Mode 0555 allows listing and entering the folder but not creating, renaming or deleting
        // entries. It is set last because an ordinary user could not create the settings file
        // afterwards.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
        {
            Tintlifter app(server, dir.path(), runAs);
            const Window main = app.waitForMain();
            if (withFile) {
                ASSERT_TRUE(waitUntil([&] { return app.panelPixel() == 0xFF6600; }, 5s));
            }
            app.x().closeWindow(main);
            app.waitForDialog("Tintlifter");
            app.x().keyTap(XK_Return);
            EXPECT_TRUE(waitUntil([&] { return !app.x().findWindow("Tintlifter"); }, 5s));
            EXPECT_TRUE(app.x().isViewable(main)) << "the window stays open";
            app.x().closeWindow(main);
            app.waitForDialog("Tintlifter");
            app.x().keyTap(XK_Escape);
            auto status = app.child().waitExit(10s);
            ASSERT_TRUE(status);
            EXPECT_EQ(*status, (ExitStatus{0, 0}));
        }
        ::chmod(dir.path().c_str(), 0755);
        // A failed close adds nothing: the one file that was there, or an empty folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
                  withFile ? 1 : 0);
        if (withFile) {
            EXPECT_EQ(readFile(dir.file("tintlifter.cfg")), previous);
        }
    }
}

TEST(SettingsEndToEnd, TheWindowIsScaledByTheHorizontalResolution) {
    struct Case {
        int dpiX, dpiY;
        int left, top, width;
    };
    // The factor is dpi / 96: at 120 it is 1.25, so 200 becomes 250 and the width 354 becomes
    // 442.5, rounded to 443. At 96x120 nothing is scaled, not even the top. At 120x96 the left
    // edge and the width grow by the horizontal factor, while the top follows the vertical one and
    // stays 200.
    const Case cases[] = {
        {120, 120, 250, 250, 443},
        {144, 144, 300, 300, 531},
        {96, 120, 200, 200, 354},  // only the horizontal resolution is compared with 96
        {120, 96, 250, 200, 443},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpiX) + "x" + std::to_string(c.dpiY));
        XvfbOptions options;
        options.dpiX = c.dpiX;
        options.dpiY = c.dpiY;
        XvfbServer server(options);
        TempDir dir("scaling-e2e");
        Tintlifter app(server, dir.path());
        app.waitForMain();
        const Rect r = app.bounds();
        EXPECT_EQ(r.x, c.left);
        EXPECT_EQ(r.y, c.top);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(app.closeAndWait(), (ExitStatus{0, 0}));
        const std::string written = readFile(dir.file("tintlifter.cfg"));
        // The file holds the position in scaled screen pixels, as bounds() read it, and not
        // converted back to 96 dpi.
        EXPECT_NE(written.find("WinPosX=\"" + std::to_string(c.left) + "\" WinPosY=\"" + std::to_string(c.top) + "\""),
                  std::string::npos)
            << written;
    }
}

}  // namespace
