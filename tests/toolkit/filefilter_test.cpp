/*
 * Checks that ParseFilter cuts a filter string at its bars into descriptions and pattern lists,
 * and the lists at their semicolons, so "Pictures|*.png;*.jpg" gives one entry with two patterns
 * and an empty string gives none.
 */
#include "toolkit/core/filefilter.h"

#include <gtest/gtest.h>

TEST(FileFilter, SplitsDescriptionsAndPatterns) {
    using Entries = std::vector<std::pair<std::string, std::vector<std::string>>>;
    EXPECT_EQ(ParseFilter("Tintlifter Colors file|*.tlf"), (Entries{{"Tintlifter Colors file", {"*.tlf"}}}));
    EXPECT_EQ(ParseFilter("Pictures|*.png;*.jpg|All|*"), (Entries{{"Pictures", {"*.png", "*.jpg"}}, {"All", {"*"}}}));
    EXPECT_EQ(ParseFilter(""), Entries{});
    // A description without patterns, and empty patterns between separators, are no patterns.
    EXPECT_EQ(ParseFilter("Pictures|*.png|All"), (Entries{{"Pictures", {"*.png"}}, {"All", {}}}));
    EXPECT_EQ(ParseFilter("Pictures|;*.png;;*.jpg;"), (Entries{{"Pictures", {"*.png", "*.jpg"}}}));
}
