// Hostile documents: nothing outside the file is read, expansion bombs and junk fail cleanly,
// and whatever loads is written back as a document that loads to the same bytes.

#include <sys/inotify.h>

#include <cstdint>
#include <vector>

#include "propstorage/xmlload.h"
#include "propstorage/xmlwriter.h"
#include "storefixture.h"

namespace {

// Feeds harmful, oversized and randomly damaged documents to the loader and checks that each is
// refused with a load error or is read without its traps taking effect. Most tests go through a
// store on a file, which also covers the writing back; the mutation test calls ParseDocument and
// SerializeDocument directly to get through many rounds. HostileTest plants secret files and
// watches them for the events named here, where an open alone already counts as a read. The random
// documents come from fixed seeds, so a failure repeats on the next run.
constexpr unsigned kReadEvents = IN_OPEN | IN_ACCESS;
const std::string kSecret = "TOP-SECRET-BYTES";

// Every test of this fixture finds both secret files in place. The base class is constructed
// first, so filePath already works in this constructor.
class HostileTest : public StoreTest {
protected:
    HostileTest() {
        writeFile(filePath("secret.txt"), kSecret);
        // If this were loaded, the secret could surface in two ways, as the entity leak or as the
        // default of Color on root, and the test looks for both.
        writeFile(filePath("secret.dtd"),
                  "<!ENTITY leak \"" + kSecret + "\"><!ATTLIST root Color CDATA \"" + kSecret + "\">");
    }
    std::string secretText() const { return filePath("secret.txt"); }
    std::string secretDtd() const { return filePath("secret.dtd"); }
};

TEST_F(HostileTest, OutsideFilesAreNeverRead) {
    struct Case {
        const char* what;
        std::string document;
        // A reference in content can stay an unresolved reference, so those documents load; in an
        // attribute value it would have to be replaced by text, so that one is refused.
        bool loads;
    };
    const Case cases[] = {
        {"external entity in an attribute",
         "<!DOCTYPE CONFIG [<!ENTITY x SYSTEM \"file://" + secretText() + "\">]><CONFIG><root Color=\"&x;\"/></CONFIG>",
         false},
        {"external entity in content",
         "<!DOCTYPE CONFIG [<!ENTITY x SYSTEM \"" + secretText() +
             "\">]><CONFIG><root Color=\"c\"/><v>&x;</v></CONFIG>",
         true},
        {"external document type", "<!DOCTYPE CONFIG SYSTEM \"" + secretDtd() + "\"><CONFIG><root/></CONFIG>", true},
        {"external parameter entity",
         "<!DOCTYPE CONFIG [<!ENTITY % p SYSTEM \"" + secretDtd() + "\"> %p;]><CONFIG><root/></CONFIG>", true},
        {"XInclude",
         "<CONFIG xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"" + secretText() +
             "\" parse=\"text\"/><root/></CONFIG>",
         true},
        {"network entity",
         "<!DOCTYPE CONFIG [<!ENTITY x SYSTEM \"http://127.0.0.1:9/x\">]><CONFIG><root/><v>&x;</v></CONFIG>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(filePath("hostile.cfg"), c.document);
        // Watching starts after the constructor has written the secrets, so the fixture's own
        // opens aren't counted.
        AccessWatch text(secretText());
        AccessWatch dtd(secretDtd());
        TXMLPropStorage store = storeOn("hostile.cfg");
        if (c.loads) {
            // Color may be the document's own value or the default; what matters is that it holds
            // no secret.
            EXPECT_EQ(store.ReadString("Color", "default").find(kSecret), std::string::npos);
            EXPECT_EQ(store.ReadString("leak", "default"), "default");
            // A write loads the document and serializes it, so an entity or inclusion resolved
            // only on the way out would be caught by the next check.
            store.WriteString("Written", "yes");
            EXPECT_EQ(readFile(filePath("hostile.cfg")).find(kSecret), std::string::npos);
            EXPECT_EQ(store.ReadString("Written", ""), "yes");
        } else {
            EXPECT_THROW(store.Restore(), EXMLReadError);
        }
        EXPECT_EQ(text.events() & kReadEvents, 0u);
        EXPECT_EQ(dtd.events() & kReadEvents, 0u);
    }
}

TEST_F(HostileTest, ExternalEntityReferenceIsWrittenBackAsAReference) {
    const std::string document =
        "<!DOCTYPE CONFIG [<!ENTITY x SYSTEM \"" + secretText() + "\">]><CONFIG><root/><v>&x;</v></CONFIG>";
    writeFile(filePath("ref.cfg"), document);
    storeOn("ref.cfg").WriteString("Color", "#000000");
    // Comparing all bytes shows that the declaration survives together with the reference. Without
    // it &x; would be undeclared when the file is loaded again.
    EXPECT_EQ(readFile(filePath("ref.cfg")),
              "<?xml version=\"1.0\"?>\n<!DOCTYPE CONFIG [\n<!ENTITY x SYSTEM \"" + secretText() +
                  "\">\n]>\n<CONFIG>\n  <root Color=\"#000000\"/>\n  <v>&x;</v>\n</CONFIG>\n");
}

TEST_F(StoreTest, DeclaredEntitiesAreNotExpandedInValues) {
    // A namespace declaration is written like an attribute but has a meaning of its own to the
    // parser, so it gets its own check.
    writeFile(filePath("ns.cfg"), "<!DOCTYPE CONFIG [<!ENTITY e \"urn:x\">]><CONFIG xmlns:a=\"&e;\"/>");
    EXPECT_THROW(storeOn("ns.cfg").Restore(), EXMLReadError);
    writeFile(filePath("e.cfg"), "<!DOCTYPE CONFIG [<!ENTITY e \"hello\">]>\n<CONFIG><root Color=\"x&e;y\"/></CONFIG>");
    try {
        storeOn("e.cfg").Restore();
        FAIL() << "loaded";
    } catch (const EXMLReadError& error) {
        // Position 28 is just past the closing quote of the value; the reference itself starts at
        // 23.
        EXPECT_EQ(std::string(error.what()), "In 'file://" + filePath("e.cfg") +
                                                 "' (line 2 pos 28): Reference to entity 'e' in an attribute value "
                                                 "is not supported");
    }
}

// Each level refers ten times to the one below, so level n stands for 10 to the power n copies of
// l0. Ten levels make ten billion copies out of less than 60 bytes of declaration per level.
std::string laughsDeclarations(int levels) {
    std::string doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE CONFIG [\n<!ENTITY l0 \"lollollollollollollollollollol\">\n";
    for (int i = 1; i <= levels; ++i) {
        doc += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) doc += "&l" + std::to_string(i - 1) + ";";
        doc += "\">\n";
    }
    return doc + "]>\n";
}

TEST_F(StoreTest, ExpansionBombsFailInsteadOfExpanding) {
    std::string quadratic =
        "<!DOCTYPE CONFIG [<!ENTITY big \"" + std::string(50000, 'a') + "\">]><CONFIG><root Color=\"";
    // No nesting here, just one long entity used often: about 150,000 bytes of document would
    // become 50,000 × 20,000, a billion characters. A limit on depth alone would not stop it.
    for (int i = 0; i < 20000; ++i) quadratic += "&big;";
    quadratic += "\"/></CONFIG>";
    const std::pair<const char*, std::string> bombs[] = {
        {"billion laughs in an attribute", laughsDeclarations(10) + "<CONFIG><root Color=\"&l10;\"/></CONFIG>"},
        {"billion laughs in content", laughsDeclarations(10) + "<CONFIG><root/>&l10;</CONFIG>"},
        {"quadratic blowup", quadratic},
        {"recursive entities", "<!DOCTYPE CONFIG [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><CONFIG>&a;</CONFIG>"},
    };
    for (const auto& [what, document] : bombs) {
        SCOPED_TRACE(what);
        writeFile(filePath("bomb.cfg"), document);
        // ReadString has to load the file first, so the load error must come out of it instead of
        // the default being returned.
        EXPECT_THROW(storeOn("bomb.cfg").ReadString("Color", ""), EXMLReadError);
    }
}

// The tree never held declared defaults; the parser no longer works them into each element either.
TEST_F(StoreTest, DeclaredAttributeDefaultsAreNotApplied) {
    writeFile(filePath("d.cfg"),
              "<!DOCTYPE CONFIG [<!ATTLIST root Color CDATA \"#FF0000\" xmlns CDATA \"urn:d\">]>"
              "<CONFIG><root Color1=\"#00FF00\"/></CONFIG>");
    TXMLPropStorage store = storeOn("d.cfg");
    // The caller's default wins over the #FF0000 declared in the document type. The declared xmlns
    // must not take effect either, or root would move into another namespace.
    EXPECT_EQ(store.ReadString("Color", "default"), "default");
    store.WriteString("Color1Name", "Lime");
    // The declarations are kept, one ATTLIST per attribute where the input had one for both, but
    // root gains only the attribute that was written.
    EXPECT_EQ(readFile(filePath("d.cfg")),
              "<?xml version=\"1.0\"?>\n<!DOCTYPE CONFIG [\n<!ATTLIST root Color CDATA \"#FF0000\">\n<!ATTLIST root "
              "xmlns CDATA \"urn:d\">\n]>\n<CONFIG>\n  <root Color1=\"#00FF00\" Color1Name=\"Lime\"/>\n</CONFIG>\n");
}

// A xorshift generator that advances the caller's state. The state must not start at zero, since
// zero would stay zero for good.
std::uint64_t nextRandom(std::uint64_t& state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

TEST_F(StoreTest, LargeJunkAndDeepNestingFailCleanly) {
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    // Ten mebibytes, each filled below with the low byte of one random number.
    std::string junk(10u << 20, '\0');
    for (char& c : junk) c = static_cast<char>(nextRandom(seed));
    // Short enough to get past the size check, so here the parser itself has to cope with the
    // junk.
    const std::string smallJunk = junk.substr(0, 30000);
    const std::pair<const char*, std::string> documents[] = {
        {"random bytes", junk},
        {"random bytes within the size limit", smallJunk},
        {"junk after a start within the size limit", "<CONFIG><root Color=\"" + smallJunk},
        {"deep nesting within the size limit", "<CONFIG>" +
                                                   [] {
                                                       std::string deep;
                                                       // 15,000 bytes of tags that are never closed. The
                                                       // document is invalid at any depth, so what counts
                                                       // is that it ends in a load error and not in an
                                                       // exhausted stack.
                                                       for (int i = 0; i < 5000; ++i) deep += "<a>";
                                                       return deep;
                                                   }()},
        {"junk after a start", "<CONFIG><root Color=\"" + junk},
        {"endless value", "<CONFIG><root Color=\"" + std::string(10u << 20, 'v')},
        {"deep nesting",
         [] {
             std::string deep = "<CONFIG>";
             for (int i = 0; i < 100000; ++i) deep += "<a>";
             return deep;
         }()},
    };
    for (const auto& [what, document] : documents) {
        SCOPED_TRACE(what);
        writeFile(filePath("junk.cfg"), document);
        EXPECT_THROW(storeOn("junk.cfg").Restore(), EXMLReadError);
    }
}

// Documents that load are written so that they load again and write the same bytes; nothing
// that fails to load crashes, hangs or leaks (the sanitizer build runs this too).
TEST(MutatedDocuments, LoadFailsCleanlyOrRoundTrips) {
    // The seeds cover different paths of the parser: plain store files, XML 1.1 in latin1, a
    // document type with an entity and CDATA, a byte order mark with prefixed names and two root
    // elements, and UTF-16 with a character that needs a surrogate pair.
    const std::vector<std::string> seeds = {
        golden("three_writes.cfg"),
        golden("factory_settings.cfg"),
        "<?xml version=\"1.1\" encoding=\"latin1\"?><CONFIG><!-- c --><root a=\"\xE4\"/><?pi x?></CONFIG>",
        "<!DOCTYPE CONFIG [<!ENTITY e \"v\"><!ATTLIST root a CDATA #IMPLIED>]><CONFIG><x>t&e;<![CDATA[<]]></x>"
        "<root b='&#x9;&amp;'/></CONFIG>",
        "\xEF\xBB\xBF<CONFIG xmlns:p=\"urn:p\"><p:root p:a=\"1\"/><root/><root z=\"2\"/></CONFIG>",
        utf16Bytes("<?xml version=\"1.0\" encoding=\"UTF-16\"?><CONFIG><root a=\"\xF0\x9F\x8E\xA8\"/></CONFIG>", false),
    };
    // Pieces that mean something to the parser, inserted whole, since random bytes alone would
    // seldom form them. The zero byte is built with a count because a literal would end before it.
    const std::vector<std::string> tokens = {
        "<",
        ">",
        "&",
        "\"",
        "'",
        "=",
        "&amp;",
        "&#0;",
        "&#x1;",
        "&#xD800;",
        "&#65;",
        "<!--",
        "-->",
        "<![CDATA[",
        "]]>",
        "<!DOCTYPE CONFIG [<!ENTITY e \"x&e2;\"><!ENTITY e2 \"y\">]>",
        "&e;",
        "<?pi ?>",
        "<?xml ",
        "\xC3",
        "\xFF\xFE",
        "\xEF\xBB\xBF",
        std::string(1, '\0'),
        "\r\n",
        "\t",
        " encoding=\"latin1\"",
        " version=\"1.1\"",
        " xmlns:a=\"u\"",
        "a:",
        "<root/>",
        "</root>",
        "<CONFIG>",
        "</CONFIG>",
        "<root a=\"1\" a=\"2\"/>",
        "\xF0\x9F\x8E\xA8",
        "\xEF\xBF\xBE",
        "%",
        "<!ENTITY % p \"\">",
        "<!ATTLIST root q CDATA \"d\">",
    };
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    int loaded = 0;
    const std::string address = "file:mutated.cfg";
    for (int round = 0; round < 40000; ++round) {
        std::string doc = seeds[nextRandom(state) % seeds.size()];
        const int mutations = 1 + static_cast<int>(nextRandom(state) % 4);
        for (int m = 0; m < mutations; ++m) {
            // May equal the size, so that pieces can be appended. erase, substr and resize accept
            // that position too; only overwriting a byte needs the check in case 0.
            const std::size_t at = doc.empty() ? 0 : nextRandom(state) % (doc.size() + 1);
            const std::size_t length = 1 + nextRandom(state) % 16;
            switch (nextRandom(state) % 5) {
            case 0:
                if (at < doc.size()) doc[at] = static_cast<char>(nextRandom(state));
                break;
            case 1: doc.insert(at, tokens[nextRandom(state) % tokens.size()]); break;
            case 2: doc.erase(at, length); break;
            case 3: doc.insert(at, doc.substr(at, length)); break;
            default: doc.resize(at); break;
            }
        }
        propstorage::XmlDocPtr parsed;
        try {
            parsed = propstorage::ParseDocument(doc, address);
        } catch (const EXMLReadError&) {
            // These two types are the accepted refusals. Any other exception leaves the loop and
            // fails the test.
            continue;
        } catch (const EXMLConfigError&) {
            continue;
        }
        ++loaded;
        const std::string written = propstorage::SerializeDocument(parsed.get());
        propstorage::XmlDocPtr again;
        ASSERT_NO_THROW(again = propstorage::ParseDocument(written, address)) << "round " << round << "\n" << written;
        // The first output may differ from the mutated input in layout or encoding, so the
        // comparison is between the first and the second output.
        ASSERT_EQ(propstorage::SerializeDocument(again.get()), written) << "round " << round;
    }
    // Without this the test would also pass if every document were refused and no round trip ever
    // took place.
    EXPECT_GT(loaded, 500) << "the mutations should leave many documents loadable";
}

}  // namespace
