/*
 * Widens 8-bit channels, red in the lowest byte, to 16 bits: 0xFF becomes 0xFFFF.
 */
#include "toolkit/graphics/gdkcolor.h"

GdkColor ToGdkColor(TColor color) {
    GdkColor result{};
    result.red = static_cast<guint16>((color & 0xFF) * 257);
    result.green = static_cast<guint16>(((color >> 8) & 0xFF) * 257);
    result.blue = static_cast<guint16>(((color >> 16) & 0xFF) * 257);
    return result;
}
