// What reads give: values, defaults, integers, and what a read does to the file (nothing).

#include <climits>

#include "storefixture.h"

namespace {

// Writes small documents by hand and checks what ReadString and ReadInteger make of them,
// including the default they give when a key, an element or the whole file is missing. Several
// tests then compare the file or look for it, since a read must neither change nor create one. The
// last two use one store for several calls and show that it carries nothing over from an earlier
// load.
std::string documentWith(const std::string& configContent) {
    return "<?xml version=\"1.0\"?>\n<CONFIG>" + configContent + "</CONFIG>\n";
}

TEST_F(StoreTest, ReadsFromTheThreeKeyFile) {
    writeFile(filePath("s.cfg"), golden("three_writes.cfg"));
    const TXMLPropStorage store = storeOn("s.cfg");
    EXPECT_EQ(store.ReadString("Color2", "#FFFF00"), "#FFFF00");
    EXPECT_EQ(store.ReadString("Color1Name", ""), "Lime & green");
    EXPECT_EQ(store.ReadString("color1name", "none"), "none") << "keys are case-sensitive";
}

TEST_F(StoreTest, WithoutFileReadsGiveDefaultsAndNothingIsCreated) {
    const TXMLPropStorage store = storeOn("missing.cfg");
    store.Restore();
    EXPECT_EQ(store.ReadString("Color", "#000000"), "#000000");
    EXPECT_EQ(store.ReadInteger("WinPosX", 200), 200);
    EXPECT_FALSE(fileExists(filePath("missing.cfg")));
}

TEST_F(StoreTest, ADirectoryOfTheNameCountsAsNoFile) {
    ASSERT_EQ(::mkdir(filePath("dir.cfg").c_str(), 0755), 0);
    TXMLPropStorage store = storeOn("dir.cfg");
    EXPECT_EQ(store.ReadString("Color", "d"), "d");
    // The read above found no file and gave the default, but the name is taken by a directory, so
    // a write cannot create a file there.
    EXPECT_THROW(store.WriteString("Color", "x"), EFCreateError);
}

struct ReadCase {
    const char* what;
    std::string document;
    std::string expected;  // read of Key with the default "default"
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.what;
}

class ReadStringTest : public StoreTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadStringTest, ReadsTheKeyOfTheFirstRoot) {
    const ReadCase& c = GetParam();
    writeFile(filePath("r.cfg"), c.document);
    const TXMLPropStorage store = storeOn("r.cfg");
    EXPECT_EQ(store.ReadString("Key", "default"), c.expected);
    EXPECT_EQ(readFile(filePath("r.cfg")), c.document) << "a read never writes";
}

// The key is looked up in the first child of CONFIG named exactly "root", even when it lacks the
// key and a later one has it; "ROOT" and nested elements are passed over. An empty value counts as
// present and does not give the default. A tab or line break typed into a value reads as one
// space, and so does the pair "\r\n", while the same characters given as references are kept.
INSTANTIATE_TEST_SUITE_P(
    Documents, ReadStringTest,
    ::testing::Values(
        ReadCase{"empty_config", "<CONFIG/>", "default"},
        ReadCase{"no_root_child", documentWith("<other Key=\"x\"/>"), "default"},
        ReadCase{"root_without_key", documentWith("<root Other=\"x\"/>"), "default"},
        ReadCase{"empty_value_is_present", documentWith("<root Key=\"\"/>"), ""},
        ReadCase{"first_root_wins",
                 documentWith("text<!-- c --><?pi x?><ROOT Key=\"upper\"/><root Key=\"first\"/><root Key=\"second\"/>"),
                 "first"},
        ReadCase{"first_root_even_without_key", documentWith("<root/><root Key=\"second\"/>"), "default"},
        ReadCase{"nested_root_is_not_the_key_element", documentWith("<group><root Key=\"deep\"/></group>"), "default"},
        ReadCase{"literal_whitespace_reads_as_spaces", documentWith("<root Key=\"a\tb\nc\rd\r\ne\"/>"), "a b c d e"},
        ReadCase{"references_give_their_characters",
                 documentWith("<root Key=\"&#x41;&#66;&lt;&gt;&amp;&apos;&quot;&#9;&#xA;&#xD;\"/>"), "AB<>&'\"\t\n\r"},
        ReadCase{"apostrophe_quoted", documentWith("<root Key='say \"hi\"'/>"), "say \"hi\""},
        ReadCase{"prefixed_name_is_another_key", documentWith("<root xmlns:p=\"urn:p\" p:Key=\"ns\"/>"), "default"},
        ReadCase{"undeclared_prefix_is_part_of_the_name", documentWith("<root p:Key=\"ns\" Key=\"plain\"/>"), "plain"}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

struct IntegerCase {
    std::string text;
    std::int32_t expected;  // with the default 7
};

// Blanks are skipped before a number but not after it: " 12" is 12, "12 " gives the default. Both
// "$" and "0x" introduce hexadecimal. There the 32 bits are taken as they are, so $FFFFFFFF is -1,
// whereas the decimal 2147483648 is one past the largest value and gives the default.
TEST_F(StoreTest, ReadIntegerParsesOrFallsBackToTheDefault) {
    const IntegerCase cases[] = {
        {"-40", -40},
        {" 12", 12},
        {"$10", 16},
        {"12 ", 7},
        {"abc", 7},
        {"", 7},
        {"2147483648", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"$FFFFFFFF", -1},
        {"0x1F", 31},
        {"+5", 5},
        {"\t9", 9},
        {"0042", 42},
        {"1e3", 7},
        {"0", 0},
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        writeFile(filePath("i.cfg"), documentWith("<root WinPosX=\"" + c.text + "\"/>"));
        EXPECT_EQ(storeOn("i.cfg").ReadInteger("WinPosX", 7), c.expected);
    }
    // The file left by the last round holds just WinPosX, so this default comes from a missing
    // key, not from text that fails to parse.
    EXPECT_EQ(storeOn("i.cfg").ReadInteger("Missing", -3), -3);
}

TEST_F(StoreTest, FailedLoadLeavesNothingBehindForTheNextFile) {
    // The root element is opened but not closed, so the load fails after its attribute has been
    // read.
    const std::string broken = documentWith("<root Key=\"x\">");
    writeFile(filePath("broken.cfg"), broken);
    ageFile(filePath("broken.cfg"));
    TXMLPropStorage store = storeOn("broken.cfg");
    EXPECT_THROW(store.Restore(), EXMLReadError);
    EXPECT_THROW(store.WriteString("Key", "y"), EXMLReadError);

    store.SetFileName(filePath("good.cfg"));
    store.WriteString("Key", "y");
    // The document has to be exactly this one, with nothing kept from the broken file the same
    // store tried before.
    EXPECT_EQ(readFile(filePath("good.cfg")), "<?xml version=\"1.0\"?>\n<CONFIG>\n  <root Key=\"y\"/>\n</CONFIG>\n");
    EXPECT_EQ(readFile(filePath("broken.cfg")), broken);
    EXPECT_EQ(statOf(filePath("broken.cfg")).st_mtim.tv_sec, 946684800);
}

TEST_F(StoreTest, EveryOperationReadsTheFileAnew) {
    TXMLPropStorage store = storeOn("live.cfg");
    store.WriteString("Key", "one");
    writeFile(filePath("live.cfg"), documentWith("<root Key=\"edited elsewhere\"/>"));
    EXPECT_EQ(store.ReadString("Key", ""), "edited elsewhere");
    // A write loads the file before changing it. Working from the store's own earlier state would
    // bring "one" back and lose the edit.
    store.WriteString("Other", "x");
    EXPECT_EQ(store.ReadString("Key", ""), "edited elsewhere");
}

}  // namespace
