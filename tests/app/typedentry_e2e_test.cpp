// A colour typed with real key presses into the running program shows on its panel.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <memory>

#include "support/childprocess.h"
#include "support/tempdir.h"
#include "support/wait.h"
#include "support/xsession.h"
#include "support/xvfb.h"

namespace ts = testsupport;
using namespace std::chrono_literals;

namespace {

constexpr int kClientHeight = 213;

struct Box {
    const char* name;
    int x, y;  // a point inside the box, in client coordinates
};
constexpr Box kTxtDec{"TxtDec", 89, 144};
constexpr Box kTxtWeb{"TxtWeb", 208, 144};
// Inside PanelColor, clear of its caption; and the panel itself.
constexpr int kPanelX = 255, kPanelY = 92;
constexpr int kPanelLeft = 248, kPanelTop = 87, kPanelWidth = 104, kPanelHeight = 67;

}  // namespace

TEST(TypedEntryProgram, ColourTypedAndEnteredShowsOnThePanel) {
    ts::XvfbServer server(ts::XvfbOptions{1280, 1024, 24, 96, 96});
    ts::XSession session(server.display());
    ts::TempDir dir("tintlifter-typed");
    ts::ChildOptions options;
    options.argv = {TINTLIFTER_BINARY};
    options.cwd = dir.path();
    options.env = {{"DISPLAY", server.display()}};
    options.stderrPath = dir.file("stderr");
    ts::ChildProcess program(options);
    auto window = session.waitForWindow("Tintlifter 2.1", 10s);
    ASSERT_TRUE(window.has_value()) << ts::readFile(dir.file("stderr"));
    const ts::Rect area = session.geometry(*window);
    const int top = area.y + area.height - kClientHeight;
    auto panel = [&] { return session.pixel(area.x + kPanelX, top + kPanelY); };
    ASSERT_TRUE(ts::waitUntil([&] { return panel() == 0x000000; }, 10s));
    session.focus(*window);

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
        session.moveTo(area.x + c.box.x, top + c.box.y);
        session.click(1);
        session.keyTap(XK_a, ts::Control);
        session.typeText(c.text);
        session.keyTap(XK_Return);
        EXPECT_TRUE(ts::waitUntil([&] { return panel() == c.rgb; }, 5s))
            << c.box.name << " " << c.text << ": panel shows " << std::hex << panel();
        // The caption is drawn in the inverse colour.
        const ts::Image face = session.grab({area.x + kPanelLeft, top + kPanelTop, kPanelWidth, kPanelHeight});
        EXPECT_GT(face.count(c.rgb ^ 0xFFFFFF), 20u) << c.text;
    }

    session.closeWindow(*window);
    auto status = program.waitExit(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 0);
}
