#pragma once
// From the bytes of a file to the UTF-8 text the parser reads, with the checks of the
// declared version and encoding.

#include <cstddef>
#include <string>
#include <string_view>

namespace propstorage {

// Where and why reading stopped, before the file's address is known.
struct ReadFailure {
    int line;
    int pos;
    std::string reason;
};

// UTF-8 without a byte order mark. Accepts UTF-8 (with or without BOM), UTF-16 with a BOM and
// ISO-8859-1 declared under one of its names; throws ReadFailure otherwise.
std::string DecodeDocument(std::string_view bytes);

// 1-based line and character position of a byte offset in UTF-8 text.
void LineAndPos(std::string_view text, std::size_t offset, int& line, int& pos);

}  // namespace propstorage
