#pragma once
// GDK's key values and modifier masks as the key codes and shift states handlers receive.

#include <gdk/gdk.h>

#include "toolkit/core/events.h"
#include "toolkit/core/keycodes.h"

// Upper-case key code of a GDK key value (letters and digits as ASCII, arrows, Return...).
Word KeyCodeFromKeyval(guint keyval);
TShiftState ShiftStateFromGdk(guint state);
