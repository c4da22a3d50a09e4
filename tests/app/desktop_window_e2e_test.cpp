// The main window under a real window manager (Openbox with a tint2 dock): where it opens, how large
// its client area is, what happens when another client destroys it, and an error dialog whose
// message is far too long for any screen.
#include "desktopprogram.h"

#include <X11/Xlib.h>

#include <array>
#include <filesystem>

namespace desktoptest {
namespace {

class WindowPlace : public ProgramOnADesktop, public ::testing::WithParamInterface<int> {};

// The frame's place: what the window manager puts where the program asks, and what it reports back.
std::array<int, 2> placeOf(const ts::Rect& frame) {
    return {frame.x, frame.y};
}

// Drags the frame by its title bar, as a user moves a window.
void dragByTitleBar(ts::XSession& session, const ts::Rect& frame, const ts::Rect& client, int dx, int dy) {
    const int x = frame.x + frame.width / 2, y = frame.y + (client.y - frame.y) / 4;
    session.moveTo(x, y);
    session.buttonPress(1);
    for (int step = 1; step <= 8; ++step) session.moveTo(x + dx * step / 8, y + dy * step / 8);
    session.buttonRelease(1);
}

TEST_P(WindowPlace, ReopensExactlyWhereItClosedStartAfterStartAndAfterAMove) {
    const int dpi = GetParam();
    startDesktop(ts::XvfbOptions{1920, 1080, 24, dpi, 0});
    // The first start's place is the design's (200, 200), scaled; then the same place every time.
    const std::array<int, 2> first{scaled(200, dpi), scaled(200, dpi)};
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("start " + std::to_string(run));
        startProgram();
        EXPECT_EQ(placeOf(frame()), first);
        closeProgram();
        EXPECT_EQ(storedValue(settings(), "WinPosX"), std::to_string(first[0]));
        EXPECT_EQ(storedValue(settings(), "WinPosY"), std::to_string(first[1]));
    }

    startProgram();
    std::array<int, 2> moved{};
    // Dragged again while it does not move: a loaded window manager may miss the press.
    ASSERT_TRUE(ts::waitUntil(
        [&] {
            dragByTitleBar(*session, frame(), session->geometry(window), 137, 91);
            return ts::waitUntil([&] { return (moved = placeOf(frame())) != first; }, 2s);
        },
        20s))
        << "the window never moved";
    // A loaded window manager may still be handling the drag's last moves: the place is taken once
    // it has let the pointer go, which it does after the last of them.
    ASSERT_TRUE(ts::waitUntil([&] { return !session->pointerGrabbedElsewhere(); }, 10s))
        << "the window manager never ended the move";
    moved = placeOf(frame());
    closeProgram();
    EXPECT_EQ(storedValue(settings(), "WinPosX"), std::to_string(moved[0]));
    EXPECT_EQ(storedValue(settings(), "WinPosY"), std::to_string(moved[1]));
    startProgram();
    EXPECT_EQ(placeOf(frame()), moved);
    closeProgram();

    // A place from a larger screen: the window comes back onto this one, where a first start puts it.
    writeSettings("WinPosX=\"5000\" WinPosY=\"5000\"");
    startProgram();
    EXPECT_EQ(placeOf(frame()), first);
    closeProgram();
}

INSTANTIATE_TEST_SUITE_P(Resolutions, WindowPlace, ::testing::Values(144, 120),
                         [](const ::testing::TestParamInfo<int>& p) { return std::to_string(p.param) + "dpi"; });

class ClientArea : public ProgramOnADesktop, public ::testing::WithParamInterface<int> {};

TEST_P(ClientArea, IsTheScaledDesignUnderTheRealMenuBarWithTheTipsLineAtItsFoot) {
    const int dpi = GetParam();
    startDesktop(ts::XvfbOptions{1920, 1080, 24, dpi, 0});
    startProgram();
    // The tips line (top 192 and 19 high in the 213 of the client area) in a column of its plain colour
    // at the left; above it the client area starts, under the menu bar.
    const ts::Rect whole = session->geometry(window);
    const ts::Image column = session->grab(ts::Rect{whole.x + 3, whole.y, 1, whole.height});
    int tipsTop = -1, tipsBottom = -1;
    for (int y = 0; y < column.height; ++y) {
        if (column.at(0, y) != kTipsColour) continue;
        if (tipsTop < 0) tipsTop = y;
        tipsBottom = y + 1;
    }
    ASSERT_GE(tipsTop, 0) << "no tips line";
    EXPECT_EQ(tipsBottom - tipsTop, scaled(19, dpi));
    const int menuBar = tipsTop - scaled(192, dpi);
    EXPECT_GE(menuBar, 18);
    EXPECT_LE(menuBar, 80);
    EXPECT_EQ(whole.width, scaled(354, dpi));
    EXPECT_EQ(whole.height - menuBar, scaled(213, dpi)) << "the client area is not the scaled design";
    closeProgram();
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ClientArea, ::testing::Values(96, 120, 144, 192),
                         [](const ::testing::TestParamInfo<int>& p) { return std::to_string(p.param) + "dpi"; });

class WindowEnds : public ProgramOnADesktop {};

TEST_F(WindowEnds, AMainWindowDestroyedByAnotherClientEndsTheProgram) {
    startDesktop(ts::XvfbOptions{1280, 1024, 24, 96, 0});
    startProgram();
    XDestroyWindow(session->display(), window);
    session->sync();
    auto status = program->waitExit(1s);
    ASSERT_TRUE(status.has_value()) << "still running without its window";
    EXPECT_EQ(*status, (ts::ExitStatus{0, 0})) << program->output();
    // The window did not close, so the settings file is left as it was: there was none.
    EXPECT_FALSE(std::filesystem::exists(dir.file("tintlifter.cfg")));
}

// The error dialog of a slot colour 100,000 characters long: wholly on the screen, frame included,
// with OK and Cancel where a user clicks them, each doing what it says.
class LongErrorMessage : public ProgramOnADesktop, public ::testing::WithParamInterface<bool> {};

TEST_P(LongErrorMessage, StaysOnTheScreenWithBothButtonsToClick) {
    const bool ok = GetParam();
    startDesktop(ts::XvfbOptions{1280, 1024, 24, 96, 0});
    writeSettings("Color1=\"#" + std::string(100000, 'A') + "\"");
    program = std::make_unique<RunningProgram>(*session, *server, dir.path());
    auto dialog = session->waitForWindow("Tintlifter", 20s);
    ASSERT_TRUE(dialog.has_value()) << program->output();
    const ts::Rect screen{0, 0, session->screenWidth(), session->screenHeight()};
    ts::Rect shown, framed;
    // Placed by the window manager once it has its size.
    ASSERT_TRUE(ts::waitUntil(
        [&] {
            shown = session->geometry(*dialog);
            framed = session->geometry(session->topLevelOf(*dialog));
            return shown.height > 100 && framed.x >= 0 && framed.y >= 0;
        },
        10s));
    EXPECT_LE(framed.x + framed.width, screen.width) << framed.width << " wide";
    EXPECT_LE(framed.y + framed.height, screen.height) << framed.height << " high";
    EXPECT_LE(shown.width, screen.width / 2 + 200);

    // OK is the right-hand button at the foot of the dialog, Cancel the one beside it.
    const int x = ok ? shown.x + shown.width - 50 : shown.x + shown.width - 142, y = shown.y + shown.height - 24;
    session->moveTo(x, y);
    session->click(1);
    if (ok) {
        EXPECT_TRUE(session->waitForWindow(kMainTitle, 20s).has_value()) << "OK did not go on";
        EXPECT_TRUE(program->running());
    } else {
        auto status = program->waitExit(10s);
        ASSERT_TRUE(status.has_value()) << "Cancel did not end the program";
        EXPECT_EQ(*status, (ts::ExitStatus{0, 0}));
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, LongErrorMessage, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Ok" : "Cancel"; });

}  // namespace
}  // namespace desktoptest
