/*
 * Checks the text that ColorPaletteText builds from name=value entries: twenty #RRGGBB swatches
 * joined by colons, white wherever no usable entry is given. Each test fills a TStrings with
 * Assign and compares the whole text or fixed slices of it.
 */
#include "toolkit/core/colorpalettetext.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

TEST(ColorPalette, TakesTheCustomColoursByTheirLetterAsRedGreenBlue) {
    struct Case {
        std::vector<std::string> entries;
        const char* palette;
    };
    // Nineteen are enough because every expected palette below names at least one swatch. The
    // leading colon lets the tail be appended directly.
    const std::string white19 = [] {
        std::string s;
        for (int i = 0; i < 19; ++i) s += ":#FFFFFF";
        return s;
    }();
    // The digits of a value run blue, green, red: 0066FF is blue 00, green 66, red FF and comes
    // out as #FF6600.
    const Case cases[] = {
        {{"ColorA=0066FF"}, "#FF6600"},
        // Letters, not list order, give the place; what is missing or unreadable stays white.
        {{"ColorB=000000", "ColorA=FF0000", "ColorC=12345", "ColorU=000000", "Colour=000000", "ColorD=GG0000"},
         "#0000FF:#000000"},
        {{"colora=00ff00"}, "#FFFFFF"},
        // Entries too short to hold a letter, and a value longer than six digits.
        {{"Color", "Color=", "C", "", "ColorA=0066FF0"}, "#FFFFFF"},
    };
    for (const Case& c : cases) {
        TStrings strings;
        strings.Assign(c.entries);
        const std::string text = ColorPaletteText(strings);
        const std::string expected = c.palette;
        const std::size_t count = std::count(expected.begin(), expected.end(), '#');
        // Each white swatch takes 8 characters, so two expected colours leave (20 - 2) * 8 = 144
        // characters of the tail.
        EXPECT_EQ(text, expected + white19.substr(0, (20 - count) * 8)) << c.entries.front();
    }
}

TEST(ColorPalette, TheLastLetterIsTheTwentiethSwatch) {
    TStrings strings;
    strings.Assign({"ColorT=563412"});
    const std::string text = ColorPaletteText(strings);
    // The last swatch has no colon after it, hence 159 characters. The assertion also keeps the
    // substr positions below in range.
    ASSERT_EQ(text.size(), 20u * 8 - 1);
    EXPECT_EQ(text.substr(text.size() - 7), "#123456");
    EXPECT_EQ(text.substr(0, 8), "#FFFFFF:");
}
