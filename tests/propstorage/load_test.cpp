// What a load accepts, and the exact errors of one it refuses.

#include "storefixture.h"

namespace {

// Feeds whole documents to the store as raw bytes and checks what comes out. Documents in several
// encodings must give the same value and be rewritten as plain UTF-8. Damaged ones must fail with
// an exact reason and position and stay untouched on disk. Both groups are tables of parameters,
// so a new case is a new row; the tests at the end cover a wrong root element and the way a file
// name turns into the address in a message.
const std::string kBody = "<CONFIG>\n  <root Color=\"Gr\xC3\xBCn\"/>\n</CONFIG>\n";

struct AcceptCase {
    const char* what;
    std::string bytes;
};

// GoogleTest finds this overload by the argument's type and prints the short label instead of
// dumping the document's bytes.
void PrintTo(const AcceptCase& c, std::ostream* os) {
    *os << c.what;
}

class AcceptTest : public StoreTest, public ::testing::WithParamInterface<AcceptCase> {};

TEST_P(AcceptTest, LoadsAndRewritesAsUtf8WithoutByteOrderMark) {
    writeFile(filePath("in.cfg"), GetParam().bytes);
    TXMLPropStorage store = storeOn("in.cfg");
    EXPECT_EQ(store.ReadString("Color", ""), "Gr\xC3\xBCn");
    store.WriteString("Color1", "#00FF00");
    // The search runs over the raw bytes. It cannot find the text in the UTF-16 cases, where a
    // zero byte lies between the characters, but those declare no version other than 1.0.
    const std::string version = GetParam().bytes.find("1.1") != std::string::npos ? "1.1" : "1.0";
    // The new declaration names no encoding, and standalone is dropped too, so rows with quite
    // different openings end in the same bytes.
    EXPECT_EQ(readFile(filePath("in.cfg")), "<?xml version=\"" + version +
                                                "\"?>\n<CONFIG>\n  <root Color=\"Gr\xC3\xBCn\" Color1=\"#00FF00\"/>\n"
                                                "</CONFIG>\n");
}

std::string declared(const std::string& encoding) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n";
}

// The byte FC is the u umlaut in Latin-1 and is not valid in UTF-8, so the case cannot pass by
// reading the file as UTF-8. A hex escape runs on through any hex digits that follow it; here the
// "n" ends it.
std::string latin1Document(const std::string& encoding) {
    return "<?xml version=\"1.0\" encoding='" + encoding + "'?>\n<CONFIG>\n  <root Color=\"Gr\xFCn\"/>\n</CONFIG>\n";
}

// Encoding names are matched without regard to case, as "utf-8" and "LATIN1" show. The second
// argument of utf16Bytes chooses big-endian order, and its result starts with a byte order mark.
// Plain "UTF-16" follows that mark, while UTF-16LE and UTF-16BE have to agree with it. The labels
// become test names, so they must be unique and keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Encodings, AcceptTest,
    ::testing::Values(AcceptCase{"utf8_undeclared", kBody}, AcceptCase{"utf8_declared", declared("UTF-8") + kBody},
                      AcceptCase{"utf8_declared_lower_case", declared("utf-8") + kBody},
                      AcceptCase{"utf8_bom", "\xEF\xBB\xBF" + kBody},
                      AcceptCase{"utf8_bom_declared", "\xEF\xBB\xBF" + declared("UTF-8") + kBody},
                      AcceptCase{"xml_1_1", "<?xml version=\"1.1\"?>" + kBody},
                      AcceptCase{"standalone_declared", "<?xml version=\"1.0\" standalone=\"yes\"?>" + kBody},
                      AcceptCase{"utf16le_undeclared", utf16Bytes(kBody, false)},
                      AcceptCase{"utf16le_declared", utf16Bytes(declared("UTF-16") + kBody, false)},
                      AcceptCase{"utf16le_by_order", utf16Bytes(declared("UTF-16LE") + kBody, false)},
                      AcceptCase{"utf16le_unicode", utf16Bytes(declared("unicode") + kBody, false)},
                      AcceptCase{"utf16be_undeclared", utf16Bytes(kBody, true)},
                      AcceptCase{"utf16be_declared", utf16Bytes(declared("utf-16") + kBody, true)},
                      AcceptCase{"utf16be_by_order", utf16Bytes(declared("UTF-16BE") + kBody, true)},
                      AcceptCase{"latin1_ISO_8859_1", latin1Document("ISO-8859-1")},
                      AcceptCase{"latin1_ISO8859_1", latin1Document("ISO8859-1")},
                      AcceptCase{"latin1_ISO_8859_1_underscore", latin1Document("ISO_8859-1")},
                      AcceptCase{"latin1_latin1", latin1Document("latin1")},
                      AcceptCase{"latin1_LATIN1", latin1Document("LATIN1")},
                      AcceptCase{"latin1_l1", latin1Document("l1")},
                      AcceptCase{"latin1_IBM819", latin1Document("IBM819")},
                      AcceptCase{"latin1_CP819", latin1Document("cp819")},
                      AcceptCase{"latin1_iso_ir_100", latin1Document("iso-ir-100")},
                      AcceptCase{"latin1_csISOLatin1", latin1Document("csisolatin1")}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

struct RefuseCase {
    const char* what;
    // A string rather than a char pointer, because some documents contain zero bytes. Those rows
    // pass the length as well, 15 and 35, since the constructor would otherwise stop at the first
    // zero.
    std::string bytes;
    std::string message;  // after "In 'file://<path>' "
};

void PrintTo(const RefuseCase& c, std::ostream* os) {
    *os << c.what;
}

class RefuseTest : public StoreTest, public ::testing::WithParamInterface<RefuseCase> {};

TEST_P(RefuseTest, EveryLoadingOperationFailsWithTheExactMessage) {
    const RefuseCase& c = GetParam();
    writeFile(filePath("bad.cfg"), c.bytes);
    ageFile(filePath("bad.cfg"));
    TXMLPropStorage store = storeOn("bad.cfg");
    // The message is compared whole, so a change in wording or in how a position is counted shows
    // up here.
    expectEveryLoadFails<EXMLReadError>(store, "In 'file://" + filePath("bad.cfg") + "' " + c.message);
    EXPECT_EQ(readFile(filePath("bad.cfg")), c.bytes);
    EXPECT_EQ(statOf(filePath("bad.cfg")).st_mtim.tv_sec, 946684800);
}

// Lines and columns start at 1, and columns count characters, not bytes. In the row with the
// control character after two umlauts, 21 characters come first, the umlauts are 22 and 23 though
// they take four bytes, and the error is at 24. A byte order mark is not counted. Some errors
// point just past the item they concern: the version ends with its quote at column 19 and is
// reported at 20, and the reference "&#1;" fills columns 22 to 25 and is reported at 26.
INSTANTIATE_TEST_SUITE_P(
    Documents, RefuseTest,
    ::testing::Values(
        RefuseCase{"empty_file", "", "(line 1 pos 1): Root element is missing"},
        RefuseCase{"only_a_byte_order_mark", "\xEF\xBB\xBF", "(line 1 pos 1): Root element is missing"},
        RefuseCase{"only_blanks", "  \n  ", "(line 2 pos 3): Root element is missing"},
        RefuseCase{"only_declaration_and_comment", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n",
                   "(line 3 pos 1): Root element is missing"},
        RefuseCase{"windows_1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<CONFIG/>\n",
                   "(line 1 pos 44): Encoding 'windows-1252' is not supported"},
        RefuseCase{"utf16_name_without_byte_order_mark", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><CONFIG/>",
                   "(line 1 pos 38): Encoding 'UTF-16' is not supported"},
        RefuseCase{"utf16be_name_in_little_endian_file",
                   utf16Bytes("<?xml version=\"1.0\" encoding=\"UTF-16BE\"?><CONFIG/>", false),
                   "(line 1 pos 40): Encoding 'UTF-16BE' is not supported"},
        RefuseCase{"latin1_name_after_utf8_byte_order_mark",
                   "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"latin1\"?><CONFIG/>",
                   "(line 1 pos 38): Encoding 'latin1' is not supported"},
        RefuseCase{"version_2_0", "<?xml version=\"2.0\"?>\n<CONFIG/>\n", "(line 1 pos 20): Illegal version number"},
        RefuseCase{"version_1_2", "<?xml version='1.2'?><CONFIG/>", "(line 1 pos 20): Illegal version number"},
        RefuseCase{"less_than_in_value", "<?xml version=\"1.0\"?>\n<CONFIG>\n  <root Color=\"a<b\"/>\n</CONFIG>\n",
                   "(line 3 pos 17): Character '<' is not allowed in attribute value"},
        RefuseCase{"control_character_in_value", "<CONFIG>\n  <root Color=\"a\x01\"/>\n</CONFIG>\n",
                   "(line 2 pos 17): Invalid character"},
        RefuseCase{"control_character_after_non_ascii", "<CONFIG><root Color=\"\xC3\xA4\xC3\xB6\x02\"/></CONFIG>",
                   "(line 1 pos 24): Invalid character"},
        RefuseCase{"reference_to_control_character", "<CONFIG><root Color=\"&#1;\"/></CONFIG>",
                   "(line 1 pos 26): Invalid character"},
        RefuseCase{"malformed_utf8", "<CONFIG><root Color=\"\xFF\"/></CONFIG>", "(line 1 pos 22): Invalid character"},
        RefuseCase{"utf16_without_byte_order_mark", utf16Bytes("<CONFIG/>", false).substr(2),
                   "(line 1 pos 2): Invalid character"},
        RefuseCase{"unpaired_surrogate", utf16Bytes("<CONFIG/>", false) + std::string("\x00\xD8", 2),
                   "(line 1 pos 10): Invalid character"},
        RefuseCase{"odd_utf16_length", utf16Bytes("<CONFIG/>", true) + std::string(1, '\0'),
                   "(line 1 pos 10): Invalid character"},
        RefuseCase{"unclosed_root", "<CONFIG>\n<root>\n</CONFIG>\n",
                   "(line 3 pos 10): Opening and ending tag mismatch: root line 2 and CONFIG"},
        RefuseCase{"second_document_element", "<CONFIG/>\n<CONFIG/>\n",
                   "(line 2 pos 1): Extra content at the end of the document"},
        RefuseCase{"text_before_root", "hello<CONFIG/>", "(line 1 pos 1): Start tag expected, '<' not found"},
        RefuseCase{"nul_after_root", std::string("<CONFIG/>\n\0more", 15), "(line 2 pos 1): Invalid character"},
        RefuseCase{"nul_after_root_and_comment", std::string("<CONFIG><root/></CONFIG><!-- c -->\0", 35),
                   "(line 1 pos 35): Invalid character"},
        RefuseCase{"undeclared_entity", "<CONFIG><root Color=\"&nbsp;\"/></CONFIG>",
                   "(line 1 pos 28): Entity 'nbsp' not defined"}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

TEST_F(StoreTest, WrongRootElementFailsEveryLoad) {
    // The three differ from what is wanted by case, by a prefix and by a missing outer element.
    // All are well-formed, which is why the error is not an EXMLReadError and has no position.
    for (const std::string document :
         {"<config><root Color=\"x\"/></config>", "<p:CONFIG xmlns:p=\"urn:p\"/>", "<root Color=\"x\"/>"}) {
        SCOPED_TRACE(document);
        writeFile(filePath("c.cfg"), document);
        TXMLPropStorage store = storeOn("c.cfg");
        try {
            store.ReadString("Color", "");
            ADD_FAILURE() << "loaded";
        } catch (const EXMLConfigError& error) {
            EXPECT_STREQ(error.what(), "XML file has wrong root element name");
        }
        EXPECT_THROW(store.Restore(), EXMLConfigError);
        // A write has to load the document first, so it fails the same way instead of replacing a
        // file that belongs to something else.
        EXPECT_THROW(store.WriteString("Color", "y"), EXMLConfigError);
        EXPECT_EQ(readFile(filePath("c.cfg")), document);
    }
}

TEST_F(StoreTest, RelativeNameGivesFileColonAddress) {
    writeFile(filePath("tintlifter.cfg"), "<?xml version=\"1.0\"?>\n<CONFIG>\n  <root Color=\"a<b\"/>\n</CONFIG>\n");
    // Must stay in scope until Restore has run, because the store is given a bare name that is
    // looked up in the working directory.
    ChangeDirectory inside(scratchDir());
    TXMLPropStorage store;
    store.SetFileName("tintlifter.cfg");
    try {
        store.Restore();
        FAIL() << "loaded";
    } catch (const EXMLReadError& error) {
        // A relative name follows "file:" directly, without slashes, and the directory it was
        // found in does not appear.
        EXPECT_STREQ(error.what(),
                     "In 'file:tintlifter.cfg' (line 3 pos 17): Character '<' is not allowed in attribute value");
        EXPECT_EQ(error.Line(), 3);
        EXPECT_EQ(error.Pos(), 17);
        EXPECT_EQ(error.Reason(), "Character '<' is not allowed in attribute value");
    }
}

TEST_F(StoreTest, AbsoluteNameGivesThreeSlashes) {
    writeFile(filePath("palette.tlf"), "");
    TXMLPropStorage store = storeOn("palette.tlf");
    try {
        store.Restore();
        FAIL() << "loaded";
    } catch (const EXMLReadError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "In 'file://" + filePath("palette.tlf") + "' (line 1 pos 1): Root element is missing");
        // Searching backwards from position 0 can match at the very start and nowhere else, so
        // this is a test for a prefix. The third slash is the first character of the absolute
        // path.
        EXPECT_EQ(std::string(error.what()).rfind("In 'file:///", 0), 0u);
    }
}

}  // namespace
