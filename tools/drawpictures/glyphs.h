/*
 * Declares parameterless drawing functions, each handing back its finished picture as a Canvas by
 * value.
 */
#pragma once

#include "canvas.h"

namespace pictures {

Canvas drawIcon();
Canvas drawEyedropperGlyph();
Canvas drawOpenFolder();
Canvas drawFolderArrow();
Canvas drawQuit();
Canvas drawAbout();
Canvas drawGlobe();
Canvas drawPagePencil();
Canvas drawTwoPages();
Canvas drawBadge();

}  // namespace pictures
