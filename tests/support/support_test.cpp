/*
 * Tests the support library against real X servers, window managers and child processes. The first
 * tests parse screen descriptions and ask started servers for their geometry, fonts and lifetime;
 * the desktop test then runs each window manager on a server. XSessionTest plays the program under
 * test through one Xlib connection while an XSession watches and drives it through another. The
 * last tests cover scratch folders, waiting, and child processes whose output goes to files in
 * such a folder.
 */
#include <gtest/gtest.h>

#include "support/childprocess.h"
#include "support/desktop.h"
#include "support/tempdir.h"
#include "support/wait.h"
#include "support/xsession.h"
#include "support/xvfb.h"

#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

namespace ts = testsupport;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// `mm` must not be 0. 1366 px over 289 mm is 120.06, which gives 120.
int roundedDpi(int pixels, int mm) {
    return static_cast<int>(std::lround(pixels * 25.4 / mm));
}

// One row: the text handed to the parser and the numbers a client should then see. An empty `dpi`
// means that none is given and the default applies.
struct ScreenCase {
    const char* screen;
    const char* dpi;
    int width, height, depth, dpiX, dpiY;
};

// gtest finds this by argument-dependent lookup and uses it to print the parameter in its
// messages.
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.screen << "@" << (*c.dpi ? c.dpi : "default");
}

class XvfbGeometry : public testing::TestWithParam<ScreenCase> {};

TEST_P(XvfbGeometry, ServerHasRequestedSizeDepthAndResolution) {
    const ScreenCase& c = GetParam();
    ts::XvfbOptions options;
    // The "@" is added only when there is a resolution to follow it, since the parser refuses a
    // text that ends in "@".
    ts::parseXvfbSpec(*c.dpi ? std::string(c.screen) + "@" + c.dpi : c.screen, options);
    ts::XvfbServer server(options);
    // A client connecting afterwards sees the geometry, as GDK would.
    Display* dpy = XOpenDisplay(server.display().c_str());
    ASSERT_NE(dpy, nullptr);
    int s = DefaultScreen(dpy);
    EXPECT_EQ(DisplayWidth(dpy, s), c.width);
    EXPECT_EQ(DisplayHeight(dpy, s), c.height);
    EXPECT_EQ(DefaultDepth(dpy, s), c.depth);
    EXPECT_EQ(roundedDpi(DisplayWidth(dpy, s), DisplayWidthMM(dpy, s)), c.dpiX);
    EXPECT_EQ(roundedDpi(DisplayHeight(dpy, s), DisplayHeightMM(dpy, s)), c.dpiY);
    XCloseDisplay(dpy);
}

// The row without a depth expects 24 and the one without a resolution expects 96. The rows with
// 96x120 and 120x96 would show exchanged axes.
INSTANTIATE_TEST_SUITE_P(Cases, XvfbGeometry,
                         testing::Values(ScreenCase{"1920x1080x24", "", 1920, 1080, 24, 96, 96},
                                         ScreenCase{"1920x1080x24", "100", 1920, 1080, 24, 100, 100},
                                         ScreenCase{"1366x768x24", "120", 1366, 768, 24, 120, 120},
                                         ScreenCase{"1920x1080", "144", 1920, 1080, 24, 144, 144},
                                         ScreenCase{"1920x1080x24", "96x120", 1920, 1080, 24, 96, 120},
                                         ScreenCase{"800x600x16", "120x96", 800, 600, 16, 120, 96}),
                         [](const testing::TestParamInfo<ScreenCase>& p) {
                             std::string name =
                                 std::string(p.param.screen) + "_" + (*p.param.dpi ? p.param.dpi : "default");
                             // Test names may hold only letters, digits and underscores. The cast
                             // is needed because isalnum is undefined for negative char values.
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// Each text must be refused with an exception instead of being read as far as it makes sense.
// Missing numbers, stray blanks, signs and surplus parts are all tried.
TEST(XvfbParse, MalformedTextIsRefused) {
    ts::XvfbOptions o;
    for (const char* bad : {"", "1920", "1920x", "x1080", "1920x1080x", "1920 x 1080", "-5x3"}) {
        EXPECT_THROW(ts::parseScreen(bad, o), std::invalid_argument) << bad;
    }
    for (const char* bad : {"", "x", "96x", "9 6", "-1"}) {
        EXPECT_THROW(ts::parseDpi(bad, o), std::invalid_argument) << bad;
    }
    for (const char* bad : {"1920x1080x24@", "1920x1080x24@96@120", "@96", "1920x1080x24 @96", "1920x1080x24@96/",
                            "1920x1080x24/x", "1920x1080x24@96/144/1"}) {
        EXPECT_THROW(ts::parseXvfbSpec(bad, o), std::invalid_argument) << bad;
    }
}

TEST(XvfbServer, AFontResolutionIsInTheResourcesEveryClientReads) {
    ts::XvfbOptions options;
    ts::parseXvfbSpec("1280x1024x24@96/144", options);
    // The extra parentheses keep the commas within the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::array{options.width, options.dpiX, options.fontDpi}), (std::array{1280, 96, 144}));
    ts::XvfbServer server(options);
    Display* dpy = XOpenDisplay(server.display().c_str());
    ASSERT_NE(dpy, nullptr);
    // XGetDefault returns null when the resource is missing, which the next line turns into
    // readable text. The string belongs to the connection, so it is compared before the display is
    // closed.
    const char* dpi = XGetDefault(dpy, "Xft", "dpi");
    EXPECT_STREQ(dpi ? dpi : "(none)", "144");
    EXPECT_EQ(roundedDpi(DisplayWidth(dpy, 0), DisplayWidthMM(dpy, 0)), 96) << "the screen keeps its own";
    XCloseDisplay(dpy);
}

TEST(XvfbServer, ParallelServersGetTheirOwnDisplaysAndAreGoneAfterwards) {
    // Started at the same moment from threads that live as long as their servers (a server dies
    // with the thread that started it).
    constexpr int count = 4;
    std::vector<std::string> displays(count);
    std::vector<pid_t> pids(count);
    std::vector<bool> connected(count);
    // `go` lets all the threads start their servers together, and `done` keeps them and their
    // servers alive until the main thread has seen every one ready.
    std::promise<void> go, done;
    std::shared_future<void> goSignal = go.get_future().share(), doneSignal = done.get_future().share();
    std::vector<std::thread> threads;
    std::atomic<int> ready = 0;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            goSignal.wait();
            ts::XvfbServer server;
            displays[i] = server.display();
            pids[i] = server.pid();
            Display* dpy = XOpenDisplay(server.display().c_str());
            connected[i] = dpy != nullptr;
            if (dpy) {
                XCloseDisplay(dpy);
            }
            // Counted only after the thread has stored its results and closed its connection.
            ++ready;
            doneSignal.wait();
        });
    }
    go.set_value();
    ASSERT_TRUE(ts::waitUntil([&] { return ready == count; }, 20s));
    done.set_value();
    // Each server is a local of its thread and is destroyed before the join returns, so the
    // processes can be expected gone below.
    for (auto& t : threads) {
        t.join();
    }
    // A set drops duplicates, so it has four entries only if no two servers shared a display.
    EXPECT_EQ(std::set<std::string>(displays.begin(), displays.end()).size(), std::size_t{count});
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(connected[i]) << displays[i];
        // Signal 0 only asks whether the process exists. ESRCH means it has been reaped as well,
        // as a zombie would still be found.
        EXPECT_EQ(::kill(pids[i], 0), -1) << "Xvfb " << pids[i] << " still there";
        EXPECT_EQ(errno, ESRCH);
    }
}

// The parameter is the window manager that the desktop is started with.
class DesktopTest : public testing::TestWithParam<ts::WindowManager> {};

TEST_P(DesktopTest, ComesUpManagingWithItsDockAlongTheBottomAndLeavesNothingBehind) {
    ts::XvfbServer server(ts::XvfbOptions{1280, 1024, 24, 96, 0});
    ts::XSession session(server.display());
    std::vector<pid_t> group;
    {
        // The desktop ends with this block, while the server and the session outlive it, so that
        // what it leaves on the root window can be examined afterwards.
        ts::Desktop desktop(server, ts::DesktopOptions{GetParam()});
        const ts::Rect dock = desktop.dock();
        // The dock must start at the left edge, span all 1280 pixels and end at the bottom, 1024.
        EXPECT_EQ((std::array{dock.x, dock.width, dock.y + dock.height}), (std::array{0, 1280, 1024}));
        EXPECT_GT(dock.height, 10);
        if (GetParam() != ts::WindowManager::IceWM) {
            // Sampled at three quarters of the width and half the height. Only this colour check
            // leaves IceWM out.
            EXPECT_EQ(session.pixel(dock.x + dock.width * 3 / 4, dock.y + dock.height / 2), 0x3C6E8Cu);
        }
        // A window of ours is framed at once: the manager is really at work.
        Display* dpy = session.display();
        XSetWindowAttributes attrs{};
        const Window w = XCreateWindow(dpy, session.root(), 100, 100, 200, 150, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, 0, &attrs);
        XMapWindow(dpy, w);
        session.sync();
        // A managing window manager reparents the window into a frame, so its top-level window is
        // then no longer the window itself.
        EXPECT_TRUE(ts::waitUntil([&] { return session.topLevelOf(w) != w && session.isViewable(w); }, 5s));
        XDestroyWindow(dpy, w);
        session.sync();
    }
    // Gone: the root's redirection, which only one client can hold, is free again.
    Display* dpy = session.display();
    // Static, because the error handler must be a plain function and cannot capture a local.
    static bool refused;
    // Xlib's default handler would end the process at the first refusal. BadAccess is the server's
    // answer while another client holds the redirection.
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent* e) {
        refused = refused || e->error_code == BadAccess;
        return 0;
    });
    EXPECT_TRUE(ts::waitUntil(
        [&] {
            // Cleared for each attempt. XSync then waits for the server's answer, so an error has
            // reached the handler before the flag is read.
            refused = false;
            XSelectInput(dpy, session.root(), SubstructureRedirectMask);
            XSync(dpy, False);
            return !refused;
        },
        5s))
        << "the window manager is still there";
    // Gives the redirection back. The sync makes any late error arrive while this test's handler
    // is still in place.
    XSelectInput(dpy, session.root(), NoEventMask);
    XSync(dpy, False);
    XSetErrorHandler(previous);
}

INSTANTIATE_TEST_SUITE_P(Managers, DesktopTest,
                         testing::Values(ts::WindowManager::Openbox, ts::WindowManager::IceWM,
                                         ts::WindowManager::Xfwm4),
                         [](const testing::TestParamInfo<ts::WindowManager>& p) { return ts::nameOf(p.param); });

// One server for the tests below, and a plain Xlib window on it as the program under test.
class XSessionTest : public testing::Test {
protected:
    // Shared by the whole suite, so that only one server is started for all its tests.
    static void SetUpTestSuite() { server = new ts::XvfbServer(ts::XvfbOptions{1024, 768, 24, 96, 0}); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    // `app` stands for the program and `session` for the observer. As they are separate
    // connections, a test has to sync `app` before the session can rely on its requests.
    void SetUp() override {
        app = XOpenDisplay(server->display().c_str());
        ASSERT_NE(app, nullptr);
        session = std::make_unique<ts::XSession>(server->display());
    }
    // Closing the connection makes the server destroy the windows created through it, so the next
    // test does not find them.
    void TearDown() override {
        session.reset();
        XCloseDisplay(app);
    }

    // Creates a window without mapping it. `title` must be UTF-8, since its bytes go unchanged
    // into _NET_WM_NAME.
    Window makeWindow(const std::string& title, int x, int y, int w, int h, unsigned long background, long events = 0) {
        XSetWindowAttributes a{};
        a.background_pixel = background;
        a.override_redirect = False;
        // StructureNotifyMask is added for every window because mapAndWait depends on the
        // MapNotify it brings.
        a.event_mask = events | StructureNotifyMask;
        Window win =
            XCreateWindow(app, DefaultRootWindow(app), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), 0,
                          CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &a);
        XStoreName(app, win, title.c_str());
        Atom netName = XInternAtom(app, "_NET_WM_NAME", False);
        Atom utf8 = XInternAtom(app, "UTF8_STRING", False);
        XChangeProperty(app, win, netName, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
        // Announces that the window takes close requests as messages.
        Atom del = XInternAtom(app, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(app, win, &del, 1);
        return win;
    }
    // Blocks until the server reports the window as mapped, without a time limit. Only structure
    // events of this window are taken out, so input events stay queued for nextEvent.
    void mapAndWait(Window win) {
        XMapWindow(app, win);
        XSync(app, False);
        XEvent ev;
        do {
            XWindowEvent(app, win, StructureNotifyMask, &ev);
        } while (ev.type != MapNotify);
    }
    // Next event of `type` for the app connection, waiting at most 2 s.
    std::optional<XEvent> nextEvent(int type) {
        // Stays empty if the time runs out.
        std::optional<XEvent> found;
        ts::waitUntil(
            [&] {
                // XPending does not block, so the time limit holds. Events of other types are
                // thrown away, so a test must ask for events in the order they arrive, such as a
                // press before its release.
                while (XPending(app)) {
                    XEvent ev;
                    XNextEvent(app, &ev);
                    if (ev.type == type) {
                        found = ev;
                        return true;
                    }
                }
                return false;
            },
            2s, 1ms);
        return found;
    }

    static inline ts::XvfbServer* server = nullptr;
    Display* app = nullptr;
    std::unique_ptr<ts::XSession> session;
};

TEST_F(XSessionTest, FindsMappedWindowByTitleWithItsGeometry) {
    // Has the same title as the next window but is never mapped, so a search among the visible
    // ones must pass over it.
    Window hidden = makeWindow("Tintlifter 2.1", 10, 10, 50, 50, 0);
    Window shown = makeWindow("Tintlifter 2.1", 484, 366, 354, 233, 0);
    // The literal is split because the "e" would otherwise be read as one more hex digit of \x9F.
    Window other = makeWindow(
        "Gr\xC3\xBC\xC3\x9F"
        "e",
        20, 30, 40, 50, 0);
    mapAndWait(shown);
    mapAndWait(other);

    auto found = session->waitForWindow("Tintlifter 2.1", 2s);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, shown);
    EXPECT_EQ(session->geometry(shown), (ts::Rect{484, 366, 354, 233}));
    EXPECT_EQ(session->title(other),
              "Gr\xC3\xBC\xC3\x9F"
              "e");
    EXPECT_EQ(session->findWindow("Gr\xC3\xBC\xC3\x9F"
                                  "e"),
              other);
    // The whole title has to match; its beginning is not enough.
    EXPECT_EQ(session->findWindow("Tintlifter"), std::nullopt);
    // (500, 400) lies within the window, which covers 484 to 837 across and 366 to 598 down.
    EXPECT_EQ(session->windowAt(500, 400), shown);

    XUnmapWindow(app, shown);
    XSync(app, False);
    EXPECT_EQ(session->findWindow("Tintlifter 2.1"), std::nullopt);
    // With false, unmapped windows count too. Two now carry this title, and either is a valid
    // answer.
    auto any = session->findWindow("Tintlifter 2.1", false);
    ASSERT_TRUE(any);
    EXPECT_TRUE(*any == shown || *any == hidden);
    EXPECT_FALSE(session->waitForWindow("Tintlifter 2.1", 50ms));

    // A window destroyed under our feet is an answer, not a crash.
    XDestroyWindow(app, other);
    XSync(app, False);
    // For a window that is gone, isViewable says false and title gives an empty text, while
    // geometry throws.
    EXPECT_FALSE(session->isViewable(other));
    EXPECT_EQ(session->title(other), "");
    EXPECT_THROW(session->geometry(other), std::runtime_error);
}

TEST_F(XSessionTest, PaintedColoursAreReadBackFromTheScreen) {
    session->setRootBackground(0x3366AA);
    Window win = makeWindow("paint", 100, 50, 40, 30, 0x12AB34);
    mapAndWait(win);
    XSync(app, False);
    // The window covers 100 to 139 across and 50 to 79 down. Its first and last pixels are read,
    // then the neighbours just outside, so a shift by one would show.
    EXPECT_EQ(session->pixel(100, 50), 0x12AB34u);
    EXPECT_EQ(session->pixel(139, 79), 0x12AB34u);
    EXPECT_EQ(session->pixel(140, 79), 0x3366AAu);
    EXPECT_EQ(session->pixel(99, 50), 0x3366AAu);
    EXPECT_EQ(session->pixel(0, 0), 0x3366AAu);

    // The window lies wholly inside this area: 1200 of the 3000 pixels are its own and 1800 are
    // background. Screen point (100, 50) is (10, 10) in the image.
    ts::Image img = session->grab(ts::Rect{90, 40, 60, 50});
    EXPECT_EQ(img.count(0x12AB34), 40u * 30u);
    EXPECT_EQ(img.count(0x3366AA), 60u * 50u - 40u * 30u);
    EXPECT_EQ(img.at(10, 10), 0x12AB34u);
    // The area would reach 1030 across and 800 down on a screen of 1024 by 768. It is refused, not
    // clipped.
    EXPECT_THROW(session->grab(ts::Rect{1000, 700, 30, 100}), std::out_of_range);

    const ts::TempDir scratch("testsupport-img");
    const fs::path dir = scratch.path();
    ASSERT_TRUE(img.savePpm((dir / "a.ppm").string()));
    std::string ppm = ts::readFile((dir / "a.ppm").string());
    const std::string header = "P6\n60 50\n255\n";
    // Three bytes for each pixel follow the 13 of the header, 9013 in all.
    ASSERT_EQ(ppm.size(), header.size() + 60 * 50 * 3);
    EXPECT_EQ(ppm.substr(0, header.size()), header);
    // Pixel (10, 10) is number 610 counted by rows, so its bytes start 1830 after the header.
    std::size_t at = header.size() + (10 * 60 + 10) * 3;
    EXPECT_EQ(ppm.substr(at, 3), std::string("\x12\xAB\x34"));
    ASSERT_TRUE(img.savePng((dir / "a.png").string()));
    std::string png = ts::readFile((dir / "a.png").string());
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
}

TEST_F(XSessionTest, XTestInputReachesTheWindowUnderThePointer) {
    Window win = makeWindow("input", 200, 100, 300, 200, 0xFFFFFF,
                            ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask);
    mapAndWait(win);
    session->moveTo(250, 160);
    int x = 0, y = 0;
    session->pointer(x, y);
    EXPECT_EQ(x, 250);
    EXPECT_EQ(y, 160);
    auto motion = nextEvent(MotionNotify);
    ASSERT_TRUE(motion);
    // Event positions are relative to the window: 250 - 200 is 50 and 160 - 100 is 60.
    EXPECT_EQ(motion->xmotion.x, 50);
    EXPECT_EQ(motion->xmotion.y, 60);

    session->click(3);
    auto press = nextEvent(ButtonPress);
    ASSERT_TRUE(press);
    EXPECT_EQ(press->xbutton.button, 3u);
    EXPECT_EQ(press->xbutton.x, 50);
    auto release = nextEvent(ButtonRelease);
    ASSERT_TRUE(release);
    EXPECT_EQ(release->xbutton.button, 3u);

    // Key events go to the window with the focus, which the test has to give itself.
    session->focus(win);
    XSync(app, False);
    // Each character arrives with the shift state its key needs; modifiers are real key presses.
    struct KeyCase {
        // `text` is what Xlib makes of the key press, and `state` the modifiers held at that
        // moment.
        std::function<void()> send;
        std::string text;
        unsigned state;
    };
    // "#" needs Shift, as on a US keyboard. Return gives "\r" whichever modifiers are held, and so
    // does the keypad's Enter.
    std::vector<KeyCase> cases = {
        {[&] { session->typeText("a"); }, "a", 0},
        {[&] { session->typeText("A"); }, "A", ShiftMask},
        {[&] { session->typeText("#"); }, "#", ShiftMask},
        {[&] { session->typeText("7"); }, "7", 0},
        {[&] { session->keyTap(XK_Return, ControlMask); }, "\r", ControlMask},
        {[&] { session->keyTap(XK_Return, Mod1Mask | ShiftMask); }, "\r", ShiftMask | Mod1Mask},
        {[&] { session->keyTap(XK_KP_Enter); }, "\r", 0},
    };
    for (const auto& c : cases) {
        c.send();
        // Modifier keys themselves come first as key presses of their own.
        std::optional<XEvent> ev;
        char buf[8] = {};
        int n = 0;
        // Shift, Control and Alt yield no characters, so their own key presses give 0 and are
        // passed over until the real key comes.
        do {
            ev = nextEvent(KeyPress);
            ASSERT_TRUE(ev) << c.text;
            KeySym sym = 0;
            n = XLookupString(&ev->xkey, buf, sizeof buf, &sym, nullptr);
        } while (n == 0);
        EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), c.text);
        // The mask leaves other state bits out of the comparison.
        EXPECT_EQ(ev->xkey.state & (ShiftMask | ControlMask | Mod1Mask), c.state) << c.text;
    }
    // The bytes are a single accented letter in UTF-8, which typeText refuses.
    EXPECT_THROW(session->typeText("\xC3\xA9"), std::invalid_argument);
}

TEST_F(XSessionTest, CloseRequestArrivesAsWmDeleteWindow) {
    Window win = makeWindow("close me", 0, 0, 10, 10, 0);
    mapAndWait(win);
    // The window is only asked to close; no code here destroys it in answer. The request must come
    // as a WM_PROTOCOLS message with WM_DELETE_WINDOW as its first value. Atoms have the same
    // numbers for all clients of a server, so they can be compared across connections.
    session->closeWindow(win);
    auto msg = nextEvent(ClientMessage);
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->xclient.message_type, XInternAtom(app, "WM_PROTOCOLS", False));
    EXPECT_EQ(static_cast<Atom>(msg->xclient.data.l[0]), XInternAtom(app, "WM_DELETE_WINDOW", False));
}

TEST_F(XSessionTest, CursorImageTellsCursorsApart) {
    // The windows cover 0 to 99 and 200 to 299 across, both from 300 to 399 down, so each pointer
    // position below is over exactly one of them.
    Window a = makeWindow("cursor a", 0, 300, 100, 100, 0);
    Window b = makeWindow("cursor b", 200, 300, 100, 100, 0);
    XDefineCursor(app, a, XCreateFontCursor(app, XC_crosshair));
    XDefineCursor(app, b, XCreateFontCursor(app, XC_watch));
    mapAndWait(a);
    mapAndWait(b);
    XSync(app, False);
    session->moveTo(50, 350);
    auto overA = session->cursorImage();
    ASSERT_TRUE(overA) << "XFixes missing";
    session->moveTo(250, 350);
    auto overB = session->cursorImage();
    // Back over the first window but at another point, so sameImage must hold even though the
    // pointer has moved.
    session->moveTo(60, 360);
    auto againA = session->cursorImage();
    ASSERT_TRUE(overB && againA);
    EXPECT_GT(overA->width, 0);
    EXPECT_FALSE(overA->sameImage(*overB));
    EXPECT_TRUE(overA->sameImage(*againA));
}

TEST(TempDir, IsFreshAndGoesWithEverythingInIt) {
    std::string kept;
    {
        // Both get the same prefix, yet their paths must differ.
        ts::TempDir a("selftest"), b("selftest");
        EXPECT_NE(a.path(), b.path());
        EXPECT_TRUE(fs::is_empty(a.path()));
        kept = a.path();
        fs::create_directories(a.file("sub/locked"));
        std::ofstream(a.file("sub/locked/f")) << "x";
        // The inner folder is locked first, as nothing below "sub" can be reached once it has no
        // permissions. To delete the tree, the destructor has to cope with both.
        fs::permissions(a.file("sub/locked"), fs::perms::owner_read | fs::perms::owner_exec);
        fs::permissions(a.file("sub"), fs::perms::none);
    }
    EXPECT_FALSE(fs::exists(kept));
}

TEST(WaitUntil, ReturnsAsSoonAsTheConditionHoldsAndFalseAtTheDeadline) {
    int calls = 0;
    auto t0 = std::chrono::steady_clock::now();
    // The condition holds at the third call, a few milliseconds in, so returning only after the
    // full second would break the bound of 500 ms.
    EXPECT_TRUE(ts::waitUntil([&] { return ++calls == 3; }, 1s, 1ms));
    EXPECT_EQ(calls, 3);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 500ms);
    t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(ts::waitUntil([] { return false; }, 50ms));
    // The wait must not give up before its time is over.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 50ms);
}

class ChildProcessTest : public testing::Test {
protected:
    // Options for running the helper program with `args`. Both output streams go to fixed files
    // that out() and err() read, so every child started this way writes to the same two.
    ts::ChildOptions helper(std::vector<std::string> args) {
        ts::ChildOptions o;
        o.argv = {TESTSUPPORT_CHILD};
        o.argv.insert(o.argv.end(), args.begin(), args.end());
        o.stdoutPath = (dir / "out").string();
        o.stderrPath = (dir / "err").string();
        return o;
    }
    std::string out() { return ts::readFile((dir / "out").string()); }
    std::string err() { return ts::readFile((dir / "err").string()); }
    ts::TempDir scratch{"testsupport-child"};
    // Initialised from `scratch`, so it has to be declared after it.
    fs::path dir = scratch.path();
};

TEST_F(ChildProcessTest, ExitCodesSignalsAndOutputs) {
    // `status` holds the exit code and the signal. A child ended by a signal has -1 as its code,
    // and one that exits by itself has 0 as its signal.
    struct Case {
        std::vector<std::string> args;
        ts::ExitStatus status;
        std::string out, err;
    };
    // The text "x y;$(z)" would be changed by a shell, so its unchanged return shows that
    // arguments are passed as they stand. 255 is the highest exit code there is.
    const std::vector<Case> cases = {
        {{"out", "hello", "err", "oops", "exit", "0"}, {0, 0}, "hello\n", "oops\n"},
        {{"exit", "3"}, {3, 0}, "", ""},
        {{"out", "x y;$(z)", "exit", "255"}, {255, 0}, "x y;$(z)\n", ""},
        {{"signal", std::to_string(SIGTERM)}, {-1, SIGTERM}, "", ""},
        {{"signal", std::to_string(SIGSEGV)}, {-1, SIGSEGV}, "", ""},
    };
    for (const auto& c : cases) {
        ts::ChildProcess child(helper(c.args));
        // The outputs are read only after the exit, when the child can write no more.
        auto st = child.waitExit(5s);
        ASSERT_TRUE(st) << c.args[0];
        EXPECT_EQ(*st, c.status) << st->describe();
        EXPECT_EQ(out(), c.out);
        EXPECT_EQ(err(), c.err);
    }
}

TEST_F(ChildProcessTest, EnvironmentWorkingDirectoryAndPathLookup) {
    setenv("TESTSUPPORT_INHERITED", "yes", 1);
    auto o = helper({"env", "DISPLAY", "env", "TESTSUPPORT_INHERITED", "env", "PATH", "cwd", "-"});
    o.cwd = dir.string();
    // These entries take precedence over the inherited ones. PATH is set but empty, which the
    // helper reports differently from a variable that is unset.
    o.env = {{"DISPLAY", ":77"}, {"PATH", ""}};
    {
        ts::ChildProcess child(o);
        ASSERT_TRUE(child.waitExit(5s));
    }
    // The child reports its folder with symbolic links resolved, hence the canonical path.
    EXPECT_EQ(out(), "DISPLAY=:77\nTESTSUPPORT_INHERITED=yes\nPATH=\n" + fs::canonical(dir).string() + "\n");

    // Now only the entries given in `env` reach the child, so the inherited variable must be
    // unset.
    o.inheritEnvironment = false;
    {
        ts::ChildProcess child(o);
        ASSERT_TRUE(child.waitExit(5s));
    }
    EXPECT_EQ(out(), "DISPLAY=:77\nTESTSUPPORT_INHERITED=(unset)\nPATH=\n" + fs::canonical(dir).string() + "\n");

    // A bare name is looked up in the child's PATH.
    fs::copy_file(TESTSUPPORT_CHILD, dir / "helper-on-path");
    auto bare = helper({"out", "found"});
    bare.argv[0] = "helper-on-path";
    // The first folder does not exist, so the search has to go on to the second.
    bare.env = {{"PATH", "/nonexistent:" + dir.string()}};
    {
        ts::ChildProcess child(bare);
        ASSERT_TRUE(child.waitExit(5s));
    }
    EXPECT_EQ(out(), "found\n");
    bare.env = {{"PATH", ""}};
    // Braces are needed: with parentheses the statement would declare a variable named `bare`.
    EXPECT_THROW(ts::ChildProcess{bare}, std::runtime_error);
}

// A program or working folder that does not exist makes the constructor throw, so a failed start
// cannot be taken for an exit code of the program.
TEST_F(ChildProcessTest, FailureToStartIsReportedNotHidden) {
    auto missing = helper({});
    missing.argv[0] = (dir / "no-such-program").string();
    EXPECT_THROW(ts::ChildProcess{missing}, std::runtime_error);
    auto badCwd = helper({});
    badCwd.cwd = (dir / "no-such-folder").string();
    EXPECT_THROW(ts::ChildProcess{badCwd}, std::runtime_error);
}

TEST_F(ChildProcessTest, TimeoutKillAndPeakMemory) {
    ts::ChildProcess sleeper(helper({"sleep", "20000"}));
    // Running out of time leaves the child alone: it is still running and has to be killed
    // explicitly.
    EXPECT_FALSE(sleeper.waitExit(100ms));
    EXPECT_TRUE(sleeper.running());
    EXPECT_EQ(sleeper.killAndWait(), (ts::ExitStatus{-1, SIGKILL}));
    EXPECT_FALSE(sleeper.running());

    ts::ChildProcess small(helper({"exit", "0"}));
    ts::ChildProcess big(helper({"alloc", "64", "exit", "0"}));
    ASSERT_TRUE(small.waitExit(5s));
    ASSERT_TRUE(big.waitExit(5s));
    // 64 MB are 65536 kB, and the upper bound leaves 16 MB for the process itself. The small
    // child's low figure shows that the peak is kept per child and is not the largest of all.
    EXPECT_GE(big.peakRssKb(), 64 * 1024);
    EXPECT_LT(big.peakRssKb(), 80 * 1024);
    EXPECT_LT(small.peakRssKb(), 16 * 1024);
}

TEST_F(ChildProcessTest, DestructorLeavesNoChildBehind) {
    pid_t pid;
    {
        ts::ChildProcess sleeper(helper({"sleep", "20000"}));
        // Kept outside the block, because the object is gone when the process is looked for.
        pid = sleeper.pid();
    }
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(ChildProcessTest, AGroupOfItsOwnEndsWithWhatTheChildStarted) {
    ts::ChildOptions o;
    // The shell starts a sleep in the background, prints its process id and waits, so the child
    // has a child of its own.
    o.argv = {"sh", "-c", "sleep 600 & echo $!; wait"};
    o.stdoutPath = (dir / "out").string();
    o.ownProcessGroup = true;
    pid_t grandchild = 0;
    {
        ts::ChildProcess child(o);
        // The child leads its group, so the group's id is its own process id, and the grandchild
        // inherits it.
        EXPECT_EQ(getpgid(child.pid()), child.pid());
        // The number is complete only once its line end has arrived. stoi then stops at that line
        // end.
        ASSERT_TRUE(ts::waitUntil([&] { return out().find('\n') != std::string::npos; }, 5s));
        grandchild = std::stoi(out());
        EXPECT_EQ(getpgid(grandchild), child.pid());
    }
    // Gone, or a zombie on its way to being reaped by whoever took it over.
    EXPECT_TRUE(ts::waitUntil(
        [&] {
            // The grandchild is not this process's child and cannot be waited for, so its state is
            // read from /proc. The state letter follows the bracket that closes the command name,
            // and an empty text means that the process is gone.
            const std::string stat = ts::readFile("/proc/" + std::to_string(grandchild) + "/stat");
            return stat.empty() || stat.find(") Z ") != std::string::npos;
        },
        5s));
}

}  // namespace
