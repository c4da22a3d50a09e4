#pragma once
// The bytes of a settings document: our own layout, not libxml2's, since users' files keep it.

#include <string>
#include <string_view>

#include <libxml/tree.h>

namespace propstorage {

// <?xml version="1.0"?> (or "1.1" when loaded so), each element on its own line indented by two
// spaces a level, attributes on the start tag ordered by name length and then UTF-16 code
// units, LF after every line. An element holding text is written inline so its text stays.
std::string SerializeDocument(const xmlDoc* doc);

// The value between double quotes; characters XML 1.0 cannot hold are left out.
std::string EscapeAttributeValue(std::string_view value);

// True when a comes before b in the attribute order.
bool AttributeNameLess(std::string_view a, std::string_view b);

}  // namespace propstorage
