/*
 * Looks up GDK's default display at each call and unwraps its Xlib connection.
 */
#include "toolkit/graphics/xdisplay.h"

#include "toolkit/core/errors.h"

Display* CaptureDisplay() {
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    if (!gdkDisplay) throw EInvalidGraphicOperation(kCaptureFailed);
    return GDK_DISPLAY_XDISPLAY(gdkDisplay);
}
