#pragma once

#include "canvas.h"

namespace pictures {

Canvas DrawIcon();
Canvas DrawEyedropperGlyph();
Canvas DrawOpenFolder();
Canvas DrawFolderArrow();
Canvas DrawQuit();
Canvas DrawAbout();
Canvas DrawGlobe();
Canvas DrawPagePencil();
Canvas DrawTwoPages();
Canvas DrawBadge();

} // namespace pictures
