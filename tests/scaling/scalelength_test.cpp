/*
 * Checks ScaleLength against a table of lengths, each taken from a base of 96 to another
 * resolution.
 */
#include "scaling/scalelength.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    int length, resolution, expected;
};

TEST(ScaleLength, RoundsHalvesAwayFromZero) {
    // 25 at 120 is 31.25 and gives 31; 354 at 120 is 442.5 and gives 443; -35 at 144 is -52.5 and
    // gives -53, so halves grow in size on both sides of zero.
    const Case cases[] = {
        {8, 120, 10},
        {8, 144, 12},
        {25, 120, 31},
        {25, 144, 38},
        {35, 120, 44},
        {35, 144, 53},
        {104, 120, 130},
        {104, 144, 156},
        {248, 120, 310},
        {248, 144, 372},
        {-1, 120, -1},
        {-1, 144, -2},
        {200, 120, 250},
        {200, 144, 300},
        {354, 120, 443},
        {354, 144, 531},
        {0, 144, 0},
        {-35, 144, -53},
        {1, 48, 1},
        {-1, 48, -1},
        {1000000000, 96, 1000000000},  // the product needs 64 bits
        {1000000000, 48, 500000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleLength(c.length, c.resolution, 96), c.expected) << c.length << " at " << c.resolution;
}

}  // namespace
