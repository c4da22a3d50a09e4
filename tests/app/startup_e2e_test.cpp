// Start-up of the real program: the window it shows and how it ends.
//
// The servers run no window manager, so a top-level window stands exactly where the program asks
// (GTK's north-west gravity: the asked place is the window's top-left corner), and its geometry in
// root coordinates is the program's own placement. Under a window manager that place is the frame's.
#include "tests/fixtures/runningprogram.h"

namespace ts = testsupport;
using namespace std::chrono_literals;

namespace {

class ProgramTest : public EndToEndTest {
protected:
    void SetUp() override { startServer(); }
};

}  // namespace

TEST_F(ProgramTest, ShowsTheWindowAtTheFirstStartPlaceAndEndsWithStatusZeroOnItsCloseBox) {
    startProgram();
    ts::Rect area = session->geometry(window);
    // No settings file yet: the create handler's default place, not the designed one.
    EXPECT_EQ((std::array{area.x, area.y, area.width}), (std::array{200, 200, kClientWidth}));
    int menuBar = area.height - kClientHeight;
    EXPECT_GE(menuBar, 18);
    EXPECT_LE(menuBar, 40);

    // Client points by design: the black panel, the pale yellow tips strip at both ends, two slots.
    struct Point {
        const char* what;
        int x, y;
        std::uint32_t rgb;
    };
    const Point points[] = {
        {"PanelColor", 255, 92, 0x000000},    {"PanelColor", 345, 148, 0x000000}, {"Label4 left", 1, 194, 0xFFFF80},
        {"Label4 right", 352, 210, 0xFFFF80}, {"Color1", 20, 172, 0x00FF00},      {"Color10", 336, 172, 0x000000},
        {"Color4", 126, 172, 0xFF0000},
    };
    auto screenOf = [&](const Point& p) { return session->pixel(area.x + p.x, area.y + menuBar + p.y); };
    ASSERT_TRUE(ts::waitUntil([&] { return screenOf(points[2]) == points[2].rgb; }, 10s));
    for (const auto& p : points) {
        EXPECT_EQ(screenOf(p), p.rgb) << p.what << " at " << p.x << ", " << p.y;
    }

    closeProgram();
}

TEST_F(ProgramTest, TakesNoCommandLineOptions) {
    startProgram({{TINTLIFTER_BINARY, "--help", "--display=:999"}, {}});
    closeProgram();
}
