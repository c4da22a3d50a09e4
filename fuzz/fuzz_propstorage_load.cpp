// Any bytes as a settings file: loading fails with our errors or gives a document whose
// written form loads again and writes the same bytes.
//
//   fuzz_propstorage_load -dict=fuzz/xml.dict -max_total_time=60 CORPUS_DIR tests/data/propstorage

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "propstorage/sizelimits.h"
#include "propstorage/xmlload.h"
#include "propstorage/xmlpropstorage.h"
#include "propstorage/xmltree.h"
#include "propstorage/xmlwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string address = "file:fuzz.cfg";
    propstorage::XmlDocPtr doc;
    try {
        doc = propstorage::ParseDocument(bytes, address);
    } catch (const EXMLReadError&) {
        return 0;
    } catch (const EXMLConfigError&) {
        return 0;
    }
    // A write as the store does it: the key element found or added, one attribute set.
    xmlNode* config = xmlDocGetRootElement(doc.get());
    xmlNode* root = propstorage::FindChildElement(config, "root");
    if (!root) root = propstorage::AppendElement(config, "root");
    propstorage::SetAttribute(root, propstorage::FindAttribute(root, "Color"), "Color",
                              std::string(bytes.substr(0, 16)));

    const std::string written = propstorage::SerializeDocument(doc.get());
    if (written.size() > propstorage::kMaxDocumentBytes) return 0;  // the store refuses to write it
    propstorage::XmlDocPtr again;
    try {
        again = propstorage::ParseDocument(written, address);
    } catch (...) {
        std::abort();  // we wrote something we cannot read
    }
    if (propstorage::SerializeDocument(again.get()) != written) std::abort();
    return 0;
}
