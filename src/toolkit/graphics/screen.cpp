/*
 * Keeps the application's single TScreen and answers questions about its monitors, the pointer and
 * the cursors through GDK. InitScreen creates the object and publishes it in the global Screen;
 * DestroyScreen withdraws the pointer and then frees the object. The constructor works out the
 * layout resolution once, while sizes and the pointer's position are asked for again at each call.
 */
#include "toolkit/graphics/xlib.h"

#include "toolkit/graphics/screen.h"

#include <algorithm>
#include <memory>

#include <gtk/gtk.h>

#include "toolkit/core/errors.h"
#include "toolkit/core/resolution.h"

TScreen* Screen = nullptr;

namespace {
std::unique_ptr<TScreen> theScreen;
}

void InitScreen() {
    // A second call keeps the existing object, and with it the cursors already stored.
    if (!theScreen) theScreen = std::make_unique<TScreen>();
    Screen = theScreen.get();
}

void DestroyScreen() {
    // The global goes first, so nothing can reach the object through it while the destructor runs.
    Screen = nullptr;
    theScreen.reset();
}

namespace {

// GTK's font resolution: the desktop's (XSETTINGS, then the Xft.dpi resource), else the screen's height
// over its height in millimetres; 0 when GTK has none.
std::int32_t textResolution(GdkScreen* screen) {
    gint dpi = -1;  // in 1024ths
    g_object_get(gtk_settings_get_for_screen(screen), "gtk-xft-dpi", &dpi, nullptr);
    // Adding 512 rounds to the nearest whole number: 98304 gives 96 and 98816 gives 97. The sum is
    // made in 64 bits so that a huge setting cannot overflow.
    return dpi > 0 ? static_cast<std::int32_t>((std::int64_t{dpi} + 512) / 1024) : 0;
}

TRect monitorRect(GdkScreen* screen, gint monitor) {
    GdkRectangle area{};
    gdk_screen_get_monitor_geometry(screen, monitor, &area);
    // Right and Bottom lie one past the last pixel: x 1920 with width 1280 gives Right 3200.
    return TRect{area.x, area.y, area.x + area.width, area.y + area.height};
}

}  // namespace

TScreen::TScreen() : screen_(gdk_screen_get_default()) {
    if (!screen_) throw EInvalidGraphicOperation("No screen to work on: the display is not open");
    const TResolution measured{ScreenResolution(gdk_screen_get_width(screen_), gdk_screen_get_width_mm(screen_)),
                               ScreenResolution(gdk_screen_get_height(screen_), gdk_screen_get_height_mm(screen_))};
    const TResolution layout = LayoutResolution(measured, textResolution(screen_));
    pixelsPerInchX_ = layout.X;
    pixelsPerInchY_ = layout.Y;
}

bool TScreen::ShowsAnyOf(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) const {
    // 64-bit sums, because left + width may pass the 32-bit range.
    const std::int64_t right = std::int64_t{left} + width, bottom = std::int64_t{top} + height;
    for (gint i = 0; i < gdk_screen_get_n_monitors(screen_); ++i) {
        const TRect monitor = monitorRect(screen_, i);
        // The comparisons are strict, so an area that only touches a monitor does not count: left
        // 1920 against a monitor spanning 0 to 1920 compares 1920 < 1920. An area of zero width or
        // height fails in the same way.
        if (std::max<std::int64_t>(left, monitor.Left) < std::min<std::int64_t>(right, monitor.Right) &&
            std::max<std::int64_t>(top, monitor.Top) < std::min<std::int64_t>(bottom, monitor.Bottom))
            return true;
    }
    return false;
}

TScreen::~TScreen() {
    for (auto& [index, cursor] : cursors_)
        if (cursor) gdk_cursor_unref(cursor);
}

std::int32_t TScreen::Width() const {
    const TRect monitor = monitorRect(screen_, 0);
    return monitor.Right - monitor.Left;
}

std::int32_t TScreen::Height() const {
    const TRect monitor = monitorRect(screen_, 0);
    return monitor.Bottom - monitor.Top;
}

TPoint TScreen::CursorPos() const {
    Display* dpy = GDK_SCREEN_XDISPLAY(screen_);
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    if (!XQueryPointer(dpy, GDK_WINDOW_XID(gdk_screen_get_root_window(screen_)), &root, &child, &rootX, &rootY, &winX,
                       &winY, &mask))
        return TPoint{};
    return TPoint{rootX, rootY};
}

TCursorHandle TScreen::Cursors(std::int32_t index) const {
    auto found = cursors_.find(index);
    return found == cursors_.end() ? nullptr : found->second;
}

void TScreen::SetCursor(std::int32_t index, TCursorHandle cursor) {
    // A new index gets a null entry here, so there is nothing to release for it below.
    TCursorHandle& slot = cursors_[index];
    // Storing the same cursor again must not reach the unref, which would give up the reference
    // the table still relies on.
    if (slot == cursor) return;
    if (slot) gdk_cursor_unref(slot);
    slot = cursor;
}
