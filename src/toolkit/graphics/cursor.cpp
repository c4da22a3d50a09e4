/*
 * Turns the bytes of a cursor file into a top-down RGBA picture and makes a GDK cursor from it.
 * LoadCursorFromResource looks the bytes up and LoadCursorFromBytes passes them through
 * ReadCursorFile to CreateCursor. Only the first image in the directory is read, and data that
 * does not fit the supported layout ends in EInvalidGraphic.
 */
#include "toolkit/graphics/cursor.h"

#include <algorithm>
#include <string>

#include "toolkit/core/errors.h"
#include "toolkit/resources/resource.h"

namespace {

// Joins the bytes low one first, whatever the host's byte order or the pointer's alignment: 0x34
// 0x12 gives 0x1234.
std::uint32_t le16(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
}
std::uint32_t le32(const unsigned char* p) {
    return le16(p) | le16(p + 2) << 16;
}

[[noreturn]] void bad(const std::string& what) {
    throw EInvalidGraphic("Invalid cursor file: " + what);
}

}  // namespace

TCursorImage ReadCursorFile(const unsigned char* data, std::size_t size) {
    if (!data || size < 6) bad("too short for an icon directory");
    if (le16(data) != 0 || le16(data + 2) != 2) bad("not a cursor (resource type is not 2)");
    if (le16(data + 4) < 1) bad("no image in it");
    if (size < 6 + 16) bad("too short for its directory entry");
    const unsigned char* entry = data + 6;
    const std::uint32_t hotX = le16(entry + 4);
    const std::uint32_t hotY = le16(entry + 6);
    const std::uint32_t imageSize = le32(entry + 8);
    const std::uint32_t offset = le32(entry + 12);
    // Subtracting instead of adding keeps two large 32-bit values from wrapping round to a small
    // sum; the first test keeps the subtraction itself from going below zero.
    if (offset > size || imageSize > size - offset) bad("image lies beyond the end of the data");
    if (imageSize < 40) bad("image too short for its bitmap header");
    const unsigned char* header = data + offset;
    const std::uint32_t headerSize = le32(header);
    const auto width = static_cast<std::int32_t>(le32(header + 4));
    const auto doubleHeight = static_cast<std::int32_t>(le32(header + 8));
    const std::uint32_t planes = le16(header + 12);
    const std::uint32_t bitCount = le16(header + 14);
    const std::uint32_t compression = le32(header + 16);
    if (headerSize < 40 || headerSize > imageSize) bad("bad bitmap header size");
    if (width <= 0 || width > 256 || doubleHeight <= 0 || doubleHeight % 2 != 0 || doubleHeight > 512)
        bad("bad picture size");
    if (planes != 1 || compression != 0) bad("compressed or multi-plane pictures are not supported");
    if (bitCount != 32 && bitCount != 24) bad("only 24 and 32 bits per pixel are supported");
    // The header's height counts the colour rows and the mask rows together, so 64 there means a
    // picture 32 rows high.
    const std::int32_t height = doubleHeight / 2;
    if (hotX >= static_cast<std::uint32_t>(width) || hotY >= static_cast<std::uint32_t>(height))
        bad("hot spot outside the picture");

    // Rows are padded to whole 4-byte units: 33 pixels of 24 bits are 792 bits, which take 25
    // units or 100 bytes. The mask row for them takes 8 bytes.
    const std::size_t colourStride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
    const std::size_t maskStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
    // The mask must be present for 32-bit pictures too, as they fall back on it when their alpha
    // is all zero.
    const std::size_t needed = headerSize + colourStride * height + maskStride * height;
    if (needed > imageSize) bad("picture data shorter than its size says");
    const unsigned char* colour = header + headerSize;
    const unsigned char* mask = colour + colourStride * height;

    TCursorImage image;
    image.Width = width;
    image.Height = height;
    image.HotX = static_cast<std::int32_t>(hotX);
    image.HotY = static_cast<std::int32_t>(hotY);
    image.Rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // rows are stored bottom row first
    auto maskedOut = [&](std::int32_t x, std::int32_t y) {
        // A set bit means transparent, and the leftmost pixel is the highest bit: x = 10 is bit 5
        // of byte 1.
        const unsigned char* maskRow = mask + maskStride * (height - 1 - y);
        return ((maskRow[x / 8] >> (7 - x % 8)) & 1) != 0;
    };
    // Known only once the whole picture has been read, which is why the mask is applied to 32-bit
    // pictures in a second pass.
    bool anyAlpha = false;
    for (std::int32_t y = 0; y < height; ++y) {
        const unsigned char* src = colour + colourStride * (height - 1 - y);
        std::uint8_t* dst = image.Rgba.data() + static_cast<std::size_t>(y) * width * 4;
        for (std::int32_t x = 0; x < width; ++x) {
            const unsigned char* p = src + x * (bitCount / 8);
            // The file stores blue, green, red; the result wants red first.
            dst[4 * x + 0] = p[2];
            dst[4 * x + 1] = p[1];
            dst[4 * x + 2] = p[0];
            dst[4 * x + 3] = bitCount == 32 ? p[3] : (maskedOut(x, y) ? 0 : 255);
            if (bitCount == 32 && p[3] != 0) anyAlpha = true;
        }
    }
    // a 32-bit picture without any alpha is an old-style one: its mask says what shows
    if (bitCount == 32 && !anyAlpha) {
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x)
                image.Rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] = maskedOut(x, y) ? 0 : 255;
        }
    }
    return image;
}

// Expects Rgba to hold Width * Height * 4 bytes. The caller owns the cursor returned.
TCursorHandle CreateCursor(const TCursorImage& image) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) throw EInvalidGraphicOperation("No display to make a cursor on");
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, image.Width, image.Height);
    if (!pixbuf) throw EInvalidGraphic("Out of memory for a cursor picture");
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    // Copied row by row because the pixbuf's rows may be padded beyond Width * 4 bytes.
    for (std::int32_t y = 0; y < image.Height; ++y)
        std::copy_n(image.Rgba.data() + static_cast<std::size_t>(y) * image.Width * 4, image.Width * 4,
                    pixels + static_cast<std::ptrdiff_t>(y) * stride);
    GdkCursor* cursor = gdk_cursor_new_from_pixbuf(display, pixbuf, image.HotX, image.HotY);
    // The cursor does not need the picture any more; dropping it before the check covers the
    // failure path as well.
    g_object_unref(pixbuf);
    if (!cursor) throw EInvalidGraphic("The display could not make the cursor");
    return cursor;
}

TCursorHandle LoadCursorFromBytes(const unsigned char* data, std::size_t size) {
    return CreateCursor(ReadCursorFile(data, size));
}

TCursorHandle LoadCursorFromResource(const std::string& name) {
    const TResource& cursor = GetResource(name, "CUR");
    return LoadCursorFromBytes(cursor.Data, cursor.Size);
}
