#pragma once
// UTF-8 helpers for values and names of the settings document.

#include <cstddef>
#include <string>
#include <string_view>

namespace propstorage {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Code points an XML 1.0 document can hold.
bool IsXml10Char(char32_t c);

// White space as XML counts it: space, tab, line feed, carriage return.
inline bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// An XML 1.0 (fifth edition) Name: what an attribute or element may be called.
bool IsXmlName(std::string_view name);

// Decodes one code point at text[pos] and advances pos. A malformed sequence (overlong,
// surrogate, beyond U+10FFFF, truncated) yields false and advances by one byte.
bool NextUtf8(std::string_view text, std::size_t& pos, char32_t& c);

void AppendUtf8(std::string& out, char32_t c);

// The text written for a code point in place of itself; nullptr keeps the code point.
using CharEscape = const char* (*)(char32_t c);

// Valid UTF-8 with every code point XML 1.0 cannot hold left out; malformed bytes become U+FFFD,
// and each code point `escape` names is written as its text.
std::string SanitizeValue(std::string_view text, CharEscape escape = nullptr);

// UTF-16 code units, the unit in which attribute names are ordered.
std::u16string ToUtf16(std::string_view utf8);

}  // namespace propstorage
