/*
 * Names the colours that the drawing code fills and outlines with, as 0xRRGGBB and an optional
 * opacity. Edge colours are darker than their fills, so shapes stand out on a light background.
 * Being inline, each constant is one object shared by all source files that include it.
 */
#pragma once

#include "canvas.h"

// One small palette for all pictures, so the glyphs sit together in a menu.
namespace pictures::palette {

inline const Colour glass = rgb(0xE8F0F7);
inline const Colour glassEdge = rgb(0x56687A);
inline const Colour rubber = rgb(0x3A3F47);
inline const Colour rubberLight = rgb(0x646B76);
inline const Colour rubberEdge = rgb(0x1A1C20);
inline const Colour metal = rgb(0xA7B0B9);
inline const Colour metalEdge = rgb(0x4A525B);
// Partly transparent, so glass and liquid still show through the glint.
inline const Colour highlight = rgb(0xFFFFFF, 0.75);

inline const Colour folderBack = rgb(0xE0A526);
inline const Colour folderFront = rgb(0xF6C957);
// Upper end of the front's gradient; the back is darker than both ends, which sets the two apart.
inline const Colour folderFrontLight = rgb(0xFADB84);
inline const Colour folderEdge = rgb(0x93640F);

inline const Colour paper = rgb(0xFFFFFF);
inline const Colour paperShade = rgb(0xE4E9EE);
inline const Colour paperEdge = rgb(0x6F7B88);
inline const Colour ink = rgb(0x9AA6B2);

inline const Colour red = rgb(0xE0463C);
// Dark variants are the lower ends of gradients. The globe also uses blueDark and greenDark, so
// changing those affects several glyphs.
inline const Colour redDark = rgb(0xB92B23);
inline const Colour redEdge = rgb(0x7A1612);

inline const Colour blue = rgb(0x4A8FE0);
inline const Colour blueDark = rgb(0x2B64B8);
inline const Colour blueEdge = rgb(0x173F7A);

inline const Colour green = rgb(0x5DB85A);
inline const Colour greenDark = rgb(0x3C9339);
inline const Colour greenEdge = rgb(0x1F5C1D);

inline const Colour pencil = rgb(0xF5B335);
inline const Colour pencilEdge = rgb(0x8F5A0B);
inline const Colour wood = rgb(0xF1D3A4);
inline const Colour graphite = rgb(0x3A3F47);
inline const Colour eraser = rgb(0xF08A9A);
inline const Colour eraserEdge = rgb(0x8E3A48);

inline const Colour white = rgb(0xFFFFFF);

}  // namespace pictures::palette
