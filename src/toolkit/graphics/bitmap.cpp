/*
 * Keeps a picture as a reference-counted GDK pixmap, with its size and depth beside it.
 * LoadFromScreen and LoadFromDevice find a drawable's size and depth, and both end in load, which
 * copies it into a new pixmap. Copies share one pixmap until Canvas() is called on one of them,
 * which first splits that one off; a source that already has a canvas is duplicated at once
 * instead. An empty bitmap has a null pixmap and zero sizes.
 */
#include "toolkit/graphics/bitmap.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include "toolkit/graphics/canvas.h"
#include "toolkit/graphics/xdisplay.h"

namespace {

GdkPixmap* newPixmap(std::int32_t width, std::int32_t height, int depth) {
    GdkPixmap* pixmap = gdk_pixmap_new(nullptr, width, height, depth);
    // A pixmap made from a depth alone starts without a colormap. A null pixmap goes back
    // unchanged, so callers must test the result.
    if (pixmap) EnsureColormap(GDK_DRAWABLE(pixmap));
    return pixmap;
}

// Server-side copy of a whole drawable, windows above it included (IncludeInferiors).
void copyArea(Display* dpy, Drawable from, Drawable to, std::int32_t width, std::int32_t height) {
    XGCValues values{};
    values.subwindow_mode = IncludeInferiors;
    // Left at its default of True, this would make the server send an exposure event back for the
    // copy.
    values.graphics_exposures = False;
    GC gc = XCreateGC(dpy, to, GCSubwindowMode | GCGraphicsExposures, &values);
    XCopyArea(dpy, from, to, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0);
    XFreeGC(dpy, gc);
}

// Takes over the reference that gdk_pixmap_new returned; the last bitmap sharing the pixmap drops
// it.
std::shared_ptr<GdkPixmap> ownPixmap(GdkPixmap* pixmap) {
    return std::shared_ptr<GdkPixmap>(pixmap, [](GdkPixmap* p) { g_object_unref(p); });
}

// A pixmap of its own with the same pixels, copied on the server.
std::shared_ptr<GdkPixmap> duplicate(GdkPixmap* from, std::int32_t width, std::int32_t height, int depth) {
    Display* dpy = CaptureDisplay();
    GdkPixmap* pixmap = newPixmap(width, height, depth);
    if (!pixmap) throw EInvalidGraphicOperation("Out of memory for a bitmap");
    copyArea(dpy, GDK_PIXMAP_XID(from), GDK_PIXMAP_XID(pixmap), width, height);
    return ownPixmap(pixmap);
}

}  // namespace

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
    release();
}

TBitmap::TBitmap(const TBitmap& other) {
    copyFrom(other);
}

TBitmap& TBitmap::operator=(const TBitmap& other) {
    if (this != &other) {
        release();
        copyFrom(other);
    }
    return *this;
}

// Expects this bitmap to be empty already: for an empty source it returns without touching any
// member.
void TBitmap::copyFrom(const TBitmap& other) {
    if (other.Empty()) return;
    // what is drawn later through a canvas handed out before must not reach the copy
    pixmap_ = other.canvas_ ? duplicate(other.pixmap_.get(), other.width_, other.height_, other.depth_) : other.pixmap_;
    width_ = other.width_;
    height_ = other.height_;
    depth_ = other.depth_;
}

// The canvas moves together with the pixmap it draws on, and the sizes are zeroed so that the
// source is a proper empty bitmap afterwards.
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

unsigned long TBitmap::XPixmap() const {
    return pixmap_ ? GDK_PIXMAP_XID(pixmap_.get()) : 0;
}

TCanvas& TBitmap::Canvas() {
    if (!pixmap_) throw EInvalidGraphicOperation("Cannot draw on an empty bitmap");
    if (!canvas_) {
        // The split has to come before the canvas is made, because a canvas keeps the drawable it
        // was built with. From then on copyFrom duplicates, so the pixmap is not shared again.
        if (pixmap_.use_count() > 1) pixmap_ = duplicate(pixmap_.get(), width_, height_, depth_);
        canvas_ = std::make_unique<TCanvas>(GDK_DRAWABLE(pixmap_.get()));
    }
    return *canvas_;
}

void TBitmap::LoadFromScreen() {
    GdkScreen* screen = gdk_screen_get_default();
    if (!screen) throw EInvalidGraphicOperation(kCaptureFailed);
    // the root's size and depth as GDK keeps them (it follows the screen's size changes): no round trip
    GdkWindow* root = gdk_screen_get_root_window(screen);
    load(GDK_WINDOW_XID(root), gdk_screen_get_width(screen), gdk_screen_get_height(screen),
         gdk_drawable_get_depth(GDK_DRAWABLE(root)));
}

void TBitmap::LoadFromDevice(unsigned long xDrawable) {
    Display* dpy = CaptureDisplay();
    release();
    gdk_error_trap_push();
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    const Status known = XGetGeometry(dpy, xDrawable, &root, &x, &y, &width, &height, &border, &depth);
    // XGetGeometry waits for its reply, so an error for a bad drawable has arrived by now and
    // becomes an exception. The bitmap was released before, so it stays empty on failure.
    if (gdk_error_trap_pop() != 0 || !known) throw EInvalidGraphicOperation(kCaptureFailed);
    load(xDrawable, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), static_cast<int>(depth));
}

void TBitmap::load(unsigned long xDrawable, std::int32_t width, std::int32_t height, int depth) {
    Display* dpy = CaptureDisplay();
    release();
    if (width <= 0 || height <= 0) throw EInvalidGraphicOperation(kCaptureFailed);
    gdk_error_trap_push();
    GdkPixmap* pixmap = newPixmap(width, height, depth);
    if (pixmap) copyArea(dpy, xDrawable, GDK_PIXMAP_XID(pixmap), width, height);
    // Creating the pixmap and copying into it get no reply. The sync brings their errors in while
    // the trap is still set; the members are filled only after that check.
    XSync(dpy, False);
    if (gdk_error_trap_pop() != 0 || !pixmap) {
        if (pixmap) g_object_unref(pixmap);
        throw EInvalidGraphicOperation(kCaptureFailed);
    }
    pixmap_ = ownPixmap(pixmap);
    width_ = width;
    height_ = height;
    depth_ = depth;
}
