#include "propstorage/xmlpropstorage.h"

#include <cstring>
#include <vector>

#include "colour/colour.h"
#include "propstorage/fileio.h"
#include "propstorage/xmlload.h"
#include "propstorage/xmltree.h"
#include "propstorage/xmlwriter.h"
#include "propstorage/textcodec.h"

using namespace propstorage;

EFOpenError::EFOpenError(const std::string& fileName)
    : std::runtime_error("Unable to open file \"" + fileName + "\"")
{
}

EFCreateError::EFCreateError(const std::string& fileName)
    : std::runtime_error("Unable to create file \"" + fileName + "\"")
{
}

EWriteError::EWriteError(const std::string& fileName, int errorNumber)
    : std::runtime_error("Unable to write file \"" + fileName + "\": " + std::strerror(errorNumber))
{
}

namespace {

std::string ReadMessage(const std::string& address, int line, int pos, const std::string& reason)
{
    return "In '" + address + "' (line " + std::to_string(line) + " pos " + std::to_string(pos) + "): " + reason;
}

}  // namespace

EXMLReadError::EXMLReadError(const std::string& address, int line, int pos, const std::string& reason)
    : std::runtime_error(ReadMessage(address, line, pos, reason)), line_(line), pos_(pos), reason_(reason)
{
}

EXMLConfigError::EXMLConfigError() : std::runtime_error("XML file has wrong root element name") {}

namespace {

struct LoadedDocument {
    FileContent file;
    XmlDocPtr doc;
};

LoadedDocument Load(const std::string& fileName)
{
    LoadedDocument loaded;
    loaded.file = ReadWholeFile(fileName);
    loaded.doc = loaded.file.exists ? ParseDocument(loaded.file.bytes, DocumentAddress(fileName)) : NewDocument();
    return loaded;
}

std::vector<std::string> PathSegments(const std::string& path)
{
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > start)
            segments.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return segments;
}

// A name that is no XML name would make a file that never loads again.
void CheckName(const std::string& name)
{
    if (!IsXmlName(name))
        throw std::invalid_argument("\"" + name + "\" is not a valid XML name");
}

// The key element, or null when it is missing and create is false.
xmlNode* KeyElement(xmlDoc* doc, const std::string& path, bool create)
{
    xmlNode* node = xmlDocGetRootElement(doc);
    for (const std::string& segment : PathSegments(path)) {
        xmlNode* child = FindChildElement(node, segment);
        if (!child) {
            if (!create)
                return nullptr;
            CheckName(segment);
            child = AppendElement(node, segment);
        }
        node = child;
    }
    return node;
}

}  // namespace

void TXMLPropStorage::Restore() const
{
    Load(fileName_);
}

std::string TXMLPropStorage::ReadString(const std::string& key, const std::string& defaultValue) const
{
    LoadedDocument loaded = Load(fileName_);
    xmlNode* element = KeyElement(loaded.doc.get(), rootNodePath_, false);
    if (!element)
        return defaultValue;
    const xmlAttr* attribute = FindAttribute(element, key);
    return attribute ? AttributeValue(attribute) : defaultValue;
}

std::int32_t TXMLPropStorage::ReadInteger(const std::string& key, std::int32_t defaultValue) const
{
    const std::string text = ReadString(key, std::to_string(defaultValue));
    std::int32_t value;
    return TryParseInteger(text, value) ? value : defaultValue;
}

void TXMLPropStorage::WriteString(const std::string& key, const std::string& value)
{
    LoadedDocument loaded = Load(fileName_);
    CheckName(key);
    xmlNode* element = KeyElement(loaded.doc.get(), rootNodePath_, true);
    // Compared as it would be stored: what XML cannot hold is not part of the value.
    const std::string stored = SanitizeValue(value);
    xmlAttr* attribute = FindAttribute(element, key);
    if (attribute && AttributeValue(attribute) == stored)
        return;
    SetAttribute(element, attribute, key, stored);
    RewriteFile(fileName_, SerializeDocument(loaded.doc.get()), loaded.file);
}

void TXMLPropStorage::WriteInteger(const std::string& key, std::int32_t value)
{
    WriteString(key, std::to_string(value));
}
