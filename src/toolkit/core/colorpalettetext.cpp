#include "toolkit/core/colorpalettetext.h"

#include <array>
#include <cctype>

#include "colour/colour.h"

namespace {

// GTK's colour selection shows a palette of 20 swatches, as many as the custom colour letters A to T.
constexpr int kPaletteSize = 20;

// "BBGGRR" as six hex digits; false for anything else.
bool readBgr(const std::string& text, TColor& color) {
    if (text.size() != 6) return false;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    color = static_cast<TColor>(HexToInt(text));
    return true;
}

}  // namespace

std::string ColorPaletteText(const TStrings& customColors) {
    std::array<TColor, kPaletteSize> palette;
    palette.fill(clWhite);
    for (const std::string& entry : customColors.Items()) {
        // "ColorA=BBGGRR": the letter is the swatch's index.
        const auto eq = entry.find('=');
        if (eq != 6 || entry.compare(0, 5, "Color") != 0) continue;
        const int index = std::toupper(static_cast<unsigned char>(entry[5])) - 'A';
        TColor color = 0;
        if (index < 0 || index >= kPaletteSize || !readBgr(entry.substr(eq + 1), color)) continue;
        palette[static_cast<std::size_t>(index)] = color;
    }
    std::string text;
    for (TColor color : palette) {
        if (!text.empty()) text += ':';
        text += TColorToWeb(color);
    }
    return text;
}
