#pragma once
// The screen: its size and resolution, the pointer, and the application's table of cursors.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include <gdk/gdk.h>

#include "toolkit/graphics/bitmap.h"

using TCursorHandle = GdkCursor*;

// Dots per inch from a length in pixels and in millimetres: pixels / (mm / 25.4) to the nearest
// integer, halves to the even neighbour; a length of 0 mm or less counts as 300 mm.
std::int32_t ScreenResolution(std::int32_t pixels, std::int32_t millimetres);

struct TResolution {
    std::int32_t X = 96;
    std::int32_t Y = 96;
    bool operator==(const TResolution&) const = default;
};

// What windows are laid out for, so that text always fits the layout it is drawn in: the screen's own
// resolution across and down while text is drawn at the one GTK takes from the screen (its height);
// a desktop's font resolution that differs from it (Xft.dpi, XSETTINGS) holds both ways. `text` is
// 0 when unknown.
TResolution LayoutResolution(TResolution screen, std::int32_t text);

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

// A cursor file (icon directory with one 32-bit or 24-bit image and its mask) as RGBA with straight
// alpha, top row first.
struct TCursorImage {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t HotX = 0;
    std::int32_t HotY = 0;
    std::vector<std::uint8_t> Rgba;
};

// Throws EInvalidGraphic saying what is wrong with the data.
TCursorImage ReadCursorFile(const unsigned char* data, std::size_t size);
// A colour cursor with alpha where the display has them, else what GDK makes of the picture.
TCursorHandle CreateCursor(const TCursorImage& image);
TCursorHandle LoadCursorFromBytes(const unsigned char* data, std::size_t size);
