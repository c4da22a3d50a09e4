// A pick in the real program: "Sniff" clicked with the real pointer, the preview read back from the
// screen, the colour taken by a real button release and seen in the panel.
#include "tests/fixtures/runningprogram.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace ts = testsupport;
using namespace std::chrono_literals;

namespace {

constexpr int kWidth = 1366, kHeight = 768;
constexpr std::uint32_t kGreen = 0x12AB34;

class ProgramPickTest : public EndToEndTest {
protected:
    void SetUp() override {
        startServer(ts::XvfbOptions{kWidth, kHeight, 24, 96, 96});

        Display* dpy = session->display();
        XSetWindowAttributes attrs{};
        attrs.override_redirect = True;
        attrs.background_pixel = kGreen;  // 24-bit TrueColor
        painted = XCreateWindow(dpy, session->root(), 900, 100, 200, 200, 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWOverrideRedirect | CWBackPixel, &attrs);
        XMapRaised(dpy, painted);
        session->sync();

        startProgram();
        area = program->clientArea();
    }
    void TearDown() override {
        if (program && program->running()) program->close();
        EndToEndTest::TearDown();
    }

    std::uint32_t client(int x, int y) { return program->clientPixel(x, y); }
    void paint(std::uint32_t rgb) {
        XSetWindowBackground(session->display(), painted, rgb);
        XClearWindow(session->display(), painted);
        session->sync();
    }
    // Moves the pointer to (x, y) until the screen shows `rgb` at (px, py): a repaint of the picker may
    // wipe the preview until the next move.
    bool previewAt(int x, int y, int px, int py, std::uint32_t rgb) {
        return ts::waitUntil(
            [&] {
                session->moveTo(x - 1, y);
                session->moveTo(x, y);
                return ts::waitUntil([&] { return session->pixel(px, py) == rgb; }, 200ms);
            },
            10s);
    }
    // Clicks "Sniff" and waits for the picker; 0 when none came.
    Window startPick() {
        session->moveTo(area.x + 300, area.y + 25);
        session->click(1);
        std::optional<Window> shown;
        EXPECT_TRUE(ts::waitUntil([&] { return (shown = picker()).has_value(); }, 10s)) << program->output();
        return shown.value_or(0);
    }
    // The full-screen window of a pick, if one is up.
    std::optional<Window> picker() {
        for (Window w : session->children(session->root())) {
            try {
                if (w != painted && session->isViewable(w) && session->geometry(w) == ts::Rect{0, 0, kWidth, kHeight})
                    return w;
            } catch (const std::runtime_error&) {
                // GTK made and dropped a window of its own while we looked.
            }
        }
        return std::nullopt;
    }

    Window painted = 0;
    ts::Rect area;  // the client area
};

}  // namespace

TEST_F(ProgramPickTest, SniffFreezesTheScreenShowsThePreviewAndTakesTheColourOnRelease) {
    ASSERT_TRUE(ts::waitUntil([&] { return client(255, 92) == 0x000000; }, 10s)) << "the panel never showed";

    session->moveTo(area.x + 300, area.y + 25);  // "Sniff"
    session->click(1);
    ASSERT_TRUE(ts::waitUntil([&] { return picker().has_value(); }, 10s)) << program->output();

    // Right half, upper half: the frame covers columns 845 to 894 and rows 160 to 209, over the
    // backdrop, with the square of the green under the pointer inside it.
    // (moved again while it does not show: a repaint of the picker may wipe it until the next move)
    ASSERT_TRUE(ts::waitUntil(
        [&] {
            session->moveTo(904, 150);
            session->moveTo(905, 150);
            return ts::waitUntil([&] { return session->pixel(870, 185) == kGreen; }, 200ms) &&
                   session->pixel(845, 160) == (kBackdrop ^ 0xFFFFFF);
        },
        10s))
        << "no preview";
    EXPECT_EQ(session->pixel(845, 160), kBackdrop ^ 0xFFFFFF);
    EXPECT_EQ(session->pixel(846, 160), kBackdrop);
    EXPECT_EQ(session->pixel(894, 160), kBackdrop ^ 0xFFFFFF);  // the right side starts at the top
    EXPECT_EQ(session->pixel(894, 161), kBackdrop);
    EXPECT_EQ(session->pixel(846, 161), kGreen);
    EXPECT_EQ(session->pixel(893, 208), kGreen);
    EXPECT_EQ(session->pixel(894, 209), kBackdrop ^ 0xFFFFFF);
    EXPECT_EQ(session->pixel(895, 160), kBackdrop);
    EXPECT_EQ(session->pixel(845, 210), kBackdrop);

    session->click(1);
    ASSERT_TRUE(ts::waitUntil([&] { return !picker().has_value(); }, 10s)) << "the picker stayed";
    EXPECT_TRUE(ts::waitUntil([&] { return client(255, 92) == kGreen && client(345, 148) == kGreen; }, 10s))
        << "panel shows " << std::hex << client(255, 92);
    EXPECT_TRUE(program->running());
    EXPECT_FALSE(std::filesystem::exists(dir.file("tintlifter.cfg"))) << "a pick wrote the settings file";
}

TEST_F(ProgramPickTest, EscapeDoesNotEndAPickAnyButtonDoesAndEachPickSeesTheScreenAsItIsThen) {
    ASSERT_TRUE(ts::waitUntil([&] { return client(255, 92) == 0x000000; }, 10s)) << "the panel never showed";
    struct Case {
        const char* what;
        std::uint32_t colour;
        unsigned button;
    };
    for (const Case& c : {Case{"right button", 0xC01020, 3}, Case{"middle button", 0x2040E0, 2}}) {
        SCOPED_TRACE(c.what);
        paint(c.colour);
        ASSERT_TRUE(ts::waitUntil([&] { return session->pixel(1000, 200) == c.colour; }, 10s));
        const Window shown = startPick();
        ASSERT_NE(shown, 0u);
        session->focus(shown);
        ASSERT_TRUE(previewAt(905, 150, 870, 185, c.colour)) << "no preview";
        session->keyTap(XK_Escape);
        // moves handled after the Escape: the preview follows, so the Escape was taken and the pick goes on
        ASSERT_TRUE(previewAt(1000, 250, 940, 260, c.colour ^ 0xFFFFFF)) << "the pick ended on Escape";
        EXPECT_TRUE(picker().has_value());
        session->click(c.button);
        ASSERT_TRUE(ts::waitUntil([&] { return !picker().has_value(); }, 10s)) << "the picker stayed";
        EXPECT_TRUE(ts::waitUntil([&] { return client(255, 92) == c.colour; }, 10s))
            << "panel shows " << std::hex << client(255, 92);
    }
    EXPECT_TRUE(program->running());
}

TEST_F(ProgramPickTest, AReleaseWithoutAMoveTakesThePixelUnderThePointerAtTheStart) {
    ASSERT_TRUE(ts::waitUntil([&] { return client(255, 92) == 0x000000; }, 10s)) << "the panel never showed";
    ASSERT_NE(startPick(), 0u);  // first the green, so that the second pick's colour shows as a change
    session->moveTo(905, 150);
    session->click(1);
    ASSERT_TRUE(ts::waitUntil([&] { return !picker().has_value() && client(255, 92) == kGreen; }, 10s));

    const Window shown = startPick();
    ASSERT_NE(shown, 0u);
    // The picker shows the capture, and no move has drawn a preview: under the pointer is the pixel taken.
    int x = 0, y = 0;
    session->pointer(x, y);
    std::uint32_t captured = session->pixel(x, y);
    ASSERT_TRUE(ts::waitUntil(
        [&] {
            const std::uint32_t before = captured;
            std::this_thread::sleep_for(50ms);
            return (captured = session->pixel(x, y)) == before;
        },
        10s));
    ASSERT_NE(captured, kGreen);
    session->click(1);
    ASSERT_TRUE(ts::waitUntil([&] { return !picker().has_value(); }, 10s)) << "the picker stayed";
    EXPECT_TRUE(ts::waitUntil([&] { return client(255, 92) == captured; }, 10s))
        << "panel shows " << std::hex << client(255, 92) << ", wanted " << captured;
}

TEST_F(ProgramPickTest, SniffHasTheFocusOfAFreshWindowSoSpaceStartsAPick) {
    ASSERT_TRUE(ts::waitUntil([&] { return client(255, 92) == 0x000000; }, 10s)) << "the panel never showed";
    session->moveTo(905, 150);
    session->focus(window);
    session->keyTap(XK_space);
    ASSERT_TRUE(ts::waitUntil([&] { return picker().has_value(); }, 10s)) << "Space did not press \"Sniff\"";
    session->moveTo(906, 151);
    session->click(1);
    ASSERT_TRUE(ts::waitUntil([&] { return !picker().has_value(); }, 10s)) << "the picker stayed";
    EXPECT_TRUE(ts::waitUntil([&] { return client(255, 92) == kGreen; }, 10s));
}
