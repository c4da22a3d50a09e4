// Whole-screen capture and its pixel-readable copy on a 1024 x 768 x 24 server.
#include <gtest/gtest.h>

#include "painting.h"

#include "tests/fixtures/guitest.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/geometry.h"
#include "toolkit/graphics/bitmap.h"
#include "toolkit/graphics/pixelimage.h"

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using screentest::PaintedWindow;

// The three bytes differ, so exchanged colour channels would show.
constexpr std::uint32_t backdrop = 0x123456;

// The test parameter: whether the pixel image is to use shared memory, and the name that ends up
// in the test's name.
struct Transfer {
    const char* name;
    bool sharedMemory;
};

// Each test starts from a known screen: a backdrop with one 200 x 100 window at (100, 50), whose
// quarters are red, green, blue and 0xFEDCBA. The window covers screen pixels (100, 50) to (299,
// 149), from which the probes are derived.
class CaptureTest : public ::testing::TestWithParam<Transfer> {
protected:
    void SetUp() override {
        session.setRootBackground(backdrop);
        window.fillRgb(0, 0, 100, 50, 0xFF0000);
        window.fillRgb(100, 0, 100, 50, 0x00FF00);
        window.fillRgb(0, 50, 100, 50, 0x0000FF);
        window.fillRgb(100, 50, 100, 50, 0xFEDCBA);
    }

    // Must stay declared before the window, which is built with it and has to be destroyed before
    // it.
    testsupport::XSession session{testsupport::guiServer()->display()};
    PaintedWindow window{session, 100, 50, 200, 100};
};

void expectColour(const TPixelImage& image, int x, int y, std::uint32_t rgb) {
    const TFPColor c = image.Colors(x, y);
    // Widens 8 bits to 16 by repeating the byte: 0xFE times 0x101 is 0xFEFE, and 0xFF gives the
    // full 0xFFFF. Shifts bind tighter than the mask, so the byte is moved down first.
    EXPECT_EQ(c.Red, (rgb >> 16 & 0xFF) * 0x101) << "at " << x << ", " << y;
    EXPECT_EQ(c.Green, (rgb >> 8 & 0xFF) * 0x101) << "at " << x << ", " << y;
    EXPECT_EQ(c.Blue, (rgb & 0xFF) * 0x101) << "at " << x << ", " << y;
    EXPECT_EQ(c.Alpha, 0xFFFF) << "at " << x << ", " << y;
}

TEST_P(CaptureTest, HoldsTheWholeRootWindowWithItsExactColours) {
    TBitmap bitmap;
    bitmap.LoadFromScreen();
    ASSERT_EQ(bitmap.Width(), 1024);
    ASSERT_EQ(bitmap.Height(), 768);
    const TPixelImage image(bitmap, GetParam().sharedMemory);
    // Shows that the requested transfer was really used; a silent change to the other one would
    // leave the pixels correct and go unnoticed.
    EXPECT_EQ(image.SharedMemory(), GetParam().sharedMemory);
    ASSERT_EQ(image.Width(), 1024);
    ASSERT_EQ(image.Height(), 768);

    struct Probe {
        int x, y;
        std::uint32_t rgb;
    };
    // The probes take the screen's first and last pixels, points just outside the window, such as
    // (99, 50) and (300, 149), and points on both sides of the borders between quarters, such as
    // (199, 99) and (200, 50).
    for (const Probe& p :
         {Probe{0, 0, backdrop}, Probe{1023, 767, backdrop}, Probe{99, 50, backdrop}, Probe{300, 149, backdrop},
          Probe{100, 150, backdrop}, Probe{100, 50, 0xFF0000}, Probe{199, 99, 0xFF0000}, Probe{200, 50, 0x00FF00},
          Probe{299, 99, 0x00FF00}, Probe{100, 100, 0x0000FF}, Probe{200, 100, 0xFEDCBA}, Probe{299, 149, 0xFEDCBA}})
        expectColour(image, p.x, p.y, p.rgb);
}

TEST_P(CaptureTest, KeepsTheMomentOfCapture) {
    TBitmap bitmap;
    bitmap.LoadFromScreen();
    // The screen changes after the capture but before the pixel image is made, so an image that
    // read the screen instead of the bitmap would fail here.
    window.fillRgb(0, 0, 200, 100, 0x000000);
    session.setRootBackground(0xFFFFFF);
    const TPixelImage image(bitmap, GetParam().sharedMemory);
    expectColour(image, 0, 0, backdrop);
    expectColour(image, 100, 50, 0xFF0000);
    expectColour(image, 299, 149, 0xFEDCBA);
}

// A different colour at every pixel of the area, so that a pixel read from the wrong place shows.
std::uint32_t patternAt(int x, int y) {
    // Each byte follows the position in its own way: (1, 2) gives red 37, green 22 and blue 7,
    // which is 0x251607.
    return static_cast<std::uint32_t>((x * 37) & 0xFF) << 16 | ((y * 11) & 0xFF) << 8 | ((x + 3 * y) & 0xFF);
}

TEST_P(CaptureTest, EveryPixelReadsAsPaintedWhateverOrderThePixelsAreAskedIn) {
    // wider and higher than several tiles, and reaching the screen's bottom right corner
    constexpr int left = 1024 - 300, top = 768 - 280, width = 300, height = 280;
    PaintedWindow area(session, left, top, width, height);
    Display* dpy = session.display();
    const int screen = DefaultScreen(dpy);
    // With no data and a line length of 0, Xlib works out bytes_per_line itself, and the buffer
    // can be allocated only after that.
    XImage* picture = XCreateImage(dpy, DefaultVisual(dpy, screen), static_cast<unsigned>(DefaultDepth(dpy, screen)),
                                   ZPixmap, 0, nullptr, width, height, 32, 0);
    // Has to come from malloc, since XDestroyImage frees the buffer together with the image.
    picture->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(picture->bytes_per_line) * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) XPutPixel(picture, x, y, patternAt(x, y));  // the server is 24-bit
    GC gc = XCreateGC(dpy, area.id(), 0, nullptr);
    XPutImage(dpy, area.id(), gc, picture, 0, 0, 0, 0, width, height);
    XFreeGC(dpy, gc);
    // XPutImage has already copied the pixels into its request, so the picture may go before the
    // sync.
    XDestroyImage(picture);
    session.sync();

    TBitmap bitmap;
    bitmap.LoadFromScreen();
    const TPixelImage image(bitmap, GetParam().sharedMemory);
    // A fatal assertion leaves only the lambda it stands in. The callers wrap each call in
    // ASSERT_NO_FATAL_FAILURE to end the test at the first bad pixel, instead of reporting up to
    // 84000 of them.
    auto expectPattern = [&](int x, int y) {
        const TFPColor c = image.Colors(left + x, top + y);
        const std::uint32_t rgb = patternAt(x, y);
        ASSERT_TRUE(c.Red == (rgb >> 16) * 0x101 && c.Green == (rgb >> 8 & 0xFF) * 0x101 &&
                    c.Blue == (rgb & 0xFF) * 0x101)
            << "at " << x << ", " << y << ": " << std::hex << c.Red << " " << c.Green << " " << c.Blue;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) ASSERT_NO_FATAL_FAILURE(expectPattern(x, y));
    // backwards and in jumps across the area, so each read may need pixels from elsewhere
    for (int y = height - 1; y >= 0; y -= 7)
        for (int x = width - 1; x >= 0; x -= 5) ASSERT_NO_FATAL_FAILURE(expectPattern(x, y));
    // The steps jump in both directions and wrap at the area's size: (0, 0), (173, 101), (46,
    // 202), (219, 23) and so on.
    for (int i = 0; i < 2000; ++i) ASSERT_NO_FATAL_FAILURE(expectPattern((i * 173) % width, (i * 101) % height));
    expectColour(image, 0, 0, backdrop);
    // The pixel diagonally before the area's corner still shows the backdrop, so the pattern
    // begins exactly where it was painted.
    expectColour(image, left - 1, top - 1, backdrop);
}

TEST_P(CaptureTest, KeepsTheBitmapsPixelsOfItsMakingWhenTheBitmapIsDrawnOnOrGone) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromScreen();
    const TPixelImage image(*bitmap, GetParam().sharedMemory);
    bitmap->Canvas().Brush().Color = 0x00FF00;
    // Paints over the whole bitmap after the image was made; none of this green may reach the
    // image.
    bitmap->Canvas().FillRect(Rect(0, 0, 1024, 768));
    expectColour(image, 100, 50, 0xFF0000);
    bitmap.reset();
    // Read for the first time after the bitmap is gone, so the image needs its own hold on the
    // pixels.
    expectColour(image, 299, 149, 0xFEDCBA);
    expectColour(image, 0, 0, backdrop);

    // a bitmap already drawn on through its canvas: the image holds what it showed then
    TBitmap drawn;
    drawn.LoadFromScreen();
    drawn.Canvas().Brush().Color = 0x0000FF;  // red
    drawn.Canvas().FillRect(Rect(0, 0, 10, 10));
    const TPixelImage ofDrawn(drawn, GetParam().sharedMemory);
    drawn.Canvas().FillRect(Rect(0, 0, 1024, 768));
    // Red from before the image was made has to be there, while the full red fill made afterwards
    // must not show at (200, 100).
    expectColour(ofDrawn, 5, 5, 0xFF0000);
    expectColour(ofDrawn, 200, 100, 0xFEDCBA);
}

TEST_P(CaptureTest, ABitmapSmallerThanATileReadsWhole) {
    PaintedWindow small(session, 600, 400, 5, 3);
    small.fillRgb(0, 0, 5, 3, 0x0A0B0C);
    // Marks the very last pixel. Its neighbour (3, 2) is checked as well, to catch a read that is
    // off by one.
    small.fillRgb(4, 2, 1, 1, 0xF0E0D0);
    TBitmap bitmap;
    bitmap.LoadFromDevice(small.id());
    ASSERT_EQ(bitmap.Width(), 5);
    ASSERT_EQ(bitmap.Height(), 3);
    const TPixelImage image(bitmap, GetParam().sharedMemory);
    expectColour(image, 4, 2, 0xF0E0D0);
    expectColour(image, 0, 0, 0x0A0B0C);
    expectColour(image, 3, 2, 0x0A0B0C);
    // The first column and the first row past the end: valid indexes are 0 to 4 and 0 to 2.
    EXPECT_THROW(image.Colors(5, 0), ERangeError);
    EXPECT_THROW(image.Colors(0, 3), ERangeError);
}

// Runs every CaptureTest case twice, once for each transfer, with the transfer's name as the
// suffix.
INSTANTIATE_TEST_SUITE_P(Transfers, CaptureTest,
                         ::testing::Values(Transfer{"SharedMemory", true}, Transfer{"Socket", false}),
                         [](const auto& param) { return std::string(param.param.name); });

// An index pair outside the 1024 x 768 image and the exact text of the error it must raise.
struct OutsideCase {
    int x, y;
    const char* message;
};

// One capture for every case.
class CapturedOnceTest : public ::testing::Test {
protected:
    // googletest calls this once for each suite that uses the fixture, not for each test. The
    // capture is therefore shared, and tests may only read it.
    static void SetUpTestSuite() {
        bitmap = new TBitmap;
        bitmap->LoadFromScreen();
        image = new TPixelImage(*bitmap);
    }
    static void TearDownTestSuite() {
        delete image;
        delete bitmap;
    }
    static TBitmap* bitmap;
    static TPixelImage* image;
};
TBitmap* CapturedOnceTest::bitmap = nullptr;
TPixelImage* CapturedOnceTest::image = nullptr;

// The base already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PixelOutsideTest : public CapturedOnceTest, public ::testing::WithParamInterface<OutsideCase> {};

TEST_P(PixelOutsideTest, IsARangeErrorNamingTheIndex) {
    const OutsideCase& c = GetParam();
    // Caught by hand because the text is compared too, which EXPECT_THROW cannot do. Any other
    // exception type escapes and fails the test.
    try {
        image->Colors(c.x, c.y);
        FAIL() << "no error at " << c.x << ", " << c.y;
    } catch (const ERangeError& e) {
        EXPECT_STREQ(e.what(), c.message);
    }
}

// With both indexes outside, as in (1024, 768), the horizontal one is reported, so x has to be
// checked before y. The smallest int is written as a subtraction because 2147483648 does not fit
// an int literal.
INSTANTIATE_TEST_SUITE_P(Table, PixelOutsideTest,
                         ::testing::Values(OutsideCase{-1, 0, "Invalid horizontal pixel index -1"},
                                           OutsideCase{1024, 0, "Invalid horizontal pixel index 1024"},
                                           OutsideCase{0, -1, "Invalid vertical pixel index -1"},
                                           OutsideCase{1023, 768, "Invalid vertical pixel index 768"},
                                           OutsideCase{1024, 768, "Invalid horizontal pixel index 1024"},
                                           OutsideCase{-2147483647 - 1, -5,
                                                       "Invalid horizontal pixel index -2147483648"},
                                           OutsideCase{5, 2147483647, "Invalid vertical pixel index 2147483647"}),
                         [](const auto& param) {
                             // Test names may hold no minus sign, so (-1, 0) becomes "xminus1_y0".
                             auto part = [](int v) {
                                 // Widened before the sign changes, since negating the smallest
                                 // int would overflow.
                                 return (v < 0 ? "minus" : "") + std::to_string(v < 0 ? -static_cast<long long>(v) : v);
                             };
                             return "x" + part(param.param.x) + "_y" + part(param.param.y);
                         });

// The counterpart of the table above: the last valid column is 1023 and the last valid row 767.
TEST_F(CapturedOnceTest, CornersAreInside) {
    EXPECT_NO_THROW(image->Colors(0, 0));
    EXPECT_NO_THROW(image->Colors(1023, 0));
    EXPECT_NO_THROW(image->Colors(0, 767));
    EXPECT_NO_THROW(image->Colors(1023, 767));
}

// Runs the given action and passes only if it throws this error with exactly this text.
void expectCaptureFailure(const std::function<void()>& capture) {
    try {
        capture();
        FAIL() << "no error";
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_STREQ(e.what(), "Failed to get raw image from device");
    }
}

TEST(CaptureFailure, ADeviceThatCannotBeReadFailsAndLeavesTheBitmapEmpty) {
    testsupport::XSession session{testsupport::guiServer()->display()};
    // Declared outside the block so that the id outlives the window object it is taken from.
    Window gone = 0;
    {
        PaintedWindow window(session, 0, 0, 10, 10);
        gone = window.id();
    }
    TBitmap bitmap;
    // Filled first, so that being empty afterwards shows that a failed load drops the old picture.
    bitmap.LoadFromScreen();
    expectCaptureFailure([&] { bitmap.LoadFromDevice(gone); });
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(bitmap.Width(), 0);
    // An image cannot be made from the emptied bitmap either, and the error is the same.
    expectCaptureFailure([&] { TPixelImage image(bitmap); });
}

}  // namespace
