/*
 * Turns a libxml2 tree into the text of a settings file. SerializeDocument runs a Writer once over
 * the document's top-level nodes; writeNode and writeElement then recurse, appending to one string
 * and passing down the indent level and whether the content is still formatted. Once an element
 * holds real text, everything below it is written without added line breaks. Attributes and
 * namespace declarations are gathered, sorted with AttributeNameLess and escaped; text goes
 * through SanitizeValue with its own escape function.
 */
#include "propstorage/xmlwriter.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "propstorage/textcodec.h"
#include "propstorage/xmltree.h"

namespace propstorage {
namespace {

// Escapes for element content: only what would end or break the text.
const char* textEscape(char32_t c) {
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    // A bare > is legal except in "]]>"; escaping each one keeps that sequence out of the text.
    case '>': return "&gt;";
    // A parser turns a raw carriage return into a line feed; the character reference survives.
    case '\r': return "&#xD;";
    default: return nullptr;
    }
}

// In an attribute value white space other than a space is escaped too: a reader would fold it.
const char* attributeEscape(char32_t c) {
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '"': return "&quot;";
    case '\t': return "&#x9;";
    case '\n': return "&#xA;";
    case '\r': return "&#xD;";
    default: return nullptr;
    }
}

std::string escapeText(std::string_view text) {
    return SanitizeValue(text, textEscape);
}

bool isBlankText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsXmlSpace);
}

// Blank text does not count, so indentation in a loaded file does not make its element inline.
bool isInlineContent(const xmlNode* node) {
    switch (node->type) {
    case XML_TEXT_NODE: return !isBlankText(AsText(node->content));
    case XML_CDATA_SECTION_NODE:
    case XML_ENTITY_REF_NODE: return true;
    default: return false;
    }
}

class Writer {
public:
    explicit Writer(const xmlDoc* doc) : doc_(doc) {}

    std::string run() {
        out_ = "<?xml version=\"";
        out_ += AsText(doc_->version) == "1.1" ? "1.1" : "1.0";
        out_ += "\"?>";
        for (const xmlNode* node = doc_->children; node; node = node->next) writeNode(node, 0, true);
        out_ += '\n';
        // A member is not moved implicitly on return; out_ is spent afterwards, so a Writer serves
        // one run.
        return std::move(out_);
    }

private:
    void newLine(int level) {
        out_ += '\n';
        out_.append(static_cast<std::size_t>(2 * level), ' ');
    }

    // Layout and unwritten nodes return before newLine, so they leave no empty line behind.
    void writeNode(const xmlNode* node, int level, bool formatted) {
        if (isLayout(node, formatted) || !isWritten(node)) return;
        if (formatted) newLine(level);
        switch (node->type) {
        case XML_ELEMENT_NODE: writeElement(node, level, formatted); break;
        case XML_TEXT_NODE: out_ += escapeText(AsText(node->content)); break;
        case XML_CDATA_SECTION_NODE:
            out_ += "<![CDATA[";
            out_ += AsText(node->content);
            out_ += "]]>";
            break;
        case XML_ENTITY_REF_NODE:
            // The reference is written by name, not expanded; a declaration in the internal subset
            // goes out through writeDtd.
            out_ += '&';
            out_ += AsText(node->name);
            out_ += ';';
            break;
        case XML_COMMENT_NODE:
            out_ += "<!--";
            out_ += AsText(node->content);
            out_ += "-->";
            break;
        case XML_PI_NODE:
            out_ += "<?";
            out_ += AsText(node->name);
            if (!AsText(node->content).empty()) {
                out_ += ' ';
                out_ += AsText(node->content);
            }
            out_ += "?>";
            break;
        case XML_DTD_NODE: writeDtd(node); break;
        default: break;
        }
    }

    // Blank text between the elements of a formatted level: the writer lays that out anew.
    static bool isLayout(const xmlNode* node, bool formatted) {
        return formatted && node->type == XML_TEXT_NODE && isBlankText(AsText(node->content));
    }

    static bool isWritten(const xmlNode* node) {
        switch (node->type) {
        case XML_ELEMENT_NODE:
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_ENTITY_REF_NODE:
        case XML_COMMENT_NODE:
        case XML_PI_NODE:
        case XML_DTD_NODE: return true;
        default: return false;
        }
    }

    void writeElement(const xmlNode* element, int level, bool formatted) {
        const std::string name = QualifiedName(element);
        out_ += '<';
        out_ += name;
        writeAttributes(element);

        // Starts true under an inline parent, so no descendant gets line breaks that would become
        // part of the text.
        bool inlineContent = !formatted;
        bool anyChild = false;
        for (const xmlNode* child = element->children; child; child = child->next) {
            inlineContent = inlineContent || isInlineContent(child);
            if (isWritten(child) && !isLayout(child, formatted)) anyChild = true;
        }
        // Inline, blank text counts as content too: an element holding one space keeps it there,
        // while at a formatted level it is written as an empty tag.
        if (inlineContent) anyChild = element->children != nullptr;
        if (!anyChild) {
            out_ += "/>";
            return;
        }
        out_ += '>';
        for (const xmlNode* child = element->children; child; child = child->next)
            writeNode(child, level + 1, !inlineContent);
        // The end tag gets its own line only if the children did.
        if (!inlineContent) newLine(level);
        out_ += "</";
        out_ += name;
        out_ += '>';
    }

    void writeAttributes(const xmlNode* element) {
        std::vector<std::pair<std::string, std::string>> attributes;
        // libxml2 keeps namespace declarations in nsDef, apart from the properties, so both lists
        // are joined before sorting.
        for (const xmlNs* ns = element->nsDef; ns; ns = ns->next) {
            std::string name = "xmlns";
            if (ns->prefix) {
                name += ':';
                name += AsText(ns->prefix);
            }
            // A namespace declaration keeps its value as the parser handed it over.
            attributes.emplace_back(std::move(name), ValueFromParser(AsText(ns->href)));
        }
        for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next)
            attributes.emplace_back(QualifiedName(attribute), AttributeValue(attribute));
        // By length first, Key2 comes before Key10 although it is greater in plain text order.
        std::stable_sort(attributes.begin(), attributes.end(),
                         [](const auto& a, const auto& b) { return AttributeNameLess(a.first, b.first); });
        for (const auto& [name, value] : attributes) {
            out_ += ' ';
            out_ += name;
            out_ += "=\"";
            out_ += EscapeAttributeValue(value);
            out_ += '"';
        }
    }

    // The document type declaration with its internal subset, as libxml2 writes it.
    void writeDtd(const xmlNode* dtd) {
        xmlBuffer* buffer = xmlBufferCreate();
        if (!buffer) throw std::bad_alloc();
        // xmlNodeDump takes non-const pointers though it only reads, hence the casts.
        xmlNodeDump(buffer, const_cast<xmlDoc*>(doc_), const_cast<xmlNode*>(dtd), 0, 0);
        out_.append(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                    static_cast<std::size_t>(xmlBufferLength(buffer)));
        xmlBufferFree(buffer);
    }

    const xmlDoc* doc_;
    std::string out_;
};

}  // namespace

std::string SerializeDocument(const xmlDoc* doc) {
    return Writer(doc).run();
}

std::string EscapeAttributeValue(std::string_view value) {
    return SanitizeValue(value, attributeEscape);
}

bool AttributeNameLess(std::string_view a, std::string_view b) {
    // Pure ASCII names (all our keys) order the same in bytes as in UTF-16 code units.
    const bool ascii = std::all_of(a.begin(), a.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }) &&
                       std::all_of(b.begin(), b.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return a.size() != b.size() ? a.size() < b.size() : a < b;
    // Units, not bytes, are counted: "é" is two bytes but one unit, so it comes before "ab". Among
    // names of equal length, a character above U+FFFF starts with a surrogate and so sorts before
    // U+FF5E, the reverse of byte order.
    const std::u16string ua = ToUtf16(a);
    const std::u16string ub = ToUtf16(b);
    return ua.size() != ub.size() ? ua.size() < ub.size() : ua < ub;
}

}  // namespace propstorage
