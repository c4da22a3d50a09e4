#pragma once
// One size rule for what the store reads and what it writes, so that every file it writes loads
// again. The program's own files are about 540 bytes; these bounds lie far above any real one.

#include <cstddef>
#include <string>

namespace propstorage {

// A whole file as stored. libxml2 spends quadratic time on thousands of attributes on one
// element (half a second for the 22 loads of an import at 32 KiB, 25 s at 256 KiB), so this
// stays small enough that the worst document of this size imports in a small part of a second.
inline constexpr std::size_t kMaxDocumentBytes = 16 * 1024;

// One attribute value as written: its escaped UTF-8 between the quotes, some 500 letters of a
// slot's name. The 23 keys of the settings file at this length still fit one document.
inline constexpr std::size_t kMaxValueBytes = 512;

// The load error's reason for a file past kMaxDocumentBytes.
std::string FileTooLargeReason();

// The load error's reason for a value past kMaxValueBytes.
std::string ValueTooLongReason(const std::string& name, std::size_t writtenBytes);

}  // namespace propstorage
