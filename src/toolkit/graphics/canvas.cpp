#include "toolkit/graphics/canvas.h"

#include <algorithm>
#include <vector>

#include "toolkit/graphics/bitmap.h"
#include "toolkit/graphics/gdkcolor.h"

namespace {

// Each side runs from its own corner clockwise and lights its 1st, 3rd, 5th... pixel, the far corner
// belonging to the next side; so a 50 x 50 frame gets top and right at even offsets, bottom and left
// at odd ones.
std::vector<GdkPoint> focusRectPoints(const TRect& r) {
    std::vector<GdkPoint> points;
    const std::int64_t w = std::int64_t{r.Right} - r.Left;
    const std::int64_t h = std::int64_t{r.Bottom} - r.Top;
    if (w <= 0 || h <= 0) return points;
    points.reserve(static_cast<std::size_t>(w + h + 2));
    auto add = [&](std::int64_t x, std::int64_t y) {
        points.push_back(GdkPoint{static_cast<gint>(x), static_cast<gint>(y)});
    };
    for (std::int64_t i = 0; i <= w - 2; i += 2) add(r.Left + i, r.Top);
    for (std::int64_t i = 0; i <= h - 2; i += 2) add(r.Right - 1, r.Top + i);
    for (std::int64_t i = 0; i <= w - 2; i += 2) add(r.Right - 1 - i, r.Bottom - 1);
    for (std::int64_t i = 0; i <= h - 2; i += 2) add(r.Left, r.Bottom - 1 - i);
    // one pixel wide or high, two sides meet: a pixel inverted twice would not show
    auto less = [](const GdkPoint& a, const GdkPoint& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };
    auto same = [](const GdkPoint& a, const GdkPoint& b) { return a.x == b.x && a.y == b.y; };
    std::sort(points.begin(), points.end(), less);
    points.erase(std::unique(points.begin(), points.end(), same), points.end());
    return points;
}

}  // namespace

void EnsureColormap(GdkDrawable* drawable) {
    if (gdk_drawable_get_colormap(drawable)) return;
    GdkColormap* colormap = gdk_screen_get_system_colormap(gdk_drawable_get_screen(drawable));
    if (gdk_visual_get_depth(gdk_colormap_get_visual(colormap)) == gdk_drawable_get_depth(drawable))
        gdk_drawable_set_colormap(drawable, colormap);
}

TCanvas::TCanvas(GdkDrawable* drawable) : drawable_(drawable) {
    if (!drawable_) throw EInvalidGraphicOperation("Canvas without a drawable");
    g_object_ref(drawable_);
}

TCanvas::~TCanvas() {
    if (gc_) g_object_unref(gc_);
    if (xorGc_) g_object_unref(xorGc_);
    g_object_unref(drawable_);
}

// A window's canvas draws over its child windows too, as over controls that have no window of
// their own: what a form draws on itself shows above its picture controls.
GdkGC* TCanvas::gc() {
    if (!gc_) {
        EnsureColormap(drawable_);
        gc_ = gdk_gc_new(drawable_);
        gdk_gc_set_subwindow(gc_, GDK_INCLUDE_INFERIORS);
    }
    return gc_;
}

GdkGC* TCanvas::xorGc() {
    if (!xorGc_) {
        EnsureColormap(drawable_);
        xorGc_ = gdk_gc_new(drawable_);
        gdk_gc_set_subwindow(xorGc_, GDK_INCLUDE_INFERIORS);
        gdk_gc_set_function(xorGc_, GDK_XOR);
        const GdkColor white = ToGdkColor(clWhite);
        gdk_gc_set_rgb_fg_color(xorGc_, &white);
    }
    return xorGc_;
}

void TCanvas::Draw(std::int32_t x, std::int32_t y, const TBitmap& bitmap) {
    if (bitmap.Empty()) return;
    gdk_draw_drawable(drawable_, gc(), GDK_DRAWABLE(bitmap.Handle()), 0, 0, x, y, bitmap.Width(), bitmap.Height());
}

void TCanvas::DrawPart(std::int32_t x, std::int32_t y, const TBitmap& bitmap, const TRect& part) {
    if (bitmap.Empty()) return;
    const std::int64_t left = std::max<std::int64_t>(part.Left, 0);
    const std::int64_t top = std::max<std::int64_t>(part.Top, 0);
    const std::int64_t right = std::min<std::int64_t>(part.Right, bitmap.Width());
    const std::int64_t bottom = std::min<std::int64_t>(part.Bottom, bitmap.Height());
    if (left >= right || top >= bottom) return;
    const std::int64_t toX = x + left, toY = y + top;
    if (toX > G_MAXINT || toY > G_MAXINT) return;
    gdk_draw_drawable(drawable_, gc(), GDK_DRAWABLE(bitmap.Handle()), static_cast<gint>(left), static_cast<gint>(top),
                      static_cast<gint>(toX), static_cast<gint>(toY), static_cast<gint>(right - left),
                      static_cast<gint>(bottom - top));
}

void TCanvas::DrawFocusRect(const TRect& rect) {
    std::vector<GdkPoint> points = focusRectPoints(rect);
    if (!points.empty()) gdk_draw_points(drawable_, xorGc(), points.data(), static_cast<gint>(points.size()));
}

void TCanvas::FillRect(const TRect& rect) {
    const std::int64_t w = std::int64_t{rect.Right} - rect.Left;
    const std::int64_t h = std::int64_t{rect.Bottom} - rect.Top;
    if (w <= 0 || h <= 0) return;
    const GdkColor colour = ToGdkColor(brush_.Color);
    gdk_gc_set_rgb_fg_color(gc(), &colour);
    gdk_draw_rectangle(drawable_, gc(), TRUE, rect.Left, rect.Top, static_cast<gint>(w), static_cast<gint>(h));
}
