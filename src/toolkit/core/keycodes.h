/*
 * Names the 16-bit codes that key handlers compare with. The value 0 is not among them, as
 * TWinControl::DoKey uses it for a key without a code or one the handler has swallowed.
 */
#pragma once
// Key codes of key events: letters and digits are their upper-case ASCII codes.

#include <cstdint>

using Word = std::uint16_t;

inline constexpr Word VK_BACK = 8;
inline constexpr Word VK_TAB = 9;
inline constexpr Word VK_RETURN = 13;
inline constexpr Word VK_SHIFT = 16;
inline constexpr Word VK_CONTROL = 17;
inline constexpr Word VK_MENU = 18;
inline constexpr Word VK_ESCAPE = 27;
inline constexpr Word VK_SPACE = 32;
inline constexpr Word VK_PRIOR = 33;
inline constexpr Word VK_NEXT = 34;
inline constexpr Word VK_END = 35;
inline constexpr Word VK_HOME = 36;
inline constexpr Word VK_LEFT = 37;
inline constexpr Word VK_UP = 38;
inline constexpr Word VK_RIGHT = 39;
inline constexpr Word VK_DOWN = 40;
inline constexpr Word VK_INSERT = 45;
inline constexpr Word VK_DELETE = 46;
inline constexpr Word VK_NUMPAD0 = 96;
// Same number as ASCII 'p', so a letter key must be compared with its upper-case code, 'P' or 80.
inline constexpr Word VK_F1 = 112;
