#pragma once
// Bitmaps kept on the X server, their pixel-readable copies, and drawing on windows.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include <gdk/gdk.h>

#include "colour/colour.h"

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

// Left, top, right, bottom: the right column and the bottom row lie outside.
struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
};

inline TRect Rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return TRect{left, top, right, bottom};
}

class ERangeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The screen or another drawable could not be read.
class EInvalidGraphicOperation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Picture or cursor data that cannot be understood.
class EInvalidGraphic : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One pixel as four 16-bit channels.
struct TFPColor {
    std::uint16_t Red = 0;
    std::uint16_t Green = 0;
    std::uint16_t Blue = 0;
    std::uint16_t Alpha = 0;
};

class TCanvas;

// An image held by the X server (a pixmap); drawing it never moves pixels through this process.
class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    // A copy shares the server's pixmap until one of the two is drawn on through Canvas(), so
    // handing a capture to a picture costs nothing.
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    TBitmap(TBitmap&& other) noexcept;
    TBitmap& operator=(TBitmap&& other) noexcept;

    // The whole root window, every monitor and every window on it.
    // Throws EInvalidGraphicOperation "Failed to get raw image from device".
    void LoadFromScreen();
    // The same from any X drawable (window or pixmap) of the default display.
    void LoadFromDevice(unsigned long xDrawable);

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    int Depth() const { return depth_; }
    bool Empty() const { return pixmap_ == nullptr; }
    // For reading and drawing from; draw on the bitmap only through Canvas().
    GdkPixmap* Handle() const { return pixmap_.get(); }
    unsigned long XPixmap() const;
    // Drawing on this bitmap alone (a shared pixmap is copied first). Valid until the bitmap is
    // loaded, assigned or freed.
    TCanvas& Canvas();

private:
    void release();
    void copyFrom(const TBitmap& other);
    // A new pixmap of that size and depth with the drawable's pixels, copied on the server.
    void load(unsigned long xDrawable, std::int32_t width, std::int32_t height, int depth);
    std::shared_ptr<GdkPixmap> pixmap_;
    std::unique_ptr<TCanvas> canvas_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    int depth_ = 0;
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

// Brush of a canvas: the colour rectangles are filled with.
struct TBrush {
    TColor Color = clWhite;
};

// Drawing on a window (or pixmap); every operation runs on the X server. On a window it also covers
// the window's children.
class TCanvas {
public:
    explicit TCanvas(GdkDrawable* drawable);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    GdkDrawable* Drawable() const { return drawable_; }
    TBrush& Brush() { return brush_; }

    // The whole bitmap at its own size with its top-left corner at (x, y).
    void Draw(std::int32_t x, std::int32_t y, const TBitmap& bitmap);
    // Only the part `part` (in the bitmap's own pixels) of what Draw(x, y, bitmap) draws.
    void DrawPart(std::int32_t x, std::int32_t y, const TBitmap& bitmap, const TRect& part);
    // Inverts every second pixel of the rectangle's outline (exclusive or with white); drawn twice it
    // leaves nothing behind.
    void DrawFocusRect(const TRect& rect);
    // Solid, in the brush's colour.
    void FillRect(const TRect& rect);

private:
    GdkGC* gc();
    GdkGC* xorGc();
    GdkDrawable* drawable_ = nullptr;
    GdkGC* gc_ = nullptr;
    GdkGC* xorGc_ = nullptr;
    TBrush brush_;
};
