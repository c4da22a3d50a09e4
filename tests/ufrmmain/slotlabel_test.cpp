// The label layout counts characters, never bytes, and never reads past a label's end.
#include <gtest/gtest.h>

#include "ufrmmain/slotlabel.h"

namespace {

struct Cut {
    std::string text;
    std::size_t count;
    std::string left, rest;
};

TEST(SlotLabel, CutsCountCharacters) {
    const Cut cuts[] = {
        {"", 0, "", ""},
        {"", 8, "", ""},
        {"abc", 8, "abc", ""},
        {"#FF6600 Orange", 8, "#FF6600 ", "Orange"},
        {"#FF6600 Orange", 7, "#FF6600", " Orange"},
        {"#FF6600 ", 8, "#FF6600 ", ""},
        {"#FF6600", 7, "#FF6600", ""},
        {"ééééééé Grün", 8, "ééééééé ", "Grün"},
        {"€€€€", 2, "€€", "€€"},
        {"a😀b", 2, "a😀", "b"},
        // A stray continuation byte stays with the letter before it; a cut is never inside one.
        {"a\x80\x80"
         "bc",
         1, "a\x80\x80", "bc"},
        {"\x80"
         "abc",
         1, "\x80", "abc"},
        // A lead byte at the very end: nothing is read past it.
        {"#FF6600\xE2", 8, "#FF6600\xE2", ""},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.count));
        EXPECT_EQ(Utf8Left(c.text, c.count), c.left);
        EXPECT_EQ(Utf8Drop(c.text, c.count), c.rest);
        EXPECT_EQ(Utf8Left(c.text, c.count) + Utf8Drop(c.text, c.count), c.text);
    }
}

TEST(SlotLabel, NameRenameAndRecolourFollowTheLayout) {
    struct Case {
        std::string label, name, renamed, recoloured;
    };
    const Case cases[] = {
        {"#FF6600 Orange", "Orange", "#FF6600 X", "#123456 Orange"},
        {"#FF6600 ", "", "#FF6600 X", "#123456 "},
        {"#FF66", "", "#FF66X", "#123456"},
        {"", "", "X", "#123456"},
        {"ééééééé Rot", "Rot", "ééééééé X", "#123456 Rot"},
        {std::string(500, 'z'), std::string(492, 'z'), std::string(8, 'z') + "X", "#123456" + std::string(493, 'z')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SlotName(c.label), c.name);
        EXPECT_EQ(SlotRenamed(c.label, "X"), c.renamed);
        EXPECT_EQ(SlotRecoloured(c.label, "#123456"), c.recoloured);
    }
}

}  // namespace
