/*
 * Checks the committed picture resources at byte level, then runs the drawing program and compares
 * its output with them. The cursor is decoded by fixed offsets, which its size and header fields
 * pin down. The PNG files go through a small strict reader that throws on structure it does not
 * handle, and the tests then look at sizes, format and alpha. The table of pictures drives both
 * the format checks and the comparison with the fresh output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <zlib.h>

#include "support/childprocess.h"
#include "support/files.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const fs::path kResources = TINTLIFTER_RESOURCES_DIR;

// The byte readers go through at(), so a truncated file throws std::out_of_range instead of
// reading past the end.
std::uint32_t le16(const Bytes& b, std::size_t at) {
    return b.at(at) | (b.at(at + 1) << 8);
}
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return le16(b, at) | (le16(b, at + 2) << 16);
}
std::uint32_t be32(const Bytes& b, std::size_t at) {
    // The top byte is widened first: shifted by 24 as a plain int, a value of 0x80 or more would
    // not fit.
    return (std::uint32_t{b.at(at)} << 24) | (b.at(at + 1) << 16) | (b.at(at + 2) << 8) | b.at(at + 3);
}

// ---- the picker cursor ----

struct Pixel {
    int r, g, b, a;
};

// The pixels follow 22 bytes of file header and directory entry and a 40-byte bitmap header. They
// fill 32 * 32 * 4 = 4096 bytes, after which the mask begins.
constexpr std::size_t kColourAt = 62;
constexpr std::size_t kMaskAt = 62 + 4096;

class PickerCursor : public ::testing::Test {
protected:
    void SetUp() override { file = testsupport::readBytes(kResources / "picker.cur"); }

    // x, y counted from the top-left; the file stores the bottom row first.
    Pixel at(int x, int y) const {
        // Rows count from the bottom, four bytes to a pixel in the order blue, green, red, alpha.
        // The hot spot (1, 30) is in the second stored row: (1 * 32 + 1) * 4 = 132, so its blue
        // byte is at 62 + 132 = 194.
        std::size_t i = kColourAt + static_cast<std::size_t>(((31 - y) * 32 + x) * 4);
        return {file.at(i + 2), file.at(i + 1), file.at(i), file.at(i + 3)};
    }
    // One bit per pixel, four bytes per row, bottom row first, with the leftmost pixel in the
    // highest bit. For x = 10 that is byte 1 of the row, bit 7 - 2 = 5.
    bool maskBit(int x, int y) const {
        std::uint8_t byte = file.at(kMaskAt + static_cast<std::size_t>((31 - y) * 4 + x / 8));
        return (byte >> (7 - x % 8)) & 1;
    }

    Bytes file;
};

TEST_F(PickerCursor, HasTheCursorFileLayout) {
    // 62 bytes of headers, 4096 of colour and 128 of mask make 4286. A wrong size stops the test
    // here, before the unchecked indexing below.
    ASSERT_EQ(file.size(), 4286u);
    struct Field {
        const char* name;
        std::size_t offset;
        int size;
        std::uint32_t value;
    };
    // The numbers depend on each other. The bitmap height is 64 because it counts the colour rows
    // and the mask rows together. The image data is 4096 + 128 = 4224 bytes, and with the 40-byte
    // header the image size is 4264.
    const Field fields[] = {
        {"reserved", 0, 2, 0},       {"resource type", 2, 2, 2},
        {"image count", 4, 2, 1},    {"width", 6, 1, 32},
        {"height", 7, 1, 32},        {"colour count", 8, 1, 0},
        {"entry reserved", 9, 1, 0}, {"hot spot x", 10, 2, 1},
        {"hot spot y", 12, 2, 30},   {"image size", 14, 4, 4264},
        {"image offset", 18, 4, 22}, {"header size", 22, 4, 40},
        {"bitmap width", 26, 4, 32}, {"bitmap height", 30, 4, 64},
        {"planes", 34, 2, 1},        {"bits per pixel", 36, 2, 32},
        {"compression", 38, 4, 0},   {"image data size", 42, 4, 4224},
        {"x resolution", 46, 4, 0},  {"y resolution", 50, 4, 0},
        {"colours used", 54, 4, 0},  {"important colours", 58, 4, 0},
    };
    for (const Field& f : fields) {
        std::uint32_t v = f.size == 1 ? file[f.offset] : f.size == 2 ? le16(file, f.offset) : le32(file, f.offset);
        EXPECT_EQ(v, f.value) << f.name << " at offset " << f.offset;
    }
}

// Holds in both directions: a set bit needs alpha 0, and any alpha above 0 needs a clear bit,
// however faint the pixel.
TEST_F(PickerCursor, MaskMarksExactlyTheFullyTransparentPixels) {
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) EXPECT_EQ(maskBit(x, y), at(x, y).a == 0) << "pixel " << x << ", " << y;
}

TEST_F(PickerCursor, Has453SeeThroughPixelsAtMostAlpha204) {
    int visible = 0;
    int maxAlpha = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            visible += at(x, y).a > 0;
            maxAlpha = std::max(maxAlpha, at(x, y).a);
        }
    EXPECT_EQ(visible, 453);
    EXPECT_EQ(maxAlpha, 204);
}

TEST_F(PickerCursor, LiesDiagonallyWithTheTipAtTheHotSpotAndTheDarkBulbUpperRight) {
    EXPECT_GT(at(1, 30).a, 0) << "the hot spot is on the tip";
    // These points lie on the other diagonal, from upper left to lower right, which the drawing
    // must leave empty.
    for (auto [x, y] : {std::pair{0, 0}, {31, 31}, {3, 3}, {28, 28}})
        EXPECT_EQ(at(x, y).a, 0) << "off the diagonal at " << x << ", " << y;

    // Mean brightness of the visible pixels in two opposite quarters.
    auto brightness = [&](int x0, int y0) {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y0 + 16; ++y)
            for (int x = x0; x < x0 + 16; ++x)
                if (Pixel p = at(x, y); p.a > 0) {
                    sum += (p.r + p.g + p.b) / 3.0;
                    ++n;
                }
        // With no visible pixel there is no mean; -1 makes the ASSERT_GE checks below fail instead
        // of comparing a meaningless number.
        return n ? sum / n : -1.0;
    };
    // The arguments are the top-left corner of a 16 by 16 quarter, and y grows downwards, so (16,
    // 0) is the upper right.
    double upperRight = brightness(16, 0);
    double lowerLeft = brightness(0, 16);
    ASSERT_GE(upperRight, 0);
    ASSERT_GE(lowerLeft, 0);
    EXPECT_LT(upperRight + 60, lowerLeft) << "dark bulb upper right, light glass lower left";
}

// ---- the PNG pictures ----

struct Png {
    std::uint32_t width = 0, height = 0;
    // 0 is the value the tests expect for the last three, so they start at -1, which cannot pass
    // for a value read from the file.
    int depth = 0, colourType = 0, compression = -1, filter = -1, interlace = -1;
    std::vector<std::array<std::uint8_t, 4>> pixels;
};

// Reads the chunks, checking every CRC. Our writer keeps the image data in stored deflate
// blocks, so that is all this reader unpacks; anything else fails loudly.
Png readPng(const Bytes& b) {
    static const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 8 || !std::equal(std::begin(signature), std::end(signature), b.begin()))
        throw std::runtime_error("no PNG signature");
    Png png;
    Bytes zlib;
    std::size_t pos = 8;
    bool ended = false;
    bool first = true;
    while (pos < b.size()) {
        std::uint32_t len = be32(b, pos);
        std::string type(b.begin() + static_cast<long>(pos + 4), b.begin() + static_cast<long>(pos + 8));
        // Besides its data a chunk has 12 bytes: length, type and CRC, four each.
        if (pos + 12 + len > b.size()) throw std::runtime_error("chunk " + type + " runs past the end");
        // The CRC covers the type and the data but not the length field, hence the start at pos +
        // 4 and the size len + 4.
        if (crc32(0, &b[pos + 4], len + 4) != be32(b, pos + 8 + len))
            throw std::runtime_error("bad CRC in chunk " + type);
        const std::size_t data = pos + 8;
        if (first && (type != "IHDR" || len != 13)) throw std::runtime_error("IHDR is not the first chunk");
        first = false;
        if (type == "IHDR") {
            png.width = be32(b, data);
            png.height = be32(b, data + 4);
            png.depth = b[data + 8];
            png.colourType = b[data + 9];
            png.compression = b[data + 10];
            png.filter = b[data + 11];
            png.interlace = b[data + 12];
        } else if (type == "IDAT") {
            // The image data may be split over several IDAT chunks at any byte, so they are joined
            // before anything is unpacked.
            zlib.insert(zlib.end(), b.begin() + static_cast<long>(data), b.begin() + static_cast<long>(data + len));
        } else if (type == "IEND") {
            ended = true;
        }
        // The first chunk starts at 8 and has 13 data bytes, so the second starts at 8 + 12 + 13 =
        // 33.
        pos += 12 + len;
    }
    if (!ended || pos != b.size()) throw std::runtime_error("IEND missing or not last");

    // Two header bytes and a four-byte checksum are the least a stream can have. The low half of
    // the first byte must be 8, for deflate, and both bytes read as one number must divide by 31:
    // 78 01 gives 30721 = 31 * 991.
    if (zlib.size() < 6 || (zlib[0] & 0x0F) != 8 || ((zlib[0] << 8) | zlib[1]) % 31 != 0)
        throw std::runtime_error("bad zlib header");
    Bytes raw;
    std::size_t z = 2;
    for (bool last = false; !last;) {
        // Bit 0 marks the last block, and the two bits above it are zero for a stored one. Stored
        // data ends on a whole byte, so the next block header can be read as a byte too.
        last = zlib.at(z) & 1;
        if ((zlib.at(z) >> 1) != 0) throw std::runtime_error("not a stored deflate block");
        std::uint32_t n = le16(zlib, z + 1);
        // The length is followed by its complement: 5 is stored as 0005 and FFFA.
        if ((le16(zlib, z + 3) ^ 0xFFFF) != n) throw std::runtime_error("stored block length check fails");
        raw.insert(raw.end(), zlib.begin() + static_cast<long>(z + 5), zlib.begin() + static_cast<long>(z + 5 + n));
        z += 5 + n;
    }
    // The checksum is taken over the unpacked bytes and is stored high byte first, unlike the
    // block lengths.
    if (be32(zlib, z) != adler32(1, raw.data(), static_cast<uInt>(raw.size())) || z + 4 != zlib.size())
        throw std::runtime_error("bad Adler-32 or trailing data");

    // Each row has a filter byte before its pixels, at four bytes a pixel. A picture 16 wide has
    // rows of 65 bytes, and 16 rows make 1040.
    const std::size_t stride = png.width * 4 + 1;
    if (raw.size() != stride * png.height) throw std::runtime_error("image data has the wrong size");
    for (std::uint32_t y = 0; y < png.height; ++y) {
        // Filter 0 means the bytes are the pixel values themselves, so they can be copied without
        // looking at neighbouring pixels.
        if (raw[y * stride] != 0) throw std::runtime_error("unexpected row filter");
        for (std::uint32_t x = 0; x < png.width; ++x) {
            const std::uint8_t* p = &raw[y * stride + 1 + x * 4];
            png.pixels.push_back({p[0], p[1], p[2], p[3]});
        }
    }
    return png;
}

struct PictureCase {
    const char* file;
    std::uint32_t width, height;
};

// A picture added to the drawing program must be listed here as well, since the last test compares
// the names it writes with this table plus picker.cur.
const PictureCase kPictures[] = {
    {"icon.png", 16, 16},
    {"glyph_eyedropper.png", 16, 16},
    {"glyph_openfolder.png", 16, 16},
    {"glyph_folderarrow.png", 16, 16},
    {"glyph_quit.png", 16, 16},
    {"glyph_about.png", 16, 16},
    {"glyph_globe.png", 16, 16},
    {"glyph_pagepencil.png", 16, 16},
    {"glyph_twopages.png", 16, 16},
    {"badge.png", 88, 31},
};

TEST(PicturePngs, AreRgbaEightBitsPerChannelOfTheirSize) {
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(c.file);
        Png png;
        ASSERT_NO_THROW(png = readPng(testsupport::readBytes(kResources / c.file)));
        EXPECT_EQ(png.width, c.width);
        EXPECT_EQ(png.height, c.height);
        EXPECT_EQ(png.depth, 8);
        // Colour type 6 is red, green, blue and alpha, which is the layout readPng assumes when it
        // cuts rows into pixels.
        EXPECT_EQ(png.colourType, 6);
        EXPECT_EQ(png.compression, 0);
        EXPECT_EQ(png.filter, 0);
        EXPECT_EQ(png.interlace, 0);
    }
}

TEST(PicturePngs, HaveOpaqueShapesOnATransparentGround) {
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(c.file);
        Png png = readPng(testsupport::readBytes(kResources / c.file));
        auto count = [&](auto pred) { return std::count_if(png.pixels.begin(), png.pixels.end(), pred); };
        EXPECT_GT(count([](const auto& p) { return p[3] == 255; }), 0);
        EXPECT_GT(count([](const auto& p) { return p[3] == 0; }), 0);
        // straight alpha: no colour is left in pixels nobody sees
        EXPECT_EQ(count([](const auto& p) { return p[3] == 0 && (p[0] | p[1] | p[2]); }), 0);
    }
}

TEST(PicturePngs, BadgeHasRoundedCornersAndAFilledFace) {
    Png png = readPng(testsupport::readBytes(kResources / "badge.png"));
    auto alpha = [&](std::uint32_t x, std::uint32_t y) { return png.pixels.at(y * png.width + x)[3]; };
    // The corners need not be fully clear; a partly transparent edge pixel passes too. The loop
    // after this requires full opacity from two pixels inside each edge, x 2 to 85 and y 2 to 28,
    // and leaves the rest of the border unchecked.
    for (auto [x, y] : {std::pair{0u, 0u}, {87u, 0u}, {0u, 30u}, {87u, 30u}})
        EXPECT_LT(alpha(x, y), 255) << x << ", " << y;
    for (std::uint32_t y = 2; y < 29; ++y)
        for (std::uint32_t x = 2; x < 86; ++x) ASSERT_EQ(alpha(x, y), 255) << x << ", " << y;
}

// ---- the committed files are the generator's output ----

TEST(DrawPictures, RedrawsTheCommittedFilesByteForByte) {
    const testsupport::TempDir scratch("drawpictures");
    const fs::path out = scratch.path();
    testsupport::ChildOptions options;
    options.argv = {DRAWPICTURES_EXE, scratch.path()};
    testsupport::ChildProcess drawing(options);
    const auto status = drawing.waitExit(std::chrono::seconds(60));
    ASSERT_TRUE(status.has_value()) << "still drawing after a minute";
    ASSERT_EQ(*status, (testsupport::ExitStatus{0, 0}));

    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(out)) written.insert(entry.path().filename().string());
    std::set<std::string> expected{"picker.cur"};
    for (const PictureCase& c : kPictures) expected.insert(c.file);
    // Comparing the sets of names catches a file that was not drawn as well as one nobody
    // expected; the byte comparison below covers just the files that were written.
    EXPECT_EQ(written, expected);

    for (const std::string& name : written)
        EXPECT_EQ(testsupport::readBytes(out / name), testsupport::readBytes(kResources / name))
            << name << " differs from the generator's output; run: cmake --build <build dir> --target redraw-pictures";
}

}  // namespace
