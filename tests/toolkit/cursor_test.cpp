// Cursor files read into pictures, and cursors made from them on a real server.
#include <gtest/gtest.h>

#include "toolkit/graphics/xlib.h"

#include "support/files.h"
#include "support/xsession.h"
#include "tests/fixtures/guitest.h"
#include "toolkit/core/errors.h"
#include "toolkit/graphics/cursor.h"
#include "toolkit/graphics/screen.h"

#include <array>
#include <cctype>
#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Writes the low byte first: 4264 is 0x10A8 and is stored as A8 10. Both bytes must already exist,
// since the vector is not grown.
void put16(Bytes& b, std::size_t at, unsigned v) {
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}
void put32(Bytes& b, std::size_t at, unsigned v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// The members stand in the order in which the file stores a pixel's bytes.
struct Bgra {
    unsigned char b, g, r, a;
};

// A cursor file of the program's own layout: one 32 x 32 image, 32 bits per pixel, then its mask.
Bytes makeCursorFile(unsigned hotX, unsigned hotY, const std::function<Bgra(int x, int y)>& pixel) {
    // The parts are a 6-byte header with one 16-byte directory entry, a 40-byte bitmap header, 32
    // * 32 * 4 bytes of colour and 32 mask rows of 4 bytes, 4286 bytes in all.
    Bytes b(22 + 40 + 4096 + 128, 0);
    // Type 2 marks a cursor; an icon has 1 here.
    put16(b, 2, 2);
    put16(b, 4, 1);
    b[6] = 32;
    b[7] = 32;
    // In a cursor's directory entry these two fields hold the hot spot, where an icon keeps its
    // planes and bit count.
    put16(b, 10, hotX);
    put16(b, 12, hotY);
    // The image takes 40 + 4096 + 128 = 4264 bytes and starts at offset 22, straight after the
    // directory.
    put32(b, 14, 4264);
    put32(b, 18, 22);
    put32(b, 22, 40);
    put32(b, 26, 32);
    // The bitmap header counts the colour rows and the mask rows together, so a picture 32 high
    // says 64.
    put32(b, 30, 64);
    put16(b, 34, 1);
    put16(b, 36, 32);
    // The colour and mask bytes together, 4096 + 128.
    put32(b, 42, 4224);
    for (int row = 0; row < 32; ++row) {
        const int y = 31 - row;  // bottom row first
        for (int x = 0; x < 32; ++x) {
            const Bgra p = pixel(x, y);
            // Colour data starts at 22 + 40 = 62, with 128 bytes to a row. The top left pixel lies
            // in the last stored row, at 62 + 31 * 128 = 4030.
            const std::size_t at = 62 + static_cast<std::size_t>(row) * 128 + static_cast<std::size_t>(x) * 4;
            b[at] = p.b;
            b[at + 1] = p.g;
            b[at + 2] = p.r;
            b[at + 3] = p.a;
            // The mask starts at 62 + 4096 = 4158 and has one bit per pixel, the leftmost pixel in
            // the highest bit. For x = 10 that is bit 0x20 of the row's second byte.
            if (p.a == 0)
                b[4158 + static_cast<std::size_t>(row) * 4 + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        }
    }
    return b;
}

// Transparent but for a few marked pixels: (0, 0) half-transparent orange, (31, 31) opaque-ish blue,
// (1, 30) the tip.
Bgra testPixel(int x, int y) {
    if (x == 0 && y == 0) return {50, 100, 200, 128};
    if (x == 31 && y == 31) return {255, 0, 0, 204};
    if (x == 1 && y == 30) return {0, 0, 0, 200};
    return {0, 0, 0, 0};
}

// Rgba is read as rows from the top with four bytes per pixel. The coordinates are not checked, so
// they must lie inside the picture.
std::array<std::uint8_t, 4> rgbaAt(const TCursorImage& image, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * image.Width + x) * 4;
    return {image.Rgba[at], image.Rgba[at + 1], image.Rgba[at + 2], image.Rgba[at + 3]};
}

TEST(ReadCursorFile, GivesTopRowFirstRgbaWithStraightAlphaAndTheHotSpot) {
    const Bytes file = makeCursorFile(1, 30, testPixel);
    const TCursorImage image = ReadCursorFile(file.data(), file.size());
    EXPECT_EQ(image.Width, 32);
    EXPECT_EQ(image.Height, 32);
    EXPECT_EQ(image.HotX, 1);
    EXPECT_EQ(image.HotY, 30);
    using P = std::array<std::uint8_t, 4>;
    // The file holds 50, 100, 200 as blue, green, red, so the reader has to swap the ends. The
    // colour is not scaled by its alpha of 128.
    EXPECT_EQ(rgbaAt(image, 0, 0), (P{200, 100, 50, 128}));
    EXPECT_EQ(rgbaAt(image, 31, 31), (P{0, 0, 255, 204}));
    EXPECT_EQ(rgbaAt(image, 1, 30), (P{0, 0, 0, 200}));
    EXPECT_EQ(rgbaAt(image, 31, 0), (P{0, 0, 0, 0}));
}

TEST(ReadCursorFile, TakesTheMaskWhenThePictureHasNoAlpha) {
    // With alpha 0 everywhere, makeCursorFile sets every mask bit. The loop below therefore
    // rewrites all four bytes of each row: two clear ones for x 0 to 15, two full ones for x 16 to
    // 31.
    Bytes file = makeCursorFile(0, 0, [](int, int) { return Bgra{10, 20, 30, 0}; });
    // the mask marks the right half transparent only
    for (int row = 0; row < 32; ++row)
        for (int i = 0; i < 4; ++i) file[4158 + static_cast<std::size_t>(row) * 4 + i] = i < 2 ? 0x00 : 0xFF;
    const TCursorImage image = ReadCursorFile(file.data(), file.size());
    // Columns 15 and 16 lie on either side of the mask's edge, so a shift by one pixel or a
    // reversed bit order would show.
    EXPECT_EQ(rgbaAt(image, 15, 7)[3], 255);
    EXPECT_EQ(rgbaAt(image, 16, 7)[3], 0);
    EXPECT_EQ(rgbaAt(image, 15, 7)[0], 30);
}

// breakIt changes a file that was valid until then, which ties the expected message to that one
// change.
struct BrokenCase {
    const char* what;
    std::function<void(Bytes&)> breakIt;
    const char* message;
};

class ReadBrokenCursorFile : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(ReadBrokenCursorFile, FailsWithAMessageSayingWhy) {
    Bytes file = makeCursorFile(1, 30, testPixel);
    GetParam().breakIt(file);
    try {
        ReadCursorFile(file.data(), file.size());
        // Reached only when nothing was thrown. An exception of another type passes the catch
        // below and fails the test as well.
        FAIL() << "no error for " << GetParam().what;
    } catch (const EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

// Some numbers need a word. An offset of 0xFFFFFFF0 plus 4264 wraps to 4248 in 32 bits, which
// would seem to fit into 4286 bytes. A height of 63 cannot be halved into picture and mask. A
// height of 128 means 64 rows, whose 8192 colour bytes exceed the 4224 present.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadBrokenCursorFile,
    ::testing::Values(
        BrokenCase{"empty", [](Bytes& b) { b.clear(); }, "Invalid cursor file: too short for an icon directory"},
        BrokenCase{"an icon", [](Bytes& b) { put16(b, 2, 1); },
                   "Invalid cursor file: not a cursor (resource type is not 2)"},
        BrokenCase{"no images", [](Bytes& b) { put16(b, 4, 0); }, "Invalid cursor file: no image in it"},
        BrokenCase{"cut short", [](Bytes& b) { b.resize(2000); },
                   "Invalid cursor file: image lies beyond the end of the data"},
        BrokenCase{"offset past the end", [](Bytes& b) { put32(b, 18, 0xFFFFFFF0u); },
                   "Invalid cursor file: image lies beyond the end of the data"},
        BrokenCase{"8 bits per pixel", [](Bytes& b) { put16(b, 36, 8); },
                   "Invalid cursor file: only 24 and 32 bits per pixel are supported"},
        BrokenCase{"compressed", [](Bytes& b) { put32(b, 38, 1); },
                   "Invalid cursor file: compressed or multi-plane pictures are not supported"},
        BrokenCase{"odd height", [](Bytes& b) { put32(b, 30, 63); }, "Invalid cursor file: bad picture size"},
        BrokenCase{"too tall for its data", [](Bytes& b) { put32(b, 30, 128); },
                   "Invalid cursor file: picture data shorter than its size says"},
        BrokenCase{"hot spot outside", [](Bytes& b) { put16(b, 12, 32); },
                   "Invalid cursor file: hot spot outside the picture"}),
    [](const auto& param) {
        std::string name = param.param.what;
        // Test names may not contain spaces, so "cut short" becomes "cut_short". The cast is
        // needed because isalnum is undefined for negative char values.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(ReadCursorFile, ReadsThePickerCursor) {
    const Bytes file = testsupport::readBytes(TINTLIFTER_RESOURCES_DIR "/picker.cur");
    ASSERT_EQ(file.size(), 4286u);
    const TCursorImage image = ReadCursorFile(file.data(), file.size());
    EXPECT_EQ(image.Width, 32);
    EXPECT_EQ(image.Height, 32);
    EXPECT_EQ(image.HotX, 1);
    EXPECT_EQ(image.HotY, 30);
    int shown = 0, highest = 0;
    // Starting at 3 and stepping by 4 visits just the alpha byte of each pixel.
    for (std::size_t i = 3; i < image.Rgba.size(); i += 4) {
        shown += image.Rgba[i] != 0;
        highest = std::max<int>(highest, image.Rgba[i]);
    }
    EXPECT_EQ(shown, 453);
    EXPECT_EQ(highest, 204);
}

class CursorOnScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitScreen();
        GdkWindowAttr attr{};
        attr.window_type = GDK_WINDOW_TEMP;
        attr.wclass = GDK_INPUT_OUTPUT;
        attr.x = 100;
        attr.y = 100;
        attr.width = 200;
        attr.height = 200;
        // GDK takes x and y from the attributes only when the mask names them. The window must
        // cover the point (150, 150) that cursorOver moves to.
        window = gdk_window_new(nullptr, &attr, GDK_WA_X | GDK_WA_Y);
        gdk_window_show(window);
    }
    void TearDown() override { gdk_window_destroy(window); }

    // Sets the cursor, moves the pointer into the window and asks the server until a picture 32
    // wide is shown. After two seconds the last answer is returned whatever it is, possibly empty,
    // so callers check it.
    std::optional<testsupport::CursorImage> cursorOver(GdkCursor* cursor) {
        gdk_window_set_cursor(window, cursor);
        session.moveTo(150, 150);
        std::optional<testsupport::CursorImage> shown;
        testsupport::pumpUntil(
            [&] {
                shown = session.cursorImage();
                return shown && shown->width == 32;
            },
            std::chrono::seconds(2));
        return shown;
    }

    testsupport::XSession session{testsupport::guiServer()->display()};
    GdkWindow* window = nullptr;
};

TEST_F(CursorOnScreenTest, ShowsTheColourPictureWithItsHotSpot) {
    const Bytes file = makeCursorFile(1, 30, testPixel);
    Screen->SetCursor(1, LoadCursorFromBytes(file.data(), file.size()));
    // The pixel checks below make sense only with an alpha cursor, so the test stops here without
    // one.
    ASSERT_TRUE(gdk_display_supports_cursor_alpha(gdk_display_get_default()));
    const auto shown = cursorOver(Screen->Cursors(1));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width, 32);
    EXPECT_EQ(shown->height, 32);
    EXPECT_EQ(shown->xhot, 1);
    EXPECT_EQ(shown->yhot, 30);
    // the server holds premultiplied alpha: 200, 100, 50 at 128/255
    const std::uint32_t corner = shown->argb[0];
    EXPECT_EQ(corner >> 24, 128u);
    // 200 * 128 / 255 is about 100.4, and the other two channels come to about 50.2 and 25.1. The
    // tolerance of 1 allows for either way of rounding.
    EXPECT_NEAR(static_cast<int>((corner >> 16) & 0xFF), 100, 1);
    EXPECT_NEAR(static_cast<int>((corner >> 8) & 0xFF), 50, 1);
    EXPECT_NEAR(static_cast<int>(corner & 0xFF), 25, 1);
    // Pixels run row by row from the top: index 31 is the transparent top right corner and 31 * 32
    // + 31 the blue bottom right one.
    EXPECT_EQ(shown->argb[31] >> 24, 0u);
    EXPECT_EQ(shown->argb[31 * 32 + 31] >> 24, 204u);
}

TEST_F(CursorOnScreenTest, ThePickerCursorLoadsWithHotSpotAtItsTip) {
    const Bytes file = testsupport::readBytes(TINTLIFTER_RESOURCES_DIR "/picker.cur");
    Screen->SetCursor(1, LoadCursorFromBytes(file.data(), file.size()));
    const auto shown = cursorOver(Screen->Cursors(1));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width, 32);
    EXPECT_EQ(shown->xhot, 1);
    EXPECT_EQ(shown->yhot, 30);
    int shownPixels = 0;
    for (std::uint32_t p : shown->argb) shownPixels += (p >> 24) != 0;
    // The same count as ReadCursorFile gives for this file, so no visible pixel is lost on the way
    // to the server.
    EXPECT_EQ(shownPixels, 453);
}

}  // namespace
