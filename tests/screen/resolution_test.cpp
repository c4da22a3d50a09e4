/*
 * Runs ScreenResolution over a table of pixel counts and physical sizes and compares the dots per
 * inch. One parameterised test body serves the whole table, and a generator builds each test's
 * name from its row.
 */
#include "toolkit/screen.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct ResolutionCase {
    std::int32_t pixels;
    std::int32_t millimetres;
    std::int32_t dpi;
};

class ScreenResolutionTest : public ::testing::TestWithParam<ResolutionCase> {};

// The expected value is pixels * 25.4 / millimetres, rounded. 965 over 254 is 96.5 and goes to 96,
// while 975 over 254 is 97.5 and goes to 98. With a size of 0 or less, 300 mm is used: 1024 gives
// 86.7, so 87.
TEST_P(ScreenResolutionTest, RoundsPixelsPerInchHalfToEven) {
    const ResolutionCase& c = GetParam();
    EXPECT_EQ(ScreenResolution(c.pixels, c.millimetres), c.dpi) << c.pixels << " px over " << c.millimetres << " mm";
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenResolutionTest,
                         ::testing::Values(
                             // no size reported: 300 mm
                             ResolutionCase{1024, 0, 87}, ResolutionCase{1024, -1, 87},
                             ResolutionCase{3840, 0, 325},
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
                             // Test names must be unique and may not hold a minus sign, so -1
                             // becomes "minus1" and stays distinct from the row with 0.
                             const auto mm = param.param.millimetres;
                             return std::to_string(param.param.pixels) + "px_" + (mm < 0 ? "minus" : "") +
                                    std::to_string(mm < 0 ? -mm : mm) + "mm";
                         });

}  // namespace
