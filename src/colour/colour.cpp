/*
 * Splits and joins the channels of a colour value and converts it to and from web, dollar-hex and
 * decimal text. The formatters take single channels through RedOf, GreenOf and BlueOf and put them
 * in the order their text form needs. In the other direction ConvCol and DecToTColor go through
 * ParseInteger, the throwing wrapper around TryParseInteger, and then or beforehand reverse the
 * channel order. HexToInt stands apart and does no checking.
 */
#include "colour/colour.h"

#include <utility>

void MyColorToRGB(TColor color, std::int32_t& red, std::int32_t& green, std::int32_t& blue) {
    const auto value = static_cast<std::uint32_t>(color);
    red = static_cast<std::int32_t>(value & 0xFFu);
    green = static_cast<std::int32_t>((value & 0xFF00u) >> 8);
    blue = static_cast<std::int32_t>((value & 0xFF0000u) >> 16);
}

// Channels are not masked, so each must be 0 to 255: a red of 256 would set the lowest bit of
// green.
TColor MyRGBToColor(std::int32_t red, std::int32_t green, std::int32_t blue) {
    return red | (green << 8) | (blue << 16);
}

// Pure red, 0x0000FF, becomes 0xFFFF00. The top byte is lost in the split, so the result has it at
// 0.
TColor InvertColor(TColor color) {
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
    MyColorToRGB(color, red, green, blue);
    return MyRGBToColor(255 - red, 255 - green, 255 - blue);
}

Byte RedOf(TColor color) {
    return static_cast<Byte>(static_cast<std::uint32_t>(color) & 0xFFu);
}
Byte GreenOf(TColor color) {
    return static_cast<Byte>((static_cast<std::uint32_t>(color) >> 8) & 0xFFu);
}
Byte BlueOf(TColor color) {
    return static_cast<Byte>((static_cast<std::uint32_t>(color) >> 16) & 0xFFu);
}

TColor BytesToColor(Byte red, Byte green, Byte blue) {
    return static_cast<TColor>((static_cast<std::uint32_t>(blue) << 16) | (static_cast<std::uint32_t>(green) << 8) |
                               red);
}

void ColorToBytes(TColor color, Byte& red, Byte& green, Byte& blue) {
    red = RedOf(color);
    green = GreenOf(color);
    blue = BlueOf(color);
}

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

// Two digits even for small values, so 10 gives "0A" and the texts keep a fixed width. Upper case
// is what IsHex accepts.
void appendHexByte(std::string& out, Byte value) {
    out += hexDigits[value >> 4];
    out += hexDigits[value & 0x0F];
}

std::string hexText(char prefix, Byte first, Byte second, Byte third) {
    std::string text(1, prefix);
    appendHexByte(text, first);
    appendHexByte(text, second);
    appendHexByte(text, third);
    return text;
}

bool isDecDigit(char c) {
    return c >= '0' && c <= '9';
}

// Letters past F give 16 to 35 and other characters 99, so the caller's single test against the
// base rejects them all.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return 99;
}

[[noreturn]] void invalidInteger(const std::string& text) {
    throw EConvertError("\"" + text + "\" is an invalid integer");
}

}  // namespace

// The colour 0x332211 has red 0x11 and gives "#112233"; TColorToString gives "$332211" for it.
std::string TColorToWeb(TColor color) {
    return hexText('#', RedOf(color), GreenOf(color), BlueOf(color));
}

std::string TColorToString(TColor color) {
    return hexText('$', BlueOf(color), GreenOf(color), RedOf(color));
}

// Pure red, 0x0000FF, gives "16711680", which is 0xFF0000.
std::string TColorToDec(TColor color) {
    // Red is the most significant byte here, the least significant in the colour value.
    const std::uint32_t rgb =
        std::uint32_t{RedOf(color)} << 16 | std::uint32_t{GreenOf(color)} << 8 | std::uint32_t{BlueOf(color)};
    return std::to_string(rgb);
}

// The text must be bare hex digits without a prefix, as nothing is rejected. Empty text gives 0.
std::uint32_t HexToInt(const std::string& text) {
    std::uint32_t result = 0;
    const std::size_t count = text.size();
    for (std::size_t i = 0; i < count; ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        const auto code = static_cast<unsigned char>(c);
        // 48 is the code of '0', and 55 takes 'A', code 65, to 10.
        const std::uint32_t digit = code <= '9' ? code - 48u : code - 55u;
        const std::size_t shift = 4 * (count - 1 - i);
        // Keeps the last eight digits of longer text; shifting a 32-bit value by 32 or more would
        // be undefined.
        if (shift < 32) result |= digit << shift;
    }
    return result;
}

// Reads blanks, a sign, a base prefix and digits, in that order, so "-$10" gives -16. On failure
// value is left untouched.
bool TryParseInteger(const std::string& text, std::int32_t& value) {
    if (text.size() > 255) return false;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < n) {
        const char c = text[i];
        if (c == '$' || c == 'x' || c == 'X') {
            base = 16;
            ++i;
        } else if (c == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            base = 16;
            i += 2;
        } else if (c == '%') {
            base = 2;
            ++i;
        } else if (c == '&') {
            base = 8;
            ++i;
        }
    }
    // Rejects empty text and a sign or prefix with no digits after it.
    if (i >= n) return false;
    std::uint64_t magnitude = 0;
    // Decimal must fit the signed range, where -2147483648 is valid and 2147483648 is not. The
    // other bases may fill all 32 bits, so "$FFFFFFFF" gives -1.
    const std::uint64_t limit = base == 10 ? (negative ? 2147483648ull : 2147483647ull) : 0xFFFFFFFFull;
    for (; i < n; ++i) {
        const int digit = digitValue(text[i]);
        if (digit >= base) return false;
        magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        // Tested after each digit, so the 64-bit product cannot overflow however long the text is.
        if (magnitude > limit) return false;
    }
    auto bits = static_cast<std::uint32_t>(magnitude);
    // Negated while unsigned, because 2147483648 has no positive signed counterpart.
    if (negative) bits = 0u - bits;
    value = static_cast<std::int32_t>(bits);
    return true;
}

std::int32_t ParseInteger(const std::string& text) {
    std::int32_t value = 0;
    if (!TryParseInteger(text, value)) invalidInteger(text);
    return value;
}

// Swapping the first and last digit pairs turns web order into colour order: "#FF8000" becomes
// "$0080FF". Empty text gives black.
TColor ConvCol(const std::string& web) {
    if (web.empty()) return 0;
    // Too short to rearrange: reject without touching anything past the end.
    if (web.size() < 7) invalidInteger(web);
    std::string text = web;
    if (text[0] == '#') text[0] = '$';
    std::swap(text[1], text[5]);
    std::swap(text[2], text[6]);
    return ParseInteger(text);
}

// Undoes TColorToDec: 16711680 gives red 255 and the colour 0x0000FF. Bits above the low 24 are
// dropped.
TColor DecToTColor(const std::string& text) {
    const auto number = static_cast<std::uint32_t>(ParseInteger(text));
    return BytesToColor(static_cast<Byte>((number >> 16) & 0xFFu), static_cast<Byte>((number >> 8) & 0xFFu),
                        static_cast<Byte>(number & 0xFFu));
}

// Stricter than ConvCol, which also reads lower-case digits.
bool IsHex(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return false;
    for (std::size_t i = 1; i < 7; ++i) {
        const char c = text[i];
        if (!isDecDigit(c) && !(c >= 'A' && c <= 'F')) return false;
    }
    return true;
}

// Eight digits reach at most 99999999, so ParseInteger cannot fail on accepted text. The number
// may still exceed 0xFFFFFF.
bool IsInteger(const std::string& text) {
    if (text.empty() || text.size() > 8) return false;
    for (const char c : text)
        if (!isDecDigit(c)) return false;
    return true;
}
