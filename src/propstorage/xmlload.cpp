#include "propstorage/xmlload.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <climits>
#include <cstring>
#include <mutex>

#include "propstorage/sizelimits.h"
#include "propstorage/textcodec.h"
#include "propstorage/xmlencoding.h"
#include "propstorage/xmlpropstorage.h"
#include "propstorage/xmlwriter.h"

namespace propstorage {
namespace {

struct ParseState {
    xmlParserCtxt* context = nullptr;
    bool failed = false;
    int line = 0;
    int pos = 0;
    std::string reason;

    // The first error wins; its position is where the reader stood in the file itself, also
    // when the error arose inside an entity's text.
    void fail(std::string why) {
        if (failed) return;
        failed = true;
        reason = std::move(why);
        line = 1;
        pos = 1;
        if (context && context->inputNr > 0 && context->inputTab[0]) {
            line = context->inputTab[0]->line;
            pos = context->inputTab[0]->col;
        }
    }
};

// libxml2 reports through callbacks without a user pointer of ours; one parse runs at a time
// per thread.
thread_local ParseState* currentParse = nullptr;

bool restIsBlank(const xmlParserInput* input) {
    if (!input || !input->cur || !input->end) return true;
    for (const xmlChar* c = input->cur; c < input->end; ++c)
        if (!IsXmlSpace(static_cast<char>(*c))) return false;
    return true;
}

std::string firstLine(const char* message) {
    if (!message) return "Malformed document";
    std::string text(message);
    text = text.substr(0, text.find('\n'));
    return text.empty() ? "Malformed document" : text;
}

std::string reasonFor(const xmlError& error, const xmlParserCtxt* context) {
    switch (error.code) {
    case XML_ERR_INVALID_HEX_CHARREF:
    case XML_ERR_INVALID_DEC_CHARREF:
    case XML_ERR_INVALID_CHARREF:
    case XML_ERR_INVALID_CHAR:
    case XML_ERR_INVALID_ENCODING: return "Invalid character";
    case XML_ERR_LT_IN_ATTRIBUTE: return "Character '<' is not allowed in attribute value";
    case XML_ERR_UNKNOWN_VERSION: return "Illegal version number";
    case XML_ERR_UNSUPPORTED_ENCODING:
        return std::string("Encoding '") + (error.str1 ? error.str1 : "") + "' is not supported";
    case XML_ERR_DOCUMENT_EMPTY:
        if (restIsBlank(context->input)) return "Root element is missing";
        break;
    default: break;
    }
    return firstLine(error.message);
}

void onError(void*, xmlError* error) {
    ParseState* state = currentParse;
    if (!state || !error) return;
    // Without namespace processing a colon is part of a name; prefixes need no declaration.
    if (error->domain == XML_FROM_NAMESPACE) return;
    if (error->level == XML_ERR_WARNING) {
        if (error->code == XML_WAR_UNKNOWN_VERSION && !(error->str1 && std::strcmp(error->str1, "1.1") == 0))
            state->fail("Illegal version number");
        return;
    }
    state->fail(reasonFor(*error, state->context));
}

// The name of the first entity reference in an attribute value as the parser hands it over:
// it leaves references to declared entities as "&name;" and writes the predefined ampersand as
// "&#38;". Expanding them is what we do not do.
bool findEntityReference(std::string_view value, std::string& name) {
    std::size_t amp = value.find('&');
    while (amp != std::string_view::npos && value.substr(amp, 5) == "&#38;") amp = value.find('&', amp + 1);
    if (amp == std::string_view::npos) return false;
    const std::size_t semicolon = value.find(';', amp);
    name = std::string(value.substr(amp + 1, semicolon == std::string_view::npos ? 0 : semicolon - amp - 1));
    return true;
}

// Why a value of the start tag cannot be taken, or empty: an entity reference, or a value the
// writer would refuse to write back.
std::string refusedValue(std::string_view name, std::string_view value) {
    std::string entity;
    if (findEntityReference(value, entity))
        return "Reference to entity '" + entity + "' in an attribute value is not supported";
    const std::size_t written = EscapeAttributeValue(ValueFromParser(value)).size();
    if (written > kMaxValueBytes) return ValueTooLongReason(std::string(name), written);
    return {};
}

std::string prefixed(const xmlChar* prefix, const xmlChar* name) {
    return prefix ? std::string(AsText(prefix)) + ":" + std::string(AsText(name)) : std::string(AsText(name));
}

void onStartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                    int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                    const xmlChar** attributes) {
    xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount, defaultedCount,
                          attributes);
    std::string refused;
    for (int i = 0; i < namespaceCount && refused.empty(); ++i) {
        const xmlChar* declared = namespaces[2 * i];
        refused =
            refusedValue(declared ? "xmlns:" + std::string(AsText(declared)) : "xmlns", AsText(namespaces[2 * i + 1]));
    }
    for (int i = 0; i < attributeCount && refused.empty(); ++i) {
        const char* value = reinterpret_cast<const char*>(attributes[5 * i + 3]);
        const char* end = reinterpret_cast<const char*>(attributes[5 * i + 4]);
        refused = refusedValue(prefixed(attributes[5 * i + 1], attributes[5 * i]),
                               std::string_view(value, static_cast<std::size_t>(end - value)));
    }
    if (refused.empty()) return;
    if (currentParse) currentParse->fail(refused);
    xmlStopParser(static_cast<xmlParserCtxt*>(context));
}

xmlParserInput* refuseExternalEntity(const char*, const char*, xmlParserCtxt*) {
    return nullptr;
}

xmlParserInput* noEntityResolution(void*, const xmlChar*, const xmlChar*) {
    return nullptr;
}

// Called once the internal subset is read. The parser would add the declared attribute defaults
// to each element, at a cost quadratic in their number per element, only for the tree to drop
// them again: they are forgotten here.
void afterInternalSubset(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* parser = static_cast<xmlParserCtxt*>(context);
    if (parser->attsDefault) {
        xmlHashFree(parser->attsDefault, xmlHashDefaultDeallocator);
        parser->attsDefault = nullptr;
    }
}

void initLibxml() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // This program never reads anything a document points to.
        xmlSetExternalEntityLoader(refuseExternalEntity);
    });
}

struct ContextFree {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

struct CurrentParse {
    explicit CurrentParse(ParseState& state) : previous(currentParse) { currentParse = &state; }
    ~CurrentParse() { currentParse = previous; }
    CurrentParse(const CurrentParse&) = delete;
    CurrentParse& operator=(const CurrentParse&) = delete;
    ParseState* previous;
};

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC;

}  // namespace

std::string FileTooLargeReason() {
    return "File is larger than " + std::to_string(kMaxDocumentBytes) + " bytes";
}

std::string ValueTooLongReason(const std::string& name, std::size_t writtenBytes) {
    return "Value of '" + name + "' is too long: " + std::to_string(writtenBytes) + " bytes in the file, at most " +
           std::to_string(kMaxValueBytes) + " are allowed";
}

std::string DocumentAddress(const std::string& fileName) {
    return (!fileName.empty() && fileName[0] == '/' ? "file://" : "file:") + fileName;
}

XmlDocPtr ParseDocument(std::string_view bytes, const std::string& address) {
    initLibxml();
    if (bytes.size() > kMaxDocumentBytes) throw EXMLReadError(address, 1, 1, FileTooLargeReason());
    std::string text;
    try {
        text = DecodeDocument(bytes);
    } catch (const ReadFailure& failure) {
        throw EXMLReadError(address, failure.line, failure.pos, failure.reason);
    }
    if (text.empty()) throw EXMLReadError(address, 1, 1, "Root element is missing");
    if (text.size() > static_cast<std::size_t>(INT_MAX)) throw EXMLReadError(address, 1, 1, "Document is too large");

    std::unique_ptr<xmlParserCtxt, ContextFree> context(
        xmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size())));
    if (!context) throw std::bad_alloc();
    xmlCtxtUseOptions(context.get(), kParseOptions);
    xmlSAXHandler* sax = context->sax;
    sax->serror = onError;
    sax->startElementNs = onStartElement;
    sax->resolveEntity = noEntityResolution;
    sax->externalSubset = afterInternalSubset;
    // The text is UTF-8 now, whatever its declaration or first bytes say.
    context->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>("UTF-8"));

    ParseState state;
    state.context = context.get();
    {
        CurrentParse scope(state);
        xmlParseDocument(context.get());
    }
    XmlDocPtr doc(context->myDoc);
    context->myDoc = nullptr;
    if (!state.failed && !context->wellFormed) {
        const xmlError* last = xmlCtxtGetLastError(context.get());
        state.fail(last ? firstLine(last->message) : "Malformed document");
    }
    // This libxml2 takes a NUL byte after the root element for the end of the text, and drops
    // what follows it unseen.
    const xmlParserInput* input = context->inputNr > 0 ? context->inputTab[0] : nullptr;
    if (!state.failed && input && input->cur && input->end && input->cur < input->end) state.fail("Invalid character");
    if (state.failed) throw EXMLReadError(address, state.line, state.pos, state.reason);

    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!root) throw EXMLReadError(address, 1, 1, "Root element is missing");
    if (QualifiedName(root) != "CONFIG") throw EXMLConfigError();
    return doc;
}

}  // namespace propstorage
