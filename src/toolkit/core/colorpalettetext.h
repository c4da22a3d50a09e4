#pragma once
// The colour dialog's custom colours as the palette of GTK's colour selection.

#include <string>

#include "toolkit/core/strings.h"

// The palette text GTK takes ("#RRGGBB:#RRGGBB:..."), from the entries "ColorA=BBGGRR" .. "ColorT=BBGGRR"
// in letter order; a swatch without a readable entry is white.
std::string ColorPaletteText(const TStrings& customColors);
