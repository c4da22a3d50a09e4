#pragma once
// The X display that bitmaps are captured from, copied on and read back from.

#include "toolkit/graphics/xlib.h"

// What every failed read of the screen or of a drawable says.
inline constexpr const char* kCaptureFailed = "Failed to get raw image from device";

// The default display; throws EInvalidGraphicOperation(kCaptureFailed) when GTK has none open.
Display* CaptureDisplay();
