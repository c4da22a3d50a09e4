#pragma once
// The parts of a libxml2 tree the store works with, by qualified names.

#include <libxml/tree.h>

#include <memory>
#include <new>
#include <string>
#include <string_view>

namespace propstorage {

struct XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

// libxml2's text as ours; empty for null.
inline std::string_view AsText(const xmlChar* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// A value as the parser hands it over in a start tag or a namespace declaration, where it
// writes an ampersand as "&#38;", as plain text.
std::string ValueFromParser(std::string_view value);

// A document holding only an empty CONFIG element.
XmlDocPtr NewDocument();

// Names as written in the file, prefix included.
std::string QualifiedName(const xmlNode* node);
std::string QualifiedName(const xmlAttr* attribute);
std::string AttributeValue(const xmlAttr* attribute);

// The first child element of that name, or null.
xmlNode* FindChildElement(xmlNode* parent, std::string_view name);
xmlAttr* FindAttribute(xmlNode* element, std::string_view name);

// Appends a new empty element as the last child.
xmlNode* AppendElement(xmlNode* parent, std::string_view name);

// Sets the value as literal text: no entity references are read in it.
void SetAttribute(xmlNode* element, xmlAttr* existing, std::string_view name, const std::string& value);

}  // namespace propstorage
