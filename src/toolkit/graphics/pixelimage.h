#pragma once
// A bitmap's pixels, readable one by one.

#include <cstdint>

#include "toolkit/core/errors.h"
#include "toolkit/graphics/bitmap.h"

// One pixel as four 16-bit channels.
struct TFPColor {
    std::uint16_t Red = 0;
    std::uint16_t Green = 0;
    std::uint16_t Blue = 0;
    std::uint16_t Alpha = 0;
};

struct _XImage;

// A bitmap's pixels read one by one. They are fetched from the server's copy of the bitmap when
// asked for, a small tile around the pixel at a time, never the whole picture: the image keeps the
// bitmap's pixmap (shared, as a copy of the bitmap does), so it reads what the bitmap held when the
// image was made, whatever is drawn on the bitmap or the screen later.
class TPixelImage {
public:
    // Tiles come through shared memory when the server offers it and it is allowed.
    // Throws EInvalidGraphicOperation "Failed to get raw image from device".
    explicit TPixelImage(const TBitmap& bitmap, bool allowSharedMemory = true);
    ~TPixelImage();
    TPixelImage(const TPixelImage&) = delete;
    TPixelImage& operator=(const TPixelImage&) = delete;

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    // Whether tiles come through shared memory; it turns false for good when the segment for them
    // cannot be made (at the first read).
    bool SharedMemory() const { return sharedMemory_; }

    // 16-bit channels, each holding the 8-bit value in both bytes; alpha is always 0xFFFF.
    // Throws ERangeError for a pixel outside the image, the horizontal index checked first, and
    // EInvalidGraphicOperation "Failed to get raw image from device" when the server cannot be read.
    TFPColor Colors(std::int32_t x, std::int32_t y) const;

    // Pixels fetched together: a pointer moving a few pixels at a time asks the server once in
    // many moves.
    static constexpr std::int32_t kTileSize = 64;

private:
    struct ChannelMask {
        std::uint32_t mask = 0;
        int shift = 0;
        int bits = 0;
    };
    struct SharedSegment;
    void fetchTile(std::int32_t x, std::int32_t y) const;
    std::uint32_t rawPixel(std::int32_t x, std::int32_t y) const;
    static std::uint8_t channel8(std::uint32_t pixel, const ChannelMask& m);

    TBitmap source_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t tileWidth_ = 0;
    std::int32_t tileHeight_ = 0;
    void* visual_ = nullptr;  // Xlib's Visual, which cannot be declared ahead
    mutable bool sharedMemory_ = false;
    mutable SharedSegment* shm_ = nullptr;
    // the tile last fetched, at (tileLeft_, tileTop_); none yet while tile_ is null or not filled
    mutable _XImage* tile_ = nullptr;
    mutable bool tileFilled_ = false;
    mutable std::int32_t tileLeft_ = 0;
    mutable std::int32_t tileTop_ = 0;
    bool indexed_ = false;
    ChannelMask red_, green_, blue_;
    std::uint8_t palette_[256][3] = {};
};
