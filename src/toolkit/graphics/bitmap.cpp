#include "toolkit/graphics/bitmap.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include "toolkit/core/colornames.h"

namespace {

const char* const captureFailed = "Failed to get raw image from device";

Display* display() {
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    if (!gdkDisplay) throw EInvalidGraphicOperation(captureFailed);
    return GDK_DISPLAY_XDISPLAY(gdkDisplay);
}

// A drawable of the screen's own depth gets its colormap, so GCs made for it can take RGB colours.
void ensureColormap(GdkDrawable* drawable) {
    if (gdk_drawable_get_colormap(drawable)) return;
    GdkColormap* colormap = gdk_screen_get_system_colormap(gdk_drawable_get_screen(drawable));
    if (gdk_visual_get_depth(gdk_colormap_get_visual(colormap)) == gdk_drawable_get_depth(drawable))
        gdk_drawable_set_colormap(drawable, colormap);
}

GdkPixmap* newPixmap(std::int32_t width, std::int32_t height, int depth) {
    GdkPixmap* pixmap = gdk_pixmap_new(nullptr, width, height, depth);
    if (pixmap) ensureColormap(GDK_DRAWABLE(pixmap));
    return pixmap;
}

// Server-side copy of a whole drawable, windows above it included (IncludeInferiors).
void copyArea(Display* dpy, Drawable from, Drawable to, std::int32_t width, std::int32_t height) {
    XGCValues values{};
    values.subwindow_mode = IncludeInferiors;
    values.graphics_exposures = False;
    GC gc = XCreateGC(dpy, to, GCSubwindowMode | GCGraphicsExposures, &values);
    XCopyArea(dpy, from, to, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0);
    XFreeGC(dpy, gc);
}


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

std::shared_ptr<GdkPixmap> ownPixmap(GdkPixmap* pixmap) {
    return std::shared_ptr<GdkPixmap>(pixmap, [](GdkPixmap* p) { g_object_unref(p); });
}

// A pixmap of its own with the same pixels, copied on the server.
std::shared_ptr<GdkPixmap> duplicate(GdkPixmap* from, std::int32_t width, std::int32_t height, int depth) {
    Display* dpy = display();
    GdkPixmap* pixmap = newPixmap(width, height, depth);
    if (!pixmap) throw EInvalidGraphicOperation("Out of memory for a bitmap");
    copyArea(dpy, GDK_PIXMAP_XID(from), GDK_PIXMAP_XID(pixmap), width, height);
    return ownPixmap(pixmap);
}

}  // namespace

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() { release(); }

TBitmap::TBitmap(const TBitmap& other) { copyFrom(other); }

TBitmap& TBitmap::operator=(const TBitmap& other) {
    if (this != &other) {
        release();
        copyFrom(other);
    }
    return *this;
}

void TBitmap::copyFrom(const TBitmap& other) {
    if (other.Empty()) return;
    // what is drawn later through a canvas handed out before must not reach the copy
    pixmap_ = other.canvas_ ? duplicate(other.pixmap_.get(), other.width_, other.height_, other.depth_)
                            : other.pixmap_;
    width_ = other.width_;
    height_ = other.height_;
    depth_ = other.depth_;
}

TBitmap::TBitmap(TBitmap&& other) noexcept
    : pixmap_(std::move(other.pixmap_)),
      canvas_(std::move(other.canvas_)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      depth_(std::exchange(other.depth_, 0)) {}

TBitmap& TBitmap::operator=(TBitmap&& other) noexcept {
    if (this != &other) {
        release();
        pixmap_ = std::move(other.pixmap_);
        canvas_ = std::move(other.canvas_);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        depth_ = std::exchange(other.depth_, 0);
    }
    return *this;
}

void TBitmap::release() {
    canvas_.reset();
    pixmap_.reset();
    width_ = height_ = depth_ = 0;
}

unsigned long TBitmap::XPixmap() const { return pixmap_ ? GDK_PIXMAP_XID(pixmap_.get()) : 0; }

TCanvas& TBitmap::Canvas() {
    if (!pixmap_) throw EInvalidGraphicOperation("Cannot draw on an empty bitmap");
    if (!canvas_) {
        if (pixmap_.use_count() > 1) pixmap_ = duplicate(pixmap_.get(), width_, height_, depth_);
        canvas_ = std::make_unique<TCanvas>(GDK_DRAWABLE(pixmap_.get()));
    }
    return *canvas_;
}

void TBitmap::LoadFromScreen() {
    GdkScreen* screen = gdk_screen_get_default();
    if (!screen) throw EInvalidGraphicOperation(captureFailed);
    // the root's size and depth as GDK keeps them (it follows the screen's size changes): no round trip
    GdkWindow* root = gdk_screen_get_root_window(screen);
    load(GDK_WINDOW_XID(root), gdk_screen_get_width(screen), gdk_screen_get_height(screen),
         gdk_drawable_get_depth(GDK_DRAWABLE(root)));
}

void TBitmap::LoadFromDevice(unsigned long xDrawable) {
    Display* dpy = display();
    release();
    gdk_error_trap_push();
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    const Status known = XGetGeometry(dpy, xDrawable, &root, &x, &y, &width, &height, &border, &depth);
    if (gdk_error_trap_pop() != 0 || !known) throw EInvalidGraphicOperation(captureFailed);
    load(xDrawable, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), static_cast<int>(depth));
}

void TBitmap::load(unsigned long xDrawable, std::int32_t width, std::int32_t height, int depth) {
    Display* dpy = display();
    release();
    if (width <= 0 || height <= 0) throw EInvalidGraphicOperation(captureFailed);
    gdk_error_trap_push();
    GdkPixmap* pixmap = newPixmap(width, height, depth);
    if (pixmap) copyArea(dpy, xDrawable, GDK_PIXMAP_XID(pixmap), width, height);
    XSync(dpy, False);
    if (gdk_error_trap_pop() != 0 || !pixmap) {
        if (pixmap) g_object_unref(pixmap);
        throw EInvalidGraphicOperation(captureFailed);
    }
    pixmap_ = ownPixmap(pixmap);
    width_ = width;
    height_ = height;
    depth_ = depth;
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
        ensureColormap(drawable_);
        gc_ = gdk_gc_new(drawable_);
        gdk_gc_set_subwindow(gc_, GDK_INCLUDE_INFERIORS);
    }
    return gc_;
}

GdkGC* TCanvas::xorGc() {
    if (!xorGc_) {
        ensureColormap(drawable_);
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
    gdk_draw_drawable(drawable_, gc(), GDK_DRAWABLE(bitmap.Handle()), 0, 0, x, y, bitmap.Width(),
                      bitmap.Height());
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
