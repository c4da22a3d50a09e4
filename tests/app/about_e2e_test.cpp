// The real program, driven with real X input and read back from the screen. A copy of the main
// window built in this process (never ticking) draws the reference pictures of the tips line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include "support/childprocess.h"
#include "support/tempdir.h"
#include "support/wait.h"
#include "support/xsession.h"
#include "tests/fixtures/guitest.h"
#include "tests/fixtures/program.h"
#include "tests/fixtures/runningprogram.h"
#include "ufrmmain/frmmain.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace ts = testsupport;

namespace {

const char kAboutTitle[] = "About Tintlifter";

class EndToEnd : public Program {
protected:
    void TearDown() override {
        // The running program goes first, as it was built on the session and the base class
        // teardown follows.
        program.reset();
        Program::TearDown();
    }
    // Starts the program on this process's server, in its own folder unless `cwd` names one, and
    // gives its main window the focus.
    void start(const ProgramOptions& options = {}, const std::string& cwd = "") {
        // The new program is built before the pointer lets go of the previous one, so a test that
        // starts twice must have seen the first exit.
        program = std::make_unique<RunningProgram>(*session, *ts::guiServer(), cwd.empty() ? programDir.path() : cwd,
                                                   options);
        window = program->waitForMainWindow();
        session->focus(window);
    }
    // Opens a menu of the menu bar by its access key and chooses an item by its own.
    void menu(KeySym bar, KeySym item) {
        // A menu is recognised as a viewable top-level window that was not there before the key
        // was pressed.
        const std::vector<Window> before = viewableTopLevels();
        session->keyTap(bar, ts::Alt);
        std::vector<Window> popups;
        ASSERT_TRUE(ts::waitUntil(
            [&] {
                for (Window w : viewableTopLevels())
                    if (std::find(before.begin(), before.end(), w) == before.end()) popups.push_back(w);
                return !popups.empty();
            },
            5s))
            << "no menu opened";
        session->keyTap(item);
        // Waiting for the popup to go keeps it out of the next call's `before` list. A failed
        // assertion leaves this helper but not the calling test.
        ASSERT_TRUE(ts::waitUntil(
            [&] {
                return std::none_of(popups.begin(), popups.end(), [&](Window w) { return session->isViewable(w); });
            },
            5s))
            << "the menu stayed open";
    }
    std::vector<Window> viewableTopLevels() {
        std::vector<Window> windows;
        for (Window w : session->children(session->root()))
            if (session->isViewable(w)) windows.push_back(w);
        return windows;
    }
    void expectExitZero() {
        auto status = program->waitExit(10s);
        // An empty status means the time ran out, so it is checked before being read.
        ASSERT_TRUE(status.has_value()) << "still running";
        EXPECT_EQ(*status, (ts::ExitStatus{0, 0})) << status->describe() << program->output();
    }
    // The program's tips strip on the screen: the client rows of Label4.
    ts::Rect tipsStrip() {
        const ts::Rect client = program->clientArea();
        return ts::Rect{client.x, client.y + 192, kClientWidth, 19};
    }

    ts::TempDir programDir{"tintlifter-about-e2e"};
    // Declared after programDir and therefore destroyed before it, so the folder outlasts the
    // process using it.
    std::unique_ptr<RunningProgram> program;
    Window window = 0;
};

// What this process's own main window shows in its tips strip with `caption` there.
ts::Image referenceStrip(ts::XSession& session, const std::string& caption) {
    FrmMain->Label4->SetCaption(caption);
    std::optional<ts::Image> last;
    // Painted when two grabs in a row agree and show the strip's colour.
    ts::pumpUntil(
        [&] {
            ts::Rect area = session.geometry(GDK_WINDOW_XID(gtk_widget_get_window(FrmMain->Widget())));
            // The window's height less kClientHeight is what lies above the client area. If the
            // window were 20 taller, the strip would start 212 below its top. The size must match
            // tipsStrip(), since the two pictures are compared whole.
            ts::Image now = session.grab(ts::Rect{area.x, area.y + area.height - kClientHeight + 192, 354, 19});
            bool stable = last && last->pixels == now.pixels && now.at(1, 1) == 0xFFFF80;
            last = now;
            return stable;
        },
        5s);
    // After 5 s without two matching grabs, this is simply the latest one.
    return *last;
}

TEST_F(EndToEnd, TipsLineMovesOnAfterOneRealTick) {
    // This window shares the screen with the program started below and must not cover that
    // program's tips strip, or the grabs would read the wrong pixels.
    FrmMain->SetLeft(1100);
    FrmMain->SetTop(700);
    showMainWindow();
    const ts::Image first = referenceStrip(*session, "Drag 'n' drop from/to color boxes");
    const ts::Image second = referenceStrip(*session, "Hover the color boxes to get a hint");
    // If the two pictures were equal, the wait for the second tip would succeed at once on the
    // first.
    ASSERT_NE(first.pixels, second.pixels);

    start();
    const auto started = program->startTime();
    ASSERT_TRUE(ts::waitUntil([&] { return session->grab(tipsStrip()).pixels == first.pixels; }, 10s))
        << "the first tip is not on the screen";
    bool onlyFirstBefore = true;
    ASSERT_TRUE(ts::waitUntil(
        [&] {
            const ts::Image now = session->grab(tipsStrip());
            if (now.pixels == second.pixels) return true;
            // Once false it stays false, so even a single grab of something else between the two
            // tips is remembered.
            onlyFirstBefore = onlyFirstBefore && now.pixels == first.pixels;
            return false;
        },
        25s, 20ms))
        << "the second tip never came";
    const auto after = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(onlyFirstBefore) << "something else was shown before the second tip";
    // The tips interval is 15 s. The bounds leave half a second below it, and two seconds above
    // for start-up, painting and polling, counted from the start of the process.
    EXPECT_GE(after, 14500ms);
    EXPECT_LE(after, 17s);
    session->closeWindow(window);
    expectExitZero();
}

TEST_F(EndToEnd, QuitAndTheCloseBoxEndAlike) {
    struct Run {
        const char* how;
        std::unique_ptr<ts::TempDir> cwd;
        bool wrote = false;
        std::string file;
    } runs[] = {{"File > Quit", std::make_unique<ts::TempDir>("quit"), false, ""},
                {"close box", std::make_unique<ts::TempDir>("closebox"), false, ""}};
    for (Run& run : runs) {
        SCOPED_TRACE(run.how);
        window = 0;
        // A folder per run, so that the second run can neither read nor overwrite the first one's
        // settings.
        start({}, run.cwd->path());
        if (std::string(run.how) == "close box") {
            session->closeWindow(window);
        } else {
            menu(XK_f, XK_q);
        }
        // The settings are read after the exit, when the program can no longer be writing them.
        expectExitZero();
        const std::string settings = run.cwd->file("tintlifter.cfg");
        run.wrote = fs::exists(settings);
        run.file = ts::readFile(settings);
    }
    // Checked by itself first, because two missing files would also compare as equal.
    EXPECT_TRUE(runs[0].wrote) << "the close handler did not write the settings file";
    EXPECT_EQ(runs[0].wrote, runs[1].wrote);
    EXPECT_EQ(runs[0].file, runs[1].file);
}

std::vector<std::string> oddValues() {
    // One value per line. A file that cannot be opened gives an empty list, which the caller's
    // size check catches.
    std::ifstream in(ODD_VALUES);
    std::vector<std::string> values;
    for (std::string line; std::getline(in, line);) values.push_back(line);
    return values;
}

TEST_F(EndToEnd, WebsiteAndAuthorLinkReachTheBrowserAsOneArgumentEach) {
    const std::vector<std::string> values = oddValues();
    ASSERT_GE(values.size(), 2u);
    const std::string& website = values[0];
    const std::string& author = values[1];
    FakeBrowser browser;
    start({{ODD_BINARY}, {{"PATH", browser.BinDir()}}});

    menu(XK_h, XK_v);
    ASSERT_TRUE(ts::waitUntil([&] { return browser.Starts().size() == 1; }, 5s));
    // The fake browser writes an argument per line, so an address split at a space, "a b", would
    // come back as "a\nb\n" and not match "a b\n".
    EXPECT_EQ(browser.Starts()[0], website + "\n");

    menu(XK_h, XK_a);
    auto about = session->waitForWindow(kAboutTitle, 5s);
    ASSERT_TRUE(about.has_value());
    ts::Rect area = session->geometry(*about);
    // At the 96 dpi design Label5 has its corner at 80, 58, so this point is 4 to the right of it
    // and 8 below.
    session->moveTo(area.x + 84, area.y + 66);
    session->click(1);
    ASSERT_TRUE(ts::waitUntil([&] { return browser.Starts().size() == 2; }, 5s));
    std::vector<std::string> starts = browser.Starts();
    // Directory order is unspecified, so both lists are sorted before they are compared.
    std::sort(starts.begin(), starts.end());
    std::vector<std::string> expected{website + "\n", author + "\n"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(starts, expected);
    EXPECT_FALSE(fs::exists(OWNED_MARK)) << "a shell ran the address";

    session->closeWindow(*about);
    // The About window is modal, so it has to be gone before the main window is asked to close.
    ASSERT_TRUE(ts::waitUntil([&] { return !session->isViewable(*about); }, 5s));
    session->closeWindow(window);
    expectExitZero();
}

TEST_F(EndToEnd, WithoutAnyBrowserVisitWebsiteChangesNothing) {
    start({{}, {{"PATH", ""}}});
    menu(XK_h, XK_v);
    // Still answering: the next command opens the About window.
    menu(XK_h, XK_a);
    // Its appearance shows that the failed visit left neither a dead program nor a dialog holding
    // the input.
    auto about = session->waitForWindow(kAboutTitle, 5s);
    ASSERT_TRUE(about.has_value()) << program->output();
    EXPECT_TRUE(program->running());
    session->closeWindow(*about);
    ASSERT_TRUE(ts::waitUntil([&] { return !session->isViewable(*about); }, 5s));
    session->closeWindow(window);
    expectExitZero();
}

}  // namespace
