// Start-up of the real program: the window it shows and how it ends.
//
// The servers run no window manager, so a top-level window stands exactly where the program asks
// (GTK's north-west gravity: the asked place is the window's top-left corner), and its geometry in
// root coordinates is the program's own placement. Under a window manager that place is the frame's.
#include <gtest/gtest.h>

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

const char kTitle[] = "Tintlifter 2.1";
constexpr int kClientWidth = 354;
constexpr int kClientHeight = 213;

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<ts::XvfbServer>(ts::XvfbOptions{1280, 1024, 24, 96, 96});
        session = std::make_unique<ts::XSession>(server->display());
        session->setRootBackground(0x336699);
        dir = std::make_unique<ts::TempDir>("tintlifter-e2e");
    }
    void start() {
        ts::ChildOptions options;
        options.argv = {TINTLIFTER_BINARY};
        options.cwd = dir->path();
        options.env = {{"DISPLAY", server->display()}};
        options.stderrPath = dir->file("stderr");
        program = std::make_unique<ts::ChildProcess>(options);
        auto found = session->waitForWindow(kTitle, 10s);
        ASSERT_TRUE(found.has_value()) << ts::readFile(dir->file("stderr"));
        window = *found;
    }
    std::unique_ptr<ts::XvfbServer> server;
    std::unique_ptr<ts::XSession> session;
    std::unique_ptr<ts::TempDir> dir;
    std::unique_ptr<ts::ChildProcess> program;
    Window window = 0;
};

}  // namespace

TEST_F(ProgramTest, ShowsTheWindowAtTheFirstStartPlaceAndEndsWithStatusZeroOnItsCloseBox) {
    start();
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
        {"PanelColor", 255, 92, 0x000000},  {"PanelColor", 345, 148, 0x000000}, {"Label4 left", 1, 194, 0xFFFF80},
        {"Label4 right", 352, 210, 0xFFFF80}, {"Color1", 20, 172, 0x00FF00},    {"Color10", 336, 172, 0x000000},
        {"Color4", 126, 172, 0xFF0000},
    };
    auto screenOf = [&](const Point& p) { return session->pixel(area.x + p.x, area.y + menuBar + p.y); };
    ASSERT_TRUE(ts::waitUntil([&] { return screenOf(points[2]) == points[2].rgb; }, 10s));
    for (const auto& p : points) {
        EXPECT_EQ(screenOf(p), p.rgb) << p.what << " at " << p.x << ", " << p.y;
    }

    session->closeWindow(window);
    auto status = program->waitExit(10s);
    ASSERT_TRUE(status.has_value()) << "still running after the close box";
    EXPECT_EQ(*status, (ts::ExitStatus{0, 0})) << status->describe() << ts::readFile(dir->file("stderr"));
}

TEST_F(ProgramTest, TakesNoCommandLineOptions) {
    ts::ChildOptions options;
    options.argv = {TINTLIFTER_BINARY, "--help", "--display=:999"};
    options.cwd = dir->path();
    options.env = {{"DISPLAY", server->display()}};
    program = std::make_unique<ts::ChildProcess>(options);
    auto found = session->waitForWindow(kTitle, 10s);
    ASSERT_TRUE(found.has_value());
    session->closeWindow(*found);
    auto status = program->waitExit(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, (ts::ExitStatus{0, 0}));
}
