#pragma once
// Xlib calls its screen structure `Screen`, the name of the application's screen object. Where both
// are needed, include this before any other X header: Xlib's structure is then named XScreen.

#define Screen XScreen
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#undef Screen
