#include "propstorage/xmltree.h"

namespace propstorage {
namespace {

const xmlChar* Chars(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

std::string Text(const xmlChar* text)
{
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

template <typename Node>
std::string Qualified(const Node* node)
{
    std::string name;
    if (node->ns && node->ns->prefix) {
        name = Text(node->ns->prefix);
        name += ':';
    }
    name += Text(node->name);
    return name;
}

}  // namespace

XmlDocPtr NewDocument()
{
    XmlDocPtr doc(xmlNewDoc(Chars("1.0")));
    if (!doc)
        throw std::bad_alloc();
    xmlNode* config = xmlNewDocNode(doc.get(), nullptr, Chars("CONFIG"), nullptr);
    if (!config)
        throw std::bad_alloc();
    xmlDocSetRootElement(doc.get(), config);
    return doc;
}

std::string QualifiedName(const xmlNode* node)
{
    return Qualified(node);
}

std::string QualifiedName(const xmlAttr* attribute)
{
    return Qualified(attribute);
}

std::string AttributeValue(const xmlAttr* attribute)
{
    std::string value;
    for (const xmlNode* child = attribute->children; child; child = child->next)
        if (child->type == XML_TEXT_NODE)
            value += Text(child->content);
    return value;
}

xmlNode* FindChildElement(xmlNode* parent, std::string_view name)
{
    for (xmlNode* child = parent->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && QualifiedName(child) == name)
            return child;
    return nullptr;
}

xmlAttr* FindAttribute(xmlNode* element, std::string_view name)
{
    for (xmlAttr* attribute = element->properties; attribute; attribute = attribute->next)
        if (QualifiedName(attribute) == name)
            return attribute;
    return nullptr;
}

xmlNode* AppendElement(xmlNode* parent, std::string_view name)
{
    const std::string owned(name);
    xmlNode* element = xmlNewDocNode(parent->doc, nullptr, Chars(owned.c_str()), nullptr);
    if (!element || !xmlAddChild(parent, element))
        throw std::bad_alloc();
    return element;
}

void SetAttribute(xmlNode* element, xmlAttr* existing, std::string_view name, const std::string& value)
{
    xmlNode* text = xmlNewDocText(element->doc, Chars(value.c_str()));
    if (!text)
        throw std::bad_alloc();
    if (!existing) {
        const std::string owned(name);
        existing = xmlNewProp(element, Chars(owned.c_str()), nullptr);
        if (!existing) {
            xmlFreeNode(text);
            throw std::bad_alloc();
        }
    } else {
        xmlFreeNodeList(existing->children);
    }
    text->parent = reinterpret_cast<xmlNode*>(existing);
    existing->children = text;
    existing->last = text;
}

}  // namespace propstorage
