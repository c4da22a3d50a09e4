#pragma once
// Reading and rewriting a settings file in place.

#include <string>

namespace propstorage {

struct FileContent {
    bool exists = false;  // a file (not a directory) of the name was there
    std::string bytes;
};

// The whole file, read under a non-blocking shared flock. A missing name is no error.
// Throws EFOpenError.
FileContent readWholeFile(const std::string& name);

// Rewrites the file in place (same inode, mode, owner and links), creating it with mode
// 0666 less the umask when there is none. Space is reserved before the first byte changes;
// when writing still fails part-way the previous bytes are put back (or a file we created is
// removed) before EWriteError is thrown. Throws EFCreateError when the file cannot be opened
// for writing; the file is then untouched.
void rewriteFile(const std::string& name, const std::string& bytes, const FileContent& previous);

}  // namespace propstorage
