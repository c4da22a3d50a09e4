#pragma once
// The screen: its size and resolution, the pointer, and the application's table of cursors.

#include <cstdint>
#include <map>

#include <gdk/gdk.h>

#include "toolkit/core/geometry.h"
#include "toolkit/graphics/cursor.h"

class TScreen {
public:
    // Reads the resolutions, once for the whole run. Needs GTK set up on an open display.
    TScreen();
    // Frees the cursors left in the table.
    ~TScreen();
    TScreen(const TScreen&) = delete;
    TScreen& operator=(const TScreen&) = delete;

    // Monitor 0 of the default screen.
    std::int32_t Width() const;
    std::int32_t Height() const;
    // The resolution the windows are scaled to (LayoutResolution).
    std::int32_t PixelsPerInchX() const { return pixelsPerInchX_; }
    std::int32_t PixelsPerInchY() const { return pixelsPerInchY_; }
    // Whether any monitor shows a part of the area (root coordinates), whatever its numbers.
    bool ShowsAnyOf(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) const;
    // In screen coordinates; (0, 0) when the pointer is on another screen or cannot be read.
    TPoint CursorPos() const;

    // nullptr where nothing is stored: the window's parent cursor shows.
    TCursorHandle Cursors(std::int32_t index) const;
    // The table takes the cursor over and destroys the one stored under the index before.
    void SetCursor(std::int32_t index, TCursorHandle cursor);

private:
    GdkScreen* screen_ = nullptr;
    std::int32_t pixelsPerInchX_ = 96;
    std::int32_t pixelsPerInchY_ = 96;
    std::map<std::int32_t, TCursorHandle> cursors_;
};

// The application's screen, made by InitScreen (the application's set-up calls it) and gone after
// DestroyScreen; nullptr outside that.
extern TScreen* Screen;
void InitScreen();
void DestroyScreen();
