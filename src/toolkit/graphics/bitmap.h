#pragma once
// Bitmaps kept on the X server.

#include <cstdint>
#include <memory>

#include <gdk/gdk.h>

#include "toolkit/core/errors.h"
#include "toolkit/graphics/canvas.h"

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
