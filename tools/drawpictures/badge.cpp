/*
 * Paints an 88 x 31 badge with a grey "MIT" panel on the left and a red "LICENSE" panel on the
 * right. drawBadge lays antialiased shapes on a Canvas from back to front, then drawLabel centres
 * each word and plots it pixel by pixel from a small built-in font. The order of the fills
 * matters, as each one is composited over those before it.
 */
#include "glyphs.h"
#include "palette.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace pictures {

namespace {

// A 7-row pixel font; each glyph is as wide as its rows.
const std::map<char, std::vector<std::string>>& font() {
    // Holds just the letters of the two words. A new text may need new glyphs, and the rows of a
    // glyph must be equally long because widths are taken from row 0.
    static const std::map<char, std::vector<std::string>> glyphs = {
        {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
        {'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
        {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
        {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
        {'N', {"#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"}},
        {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    };
    return glyphs;
}

const std::vector<std::string>& glyph(char c) {
    auto it = font().find(c);
    if (it == font().end()) throw std::invalid_argument(std::string("no glyph for '") + c + "'");
    return it->second;
}

constexpr int kGap = 1;

int textWidth(const std::string& text, int scale) {
    int w = 0;
    for (char c : text) w += static_cast<int>(glyph(c)[0].size()) * scale + kGap * scale;
    // The gap after the last letter is taken off again. "MIT" at scale 2 is (5+1+3+1+5+1) * 2 - 2
    // = 30 pixels.
    return w - kGap * scale;
}

void drawText(Canvas& canvas, const std::string& text, int left, int top, int scale, Colour c) {
    for (char ch : text) {
        const auto& rows = glyph(ch);
        for (std::size_t row = 0; row < rows.size(); ++row)
            for (std::size_t col = 0; col < rows[row].size(); ++col)
                if (rows[row][col] == '#')
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            canvas.plot(left + static_cast<int>(col) * scale + dx,
                                        top + static_cast<int>(row) * scale + dy, c);
        // This step must match the one in textWidth, or labels would no longer be centred.
        left += static_cast<int>(rows[0].size()) * scale + kGap * scale;
    }
}

void drawLabel(Canvas& canvas, const std::string& text, double left, double right, int scale) {
    int width = textWidth(text, scale);
    int height = 7 * scale;
    // "MIT" between 1 and 37 starts at 1 + (36 - 30) / 2 = 4. With a height of 14 its top is (31 -
    // 14) / 2, cut to 8.
    int x = static_cast<int>(left + (right - left - width) / 2);
    int y = (31 - height) / 2;
    // The shadow is drawn one pixel down and right, and first, so that the white letters cover it.
    drawText(canvas, text, x + 1, y + 1, scale, rgb(0x000000, 0.45));
    drawText(canvas, text, x, y, scale, palette::white);
}

}  // namespace

Canvas drawBadge() {
    constexpr double kWidth = 88, kHeight = 31, kSplit = 37;
    Canvas canvas(88, 31);
    canvas.fill(roundedBox(0, 0, kWidth, kHeight, 3.5), rgb(0x1E1E1E));
    Shape inner = roundedBox(1, 1, kWidth - 1, kHeight - 1, 2.5);
    canvas.fill(intersect(inner, roundedBox(0, 0, kSplit, kHeight, 0)),
                gradient({0, 1}, rgb(0x626262), {0, 30}, rgb(0x383838)));
    // Starting at kSplit + 1 leaves the column from 37 to 38 in the dark base colour as a divider.
    // The inset of `inner` leaves the border the same way.
    canvas.fill(intersect(inner, roundedBox(kSplit + 1, 0, kWidth, kHeight, 0)),
                gradient({0, 1}, rgb(0xC23A48), {0, 30}, rgb(0x8A1C2A)));
    // a soft gloss on the upper half, as on the usual 88 x 31 buttons
    canvas.fill(intersect(inner, roundedBox(0, 0, kWidth, 13, 0)), rgb(0xFFFFFF, 0.10));
    drawLabel(canvas, "MIT", 1, kSplit, 2);
    drawLabel(canvas, "LICENSE", kSplit + 1, kWidth - 1, 1);
    return canvas;
}

}  // namespace pictures
