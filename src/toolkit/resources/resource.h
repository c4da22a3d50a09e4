#pragma once
// The resource list (form descriptions, the picker cursor: what the window units register) and the
// pictures compiled into the program (icons and glyphs). Both point into the program's own embedded
// data; nothing is copied.

#include <cstddef>
#include <stdexcept>
#include <string>

#include <gdk/gdk.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

struct TResource {
    std::string Name;
    std::string Type;  // upper case
    const unsigned char* Data = nullptr;
    std::size_t Size = 0;
};

class EResNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A later entry of the same name and type replaces the earlier one.
void RegisterResource(const std::string& name, const std::string& type, const unsigned char* data,
                      std::size_t size);
// nullptr when there is none; the type is compared upper-cased.
const TResource* FindResource(const std::string& name, const std::string& type);
// Throws EResNotFound "Resource \"<name>\" not found".
const TResource& GetResource(const std::string& name, const std::string& type);

// Pictures (PNG) by name, such as "MAINICON" or "glyph_quit".
void RegisterPicture(const std::string& name, const unsigned char* data, std::size_t size);
// The decoded picture, decoded once and kept; the caller does not own it.
// Throws EResNotFound for an unknown name, EComponentError for data that is no picture.
GdkPixbuf* LoadPicture(const std::string& name);

// A cursor made from the resource `name` of type CUR (the "picker" cursor). Throws EResNotFound.
GdkCursor* LoadCursorFromResource(const std::string& name);
