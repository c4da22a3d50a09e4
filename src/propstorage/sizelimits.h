#pragma once
// One size rule for what the store reads and what it writes, so that every file it writes loads
// again. The program's own files are about 540 bytes; these bounds lie far above any real one.

#include <cstddef>
#include <string>

namespace propstorage {

// A whole file as stored. libxml2 spends quadratic time on some shapes (thousands of attributes
// on one element), so this stays small enough that the worst document of this size loads 22
// times (an import) in well under a second.
inline constexpr std::size_t kMaxDocumentBytes = 32 * 1024;

// One attribute value as written: its escaped UTF-8 between the quotes. The 23 keys of the
// settings file at this length still fit one document.
inline constexpr std::size_t kMaxValueBytes = 1024;

// The load error's reason for a file past kMaxDocumentBytes.
std::string fileTooLargeReason();

// The load error's reason for a value past kMaxValueBytes.
std::string valueTooLongReason(const std::string& name, std::size_t writtenBytes);

}  // namespace propstorage
