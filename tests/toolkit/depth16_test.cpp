// The pixel-readable copy on a 16-bit (5-6-5) server: each channel spread over 8 bits.
#include <gtest/gtest.h>

#include "painting.h"

#include "tests/fixtures/guitest.h"
#include "toolkit/graphics/bitmap.h"
#include "toolkit/graphics/pixelimage.h"

namespace {

// The first three are the raw channel values painted, up to 31, 63 and 31.
struct Pixel565 {
    unsigned red5, green6, blue5;
    std::uint8_t red, green, blue;  // what reads back
};

TEST(Depth16Capture, ScalesEachChannelToEightBits) {
    testsupport::XSession session{testsupport::guiServer()->display()};
    Visual* visual = DefaultVisual(session.display(), DefaultScreen(session.display()));
    // The pixels below are put together with fixed shifts, so on a server with other masks they
    // would be different colours.
    ASSERT_EQ(visual->red_mask, 0xF800u);
    ASSERT_EQ(visual->green_mask, 0x07E0u);
    ASSERT_EQ(visual->blue_mask, 0x001Fu);

    // The expected bytes equal the channel's bits with its top bits repeated below. Red 16 gives
    // 128 + 4 = 132, green 32 gives 128 + 2 = 130 and blue 8 gives 64 + 2 = 66.
    const Pixel565 cases[] = {
        {31, 63, 31, 255, 255, 255}, {0, 0, 0, 0, 0, 0},        {31, 0, 0, 255, 0, 0}, {0, 63, 0, 0, 255, 0},
        {0, 0, 31, 0, 0, 255},       {16, 32, 8, 132, 130, 66}, {1, 1, 1, 8, 4, 8},    {30, 62, 30, 247, 251, 247},
    };
    screentest::PaintedWindow window(session, 0, 0, 80, 10);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Pixel565& c = cases[i];
        window.fillPixel(static_cast<int>(i) * 10, 0, 10, 10, c.red5 << 11 | c.green6 << 5 | c.blue5);
    }
    TBitmap bitmap;
    // The screen is copied once, so all squares must be painted before this.
    bitmap.LoadFromScreen();
    ASSERT_EQ(bitmap.Depth(), 16);
    const TPixelImage image(bitmap);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Pixel565& c = cases[i];
        // Reads the middle of each 10-pixel square, away from its neighbours.
        const TFPColor read = image.Colors(static_cast<int>(i) * 10 + 5, 5);
        // Multiplying by 0x101 repeats the byte in 16 bits: 132 is 0x84 and becomes 0x8484, and
        // 255 becomes 0xFFFF.
        EXPECT_EQ(read.Red, c.red * 0x101) << "case " << i;
        EXPECT_EQ(read.Green, c.green * 0x101) << "case " << i;
        EXPECT_EQ(read.Blue, c.blue * 0x101) << "case " << i;
        EXPECT_EQ(read.Alpha, 0xFFFF) << "case " << i;
    }
}

}  // namespace
