#pragma once

class TControl;

// The resolution the windows' layouts are designed at.
inline constexpr int kDesignDpi = 96;

// A length designed at `fromDpi` at the screen's `resolution`: the exact quotient rounded to the
// nearest integer, halves away from zero.
int ScaleLength(int length, int resolution, int fromDpi);

// Scales the bounds of `Control` and of every control below it from `FromDPI` to the screen's
// horizontal and vertical resolution, depth first in the order the children were added. Of a window
// the client height is scaled, under a menu bar of whatever height it has.
void ScaleToScreenDpi(TControl* Control, int FromDPI);
