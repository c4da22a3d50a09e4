/*
 * Counts the pixels of one colour and writes an image as PPM or PNG. For a PNG the pixels are
 * first laid out as rows of bytes, then wrapped in a zlib stream, and that stream goes out as one
 * chunk between a header and an end chunk. The helpers in the unnamed namespace supply the byte
 * order, checksum and framing that the chunks need.
 */
#include "support/image.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace testsupport {

std::size_t Image::count(std::uint32_t rgb) const {
    return static_cast<std::size_t>(std::count(pixels.begin(), pixels.end(), rgb));
}

bool Image::savePpm(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (std::uint32_t p : pixels) {
        // A pixel is 0xRRGGBB and each cast keeps the low byte: 0x12AB34 is written as 12, AB, 34.
        const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
        out.write(rgb, 3);
    }
    // A failed open leaves the stream in error, so this one check reports it too.
    return static_cast<bool>(out);
}

namespace {

// CRC-32 as PNG wants it, one table lookup per byte. The complement on entry undoes the one on
// return, so the result for one piece can be passed in as `crc` to go on with the next.
std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                // The bits are taken lowest first, which is why the shift goes right and the
                // polynomial is in its reflected form.
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) {
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

// Most significant byte first, the order PNG uses for its numbers and zlib for its checksum: 60
// becomes 00 00 00 3C.
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    v.push_back(static_cast<std::uint8_t>(x >> 24));
    v.push_back(static_cast<std::uint8_t>(x >> 16));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
    v.push_back(static_cast<std::uint8_t>(x));
}

// Writes length, type, body and CRC. `type` must have at least four characters, of which four are
// used. An empty body still makes a chunk of 12 bytes.
void chunk(std::ofstream& out, const char* type, const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> buf;
    put32(buf, static_cast<std::uint32_t>(body.size()));
    buf.insert(buf.end(), type, type + 4);
    buf.insert(buf.end(), body.begin(), body.end());
    // The CRC covers type and body but not the length, hence the offset of 4.
    put32(buf, crc32(buf.data() + 4, buf.size() - 4));
    out.write(reinterpret_cast<const char*>(buf.data()), static_cast<std::streamsize>(buf.size()));
}

}  // namespace

// Stored (uncompressed) deflate blocks keep this free of zlib; the files are only for looking at.
bool Image::savePng(const std::string& path) const {
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        // Each row starts with its filter type, and 0 means the bytes are stored unfiltered.
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = at(x, y);
            raw.push_back(static_cast<std::uint8_t>(p >> 16));
            raw.push_back(static_cast<std::uint8_t>(p >> 8));
            raw.push_back(static_cast<std::uint8_t>(p));
        }
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t pos = 0;
    // The body runs once even when there are no bytes, because the stream needs a final block.
    do {
        // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465.
        std::size_t len = std::min<std::size_t>(65535, raw.size() - pos);
        z.push_back(pos + len == raw.size() ? 1 : 0);
        // Length and its complement go low byte first, unlike the numbers written by put32.
        z.push_back(static_cast<std::uint8_t>(len));
        z.push_back(static_cast<std::uint8_t>(len >> 8));
        z.push_back(static_cast<std::uint8_t>(~len));
        z.push_back(static_cast<std::uint8_t>(~len >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                 raw.begin() + static_cast<std::ptrdiff_t>(pos + len));
        pos += len;
    } while (pos < raw.size());
    // Adler-32 over the uncompressed bytes, which ends the zlib stream. `a` starts at 1, and both
    // sums are kept below 65521.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);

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
