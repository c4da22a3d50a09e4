#pragma once

#include "canvas.h"

#include <cstdint>
#include <vector>

namespace pictures {

using Bytes = std::vector<std::uint8_t>;

// RGBA, 8 bits per channel, straight alpha. The image data goes into stored deflate blocks so the
// file is the same bytes on every machine, whatever zlib it has (only its checksums are zlib's).
Bytes encodePng(int width, int height, const std::vector<Rgba8>& pixels);

// A one-image 32 x 32 cursor file: icon directory, bitmap header, BGRA rows bottom first, AND mask.
Bytes encodeCursor(const std::vector<Rgba8>& pixels, int hotX, int hotY);

}  // namespace pictures
