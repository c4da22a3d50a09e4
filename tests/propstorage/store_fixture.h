#pragma once
// A scratch folder per test and small file helpers.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>

#include "propstorage/xmlpropstorage.h"

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);
bool FileExists(const std::string& path);
struct stat StatOf(const std::string& path);
// Sets the modification time far into the past, so any rewrite shows.
void AgeFile(const std::string& path);
std::string Golden(const std::string& name);

// UTF-8 text as UTF-16 bytes, with a byte order mark.
std::string Utf16(std::string_view utf8, bool bigEndian);

// Runs body in a forked child and gives its exit status (or 128 + signal).
int RunInChild(const std::function<int()>& body);
// In a child running as root: become nobody, so that permissions apply.
void DropRootInChild();

// Reports whether anything opened, read or wrote the watched path.
class AccessWatch {
public:
    explicit AccessWatch(const std::string& path);
    ~AccessWatch();
    AccessWatch(const AccessWatch&) = delete;
    AccessWatch& operator=(const AccessWatch&) = delete;
    // Masks of the events seen so far (IN_OPEN, IN_ACCESS, IN_MODIFY, IN_CLOSE_WRITE...).
    unsigned Events();

private:
    int fd_;
};

// The current directory for the scope of a test.
class ChangeDirectory {
public:
    explicit ChangeDirectory(const std::string& path);
    ~ChangeDirectory();
    ChangeDirectory(const ChangeDirectory&) = delete;
    ChangeDirectory& operator=(const ChangeDirectory&) = delete;

private:
    std::string previous_;
};

class StoreTest : public ::testing::Test {
protected:
    StoreTest();
    ~StoreTest() override;
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    const std::string& Dir() const { return dir_; }
    // A store on an absolute name in the scratch folder.
    TXMLPropStorage StoreOn(const std::string& name) const;

private:
    std::string dir_;
};
