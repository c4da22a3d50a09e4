/*
 * Works out the screen's dots per inch in whole numbers and picks the resolution for layouts.
 */
#include "toolkit/core/resolution.h"

std::int32_t ScreenResolution(std::int32_t pixels, std::int32_t millimetres) {
    if (millimetres <= 0) millimetres = 300;
    // pixels * 25.4 / mm exactly, as pixels * 254 / (mm * 10)
    const std::int64_t numerator = std::int64_t{pixels} * 254;
    const std::int64_t denominator = std::int64_t{millimetres} * 10;
    std::int64_t quotient = numerator / denominator;
    std::int64_t remainder = numerator % denominator;
    // Division truncates towards zero, so a negative result is floored first.
    if (remainder < 0) {
        quotient -= 1;
        remainder += denominator;
    }
    // 965 pixels on 254 mm leave 96 and half the divisor, giving 96; 975 give 97.5, so 98.
    if (2 * remainder > denominator || (2 * remainder == denominator && quotient % 2 != 0)) quotient += 1;
    return static_cast<std::int32_t>(quotient);
}

TResolution LayoutResolution(TResolution screen, std::int32_t text) {
    if (text <= 0 || text == screen.Y) return screen;
    return TResolution{text, text};
}
