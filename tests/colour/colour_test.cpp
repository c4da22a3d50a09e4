/*
 * Checks the conversions between a TColor, which keeps red in its low byte, and texts in web,
 * decimal and dollar form. One table of worked colours is run in both directions, then a sweep of
 * channel triples goes out to text and back. Later tests take the text readers alone: what
 * ConvCol, IsHex, IsInteger, HexToInt and ParseInteger take or refuse, and the message an
 * EConvertError carries. The tests share only the constant table, so they can run in whatever
 * order.
 */
#include "colour/colour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Worked {
    const char* name;
    int red, green, blue;
    // Blue is the high byte: 255, 102, 0 gives 0x0066FF.
    TColor value;
    const char* web;
    // Decimal of the web order, not of value: blue is "255" here although its value is 0xFF0000.
    const char* dec;
    const char* tcolor;
};

// Orange, blue, red and one catch swapped red and blue; black, white and dark green read the same
// either way and cannot.
const std::vector<Worked> workedExamples = {
    {"orange", 255, 102, 0, 0x0066FF, "#FF6600", "16737792", "$0066FF"},
    {"black", 0, 0, 0, 0, "#000000", "0", "$000000"},
    {"white", 255, 255, 255, 0xFFFFFF, "#FFFFFF", "16777215", "$FFFFFF"},
    {"dark green", 0, 102, 0, 0x006600, "#006600", "26112", "$006600"},
    {"blue", 0, 0, 255, 0xFF0000, "#0000FF", "255", "$FF0000"},
    {"red", 255, 0, 0, 0x0000FF, "#FF0000", "16711680", "$0000FF"},
    {"one", 0, 0, 1, 0x010000, "#000001", "1", "$010000"},
};

TEST(ColourWorkedExamples, HoldInBothDirections) {
    for (const auto& w : workedExamples) {
        SCOPED_TRACE(w.name);
        EXPECT_EQ(MyRGBToColor(w.red, w.green, w.blue), w.value);
        EXPECT_EQ(BytesToColor(Byte(w.red), Byte(w.green), Byte(w.blue)), w.value);
        // -1 is outside the channel range, so an output left unwritten fails even where the
        // channel is 0.
        int r = -1, g = -1, b = -1;
        MyColorToRGB(w.value, r, g, b);
        EXPECT_EQ(r, w.red);
        EXPECT_EQ(g, w.green);
        EXPECT_EQ(b, w.blue);
        EXPECT_EQ(TColorToWeb(w.value), w.web);
        EXPECT_EQ(TColorToDec(w.value), w.dec);
        EXPECT_EQ(TColorToString(w.value), w.tcolor);
        EXPECT_EQ(ConvCol(w.web), w.value);
        EXPECT_EQ(DecToTColor(w.dec), w.value);
    }
}

TEST(ColourChannels, TopByteIsIgnoredBySplitsAndTexts) {
    // The low three bytes are the orange of the table; the extra 0x12 must not reach a channel, a
    // text or the inverse.
    const TColor withTop = 0x120066FF;
    int r = 0, g = 0, b = 0;
    MyColorToRGB(withTop, r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 102);
    EXPECT_EQ(b, 0);
    Byte br = 0, bg = 0, bb = 0;
    ColorToBytes(withTop, br, bg, bb);
    EXPECT_EQ(br, 255);
    EXPECT_EQ(bg, 102);
    EXPECT_EQ(bb, 0);
    EXPECT_EQ(RedOf(withTop), 255);
    EXPECT_EQ(GreenOf(withTop), 102);
    EXPECT_EQ(BlueOf(withTop), 0);
    EXPECT_EQ(TColorToWeb(withTop), "#FF6600");
    EXPECT_EQ(TColorToDec(withTop), "16737792");
    EXPECT_EQ(TColorToString(withTop), "$0066FF");
    EXPECT_EQ(InvertColor(withTop), 0xFF9900);
}

TEST(ColourChannels, JoinsAgreeAndSplitBackForEveryTriple) {
    // Red and green take each value, blue only 0, 51, 102, 153, 204 and 255, which keeps the sweep
    // to 393,216 triples. ASSERT ends it at the first mismatch instead of reporting thousands.
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; b += 51) {
                const TColor c = MyRGBToColor(r, g, b);
                ASSERT_EQ(c, BytesToColor(Byte(r), Byte(g), Byte(b)));
                int rr = 0, gg = 0, bb = 0;
                MyColorToRGB(c, rr, gg, bb);
                ASSERT_TRUE(rr == r && gg == g && bb == b);
                ASSERT_EQ(ConvCol(TColorToWeb(c)), c);
                ASSERT_EQ(DecToTColor(TColorToDec(c)), c);
            }
}

TEST(ColourInvert, IsThePlainChannelInverse) {
    EXPECT_EQ(InvertColor(0), 0xFFFFFF);
    EXPECT_EQ(InvertColor(0xFFFFFF), 0);
    EXPECT_EQ(InvertColor(0x0066FF), 0xFF9900);
    EXPECT_EQ(InvertColor(0x0066FF), 16750848);
    // 255 - 128 is 127, so mid grey inverts to a neighbour one step away in each channel.
    EXPECT_EQ(InvertColor(0x808080), 0x7F7F7F);
}

TEST(ColourDecimal, LeadingZerosAreDroppedOnTheWayBack) {
    // Decimal text counts blue lowest, so 255 is pure blue, 0xFF0000 as a TColor.
    EXPECT_EQ(DecToTColor("00000255"), 0xFF0000);
    EXPECT_EQ(TColorToDec(DecToTColor("00000255")), "255");
    EXPECT_EQ(TColorToDec(DecToTColor("16777215")), "16777215");
}

TEST(ConvCol, AcceptsWhatParseIntegerAccepts) {
    EXPECT_EQ(ConvCol("#ff6600"), 0x0066FF);
    // Empty text gives 0 here, while ParseInteger refuses it.
    EXPECT_EQ(ConvCol(""), 0);
    EXPECT_EQ(ConvCol("$FF6600"), 0x0066FF);
    // A first character other than # stays and the three pairs behind it are reversed: 1 23 45 67
    // becomes 1 67 45 23, read as decimal because no $ leads it.
    EXPECT_EQ(ConvCol("1234567"), 1674523);
}

TEST(ConvCol, LeavesTheCallersTextAlone) {
    const std::string web = "#FF6600";
    ConvCol(web);
    EXPECT_EQ(web, "#FF6600");
}

TEST(ConvCol, RejectsWithTheRearrangedTextQuoted) {
    struct Case {
        const char* input;
        const char* message;
    };
    // From seven characters on, # turns into $, the first and third pairs change places and a tail
    // such as " Orange" stays. Shorter texts are quoted as they came.
    const Case cases[] = {
        {"#FF6600 Orange", "\"$0066FF Orange\" is an invalid integer"},
        {"#GG0000", "\"$0000GG\" is an invalid integer"},
        {"#F60", "\"#F60\" is an invalid integer"},
        {"#", "\"#\" is an invalid integer"},
        {"#FF660", "\"#FF660\" is an invalid integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        try {
            ConvCol(c.input);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(ConvCol, ShortTextsNeverReadPastTheirEnd) {
    // Texts this short live inside the string object, where AddressSanitizer sees no end: the
    // sanitizer pass checks every index of a string instead (_GLIBCXX_ASSERTIONS). Past six
    // characters lies the terminator, which that check lets through; the message then shows a text
    // rearranged over it.
    const std::string web = "#FF6600";
    // Lengths one to six must throw; zero is left out because empty text converts, and seven is
    // the full valid colour.
    for (std::size_t len = 1; len < web.size(); ++len) {
        const std::string text = web.substr(0, len);
        try {
            ConvCol(text);
            ADD_FAILURE() << text << " converted";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.what(), "\"" + text + "\" is an invalid integer");
        }
    }
}

TEST(IsHex, AcceptsOnlyUpperCaseWebText) {
    // Stricter than ConvCol, which also reads lower case and a leading $. "FF66000" has the right
    // length but no #.
    const std::pair<const char*, bool> cases[] = {
        {"#FF6600", true}, {"#000000", true},   {"#ff6600", false}, {"#Ff6600", false},
        {"#FF660", false}, {"#FF66000", false}, {"FF66000", false}, {"#FF 660", false},
        {"", false},       {"#GG0000", false},  {"$FF6600", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(IsHex(text), expected) << text;
}

TEST(IsInteger, AcceptsOneToEightDigits) {
    // Only digits and length count, not the colour range: 99999999 passes though it is above
    // 16777215.
    const std::pair<const char*, bool> cases[] = {
        {"0", true},          {"16777215", true}, {"00000000", true}, {"99999999", true}, {"", false},
        {"123456789", false}, {"-1", false},      {"+1", false},      {"1e5", false},     {"1 2", false},
        {" 1", false},        {"1.5", false},     {"FF", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(IsInteger(text), expected) << text;
}

TEST(HexToInt, ReadsEitherCase) {
    EXPECT_EQ(HexToInt("FF6600"), 16737792u);
    EXPECT_EQ(HexToInt("ff6600"), 16737792u);
    EXPECT_EQ(HexToInt(""), 0u);
    // The result is unsigned; ParseInteger reads the same eight digits after a $ as -1.
    EXPECT_EQ(HexToInt("FFFFFFFF"), 0xFFFFFFFFu);
}

TEST(ParseInteger, ParsesThePlatformForms) {
    // A sign comes before the base prefix: $, x and 0x mean hexadecimal, % binary and & octal, so
    // &17 is 8 + 7 = 15. Hexadecimal may fill 32 bits and turn negative, decimal may not.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"0", 0},
        {" 12", 12},
        {"\t12", 12},
        {"+7", 7},
        {"-40", -40},
        {"000123", 123},
        {"$10", 16},
        {"x1f", 31},
        {"X1F", 31},
        {"0x10", 16},
        {"0X10", 16},
        {"%101", 5},
        {"&17", 15},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", std::int32_t(-2147483647 - 1)},
        {"$80000000", std::int32_t(-2147483647 - 1)},
        {"-$10", -16},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseInteger(text), expected);
    }
}

TEST(ParseInteger, FailsWithTheQuotedText) {
    // Blanks may lead but not trail, a prefix needs a digit after it, and $100000000 needs a 33rd
    // bit.
    const char* cases[] = {"",           "-",   "+",   "$",  "0x", "%",   "&",  "12 ", "2147483648", "-2147483649",
                           "$100000000", "abc", "1e5", "%2", "&8", "1.5", "--1"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        try {
            ParseInteger(text);
            // Without this a call that returns normally would pass unnoticed; it records the
            // failure and lets the remaining texts run.
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("\"") + text + "\" is an invalid integer");
        }
    }
    EXPECT_THROW(ParseInteger(std::string(256, '1')), EConvertError);
    // Leading zeros add nothing to the value, so these 255 characters still convert.
    EXPECT_EQ(ParseInteger(std::string(250, '0') + "12345"), 12345);
}

}  // namespace
