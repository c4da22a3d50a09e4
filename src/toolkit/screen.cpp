/*
 * Holds the one TScreen behind the global Screen pointer and answers for size, resolution, mouse
 * position and cursors through GDK and Xlib. InitScreen needs an open display, since the
 * constructor throws without a default screen. Resolution is computed once at construction, while
 * size and mouse position are queried at each call.
 */
#include "toolkit/screen_x11.h"

#include "toolkit/screen.h"

#include <memory>

TScreen* Screen = nullptr;

namespace {
std::unique_ptr<TScreen> theScreen;
}

void InitScreen() {
    if (!theScreen) theScreen = std::make_unique<TScreen>();
    Screen = theScreen.get();
}

void DestroyScreen() {
    Screen = nullptr;
    theScreen.reset();
}

// Rounds to the nearest integer, ties to even: over 254 mm, 965 pixels give 96.5 and so 96, while
// 975 give 97.5 and so 98.
std::int32_t ScreenResolution(std::int32_t pixels, std::int32_t millimetres) {
    if (millimetres <= 0) millimetres = 300;
    // pixels * 25.4 / mm exactly, as pixels * 254 / (mm * 10)
    const std::int64_t numerator = std::int64_t{pixels} * 254;
    const std::int64_t denominator = std::int64_t{millimetres} * 10;
    std::int64_t quotient = numerator / denominator;
    std::int64_t remainder = numerator % denominator;
    // Division truncates toward zero, so a negative result is moved down to the floor; the
    // rounding below then only ever has to add one.
    if (remainder < 0) {
        quotient -= 1;
        remainder += denominator;
    }
    if (2 * remainder > denominator || (2 * remainder == denominator && quotient % 2 != 0)) quotient += 1;
    return static_cast<std::int32_t>(quotient);
}

TScreen::TScreen() : screen_(gdk_screen_get_default()) {
    if (!screen_) throw EInvalidGraphicOperation("No screen to work on: the display is not open");
    pixelsPerInchX_ = ScreenResolution(gdk_screen_get_width(screen_), gdk_screen_get_width_mm(screen_));
    pixelsPerInchY_ = ScreenResolution(gdk_screen_get_height(screen_), gdk_screen_get_height_mm(screen_));
}

TScreen::~TScreen() {
    for (auto& [index, cursor] : cursors_)
        if (cursor) gdk_cursor_unref(cursor);
}

std::int32_t TScreen::Width() const {
    GdkRectangle monitor{};
    gdk_screen_get_monitor_geometry(screen_, 0, &monitor);
    return monitor.width;
}

std::int32_t TScreen::Height() const {
    GdkRectangle monitor{};
    gdk_screen_get_monitor_geometry(screen_, 0, &monitor);
    return monitor.height;
}

TPoint TScreen::CursorPos() const {
    Display* dpy = GDK_SCREEN_XDISPLAY(screen_);
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    if (!XQueryPointer(dpy, GDK_WINDOW_XID(gdk_screen_get_root_window(screen_)), &root, &child, &rootX, &rootY,
                       &winX, &winY, &mask))
        return TPoint{};
    return TPoint{rootX, rootY};
}

TCursorHandle TScreen::Cursors(std::int32_t index) const {
    auto found = cursors_.find(index);
    return found == cursors_.end() ? nullptr : found->second;
}

void TScreen::SetCursor(std::int32_t index, TCursorHandle cursor) {
    TCursorHandle& slot = cursors_[index];
    // Setting the same handle again must not reach the unref, which would release the cursor still
    // stored here. No reference is added, so the slot takes over the caller's.
    if (slot == cursor) return;
    if (slot) gdk_cursor_unref(slot);
    slot = cursor;
}
