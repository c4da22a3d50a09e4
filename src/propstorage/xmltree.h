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
inline std::string_view asText(const xmlChar* text)
{
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// A value as the parser hands it over in a start tag or a namespace declaration, where it
// writes an ampersand as "&#38;", as plain text.
std::string valueFromParser(std::string_view value);

// A document holding only an empty CONFIG element.
XmlDocPtr newDocument();

// Names as written in the file, prefix included.
std::string qualifiedName(const xmlNode* node);
std::string qualifiedName(const xmlAttr* attribute);
std::string attributeValue(const xmlAttr* attribute);

// The first child element of that name, or null.
xmlNode* findChildElement(xmlNode* parent, std::string_view name);
xmlAttr* findAttribute(xmlNode* element, std::string_view name);

// Appends a new empty element as the last child.
xmlNode* appendElement(xmlNode* parent, std::string_view name);

// Sets the value as literal text: no entity references are read in it.
void setAttribute(xmlNode* element, xmlAttr* existing, std::string_view name, const std::string& value);

}  // namespace propstorage
