#pragma once
// Keyed text settings in a small XML document: <CONFIG><root Key="value" .../></CONFIG>.
// Every operation is one whole cycle on the file named at that moment: load, find, change,
// write back only if changed, drop. Nothing is kept between operations.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace propstorage {
class Replacement;
}

// The file exists but cannot be opened or read (no permission, an exclusive lock elsewhere).
class EFOpenError : public std::runtime_error {
public:
    explicit EFOpenError(const std::string& fileName);
};

// The file cannot be created or truncated for writing.
class EFCreateError : public std::runtime_error {
public:
    explicit EFCreateError(const std::string& fileName);
};

// The file was opened for writing but the document could not be written completely; the
// previous content is put back where that is possible.
class EWriteError : public std::runtime_error {
public:
    EWriteError(const std::string& fileName, int errorNumber);
};

// A write that would break the size rule every file must keep to load again (a value or the
// whole document too long); refused before anything changed.
class ESizeLimitError : public std::runtime_error {
public:
    ESizeLimitError(const std::string& key, const std::string& reason);
};

// The file is not a well-formed XML document we accept.
class EXMLReadError : public std::runtime_error {
public:
    EXMLReadError(const std::string& address, int line, int pos, const std::string& reason);
    int Line() const { return line_; }
    int Pos() const { return pos_; }
    const std::string& Reason() const { return reason_; }

private:
    int line_;
    int pos_;
    std::string reason_;
};

// The document's root element is not CONFIG.
class EXMLConfigError : public std::runtime_error {
public:
    EXMLConfigError();
};

class TXMLPropStorage {
public:
    TXMLPropStorage();
    ~TXMLPropStorage();
    TXMLPropStorage(TXMLPropStorage&&) noexcept;
    TXMLPropStorage& operator=(TXMLPropStorage&&) noexcept;

    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& name) { fileName_ = name; }  // loads nothing

    // Slash-separated element path below CONFIG that carries the keys.
    const std::string& RootNodePath() const { return rootNodePath_; }
    void SetRootNodePath(const std::string& path) { rootNodePath_ = path; }

    // One load, no key read: surfaces the file's load errors before any read.
    void Restore() const;

    std::string ReadString(const std::string& key, const std::string& defaultValue) const;
    // The default also when the stored text is no integer.
    std::int32_t ReadInteger(const std::string& key, std::int32_t defaultValue) const;

    // Throws ESizeLimitError when the value or the document would be too long to load again.
    void WriteString(const std::string& key, const std::string& value);
    void WriteInteger(const std::string& key, std::int32_t value);

    // Runs `writes` against a new file beside FileName's, which then takes its place in one
    // step: the file holds its old or its new complete content, whatever happens. The new file
    // starts as no file, so the first write makes a fresh document. Operations on FileName
    // inside `writes` load from and write to the new file; other names are as always. When
    // anything fails the new file is removed, FileName's file is left as it was, and the error
    // goes on. Throws EFCreateError when FileName names something other than a regular file.
    void ReplaceFile(const std::function<void()>& writes);

private:
    propstorage::Replacement* replacementOf(const std::string& name) const;

    std::string fileName_;
    std::string rootNodePath_ = "root";
    std::unique_ptr<propstorage::Replacement> replacement_;
};
