/*
 * Serialises RGBA pixels, given row by row from the top, into the bytes of a PNG image or of a 32
 * x 32 Windows cursor. Both encoders append to a byte vector through the small put helpers,
 * big-endian for PNG and little-endian for the cursor. The PNG data is stored without compression;
 * zlib supplies only the checksums.
 */
#include "encode.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include <zlib.h>

namespace pictures {

namespace {

void putBe32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void putLe16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putLe32(Bytes& out, std::uint32_t v) {
    putLe16(out, v & 0xFFFF);
    putLe16(out, v >> 16);
}

// The length counts the data alone, while the checksum covers the type and the data. The array of
// five holds four letters and the terminator, which is not written.
void putChunk(Bytes& out, const char (&type)[5], const Bytes& data) {
    putBe32(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putBe32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

Bytes storedZlib(const Bytes& raw) {
    Bytes out{0x78, 0x01};
    std::size_t pos = 0;
    // A stored block holds at most 65535 bytes. The body runs at least once, so empty input still
    // gets its final block. An 88 x 31 image has 31 * (1 + 88 * 4) = 10943 bytes and fits in one.
    do {
        std::size_t n = std::min<std::size_t>(raw.size() - pos, 65535);
        bool last = pos + n == raw.size();
        out.push_back(last ? 1 : 0);
        putLe16(out, static_cast<std::uint32_t>(n));
        // The format wants each length followed by its bitwise complement.
        putLe16(out, static_cast<std::uint32_t>(~n & 0xFFFF));
        out.insert(out.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    putBe32(out, static_cast<std::uint32_t>(adler32(1, raw.data(), static_cast<uInt>(raw.size()))));
    return out;
}

}  // namespace

Bytes encodePng(int width, int height, const std::vector<Rgba8>& pixels) {
    // The loops below index by width and height, so a mismatch would read past the end of the
    // vector.
    if (pixels.size() != static_cast<std::size_t>(width * height))
        throw std::invalid_argument("pixel count does not match the image size");
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    Bytes header;
    putBe32(header, static_cast<std::uint32_t>(width));
    putBe32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // depth 8, RGBA, deflate, no filter choice, no interlace
    putChunk(out, "IHDR", header);

    Bytes raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < width; ++x) {
            const Rgba8& p = pixels[static_cast<std::size_t>(y * width + x)];
            raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
        }
    }
    putChunk(out, "IDAT", storedZlib(raw));
    putChunk(out, "IEND", {});
    return out;
}

Bytes encodeCursor(const std::vector<Rgba8>& pixels, int hotX, int hotY) {
    constexpr int kSize = 32;
    constexpr std::uint32_t kColourBytes = kSize * kSize * 4;
    constexpr std::uint32_t kMaskBytes = kSize * kSize / 8;
    constexpr std::uint32_t kHeaderBytes = 40;
    if (pixels.size() != kSize * kSize) throw std::invalid_argument("a cursor is 32 x 32 pixels");

    Bytes out;
    putLe16(out, 0);
    putLe16(out, 2);  // cursor
    putLe16(out, 1);
    out.insert(out.end(), {kSize, kSize, 0, 0});
    putLe16(out, static_cast<std::uint32_t>(hotX));
    putLe16(out, static_cast<std::uint32_t>(hotY));
    // Size of all that follows the directory: 40 + 4096 + 128 = 4264 bytes.
    putLe32(out, kHeaderBytes + kColourBytes + kMaskBytes);
    // Offset of the image data: 6 bytes of file header plus 16 of this entry. It must change if
    // anything is added before it.
    putLe32(out, 22);

    putLe32(out, kHeaderBytes);
    putLe32(out, kSize);
    putLe32(out, kSize * 2);  // colour and mask stacked
    putLe16(out, 1);
    putLe16(out, 32);
    putLe32(out, 0);
    putLe32(out, kColourBytes + kMaskBytes);
    for (int i = 0; i < 4; ++i) putLe32(out, 0);

    // Rows are stored from the bottom up and channels as blue, green, red, alpha.
    for (int y = kSize - 1; y >= 0; --y)
        for (int x = 0; x < kSize; ++x) {
            const Rgba8& p = pixels[static_cast<std::size_t>(y * kSize + x)];
            out.insert(out.end(), {p.b, p.g, p.r, p.a});
        }
    // The mask has one bit per pixel, set where the pixel is fully transparent, with the leftmost
    // pixel in the highest bit. Pixel 10 of a row is bit 0x20 of byte 1. Four bytes per row
    // already meet the format's 32-bit row alignment, so no padding is written.
    for (int y = kSize - 1; y >= 0; --y)
        for (int byte = 0; byte < kSize / 8; ++byte) {
            std::uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (pixels[static_cast<std::size_t>(y * kSize + byte * 8 + bit)].a == 0)
                    bits = static_cast<std::uint8_t>(bits | (0x80 >> bit));
            out.push_back(bits);
        }
    return out;
}

}  // namespace pictures
