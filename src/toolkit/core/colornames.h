#pragma once
// Named colours of form descriptions.

#include <optional>
#include <string>

#include "colour/colour.h"

inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clNone = 0x1FFFFFFF;
// The control's own default (the theme's colour).
inline constexpr TColor clDefault = 0x20000000;

// clBlack, clRed, ... by name; nullopt for an unknown name.
std::optional<TColor> IdentToColor(const std::string& name);
