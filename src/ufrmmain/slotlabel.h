#pragma once
// A palette slot's label: characters 1 to 7 its colour (#RRGGBB), character 8 a space, the rest its
// name. Labels come from files and from the user, so they may have any length; characters are
// counted as UTF-8 code points, so a cut never falls inside a letter.

#include <cstddef>
#include <string>

// The first `count` characters (the whole text when it is shorter).
std::string Utf8Left(const std::string& text, std::size_t count);
// The text without its first `count` characters (empty when it is not longer).
std::string Utf8Drop(const std::string& text, std::size_t count);

inline constexpr std::size_t kSlotColourLength = 7;  // "#RRGGBB"
inline constexpr std::size_t kSlotNameStart = 8;     // characters before the name: colour and space

// The name part: everything after character 8.
inline std::string SlotName(const std::string& label) {
    return Utf8Drop(label, kSlotNameStart);
}
// The label renamed: its first 8 characters followed by the name.
inline std::string SlotRenamed(const std::string& label, const std::string& name) {
    return Utf8Left(label, kSlotNameStart) + name;
}
// The label for a new colour: the web text in place of the first 7 characters.
inline std::string SlotRecoloured(const std::string& label, const std::string& web) {
    return web + Utf8Drop(label, kSlotColourLength);
}
