/*
 * Checks the two calculations behind the toolkit's resolution: pixels per inch from a screen's
 * size in pixels and millimetres, and the resolution that forms are laid out at once the text
 * resolution is known. Both run over tables of plain numbers, without opening a display.
 */
#include "toolkit/core/resolution.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

namespace {

struct ResolutionCase {
    std::int32_t pixels;
    std::int32_t millimetres;
    std::int32_t dpi;
};

class ScreenResolutionTest : public ::testing::TestWithParam<ResolutionCase> {};

// The result is pixels x 25.4 / millimetres: 1366 over 361 gives 96.11, so 96. Without a usable
// size, 1024 over 300 gives 86.7, so 87. A tie goes to the even side: 965 over 254 is 96.5 and
// becomes 96, while 975 is 97.5 and becomes 98.
TEST_P(ScreenResolutionTest, RoundsPixelsPerInchHalfToEven) {
    const ResolutionCase& c = GetParam();
    EXPECT_EQ(ScreenResolution(c.pixels, c.millimetres), c.dpi) << c.pixels << " px over " << c.millimetres << " mm";
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenResolutionTest,
                         ::testing::Values(
                             // no size reported: 300 mm
                             ResolutionCase{1024, 0, 87}, ResolutionCase{1024, -1, 87}, ResolutionCase{3840, 0, 325},
                             // exact
                             ResolutionCase{1920, 508, 96}, ResolutionCase{1000, 254, 100},
                             // nearest
                             ResolutionCase{1366, 361, 96}, ResolutionCase{1920, 406, 120},
                             ResolutionCase{1024, 217, 120}, ResolutionCase{768, 163, 120},
                             // exactly half way: to the even neighbour
                             ResolutionCase{5, 254, 0}, ResolutionCase{15, 254, 2}, ResolutionCase{25, 254, 2},
                             ResolutionCase{965, 254, 96}, ResolutionCase{975, 254, 98},
                             // no pixels
                             ResolutionCase{0, 300, 0}),
                         [](const auto& param) {
                             // Test names may hold only letters, digits and underscores, so a size
                             // of -1 is spelled out, as in 1024px_minus1mm.
                             const auto mm = param.param.millimetres;
                             return std::to_string(param.param.pixels) + "px_" + (mm < 0 ? "minus" : "") +
                                    std::to_string(mm < 0 ? -mm : mm) + "mm";
                         });

struct LayoutCase {
    TResolution screen;
    std::int32_t text;
    TResolution layout;
};

// A text resolution equal to the screen's vertical one, or 0, leaves the screen's pair alone, so
// 96 x 120 with text at 120 stays. Another value replaces both: 120 x 96 with text at 192 gives
// 192 x 192.
TEST(LayoutResolution, FollowsTheScreenUnlessTextIsDrawnAtAnotherResolution) {
    const LayoutCase cases[] = {
        // GTK took the resolution from the screen's height: the screen's own, both ways as they are.
        {{96, 96}, 96, {96, 96}},
        {{144, 144}, 144, {144, 144}},
        {{96, 120}, 120, {96, 120}},
        {{120, 96}, 96, {120, 96}},
        // The desktop's font resolution (Xft.dpi, XSETTINGS) differs: it holds across and down.
        {{96, 96}, 144, {144, 144}},
        {{96, 96}, 120, {120, 120}},
        {{144, 144}, 96, {96, 96}},
        {{120, 96}, 192, {192, 192}},
        // GTK told nothing.
        {{120, 120}, 0, {120, 120}},
    };
    for (const LayoutCase& c : cases) {
        const TResolution layout = LayoutResolution(c.screen, c.text);
        EXPECT_EQ((std::array{layout.X, layout.Y}), (std::array{c.layout.X, c.layout.Y}))
            << c.screen.X << " x " << c.screen.Y << " with text at " << c.text;
    }
}

}  // namespace
