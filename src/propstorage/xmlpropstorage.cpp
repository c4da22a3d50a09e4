/*
 * Stores settings as attributes of elements in an XML file. No parsed document is kept between
 * calls: each read or write loads the whole file again, and a write that changes something stores
 * the whole document. While ReplaceFile runs, calls for the same file name work on the
 * replacement's content instead, and the target changes only at the commit. Names and sizes are
 * checked before anything is written, so a refused value leaves the file as it was.
 */
#include "propstorage/xmlpropstorage.h"

#include <cstring>
#include <vector>

#include "colour/colour.h"
#include "propstorage/fileio.h"
#include "propstorage/sizelimits.h"
#include "propstorage/textcodec.h"
#include "propstorage/xmlload.h"
#include "propstorage/xmltree.h"
#include "propstorage/xmlwriter.h"

using namespace propstorage;

EFOpenError::EFOpenError(const std::string& fileName)
    : std::runtime_error("Unable to open file \"" + fileName + "\"") {}

EFCreateError::EFCreateError(const std::string& fileName)
    : std::runtime_error("Unable to create file \"" + fileName + "\"") {}

EWriteError::EWriteError(const std::string& fileName, int errorNumber)
    : std::runtime_error("Unable to write file \"" + fileName + "\": " + std::strerror(errorNumber)) {}

ESizeLimitError::ESizeLimitError(const std::string& key, const std::string& reason)
    : std::runtime_error("Unable to store \"" + key + "\": " + reason) {}

namespace {

std::string readMessage(const std::string& address, int line, int pos, const std::string& reason) {
    return "In '" + address + "' (line " + std::to_string(line) + " pos " + std::to_string(pos) + "): " + reason;
}

}  // namespace

EXMLReadError::EXMLReadError(const std::string& address, int line, int pos, const std::string& reason)
    : std::runtime_error(readMessage(address, line, pos, reason)), line_(line), pos_(pos), reason_(reason) {}

EXMLConfigError::EXMLConfigError() : std::runtime_error("XML file has wrong root element name") {}

namespace {

// The bytes stay beside the document because RewriteFile needs the previous content to put back
// when writing fails.
struct LoadedDocument {
    FileContent file;
    XmlDocPtr doc;
};

// A missing file gives a new document, but an existing empty one goes to the parser and fails for
// want of a root element. A replacement reads as missing until its first write, so it starts from
// a new document and not from the target's old settings.
LoadedDocument load(const std::string& fileName, const Replacement* replacement) {
    LoadedDocument loaded;
    loaded.file = replacement ? replacement->Read() : ReadWholeFile(fileName);
    loaded.doc = loaded.file.exists ? ParseDocument(loaded.file.bytes, DocumentAddress(fileName)) : NewDocument();
    return loaded;
}

// Empty segments are dropped: "/a//b/" gives "a" and "b". An empty path gives none, which makes
// the root element itself the key element.
std::vector<std::string> pathSegments(const std::string& path) {
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) segments.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return segments;
}

// A name that is no XML name would make a file that never loads again.
void checkName(const std::string& name) {
    if (!IsXmlName(name)) throw std::invalid_argument("\"" + name + "\" is not a valid XML name");
}

// The key element, or null when it is missing and create is false.
xmlNode* keyElement(xmlDoc* doc, const std::string& path, bool create) {
    xmlNode* node = xmlDocGetRootElement(doc);
    for (const std::string& segment : pathSegments(path)) {
        // Only segments about to be created are checked as names. New elements exist in memory
        // alone until the caller stores the document, so a throw part-way changes no file.
        xmlNode* child = FindChildElement(node, segment);
        if (!child) {
            if (!create) return nullptr;
            checkName(segment);
            child = AppendElement(node, segment);
        }
        node = child;
    }
    return node;
}

}  // namespace

// Defaulted here, where fileio.h makes Replacement a complete type, as deleting it through its
// unique_ptr requires.
TXMLPropStorage::TXMLPropStorage() = default;
TXMLPropStorage::~TXMLPropStorage() = default;
TXMLPropStorage::TXMLPropStorage(TXMLPropStorage&&) noexcept = default;
TXMLPropStorage& TXMLPropStorage::operator=(TXMLPropStorage&&) noexcept = default;

// Compares the names as plain strings, so another spelling of the same path does not reach the
// replacement.
Replacement* TXMLPropStorage::replacementOf(const std::string& name) const {
    return replacement_ && replacement_->Target() == name ? replacement_.get() : nullptr;
}

// Drops the loaded document; the call only serves to throw when the file cannot be read or parsed.
void TXMLPropStorage::Restore() const {
    load(fileName_, replacementOf(fileName_));
}

// The default covers a missing file, element or attribute; a file that cannot be read or parsed
// still throws.
std::string TXMLPropStorage::ReadString(const std::string& key, const std::string& defaultValue) const {
    LoadedDocument loaded = load(fileName_, replacementOf(fileName_));
    xmlNode* element = keyElement(loaded.doc.get(), rootNodePath_, false);
    if (!element) return defaultValue;
    const xmlAttr* attribute = FindAttribute(element, key);
    return attribute ? AttributeValue(attribute) : defaultValue;
}

// A missing key comes back as the default's own text; text that does not parse as an integer gives
// the default too.
std::int32_t TXMLPropStorage::ReadInteger(const std::string& key, std::int32_t defaultValue) const {
    const std::string text = ReadString(key, std::to_string(defaultValue));
    std::int32_t value;
    return TryParseInteger(text, value) ? value : defaultValue;
}

void TXMLPropStorage::WriteString(const std::string& key, const std::string& value) {
    Replacement* replacement = replacementOf(fileName_);
    LoadedDocument loaded = load(fileName_, replacement);
    checkName(key);
    // Compared as it would be stored: what XML cannot hold is not part of the value.
    const std::string stored = SanitizeValue(value);
    // Measured after escaping, the same way the loader measures a value, so that a value accepted
    // here is not refused for its length on the next load.
    const std::size_t written = EscapeAttributeValue(stored).size();
    if (written > kMaxValueBytes)
        throw ESizeLimitError(key, "its value would take " + std::to_string(written) + " bytes in the file, at most " +
                                       std::to_string(kMaxValueBytes) + " are allowed");
    xmlNode* element = keyElement(loaded.doc.get(), rootNodePath_, true);
    xmlAttr* attribute = FindAttribute(element, key);
    // An unchanged value ends the call before any write, leaving the file untouched.
    if (attribute && AttributeValue(attribute) == stored) return;
    SetAttribute(element, attribute, key, stored);
    const std::string document = SerializeDocument(loaded.doc.get());
    // This has to precede both ways of writing: the parser refuses a larger file, so storing it
    // would lock out all settings.
    if (document.size() > kMaxDocumentBytes)
        throw ESizeLimitError(key, "the file would grow to " + std::to_string(document.size()) + " bytes, at most " +
                                       std::to_string(kMaxDocumentBytes) + " are allowed");
    if (replacement)
        replacement->Write(document);
    else
        RewriteFile(fileName_, document, loaded.file);
}

void TXMLPropStorage::WriteInteger(const std::string& key, std::int32_t value) {
    WriteString(key, std::to_string(value));
}

// The callback must write every setting that is to survive, since nothing is carried over from the
// target; if it writes nothing, the commit removes the target. Calls cannot be nested.
void TXMLPropStorage::ReplaceFile(const std::function<void()>& writes) {
    if (replacement_) throw std::logic_error("a file is being replaced already");
    replacement_ = std::make_unique<Replacement>(fileName_);
    try {
        writes();
        // Inside the try block because a failed commit still needs Abandon.
        replacement_->Commit();
    } catch (...) {
        // Must come before the reset: the destructor only frees descriptors and would leave the
        // new file behind.
        replacement_->Abandon();
        replacement_.reset();
        throw;
    }
    replacement_.reset();
}
