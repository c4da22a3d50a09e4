#pragma once
// Colour values as GDK colours.

#include <gdk/gdk.h>

#include "colour/colour.h"

GdkColor ToGdkColor(TColor color);
