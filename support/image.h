#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// Pixels read back from the screen, row by row from the top, each 0xRRGGBB.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // Number of pixels of exactly this colour.
    std::size_t count(std::uint32_t rgb) const;
    // For looking at a failure: 8-bit RGB PNG (uncompressed) or binary PPM. Return false on I/O error.
    bool savePng(const std::string& path) const;
    bool savePpm(const std::string& path) const;
};

}  // namespace testsupport
