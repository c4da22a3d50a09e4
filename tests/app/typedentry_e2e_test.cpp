// A colour typed with real key presses into the running program shows on its panel.
#include <X11/keysym.h>

#include "tests/fixtures/runningprogram.h"

namespace ts = testsupport;
using namespace std::chrono_literals;

namespace {

struct Box {
    const char* name;
    int x, y;  // a point inside the box, in client coordinates
};
constexpr Box kTxtDec{"TxtDec", 89, 144};
constexpr Box kTxtWeb{"TxtWeb", 208, 144};
// The panel.
constexpr int kPanelLeft = 248, kPanelTop = 87, kPanelWidth = 104, kPanelHeight = 67;

}  // namespace

using TypedEntryProgram = EndToEndTest;

TEST_F(TypedEntryProgram, ColourTypedAndEnteredShowsOnThePanel) {
    startServer();
    startProgram();
    const ts::Rect client = program->clientArea();
    auto panel = [&] { return program->panelPixel(); };
    ASSERT_TRUE(ts::waitUntil([&] { return panel() == 0x000000; }, 10s));
    session->focus(window);

    struct Case {
        Box box;
        const char* text;
        std::uint32_t rgb;
    };
    const Case cases[] = {
        {kTxtWeb, "#FF6600", 0xFF6600},
        {kTxtDec, "255", 0x0000FF},
        {kTxtWeb, "#12AB9C", 0x12AB9C},
    };
    for (const Case& c : cases) {
        session->moveTo(client.x + c.box.x, client.y + c.box.y);
        session->click(1);
        session->keyTap(XK_a, ts::Control);
        session->typeText(c.text);
        session->keyTap(XK_Return);
        EXPECT_TRUE(ts::waitUntil([&] { return panel() == c.rgb; }, 5s))
            << c.box.name << " " << c.text << ": panel shows " << std::hex << panel();
        // The caption is drawn in the inverse colour.
        const ts::Image face = session->grab({client.x + kPanelLeft, client.y + kPanelTop, kPanelWidth, kPanelHeight});
        EXPECT_GT(face.count(c.rgb ^ 0xFFFFFF), 20u) << c.text;
    }

    closeProgram();
}
