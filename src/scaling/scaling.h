#pragma once

#include "scaling/scalelength.h"

class TControl;

// Scales the bounds of `Control` and of every control below it from `FromDPI` to the screen's
// horizontal and vertical resolution, depth first in the order the children were added. Of a window
// the client height is scaled, under a menu bar of whatever height it has.
void ScaleToScreenDpi(TControl* Control, int FromDPI);
