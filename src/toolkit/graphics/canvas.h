#pragma once
// Drawing on windows and pixmaps.

#include <cstdint>

#include <gdk/gdk.h>

#include "colour/colour.h"
#include "toolkit/core/geometry.h"

class TBitmap;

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

// A drawable of the screen's own depth gets its colormap, so GCs made for it can take RGB colours.
void EnsureColormap(GdkDrawable* drawable);
