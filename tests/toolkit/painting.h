/*
 * Puts rectangles of exact colour on the X server for tests that read pixels back. A colour given
 * as 0xRRGGBB is converted to the default visual's pixel layout, then drawn with the window's own
 * graphics context. Creation, drawing and destruction end with XSync, so the server has handled
 * them when the call returns and another connection can see the result.
 */
#pragma once
// Known pictures put on the screen through the test's own X connection, independent of the code under test.

#include "toolkit/graphics/xlib.h"

#include "support/xsession.h"

#include <cstdint>

namespace screentest {

// A pixel value of the server's default visual for 0xRRGGBB, channels cut to the visual's bits.
inline unsigned long pixelOf(Display* dpy, std::uint32_t rgb) {
    Visual* visual = DefaultVisual(dpy, DefaultScreen(dpy));
    auto channel = [](unsigned value8, unsigned long mask) {
        // Counts the zero bits below the mask, so the mask must have a set bit.
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long bits = mask >> shift;
        int width = 0;
        while ((bits >> width) & 1) ++width;
        // For the 5-bit mask 0xF800 the shift is 11 and the width 5: 0xFF is cut to 31 and lands
        // as 0xF800. A 10-bit channel widens 0xFF to 1020 instead.
        const unsigned long cut =
            width >= 8 ? static_cast<unsigned long>(value8) << (width - 8) : value8 >> (8 - width);
        return cut << shift;
    };
    return channel(rgb >> 16 & 0xFF, visual->red_mask) | channel(rgb >> 8 & 0xFF, visual->green_mask) |
           channel(rgb & 0xFF, visual->blue_mask);
}

// A mapped override-redirect window of the test connection.
class PaintedWindow {
public:
    PaintedWindow(testsupport::XSession& session, int x, int y, int width, int height) : dpy_(session.display()) {
        XSetWindowAttributes attrs{};
        // Keeps the window manager from moving or framing the window, so x and y hold as given.
        attrs.override_redirect = True;
        attrs.background_pixel = 0;
        window_ =
            XCreateWindow(dpy_, session.root(), x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                          CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attrs);
        gc_ = XCreateGC(dpy_, window_, 0, nullptr);
        XMapRaised(dpy_, window_);
        XSync(dpy_, False);
    }
    ~PaintedWindow() {
        // The display belongs to the session, which must outlive this window.
        XFreeGC(dpy_, gc_);
        XDestroyWindow(dpy_, window_);
        XSync(dpy_, False);
    }
    PaintedWindow(const PaintedWindow&) = delete;
    PaintedWindow& operator=(const PaintedWindow&) = delete;

    Window id() const { return window_; }
    void fillRgb(int x, int y, int width, int height, std::uint32_t rgb) {
        fillPixel(x, y, width, height, pixelOf(dpy_, rgb));
    }
    void fillPixel(int x, int y, int width, int height, unsigned long pixel) {
        XSetForeground(dpy_, gc_, pixel);
        XFillRectangle(dpy_, window_, gc_, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(dpy_, False);
    }

private:
    Display* dpy_;
    Window window_ = 0;
    GC gc_ = nullptr;
};

}  // namespace screentest
