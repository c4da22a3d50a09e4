// Any bytes as a settings file: a document that loads is written and loaded again, and the second
// tree must be the first one, as far as the store keeps it (the layout between elements is the
// writer's own; everything else stays).
//
//   fuzz_propstorage_roundtrip -dict=fuzz/xml.dict -max_total_time=60 CORPUS_DIR fuzz/corpus

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "propstorage/sizelimits.h"
#include "propstorage/textcodec.h"
#include "propstorage/xmlload.h"
#include "propstorage/xmlpropstorage.h"
#include "propstorage/xmltree.h"
#include "propstorage/xmlwriter.h"

namespace {

using namespace propstorage;

// Empty text counts as blank too, since the loop then finds nothing to object to.
bool isBlank(std::string_view text) {
    for (const char c : text)
        if (!IsXmlSpace(c)) return false;
    return true;
}

// Text, CDATA and entity references make an element's content run inline: its blank text stays.
bool holdsInlineContent(const xmlNode* element) {
    // Looks at direct children alone. Text deeper down makes that inner element inline, not this
    // one, so each element is judged on its own.
    for (const xmlNode* child = element->children; child; child = child->next)
        if ((child->type == XML_TEXT_NODE && !isBlank(AsText(child->content))) ||
            child->type == XML_CDATA_SECTION_NODE || child->type == XML_ENTITY_REF_NODE)
            return true;
    return false;
}

std::string dtdText(const xmlDoc* doc, const xmlNode* dtd) {
    xmlBuffer* buffer = xmlBufferCreate();
    // libxml2 takes non-const pointers here, hence the casts. Level 0 and format 0 ask for no
    // added indentation, so layout cannot make two equal DTDs differ.
    xmlNodeDump(buffer, const_cast<xmlDoc*>(doc), const_cast<xmlNode*>(dtd), 0, 0);
    // Copied out before the buffer is freed, because the content pointer belongs to the buffer.
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                     static_cast<std::size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return text;
}

// Turns a tree into text, one entry per node, so that two trees can be compared as strings and a
// difference can be printed. children() walks siblings and describe() handles one node, calling
// children() again for an element. It keeps a plain pointer, so the document must outlive it.
class Describer {
public:
    explicit Describer(const xmlDoc* doc) : doc_(doc) {}

    std::string run() {
        // Any version other than 1.1 counts as 1.0, so trees saying 1.7 and 1.0 do not differ
        // here. The assignment also drops what an earlier run left.
        out_ = "version " + std::string(AsText(doc_->version) == "1.1" ? "1.1" : "1.0") + "\n";
        children(doc_->children, true);
        return out_;
    }

private:
    // A text entry stays open until a node of another kind or the end of the siblings closes it.
    // Text nodes "a" and "b" followed by an element give "text ab", a newline, then the element's
    // entry.
    void children(const xmlNode* first, bool layoutDropped) {
        bool inText = false;
        for (const xmlNode* node = first; node; node = node->next) {
            const bool text = node->type == XML_TEXT_NODE;
            if (text && layoutDropped && isBlank(AsText(node->content))) continue;
            // Neighbouring text reads back as one node.
            if (text && inText) {
                out_ += std::string(AsText(node->content));
                continue;
            }
            if (inText) out_ += "\n";
            inText = text;
            describe(node);
        }
        if (inText) out_ += "\n";
    }

    void describe(const xmlNode* node) {
        switch (node->type) {
        case XML_ELEMENT_NODE: {
            out_ += "element " + QualifiedName(node) + "\n";
            std::vector<std::pair<std::string, std::string>> attributes;
            // libxml2 keeps namespace declarations apart from the attributes, so both lists are
            // gathered into one before sorting.
            for (const xmlNs* ns = node->nsDef; ns; ns = ns->next)
                attributes.emplace_back(ns->prefix ? "xmlns:" + std::string(AsText(ns->prefix)) : "xmlns",
                                        ValueFromParser(AsText(ns->href)));
            for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next)
                attributes.emplace_back(QualifiedName(attribute), AttributeValue(attribute));
            // Attribute order is not compared. The stable sort leaves entries whose names compare
            // equal in their original order.
            std::stable_sort(attributes.begin(), attributes.end(),
                             [](const auto& a, const auto& b) { return AttributeNameLess(a.first, b.first); });
            for (const auto& [name, value] : attributes) out_ += "  attribute " + name + "=" + value + "\n";
            // Blank text is dropped from an element holding just blanks and child elements, but in
            // "<a>x<b/> </a>" the space after b is kept and must survive the round trip.
            children(node->children, !holdsInlineContent(node));
            out_ += "end " + QualifiedName(node) + "\n";
            break;
        }
        // No newline here: children() may still append neighbouring text, and ends the line
        // itself.
        case XML_TEXT_NODE: out_ += "text " + std::string(AsText(node->content)); break;
        case XML_CDATA_SECTION_NODE: out_ += "cdata " + std::string(AsText(node->content)) + "\n"; break;
        case XML_ENTITY_REF_NODE: out_ += "entity " + std::string(AsText(node->name)) + "\n"; break;
        case XML_COMMENT_NODE: out_ += "comment " + std::string(AsText(node->content)) + "\n"; break;
        case XML_PI_NODE:
            out_ += "pi " + std::string(AsText(node->name)) + " " + std::string(AsText(node->content)) + "\n";
            break;
        case XML_DTD_NODE: out_ += "dtd " + dtdText(doc_, node) + "\n"; break;
        default: break;
        }
    }

    const xmlDoc* doc_;
    std::string out_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string address = "file:fuzz.cfg";
    XmlDocPtr doc;
    // These two errors mean the input was refused, which is a normal outcome. Any other exception
    // escapes and stops the fuzzer as a finding.
    try {
        doc = ParseDocument(bytes, address);
    } catch (const EXMLReadError&) {
        return 0;
    } catch (const EXMLConfigError&) {
        return 0;
    }
    const std::string written = SerializeDocument(doc.get());
    if (written.size() > kMaxDocumentBytes) return 0;  // the store refuses to write it
    XmlDocPtr again;
    try {
        // The bytes now come from our own writer, so a load error that was acceptable above is a
        // finding here.
        again = ParseDocument(written, address);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "written document does not load: %s\n%s\n", error.what(), written.c_str());
        std::abort();
    }
    // Descriptions are compared instead of bytes, because the writer may lay out the elements
    // differently from the input.
    const std::string before = Describer(doc.get()).run();
    const std::string after = Describer(again.get()).run();
    if (before != after) {
        std::fprintf(stderr, "--- loaded\n%s--- written and loaded again\n%s--- written\n%s\n", before.c_str(),
                     after.c_str(), written.c_str());
        std::abort();
    }
    return 0;
}
