#pragma once
// Screen resolutions in dots per inch.

#include <cstdint>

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
