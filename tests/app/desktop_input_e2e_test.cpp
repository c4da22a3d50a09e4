// The mouse on a real desktop: a drag released over another program's window, and a pick over the
// docks and task bars of Openbox (tint2), IceWM (its own task bar) and Xfwm4 (tint2).
#include "desktopprogram.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>
#include <vector>

namespace desktoptest {
namespace {

constexpr int kDpi = 96;

// Another client's window, managed by the window manager like any program's and kept above the
// others (as users keep a clock), so that a click into ours, which raises ours, leaves it on top.
class ForeignWindow {
public:
    ForeignWindow(ts::XSession& session, const ts::Rect& area) : session_(session) {
        Display* dpy = session.display();
        XSetWindowAttributes attrs{};
        attrs.background_pixel = 0x20A040;  // 24-bit TrueColor
        window_ = XCreateWindow(dpy, session.root(), area.x, area.y, static_cast<unsigned>(area.width),
                                static_cast<unsigned>(area.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                CWBackPixel, &attrs);
        // Where the user asked for it: the window manager puts its frame there.
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        hints.x = area.x;
        hints.y = area.y;
        hints.width = area.width;
        hints.height = area.height;
        XSetWMNormalHints(dpy, window_, &hints);
        XStoreName(dpy, window_, "Another program");
        const Atom above = XInternAtom(dpy, "_NET_WM_STATE_ABOVE", False);
        XChangeProperty(dpy, window_, XInternAtom(dpy, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&above), 1);
        XMapRaised(dpy, window_);
        session.sync();
    }
    ~ForeignWindow() {
        XDestroyWindow(session_.display(), window_);
        session_.sync();
    }
    Window window() const { return window_; }

private:
    ts::XSession& session_;
    Window window_ = 0;
};

class DropOverAnotherWindow : public ProgramOnADesktop {};

TEST_F(DropOverAnotherWindow, IsRefusedAndChangesNothing) {
    startDesktop(ts::XvfbOptions{1280, 1024, 24, kDpi, 0});
    startProgram();
    const auto panel = at(255, 92, kDpi);  // PanelColor (248, 87, 104, 67), clear of its caption
    ASSERT_EQ(session->pixel(panel[0], panel[1]), 0x000000u) << "the panel is not black to begin with";

    // It covers the whole panel, frame and all.
    const auto corner = at(230, 60, kDpi);
    ForeignWindow other(*session, ts::Rect{corner[0], corner[1], 160, 140});
    ASSERT_TRUE(ts::waitUntil(
        [&] { return session->topLevelAt(panel[0], panel[1]) == session->topLevelOf(other.window()); }, 10s))
        << "the other window never came over the panel";

    // Slot 3 (orange) dragged from where it is accepted, past a spin box, which refuses it, to where
    // the panel lies hidden.
    const auto slot = at(91, 172, kDpi), spin = at(70, 26, kDpi);
    session->moveTo(slot[0], slot[1]);
    const auto arrow = session->cursorImage();
    ASSERT_TRUE(arrow.has_value());
    session->buttonPress(1);
    session->moveTo(slot[0] + 1, slot[1]);
    std::optional<ts::CursorImage> accepted, refused, overOther;
    ASSERT_TRUE(ts::waitUntil([&] { return (accepted = session->cursorImage()) && !accepted->sameImage(*arrow); }, 5s));
    session->moveTo(spin[0], spin[1]);
    ASSERT_TRUE(
        ts::waitUntil([&] { return (refused = session->cursorImage()) && !refused->sameImage(*accepted); }, 5s));
    for (int step = 1; step <= 6; ++step)
        session->moveTo(spin[0] + (panel[0] - spin[0]) * step / 6, spin[1] + (panel[1] - spin[1]) * step / 6);
    // Over the other window the drag shows as refused, as over the spin box (on the way there it
    // crossed a slider, which accepts).
    EXPECT_TRUE(
        ts::waitUntil([&] { return (overOther = session->cursorImage()) && overOther->sameImage(*refused); }, 5s))
        << "the drag shows as accepted over another program's window";
    session->buttonRelease(1);
    // The drag is over once the program has let the pointer go: its own cursor shows again. (Where
    // the release goes is decided then, by what the screen shows, so the other window stays till then.)
    ASSERT_TRUE(
        ts::waitUntil([&] { return (overOther = session->cursorImage()) && overOther->sameImage(*arrow); }, 5s));

    // Nothing was dropped: with the other window gone, the panel is as black as before.
    XUnmapWindow(session->display(), other.window());
    session->sync();
    ASSERT_TRUE(
        ts::waitUntil([&] { return session->topLevelAt(panel[0], panel[1]) == session->topLevelOf(window); }, 10s));
    EXPECT_TRUE(ts::waitUntil([&] { return session->pixel(panel[0], panel[1]) == 0x000000u; }, 10s))
        << "the hidden panel took the drop: " << std::hex << session->pixel(panel[0], panel[1]);
    closeProgram();
}

class PickOverTheDock : public ProgramOnADesktop, public ::testing::WithParamInterface<ts::WindowManager> {
protected:
    // The full-screen window of a pick, if one is up.
    std::optional<Window> picker() {
        try {
            auto shown = session->findWindow("tintlifter");
            if (shown && session->geometry(*shown) == ts::Rect{0, 0, session->screenWidth(), session->screenHeight()})
                return shown;
        } catch (const std::runtime_error&) {
            // it went while we looked
        }
        return std::nullopt;
    }
};

TEST_P(PickOverTheDock, CoversItAndTakesTheColourFrozenThere) {
    startDesktop(ts::XvfbOptions{1280, 1024, 24, kDpi, 0}, ts::DesktopOptions{GetParam()});
    startProgram();
    const ts::Rect dock = desktop->dock();
    ASSERT_GT(dock.height, 0);
    // A point of the dock where no task button stands, and one of the preview's frame beside it
    // (right and lower half: the frame's bottom row, 11 above the pointer, dotted at odd offsets).
    const int x = dock.x + dock.width * 3 / 4, y = dock.y + dock.height / 2;
    const int frameX = x - 59, frameY = y - 11;
    ASSERT_GE(frameY, dock.y) << "the dock is too low for the preview's frame to reach into it";
    const std::uint32_t there = session->pixel(x, y), frameThere = session->pixel(frameX, frameY);

    const auto sniff = at(300, 25, kDpi);
    session->moveTo(sniff[0], sniff[1]);
    session->click(1);
    std::optional<Window> shown;
    ASSERT_TRUE(ts::waitUntil([&] { return (shown = picker()).has_value(); }, 10s)) << "no picker";
    // Above the dock: the screen shows the picker where the dock is.
    EXPECT_TRUE(ts::waitUntil([&] { return session->topLevelAt(x, y) == session->topLevelOf(*shown); }, 10s))
        << "the dock stays above the picker";
    // No task of its own: the window manager does not list it for task bars and pagers.
    const std::vector<Window> clients = session->clientList();
    EXPECT_NE(std::find(clients.begin(), clients.end(), window), clients.end()) << "the main window is no task";
    EXPECT_EQ(std::find(clients.begin(), clients.end(), *shown), clients.end()) << "the picker is a task";

    // The preview is drawn over the dock, so the pointer's moves reach the picker there.
    ASSERT_TRUE(ts::waitUntil(
        [&] {
            session->moveTo(x - 1, y);
            session->moveTo(x, y);
            return ts::waitUntil([&] { return session->pixel(frameX, frameY) == (frameThere ^ 0xFFFFFF); }, 200ms);
        },
        10s))
        << "no preview over the dock";
    session->click(1);
    ASSERT_TRUE(ts::waitUntil([&] { return !picker().has_value(); }, 10s)) << "the pick goes on";
    const auto panel = at(255, 92, kDpi);  // clear of the caption
    EXPECT_TRUE(ts::waitUntil([&] { return session->pixel(panel[0], panel[1]) == there; }, 10s))
        << "the panel shows " << std::hex << session->pixel(panel[0], panel[1]) << ", not " << there;
    EXPECT_TRUE(session->isViewable(window)) << "the main window went";
    closeProgram();
}

INSTANTIATE_TEST_SUITE_P(Managers, PickOverTheDock,
                         ::testing::Values(ts::WindowManager::Openbox, ts::WindowManager::IceWM,
                                           ts::WindowManager::Xfwm4),
                         [](const ::testing::TestParamInfo<ts::WindowManager>& p) { return ts::nameOf(p.param); });

}  // namespace
}  // namespace desktoptest
