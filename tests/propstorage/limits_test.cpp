// The size rule that reader and writer share: what is written loads again, what is too large is
// refused before anything changes, naming the key.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "propstorage/sizelimits.h"
#include "storefixture.h"
#include "support/factorysettings.h"

namespace {

using propstorage::kMaxDocumentBytes;
using propstorage::kMaxValueBytes;

// Builds values and documents that land exactly on a size limit, then one byte or more past it,
// and checks that the first are accepted and the second refused. Sizes count as written: a value
// is measured after escaping, so a quote weighs six bytes whichever way the file spelled it. The
// helpers here compute these lengths, and the tests feed them to the writer through WriteString
// and to the reader through files made by hand. After a refusal the file must keep its bytes and,
// where ageFile was called, its time stamp.
std::string documentWith(const std::string& attributes) {
    return "<?xml version=\"1.0\"?>\n<CONFIG>\n  <root " + attributes + "/>\n</CONFIG>\n";
}

std::string repeated(const std::string& unit, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += unit;
    return text;
}

// Values by what one character of them takes in the file: 1, 5 (&amp;), 6 (&quot;), 5 (&#xA;).
struct ValueCase {
    const char* what;
    std::string unit;
    // Bytes that one unit takes in the file. An umlaut is two bytes long already and is not
    // escaped, so it stays at two.
    std::size_t written;
};
const ValueCase kValueCases[] = {{"plain", "x", 1},
                                 {"ampersands", "&", 5},
                                 {"quotes", "\"", 6},
                                 {"line feeds", "\n", 5},
                                 {"umlauts", "\xC3\xBC", 2}};

// A value that takes exactly `bytes` in the file, of `unit` and then single letters.
std::string valueTaking(const ValueCase& c, std::size_t bytes) {
    // The division rounds down and single letters fill the rest. For 100 bytes of quotes, 16
    // quotes take 96 bytes and four letters "y" make up the difference.
    const std::size_t units = bytes / c.written;
    return repeated(c.unit, units) + std::string(bytes - units * c.written, 'y');
}

TEST_F(StoreTest, AValueUpToTheLimitAsWrittenIsStoredAndOneByteMoreIsRefused) {
    const std::string path = filePath("v.cfg");
    for (const ValueCase& c : kValueCases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the small document again, so that the long values of earlier cases
        // do not add up towards the limit of the whole file.
        writeFile(path, golden("three_writes.cfg"));
        TXMLPropStorage store = storeOn("v.cfg");
        const std::string longest = valueTaking(c, kMaxValueBytes);
        store.WriteString("Color2Name", longest);
        EXPECT_EQ(store.ReadString("Color2Name", ""), longest);

        const std::string before = readFile(path);
        ageFile(path);
        try {
            // The added letter is not escaped, so it takes the value exactly one byte past the
            // limit for each kind of character.
            store.WriteString("Color3Name", longest + "z");
            ADD_FAILURE() << "stored";
        } catch (const ESizeLimitError& error) {
            EXPECT_EQ(error.what(), "Unable to store \"Color3Name\": its value would take " +
                                        std::to_string(kMaxValueBytes + 1) + " bytes in the file, at most " +
                                        std::to_string(kMaxValueBytes) + " are allowed");
        }
        EXPECT_EQ(readFile(path), before);
        EXPECT_EQ(statOf(path).st_mtim.tv_sec, 946684800);
    }
}

TEST_F(StoreTest, AFileHoldingAValueTooLongToWriteBackFailsToLoadNamingIt) {
    // Literal quotes between apostrophes take one byte in this file and six once written.
    const std::string quotes = std::string(kMaxValueBytes / 6 + 1, '"');
    // The count of quotes is the limit divided by six, rounded down, plus one. Six times that is
    // past the limit by one to six bytes, although the value as it stands in the file is far below
    // it.
    const std::string expectedReason = "Value of 'Color10Name' is too long: " + std::to_string(quotes.size() * 6) +
                                       " bytes in the file, at most " + std::to_string(kMaxValueBytes) + " are allowed";
    const std::string path = filePath("q.tlf");
    writeFile(path, "<?xml version=\"1.0\"?>\n<CONFIG>\n  <root Color=\"#000000\" Color10Name='" + quotes +
                        "'/>\n</CONFIG>\n");
    TXMLPropStorage store = storeOn("q.tlf");
    try {
        store.Restore();
        FAIL() << "loaded";
    } catch (const EXMLReadError& error) {
        EXPECT_EQ(error.Reason(), expectedReason);
        EXPECT_EQ(error.Line(), 3);
        EXPECT_EQ(error.Pos(), static_cast<int>(quotes.size()) + 39) << "at the \"/>\" that ends the start tag";
    }
    // Every value as the writer would take it, namespace declarations too.
    for (const ValueCase& c : kValueCases) {
        SCOPED_TRACE(c.what);
        const std::string escaped = [&] {
            const std::string value = valueTaking(c, kMaxValueBytes);
            std::string out;
            for (const char ch : value)
                out += ch == '&' ? "&amp;" : ch == '"' ? "&quot;" : ch == '\n' ? "&#xA;" : std::string(1, ch);
            return out;
        }();
        // Guards the test itself: the escaping just done by hand and the sizes in kValueCases have
        // to agree, or the one byte added below would prove nothing.
        ASSERT_EQ(escaped.size(), kMaxValueBytes);
        for (const std::string& name : {std::string("Color1Name"), std::string("xmlns:p")}) {
            writeFile(path, documentWith(name + "=\"" + escaped + "\""));
            EXPECT_NO_THROW(store.Restore()) << name;
            writeFile(path, documentWith(name + "=\"" + escaped + "y\""));
            try {
                store.Restore();
                ADD_FAILURE() << name << " loaded";
            } catch (const EXMLReadError& error) {
                EXPECT_EQ(error.Reason(), "Value of '" + name + "' is too long: " + std::to_string(kMaxValueBytes + 1) +
                                              " bytes in the file, at most " + std::to_string(kMaxValueBytes) +
                                              " are allowed");
            }
        }
    }
}

TEST_F(StoreTest, AFileUpToTheLimitLoadsAndOneByteMoreDoesNot) {
    const std::string path = filePath("big.cfg");
    const std::string head = "<?xml version=\"1.0\"?>\n<CONFIG>\n  <root Color=\"#FF0000\"/>\n  <!-- ";
    const std::string tail = " -->\n</CONFIG>\n";
    const std::string largest = head + std::string(kMaxDocumentBytes - head.size() - tail.size(), 'c') + tail;
    ASSERT_EQ(largest.size(), kMaxDocumentBytes);
    writeFile(path, largest);
    TXMLPropStorage store = storeOn("big.cfg");
    EXPECT_EQ(store.ReadString("Color", ""), "#FF0000");

    const std::string expected =
        "In 'file://" + path + "' (line 1 pos 1): File is larger than " + std::to_string(kMaxDocumentBytes) + " bytes";
    for (const bool sparse : {false, true}) {
        SCOPED_TRACE(sparse ? "a sparse terabyte" : "one byte more");
        if (sparse) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
            // Sets a length without storing data, so the test needs no disk space, while a loader
            // that read to the end before checking would not finish in reasonable time. The off_t
            // keeps the shift out of int, which is too narrow for it.
            ASSERT_EQ(::ftruncate(fd, off_t{1} << 40), 0);
            ::close(fd);
        } else {
            writeFile(path, head + "c" + largest.substr(head.size()));
        }
        ageFile(path);
        expectEveryLoadFails<EXMLReadError>(store, expected);
        EXPECT_EQ(statOf(path).st_mtim.tv_sec, 946684800);
    }
    EXPECT_EQ(statOf(path).st_size, off_t{1} << 40);
}

TEST_F(StoreTest, AnEndlessSourceStopsAtTheLimit) {
    TXMLPropStorage store;
    // A device has no useful size to ask for, so the limit must be applied to the bytes as they
    // are read. The expected reason is the size, not the zero bytes, which are no valid characters
    // either.
    store.SetFileName("/dev/zero");
    try {
        store.Restore();
        FAIL() << "loaded";
    } catch (const EXMLReadError& error) {
        EXPECT_EQ(error.Reason(), "File is larger than " + std::to_string(kMaxDocumentBytes) + " bytes");
    }
}

TEST_F(StoreTest, AWriteThatWouldGrowTheFilePastTheLimitIsRefusedNamingTheKey) {
    const std::string path = filePath("full.cfg");
    // Values of a kilobyte and one shorter one, up to a document 100 bytes short of the limit.
    std::string attributes = "Color=\"#FF0000\"";
    for (int i = 0;; ++i) {
        const std::string name = " Other" + std::to_string(i) + "=\"\"";
        // Room for the value once the new name, its equals sign and both quotes are counted. As
        // long as it exceeds the longest value, a full one is added; the last value takes exactly
        // what is left, which ends the loop 100 bytes short of the limit.
        const std::size_t room = kMaxDocumentBytes - 100 - documentWith(attributes).size() - name.size();
        attributes += name.substr(0, name.size() - 1) + std::string(std::min(room, kMaxValueBytes), 'o') + "\"";
        if (room <= kMaxValueBytes) break;
    }
    ASSERT_EQ(documentWith(attributes).size(), kMaxDocumentBytes - 100);
    writeFile(path, documentWith(attributes));
    ageFile(path);
    const std::string before = readFile(path);
    TXMLPropStorage store = storeOn("full.cfg");
    try {
        // The key takes 14 bytes with its blank, equals sign and quotes, and the value 200. Added
        // to a file 100 bytes short of the limit, these 214 bytes go 114 past it.
        store.WriteString("Color1Name", std::string(200, 'n'));
        FAIL() << "stored";
    } catch (const ESizeLimitError& error) {
        const std::string grown = std::to_string(before.size() + std::string(" Color1Name=\"\"").size() + 200);
        EXPECT_EQ(error.what(), "Unable to store \"Color1Name\": the file would grow to " + grown + " bytes, at most " +
                                    std::to_string(kMaxDocumentBytes) + " are allowed");
    }
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(statOf(path).st_mtim.tv_sec, 946684800);
}

// What makes any close after any accepted load fit: all 23 keys at the longest value still make
// a document that loads.
TEST_F(StoreTest, EveryKeyOfTheSettingsFileAtTheLongestValueStillFits) {
    // Quotes are the costliest characters here; the letters fill the remainder of the division by
    // six, so the value takes exactly the limit as written.
    const std::string longest = std::string(kMaxValueBytes / 6, '"') + std::string(kMaxValueBytes % 6, 'x');
    TXMLPropStorage store = storeOn("tintlifter.cfg");
    store.ReplaceFile([&] {
        store.WriteString(kWinPosXKey, longest);
        store.WriteString(kWinPosYKey, longest);
        store.WriteString(kColorKey, longest);
        for (const TFactorySlot& slot : kFactoryPalette) {
            store.WriteString(slot.ColorKey, longest);
            store.WriteString(slot.NameKey, longest);
        }
    });
    EXPECT_LE(readFile(filePath("tintlifter.cfg")).size(), kMaxDocumentBytes);
    EXPECT_EQ(store.ReadString("Color10Name", ""), longest);
    EXPECT_EQ(store.ReadString(kWinPosXKey, ""), longest);
}

TEST_F(StoreTest, AHugeValueIsRefusedWithoutTouchingTheFile) {
    // What an import of a 1.7 MB label once led to: the close's escaped document far past what loads.
    TXMLPropStorage store = storeOn("s.cfg");
    // The quotes would take 10.2 million bytes once escaped. The exception leaves the callback and
    // ReplaceFile, and the factory settings written just before must not reach the disk either:
    // the folder stays empty.
    EXPECT_THROW(store.ReplaceFile([&] {
        writeFactorySettings(store, true);
        store.WriteString("Color1Name", std::string(1700000, '"'));
    }),
                 ESizeLimitError);
    EXPECT_TRUE(folderNames().empty());
}

}  // namespace
