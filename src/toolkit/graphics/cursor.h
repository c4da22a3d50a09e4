#pragma once
// Cursors: the program's cursor files read and made into cursors of the display.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gdk/gdk.h>

using TCursorHandle = GdkCursor*;

// A cursor file (icon directory with one 32-bit or 24-bit image and its mask) as RGBA with straight
// alpha, top row first.
struct TCursorImage {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t HotX = 0;
    std::int32_t HotY = 0;
    std::vector<std::uint8_t> Rgba;
};

// Throws EInvalidGraphic saying what is wrong with the data.
TCursorImage ReadCursorFile(const unsigned char* data, std::size_t size);
// A colour cursor with alpha where the display has them, else what GDK makes of the picture.
TCursorHandle CreateCursor(const TCursorImage& image);
TCursorHandle LoadCursorFromBytes(const unsigned char* data, std::size_t size);
// A cursor made from the resource `name` of type CUR (the "picker" cursor). Throws EResNotFound.
TCursorHandle LoadCursorFromResource(const std::string& name);
