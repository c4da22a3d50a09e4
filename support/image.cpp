/*
 * Counts colours in an image and saves it as PPM or PNG. The PNG path builds the rows in memory,
 * packs them with zlib and writes them as chunks with length and checksum; the PPM path writes the
 * pixels straight out. Both drop the top byte of a pixel.
 */
#include "support/image.h"

#include <algorithm>
#include <fstream>

#include <zlib.h>

namespace testsupport {

std::size_t Image::count(std::uint32_t rgb) const {
    return static_cast<std::size_t>(std::count(pixels.begin(), pixels.end(), rgb));
}

bool Image::savePpm(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (std::uint32_t p : pixels) {
        const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
        out.write(rgb, 3);
    }
    return static_cast<bool>(out);
}

namespace {

// PNG numbers are big-endian: 13 becomes 00 00 00 0D.
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    v.push_back(static_cast<std::uint8_t>(x >> 24));
    v.push_back(static_cast<std::uint8_t>(x >> 16));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
    v.push_back(static_cast<std::uint8_t>(x));
}

void chunk(std::ofstream& out, const char* type, const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> buf;
    put32(buf, static_cast<std::uint32_t>(body.size()));
    buf.insert(buf.end(), type, type + 4);
    buf.insert(buf.end(), body.begin(), body.end());
    // The checksum covers type and body but not the length, hence the offset of 4. A 13-byte body
    // gives a chunk of 25 bytes.
    put32(buf, static_cast<std::uint32_t>(crc32(0, buf.data() + 4, static_cast<uInt>(buf.size() - 4))));
    out.write(reinterpret_cast<const char*>(buf.data()), static_cast<std::streamsize>(buf.size()));
}

}  // namespace

bool Image::savePng(const std::string& path) const {
    std::vector<std::uint8_t> raw;
    // Each row takes one filter byte and three colour bytes per pixel: an image of 2 by 1 pixels
    // needs 7 bytes.
    raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        // Filter type 0: the row is stored as it is.
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = at(x, y);
            raw.push_back(static_cast<std::uint8_t>(p >> 16));
            raw.push_back(static_cast<std::uint8_t>(p >> 8));
            raw.push_back(static_cast<std::uint8_t>(p));
        }
    }
    uLongf packed = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> z(packed);
    if (compress2(z.data(), &packed, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK) {
        return false;
    }
    // compress2 has replaced the upper bound in packed by the real size.
    z.resize(packed);

    std::ofstream out(path, std::ios::binary);
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.write(reinterpret_cast<const char*>(signature), 8);
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter, no interlace
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return static_cast<bool>(out);
}

}  // namespace testsupport
