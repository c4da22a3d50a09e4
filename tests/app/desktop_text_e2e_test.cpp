// Text and layout together in high-dpi sessions, under Openbox: real X servers report 96 dpi while
// users set the desktop's font resolution (Xft.dpi), or the other way round. In a screenshot of
// both windows, the text of every label, button, edit box and the panel's caption lies wholly
// inside its control, clear of its edges and of the control beside it. The drawn text is told from
// the control's background by its pixels.
#include "desktopprogram.h"

#include <X11/keysym.h>

#include <algorithm>
#include <thread>

namespace desktoptest {
namespace {

struct Session {
    int screenDpi, fontDpi;
    int layoutDpi;  // what the windows are laid out for
};

// Which pixels are the text's: anything but the background, dark ones, or light ones.
enum class Ink { NotBackground, Dark, Light };

bool isInk(std::uint32_t rgb, Ink ink, std::uint32_t background) {
    const int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    switch (ink) {
    case Ink::NotBackground: return rgb != background;
    case Ink::Dark: return r < 0x70 && g < 0x70 && b < 0x70;
    case Ink::Light: return r > 0x50 || g > 0x50 || b > 0x50;
    }
    return false;
}

// A design rectangle of a window's client area on the screen; `inset` pixels of frame left out.
struct Place {
    const char* what;
    int left, top, right, bottom;  // design, right and bottom excluded
    Ink ink;
    int inset;
};

class TextFits : public ProgramOnADesktop, public ::testing::WithParamInterface<Session> {
protected:
    // Every failure names the control, so one run tells them all.
    void expectTextInside(const ts::Image& screen, int originX, int originY, const Place& p, int dpi) {
        const int x0 = originX + scaled(p.left, dpi) + p.inset, x1 = originX + scaled(p.right, dpi) - p.inset;
        const int y0 = originY + scaled(p.top, dpi) + p.inset, y1 = originY + scaled(p.bottom, dpi) - p.inset;
        const std::uint32_t background = screen.at(originX + 2, originY + 2);
        int left = x1, right = x0 - 1, top = y1, bottom = y0 - 1;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (!isInk(screen.at(x, y), p.ink, background)) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        ASSERT_LE(left, right) << p.what << ": no text drawn";
        // Clear of every edge: text cut by its box or by a control lying over it reaches the edge.
        EXPECT_GT(left, x0) << p.what << " touches its left edge";
        EXPECT_LT(right, x1 - 1) << p.what << " runs into its right edge";
        EXPECT_GT(top, y0) << p.what << " touches its top edge";
        EXPECT_LT(bottom, y1 - 1) << p.what << " runs into its bottom edge";
    }
};

// The main window's design, client coordinates. A label's box reaches from the control before it to
// the one after it on its row; a button's or an edit box's is its own, inside its frame.
const Place kMain[] = {
    {"\"Red\"", 0, 17, 49, 41, Ink::NotBackground, 0},
    {"\"Green\"", 0, 53, 49, 77, Ink::NotBackground, 0},
    {"\"Blue\"", 0, 94, 49, 118, Ink::NotBackground, 0},
    {"\"Dec\"", 0, 135, 49, 159, Ink::NotBackground, 0},
    {"\"Web\"", 129, 135, 172, 159, Ink::NotBackground, 0},
    {"\"Sniff\"", 248, 8, 352, 43, Ink::Dark, 2},
    {"\"Pick Color\"", 248, 51, 352, 78, Ink::Dark, 2},
    {"\"Drag from/to here\"", 248, 87, 352, 154, Ink::Light, 1},
    {"the web box's \"#000000\"", 172, 133, 245, 156, Ink::Dark, 2},
    {"the decimal box's \"0\"", 49, 133, 129, 156, Ink::Dark, 2},
};

// The About window's: the captions before their values (at 80), the values before the badge or the edge.
const Place kAbout[] = {
    {"\"Licence:\"", 0, 6, 78, 30, Ink::NotBackground, 0},   {"\"Author:\"", 0, 30, 78, 54, Ink::NotBackground, 0},
    {"\"Homepage:\"", 0, 54, 78, 78, Ink::NotBackground, 0}, {"the licence", 78, 6, 224, 30, Ink::NotBackground, 0},
    {"the author", 78, 30, 224, 54, Ink::NotBackground, 0},  {"the link", 78, 54, 320, 78, Ink::NotBackground, 0},
};

TEST_P(TextFits, InEveryControlOfBothWindows) {
    const Session s = GetParam();
    ts::XvfbOptions screen{1280, 1024, 24, s.screenDpi, 0};
    screen.fontDpi = s.fontDpi;
    startDesktop(screen);
    startProgram();
    const int dpi = s.layoutDpi;
    EXPECT_EQ(session->geometry(window).width, scaled(354, dpi)) << "not laid out for " << dpi << " dpi";

    // The focus goes to a spin box, so no button wears its focus line.
    const auto spin = at(60, 26, dpi);
    session->moveTo(spin[0], spin[1]);
    session->click(1);
    const ts::Rect client = clientArea(dpi);
    ts::Image shot;
    // Drawn, and holding still: nothing changes between two looks.
    ASSERT_TRUE(ts::waitUntil(
        [&] {
            const ts::Image before = session->grab(client);
            std::this_thread::sleep_for(50ms);
            shot = session->grabScreen();
            return before.pixels == session->grab(client).pixels;
        },
        10s));
    for (const Place& p : kMain) {
        SCOPED_TRACE(p.what);
        expectTextInside(shot, client.x, client.y, p, dpi);
    }

    // Help > About with its access keys.
    session->focus(window);
    session->keyTap(XK_h, ts::Alt);
    auto about = session->waitForWindow("About Tintlifter", 0ms);
    ASSERT_TRUE(ts::waitUntil(
        [&] {
            session->keyTap(XK_a);
            return (about = session->waitForWindow("About Tintlifter", 500ms)).has_value();
        },
        10s))
        << "no About window";
    const ts::Rect shown = session->geometry(*about);
    EXPECT_EQ(shown.width, scaled(320, dpi));
    ASSERT_TRUE(ts::waitUntil(
        [&] {
            const ts::Image before = session->grab(shown);
            std::this_thread::sleep_for(50ms);
            shot = session->grabScreen();
            return before.pixels == session->grab(shown).pixels;
        },
        10s));
    for (const Place& p : kAbout) {
        SCOPED_TRACE(p.what);
        expectTextInside(shot, shown.x, shown.y, p, dpi);
    }
    session->closeWindow(*about);
    ASSERT_TRUE(ts::waitUntil([&] { return !session->isViewable(*about); }, 10s));
    closeProgram();
}

INSTANTIATE_TEST_SUITE_P(Sessions, TextFits,
                         ::testing::Values(Session{96, 144, 144}, Session{144, 96, 96}, Session{144, 144, 144}),
                         [](const ::testing::TestParamInfo<Session>& p) {
                             return "screen" + std::to_string(p.param.screenDpi) + "_text" +
                                    std::to_string(p.param.fontDpi);
                         });

}  // namespace
}  // namespace desktoptest
