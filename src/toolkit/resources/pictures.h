#pragma once
// The pictures compiled into the program (icons, glyphs, the badge) by name, such as "MAINICON" or
// "glyph_quit". Entries point into the program's own embedded data; nothing is copied.

#include <cstddef>
#include <string>

#include <gdk-pixbuf/gdk-pixbuf.h>

// A PNG under `name`.
void RegisterPicture(const std::string& name, const unsigned char* data, std::size_t size);
// The picture registered as `name`, registered once more as `alias` (decoded apart from it).
// Throws EResNotFound for an unknown name.
void RegisterPictureAlias(const std::string& alias, const std::string& name);
// The decoded picture, decoded once and kept; the caller does not own it.
// Throws EResNotFound for an unknown name, EComponentError for data that is no picture.
GdkPixbuf* LoadPicture(const std::string& name);
