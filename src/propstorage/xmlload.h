#pragma once
// Parsing a settings file with libxml2 as an untrusted input: no network, nothing outside the
// document loaded, no entities expanded beyond the predefined ones and character references.

#include <string>
#include <string_view>

#include "propstorage/xmltree.h"

namespace propstorage {

// "file:" and the name; an absolute name so gets three slashes.
std::string DocumentAddress(const std::string& fileName);

// The document of a file's bytes, its root element checked to be CONFIG.
// Throws EXMLReadError (with the address in its message) or EXMLConfigError.
XmlDocPtr ParseDocument(std::string_view bytes, const std::string& address);

}  // namespace propstorage
