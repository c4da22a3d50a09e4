#include "toolkit/core/mnemonictext.h"

#include <gtest/gtest.h>

TEST(MnemonicText, WritesTheAccessKeyAsGtkDoesAndKeepsOtherCharactersPlain) {
    struct Case {
        const char* caption;
        const char* gtk;
    };
    const Case cases[] = {
        {"&File", "_File"},
        {"Save &As", "Save _As"},
        {"&&", "&"},
        {"R&&D", "R&D"},
        {"&&&x", "&_x"},
        {"snake_case", "snake__case"},
        {"__", "____"},
        {"", ""},
        {"plain", "plain"},
        // A lone mark at the very end: nothing is read past it.
        {"end&", "end_"},
    };
    for (const Case& c : cases) EXPECT_EQ(MnemonicText(c.caption), c.gtk) << c.caption;
}
