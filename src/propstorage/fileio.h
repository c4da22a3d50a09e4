#pragma once
// Reading a settings file, rewriting it in place, and replacing it by a new file in one step.

#include <string>

namespace propstorage {

struct FileContent {
    bool exists = false;  // a file (not a directory) of the name was there
    std::string bytes;
};

// The whole file, read under a non-blocking shared flock. A missing name is no error.
// Throws EFOpenError, or EXMLReadError for a file past kMaxDocumentBytes (told by its size
// before anything is read; sources without a size stop there).
FileContent ReadWholeFile(const std::string& name);

// Rewrites the file in place (same inode, mode, owner and links), creating it with mode
// 0666 less the umask when there is none. Space is reserved before the first byte changes;
// when writing still fails part-way the previous bytes are put back (or a file we created is
// removed) before EWriteError is thrown. Throws EFCreateError when the name is something other
// than a regular file or cannot be opened for writing; it is then untouched.
void RewriteFile(const std::string& name, const std::string& bytes, const FileContent& previous);

// A new file beside a target, written while it is active and renamed over the target in one
// step by Commit(), so the target only ever holds its old or its new complete content. Its name
// is ".<target's name>.<random>.tintlifter-new" in the target's folder (a symbolic link's
// target is the file replaced, so the link stays). It is held under an exclusive lock while it
// lives: starting a replacement removes the leftovers of killed ones for the same target, those
// nobody holds.
class Replacement {
public:
    // Creates the new file, exclusively, mode 0666 less the umask. Throws EFCreateError, with
    // nothing created, when the target exists and is no regular file or the new file cannot be
    // made.
    explicit Replacement(const std::string& target);
    // Frees descriptors only: a replacement neither committed nor abandoned leaves its file.
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // The target's name as the replacement was started with it.
    const std::string& Target() const { return target_; }

    // What the writes so far made: no file before the first one.
    FileContent Read() const;
    // The whole new content. Throws EWriteError.
    void Write(const std::string& bytes);

    // Flushes the new file to disk and renames it over the target (no write at all removes the
    // target). Throws EWriteError or EFCreateError; Abandon() is still due then.
    void Commit();
    // Removes the new file; the target stays as it was.
    void Abandon() noexcept;

private:
    std::string target_;
    int dir_ = -1;              // the target's folder
    bool dirSyncable_ = false;  // opened for reading, so it can be flushed and listed
    std::string targetName_;    // the target's name in that folder, links resolved
    std::string newName_;       // the new file's name in that folder; empty once it is gone
    int fd_ = -1;
    bool written_ = false;
    int failure_ = 0;  // errno of a write that failed: the content is then no document
};

}  // namespace propstorage
