#pragma once
// A scratch folder per test and small file helpers.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "propstorage/xmlpropstorage.h"

std::string readFile(const std::string& path);
void writeFile(const std::string& path, std::string_view bytes);
bool fileExists(const std::string& path);
struct stat statOf(const std::string& path);
// Sets the modification time far into the past, so any rewrite shows.
void ageFile(const std::string& path);
std::string goldenFile(const std::string& name);

// UTF-8 text as UTF-16 bytes, with a byte order mark.
std::string utf16Bytes(std::string_view utf8, bool bigEndian);

// Runs body in a forked child and gives its exit status (or 128 + signal).
int runInChild(const std::function<int()>& body);
// In a child running as root: become nobody, so that permissions apply.
void dropRootInChild();

// Holds a flock on the path in a child process for its lifetime.
class LockHolder {
public:
    LockHolder(const std::string& path, int operation);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

// Reports whether anything opened, read or wrote the watched path.
class AccessWatch {
public:
    explicit AccessWatch(const std::string& path);
    ~AccessWatch();
    AccessWatch(const AccessWatch&) = delete;
    AccessWatch& operator=(const AccessWatch&) = delete;
    // Masks of the events seen so far (IN_OPEN, IN_ACCESS, IN_MODIFY, IN_CLOSE_WRITE...).
    unsigned events();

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

// Every operation that loads (restore, reads, writes) fails with an Error of exactly that message.
template <typename Error>
void expectEveryLoadFails(TXMLPropStorage& store, const std::string& message)
{
    const std::function<void()> operations[] = {
        [&] { store.Restore(); },
        [&] { store.ReadString("Color", ""); },
        [&] { store.ReadInteger("WinPosX", 0); },
        [&] { store.WriteString("Color", "#123456"); },
        [&] { store.WriteInteger("WinPosX", 1); },
    };
    for (const auto& operation : operations) {
        try {
            operation();
            ADD_FAILURE() << "loaded";
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

class StoreTest : public ::testing::Test {
protected:
    StoreTest();
    ~StoreTest() override;
    std::string filePath(const std::string& name) const { return dir_ + "/" + name; }
    const std::string& scratchDir() const { return dir_; }
    // The names in the scratch folder (or a folder below it), sorted.
    std::vector<std::string> folderNames(const std::string& below = "") const;
    // A store on an absolute name in the scratch folder.
    TXMLPropStorage storeOn(const std::string& name) const;

private:
    std::string dir_;
};
