#pragma once
// Colour values and their text forms. No GUI, no I/O, no state.

#include <cstdint>
#include <stdexcept>
#include <string>

// Red in bits 0-7, green in 8-15, blue in 16-23; every colour we create has top byte 0.
using TColor = std::int32_t;
using Byte = std::uint8_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;

class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Channels as 32-bit integers (the window's own split and join).
void MyColorToRGB(TColor color, std::int32_t& red, std::int32_t& green, std::int32_t& blue);
TColor MyRGBToColor(std::int32_t red, std::int32_t green, std::int32_t blue);
TColor InvertColor(TColor color);

// Channels as bytes.
Byte RedOf(TColor color);
Byte GreenOf(TColor color);
Byte BlueOf(TColor color);
TColor BytesToColor(Byte red, Byte green, Byte blue);
void ColorToBytes(TColor color, Byte& red, Byte& green, Byte& blue);

std::string TColorToWeb(TColor color);     // #RRGGBB
std::string TColorToDec(TColor color);     // decimal of 0xRRGGBB
std::string TColorToString(TColor color);  // $BBGGRR

TColor ConvCol(const std::string& web);       // #RRGGBB (either case) to colour; throws EConvertError
TColor DecToTColor(const std::string& text);  // throws EConvertError

bool IsHex(const std::string& text);      // "#" and six upper-case hex digits
bool IsInteger(const std::string& text);  // one to eight decimal digits

std::uint32_t HexToInt(const std::string& text);

// Decimal or "$"/"x"/"0x" hex, "%" binary, "&" octal; throws EConvertError.
std::int32_t ParseInteger(const std::string& text);
// The same without throwing: false where ParseInteger would fail.
bool TryParseInteger(const std::string& text, std::int32_t& value);
