// The bytes the store writes: layout, attribute order, escaping, when it writes at all.

#include <sys/inotify.h>

#include <cctype>
#include <climits>
#include <utility>
#include <vector>

#include "storefixture.h"

namespace {

// The attributes go in as they stand, so callers pass them already escaped and in the order the
// store is expected to write them. Several may be given, separated by single spaces.
std::string oneKeyDocument(const std::string& attributes) {
    return "<?xml version=\"1.0\"?>\n<CONFIG>\n  <root " + attributes + "/>\n</CONFIG>\n";
}

TEST_F(StoreTest, ThreeWritesIntoMissingFileGiveTheGoldenBytesInEitherOrder) {
    const std::vector<std::pair<std::string, std::string>> writes = {
        {"Color", "#FF0000"}, {"Color1", "#00FF00"}, {"Color1Name", "Lime & green"}};
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reverse order" : "forward order");
        const std::string name = reversed ? "reverse.cfg" : "forward.cfg";
        TXMLPropStorage store = storeOn(name);
        if (reversed)
            for (auto it = writes.rbegin(); it != writes.rend(); ++it) store.WriteString(it->first, it->second);
        else
            for (const auto& [key, value] : writes) store.WriteString(key, value);
        const std::string bytes = readFile(filePath(name));
        EXPECT_EQ(bytes, golden("three_writes.cfg"));
        // The count follows from the layout, line feeds included: 22 bytes for the XML
        // declaration, 9 for the opening CONFIG line, 73 for the indented root line with its three
        // attributes, and 10 for the closing line. The ampersand takes five bytes as an entity.
        EXPECT_EQ(bytes.size(), 114u);
    }
}

TEST_F(StoreTest, WritingTheSameValueDoesNotOpenTheFileForWriting) {
    const std::string path = filePath("same.cfg");
    writeFile(path, golden("three_writes.cfg"));
    // Ageing comes before the watch starts, because setting the times raises IN_ATTRIB itself and
    // would fail the check below.
    ageFile(path);
    const struct stat before = statOf(path);
    TXMLPropStorage store = storeOn("same.cfg");
    {
        AccessWatch watch(path);
        store.WriteString("Color1", "#00FF00");
        store.WriteString("Color1Name", "Lime & green");
        const unsigned events = watch.events();
        // IN_ATTRIB also fires when the link count changes, so putting a new file in place of this
        // one by a rename would show as well. The next check proves that the store did open the
        // file, without which an empty mask would mean nothing.
        EXPECT_FALSE(events & (IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB)) << std::hex << events;
        EXPECT_TRUE(events & IN_CLOSE_NOWRITE) << "the file was loaded";
    }
    const struct stat after = statOf(path);
    EXPECT_EQ(readFile(path), golden("three_writes.cfg"));
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    store.WriteString("Color1", "#00ff00");  // case counts
    // The counterpart to the checks above: a write that does change the value moves the time away
    // from the aged one, so the unchanged time really was a sign of no write.
    EXPECT_NE(statOf(path).st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(store.ReadString("Color1", ""), "#00ff00");
}

struct EscapeCase {
    const char* what;
    std::string value;
    std::string written;    // between the quotes in the file
    std::string readsBack;  // what a read gives afterwards
};

// GoogleTest finds this by argument lookup and shows the description in its messages; without it
// the parameter would appear as raw bytes.
void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.what;
}

// Deriving from StoreTest gives each case a fresh scratch folder, so escape.cfg does not exist
// when the case starts and the whole file can be compared.
class EscapeTest : public StoreTest, public ::testing::WithParamInterface<EscapeCase> {};

// Checks both directions separately: the exact bytes in the file, and the value a read decodes
// from them. The two strings differ where escaping is needed, and readsBack differs from value
// where characters are dropped or replaced.
TEST_P(EscapeTest, ValueIsWrittenEscapedAndReadsBack) {
    const EscapeCase& c = GetParam();
    TXMLPropStorage store = storeOn("escape.cfg");
    store.WriteString("Key", c.value);
    EXPECT_EQ(readFile(filePath("escape.cfg")), oneKeyDocument("Key=\"" + c.written + "\""));
    EXPECT_EQ(store.ReadString("Key", "default"), c.readsBack);
}

// Tab, line feed and carriage return must be written as character references, because an XML
// parser turns the raw characters into spaces inside an attribute. The apostrophe and > stay raw,
// as the value stands in double quotes. Characters that XML 1.0 forbids even as references are
// dropped. Some literals are split because a hex escape would otherwise swallow the following b,
// and the NUL case passes its length because a plain C string would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Values, EscapeTest,
    ::testing::Values(EscapeCase{"markup", "a\"b<c>d'e&f", "a&quot;b&lt;c>d'e&amp;f", "a\"b<c>d'e&f"},
                      EscapeCase{"whitespace controls", "1\t2\n3\r4", "1&#x9;2&#xA;3&#xD;4", "1\t2\n3\r4"},
                      EscapeCase{"CRLF stays two characters", "a\r\nb", "a&#xD;&#xA;b", "a\r\nb"},
                      EscapeCase{"U+0001 left out",
                                 "a\x01"
                                 "b",
                                 "ab", "ab"},
                      EscapeCase{"NUL left out", std::string("a\0b", 3), "ab", "ab"},
                      EscapeCase{"other C0 controls left out", "\x08\x0B\x0C\x0E\x1F", "", ""},
                      EscapeCase{"U+FFFE and U+FFFF left out", "x\xEF\xBF\xBEy\xEF\xBF\xBFz", "xyz", "xyz"},
                      EscapeCase{"non-ASCII letters as UTF-8", "Gr\xC3\xBCn", "\x47\x72\xC3\xBC\x6E", "Gr\xC3\xBCn"},
                      EscapeCase{"supplementary character", "\xF0\x9F\x8E\xA8", "\xF0\x9F\x8E\xA8", "\xF0\x9F\x8E\xA8"},
                      EscapeCase{"entity text stays text", "&amp;&#65;", "&amp;amp;&amp;#65;", "&amp;&#65;"},
                      EscapeCase{"malformed UTF-8 becomes U+FFFD",
                                 "a\xFF"
                                 "b",
                                 "a\xEF\xBF\xBD"
                                 "b",
                                 "a\xEF\xBF\xBD"
                                 "b"},
                      EscapeCase{"empty value", "", "", ""}),
    [](const auto& testInfo) {
        // Test names may hold letters, digits and underscores, so the rest is replaced: "U+0001
        // left out" becomes U_0001_left_out. Two descriptions must not become the same name.
        std::string name;
        for (char c : std::string(testInfo.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// Length is counted in UTF-16 units and compared first. Color10 therefore follows Colora, being
// seven units against six, although plain text order would put it earlier. Among equals the unit
// values decide: Color1, ColorA, Colora have 31, 41 and 61 in hex as their last unit. The trailing
// y brings the U+F900 key to three units, the same as x with its surrogate pair, so that the units
// and not the length decide between those two.
TEST_F(StoreTest, AttributesStandByNameLengthThenUtf16CodeUnits) {
    TXMLPropStorage store = storeOn("order.cfg");
    // U+10000 is D800 DC00 in UTF-16 and so comes before U+F900, although its UTF-8 bytes sort after.
    for (const char* key : {"WinPosX", "x\xEF\xA4\x80y", "Colora", "Color10", "a", "x\xF0\x90\x80\x80", "ColorA",
                            "Color", "B", "_", "Color1"})
        store.WriteString(key, "v");
    EXPECT_EQ(readFile(filePath("order.cfg")),
              oneKeyDocument("B=\"v\" _=\"v\" a=\"v\" x\xF0\x90\x80\x80=\"v\" x\xEF\xA4\x80y=\"v\" Color=\"v\" "
                             "Color1=\"v\" ColorA=\"v\" Colora=\"v\" Color10=\"v\" WinPosX=\"v\""));
    EXPECT_EQ(store.ReadString("x\xF0\x90\x80\x80", ""), "v") << "the file loads again";
}

// A bad key is treated differently by the two directions: writing throws, while reading gives the
// default as for a missing key. The first write puts a known document in place, so the final
// comparison shows that no refused write left a trace. The last key is bad because its bytes are
// not valid UTF-8.
TEST_F(StoreTest, KeyThatIsNoXmlNameIsRefusedBeforeWriting) {
    TXMLPropStorage store = storeOn("names.cfg");
    store.WriteString("Color", "#000000");
    for (const char* key : {"1st", "", "two words", "a<b", "-x", "x\xFF"}) {
        SCOPED_TRACE(key);
        EXPECT_THROW(store.WriteString(key, "v"), std::invalid_argument);
        EXPECT_EQ(store.ReadString(key, "default"), "default");
    }
    // A name in the path is held to the same rule, even though the key itself is good here.
    store.SetRootNodePath("bad name");
    EXPECT_THROW(store.WriteString("Color", "v"), std::invalid_argument);
    EXPECT_EQ(readFile(filePath("names.cfg")), oneKeyDocument("Color=\"#000000\""));
}

// The rounds share one file, so from the second on the write replaces the number left by the round
// before. The default of 7 is none of the written values, so a read that fell back to it would
// fail. INT_MIN is included because its magnitude does not fit in 32 signed bits, which breaks
// conversions that negate first.
TEST_F(StoreTest, WriteIntegerStoresPlainDecimal) {
    const std::vector<std::pair<std::int32_t, std::string>> cases = {
        {-40, "-40"}, {0, "0"}, {200, "200"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const auto& [value, text] : cases) {
        TXMLPropStorage store = storeOn("int.cfg");
        store.WriteInteger("WinPosX", value);
        EXPECT_EQ(readFile(filePath("int.cfg")), oneKeyDocument("WinPosX=\"" + text + "\""));
        EXPECT_EQ(store.ReadInteger("WinPosX", 7), value);
    }
}

struct RewriteCase {
    const char* what;
    std::string before;
    std::string after;  // once Color1 = #00FF00 is written
};

void PrintTo(const RewriteCase& c, std::ostream* os) {
    *os << c.what;
}

class RewriteTest : public StoreTest, public ::testing::WithParamInterface<RewriteCase> {};

// Writing an equal value would not touch the file, so the value goes to #00FF01 and back. That
// forces two more real rewrites, and the result must match the first one: the store's own layout
// is stable when it is loaded and written again.
TEST_P(RewriteTest, ChangingWriteRewritesTheWholeDocument) {
    const RewriteCase& c = GetParam();
    writeFile(filePath("in.cfg"), c.before);
    TXMLPropStorage store = storeOn("in.cfg");
    store.WriteString("Color1", "#00FF00");
    EXPECT_EQ(readFile(filePath("in.cfg")), c.after);
    store.WriteString("Color1", "#00FF01");
    store.WriteString("Color1", "#00FF00");
    EXPECT_EQ(readFile(filePath("in.cfg")), c.after) << "a rewritten document rewrites to itself";
}

// The input layout is not kept: line ends become line feeds, quotes become double, attributes are
// sorted even in elements the write does not concern, and an encoding in the declaration is
// dropped. Names must match exactly, so ROOT is not root and a:Color1 is not Color1. With two root
// elements the first receives the key, although the second already has it. An element holding text
// stays on one line, since indenting it would add to the text.
INSTANTIATE_TEST_SUITE_P(
    Layouts, RewriteTest,
    ::testing::Values(
        RewriteCase{"attributes unsorted on several lines",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CONFIG>\r\n\t<root\r\n\t\tWinPosX=\"1\"\r\n"
                    "\t\tColor10='#000000'\r\n\t\tColor=\"#FF0000\"\r\n\t/>\r\n</CONFIG>",
                    oneKeyDocument("Color=\"#FF0000\" Color1=\"#00FF00\" Color10=\"#000000\" WinPosX=\"1\"")},
        RewriteCase{"empty CONFIG gets root", "<CONFIG/>", oneKeyDocument("Color1=\"#00FF00\"")},
        RewriteCase{"root added as the last child", "<CONFIG><ROOT a=\"1\"/><other z=\"1\" b=\"2\"/></CONFIG>",
                    "<?xml version=\"1.0\"?>\n<CONFIG>\n  <ROOT a=\"1\"/>\n  <other b=\"2\" z=\"1\"/>\n"
                    "  <root Color1=\"#00FF00\"/>\n</CONFIG>\n"},
        RewriteCase{"version 1.1 kept", "<?xml version='1.1'?><CONFIG><root/></CONFIG>",
                    "<?xml version=\"1.1\"?>\n<CONFIG>\n  <root Color1=\"#00FF00\"/>\n</CONFIG>\n"},
        RewriteCase{"comments, processing instructions and a second root kept",
                    "<!-- top --><CONFIG><!-- keep me --><root Zed=\"z\"/><root Color1=\"second\"/>"
                    "<?tool run=\"1\"?></CONFIG><?after?>",
                    "<?xml version=\"1.0\"?>\n<!-- top -->\n<CONFIG>\n  <!-- keep me -->\n"
                    "  <root Zed=\"z\" Color1=\"#00FF00\"/>\n  <root Color1=\"second\"/>\n  <?tool run=\"1\"?>\n"
                    "</CONFIG>\n<?after?>\n"},
        RewriteCase{"nested elements indented",
                    "<CONFIG><group><item  b='2' a='1'></item><item/></group><root/></CONFIG>",
                    "<?xml version=\"1.0\"?>\n<CONFIG>\n  <group>\n    <item a=\"1\" b=\"2\"/>\n    <item/>\n"
                    "  </group>\n  <root Color1=\"#00FF00\"/>\n</CONFIG>\n"},
        RewriteCase{"text kept inline", "<CONFIG><note>Hello &amp; <b>bold</b> bye</note>\n<root/></CONFIG>",
                    "<?xml version=\"1.0\"?>\n<CONFIG>\n  <note>Hello &amp; <b>bold</b> bye</note>\n"
                    "  <root Color1=\"#00FF00\"/>\n</CONFIG>\n"},
        RewriteCase{"CDATA kept", "<CONFIG><c><![CDATA[a<b]]></c><root/></CONFIG>",
                    "<?xml version=\"1.0\"?>\n<CONFIG>\n  <c><![CDATA[a<b]]></c>\n"
                    "  <root Color1=\"#00FF00\"/>\n</CONFIG>\n"},
        RewriteCase{"namespace declarations kept", "<CONFIG xmlns:a=\"urn:a\"><root a:Color1=\"x\"/></CONFIG>",
                    "<?xml version=\"1.0\"?>\n<CONFIG xmlns:a=\"urn:a\">\n"
                    "  <root Color1=\"#00FF00\" a:Color1=\"x\"/>\n</CONFIG>\n"},
        RewriteCase{"ampersand in a namespace declaration", "<CONFIG xmlns:a=\"urn:a?x=1&amp;y=2\"/>",
                    "<?xml version=\"1.0\"?>\n<CONFIG xmlns:a=\"urn:a?x=1&amp;y=2\">\n"
                    "  <root Color1=\"#00FF00\"/>\n</CONFIG>\n"},
        RewriteCase{"document type declaration and entity reference kept",
                    "<!DOCTYPE CONFIG [<!ENTITY who \"me\">]><CONFIG><root/><by>&who;</by></CONFIG>",
                    "<?xml version=\"1.0\"?>\n<!DOCTYPE CONFIG [\n<!ENTITY who \"me\">\n]>\n<CONFIG>\n"
                    "  <root Color1=\"#00FF00\"/>\n  <by>&who;</by>\n</CONFIG>\n"},
        RewriteCase{"bare document type declaration kept", "<!DOCTYPE CONFIG><CONFIG/>",
                    "<?xml version=\"1.0\"?>\n<!DOCTYPE CONFIG>\n<CONFIG>\n  <root Color1=\"#00FF00\"/>\n</CONFIG>\n"},
        RewriteCase{"UTF-8 byte order mark dropped", "\xEF\xBB\xBF<CONFIG><root/></CONFIG>",
                    oneKeyDocument("Color1=\"#00FF00\"")}),
    [](const auto& testInfo) {
        std::string name;
        for (char c : std::string(testInfo.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// Color must remain a single attribute with the old value gone. Color and Zebra are both five
// units long, so C before Z settles their order.
TEST_F(StoreTest, ValueReplacedInPlaceOfTheOldOne) {
    writeFile(filePath("r.cfg"), oneKeyDocument("A=\"1\" Color=\"old\" Zebra=\"2\""));
    TXMLPropStorage store = storeOn("r.cfg");
    store.WriteString("Color", "new");
    EXPECT_EQ(readFile(filePath("r.cfg")), oneKeyDocument("A=\"1\" Color=\"new\" Zebra=\"2\""));
}

// A slash separates element names, and missing elements are created one inside the other. After
// the switch back to root, X is not found there and the default 0 comes back instead of the stored
// 5.
TEST_F(StoreTest, KeysLiveUnderTheRootNodePath) {
    TXMLPropStorage store = storeOn("path.cfg");
    EXPECT_EQ(store.RootNodePath(), "root");
    store.SetRootNodePath("Window/Position");
    store.WriteInteger("X", 5);
    EXPECT_EQ(readFile(filePath("path.cfg")),
              "<?xml version=\"1.0\"?>\n<CONFIG>\n  <Window>\n    <Position X=\"5\"/>\n  </Window>\n</CONFIG>\n");
    EXPECT_EQ(store.ReadInteger("X", 0), 5);
    store.SetRootNodePath("root");
    EXPECT_EQ(store.ReadInteger("X", 0), 0);
}

}  // namespace
