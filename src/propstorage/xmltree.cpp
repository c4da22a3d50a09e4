/*
 * Builds, searches and edits libxml2 trees by names as the file spells them, prefix included.
 * NewDocument starts a tree, FindChildElement and AppendElement walk or extend it, and
 * FindAttribute yields the pointer that SetAttribute takes as its existing attribute. Failed
 * allocations become std::bad_alloc; nodes belong to their document once linked into it.
 */
#include "propstorage/xmltree.h"

namespace propstorage {
namespace {

const xmlChar* xmlChars(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

template <typename Node>
std::string qualified(const Node* node) {
    std::string name;
    if (node->ns && node->ns->prefix) {
        name = AsText(node->ns->prefix);
        name += ':';
    }
    name += AsText(node->name);
    return name;
}

}  // namespace

// Works in one pass and does not rescan what it has produced: "&#38;#38;" yields the ampersand,
// then the rest from position 5, giving "&#38;".
std::string ValueFromParser(std::string_view value) {
    std::string text;
    std::size_t pos = 0;
    for (std::size_t amp = value.find("&#38;"); amp != std::string_view::npos; amp = value.find("&#38;", pos)) {
        text.append(value.substr(pos, amp - pos));
        text += '&';
        pos = amp + 5;
    }
    text.append(value.substr(pos));
    return text;
}

XmlDocPtr NewDocument() {
    XmlDocPtr doc(xmlNewDoc(xmlChars("1.0")));
    if (!doc) throw std::bad_alloc();
    xmlNode* config = xmlNewDocNode(doc.get(), nullptr, xmlChars("CONFIG"), nullptr);
    if (!config) throw std::bad_alloc();
    xmlDocSetRootElement(doc.get(), config);
    return doc;
}

std::string QualifiedName(const xmlNode* node) {
    return qualified(node);
}

std::string QualifiedName(const xmlAttr* attribute) {
    return qualified(attribute);
}

// Joins the text children in order; children of other types add nothing.
std::string AttributeValue(const xmlAttr* attribute) {
    std::string value;
    for (const xmlNode* child = attribute->children; child; child = child->next)
        if (child->type == XML_TEXT_NODE) value += AsText(child->content);
    return value;
}

xmlNode* FindChildElement(xmlNode* parent, std::string_view name) {
    for (xmlNode* child = parent->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && QualifiedName(child) == name) return child;
    return nullptr;
}

xmlAttr* FindAttribute(xmlNode* element, std::string_view name) {
    for (xmlAttr* attribute = element->properties; attribute; attribute = attribute->next)
        if (QualifiedName(attribute) == name) return attribute;
    return nullptr;
}

xmlNode* AppendElement(xmlNode* parent, std::string_view name) {
    const std::string owned(name);
    xmlNode* element = xmlNewDocNode(parent->doc, nullptr, xmlChars(owned.c_str()), nullptr);
    if (!element || !xmlAddChild(parent, element)) throw std::bad_alloc();
    return element;
}

void SetAttribute(xmlNode* element, xmlAttr* existing, std::string_view name, const std::string& value) {
    // Made before the old value is touched, so a failed allocation leaves the attribute as it was.
    xmlNode* text = xmlNewDocText(element->doc, xmlChars(value.c_str()));
    if (!text) throw std::bad_alloc();
    if (!existing) {
        const std::string owned(name);
        existing = xmlNewProp(element, xmlChars(owned.c_str()), nullptr);
        if (!existing) {
            // Not linked to the tree yet, so nothing else would free it.
            xmlFreeNode(text);
            throw std::bad_alloc();
        }
    } else {
        xmlFreeNodeList(existing->children);
    }
    // Linked by hand: the node becomes the attribute's only child, and the tree frees it from here
    // on.
    text->parent = reinterpret_cast<xmlNode*>(existing);
    existing->children = text;
    existing->last = text;
}

}  // namespace propstorage
