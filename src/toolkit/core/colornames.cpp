/*
 * Looks up a colour by its identifier in a fixed table; the match is exact, so "clred" finds
 * nothing.
 */
#include "toolkit/core/colornames.h"

#include <array>
#include <utility>

std::optional<TColor> IdentToColor(const std::string& name) {
    // The size must equal the number of entries: a spare slot would hold a null name, and
    // comparing a std::string with null is undefined.
    static const std::array<std::pair<const char*, TColor>, 18> names{{
        {"clBlack", clBlack},
        {"clMaroon", clMaroon},
        {"clGreen", clGreen},
        {"clOlive", clOlive},
        {"clNavy", clNavy},
        {"clPurple", clPurple},
        {"clTeal", clTeal},
        {"clGray", clGray},
        {"clSilver", clSilver},
        {"clRed", clRed},
        {"clLime", clLime},
        {"clYellow", clYellow},
        {"clBlue", clBlue},
        {"clFuchsia", clFuchsia},
        {"clAqua", clAqua},
        {"clWhite", clWhite},
        {"clNone", clNone},
        {"clDefault", clDefault},
    }};
    for (const auto& [ident, color] : names) {
        if (name == ident) return color;
    }
    return std::nullopt;
}
