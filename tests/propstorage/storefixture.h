#pragma once
// A scratch folder per test and small file helpers.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "propstorage/xmlpropstorage.h"
#include "support/files.h"
#include "support/tempdir.h"
#include "tests/fixtures/settingsfiles.h"

using testsupport::ChangeDirectory;
using testsupport::readFile;
using testsupport::writeFile;

bool fileExists(const std::string& path);
struct stat statOf(const std::string& path);
// Sets the modification time far into the past, so any rewrite shows.
void ageFile(const std::string& path);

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

// Every operation that loads (restore, reads, writes) fails with an Error of exactly that message.
template <typename Error>
void expectEveryLoadFails(TXMLPropStorage& store, const std::string& message) {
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
    std::string filePath(const std::string& name) const { return dir_.file(name); }
    const std::string& scratchDir() const { return dir_.path(); }
    // The names in the scratch folder (or a folder below it), sorted.
    std::vector<std::string> folderNames(const std::string& below = "") const {
        return testsupport::folderNames(below.empty() ? scratchDir() : filePath(below));
    }
    // A store on an absolute name in the scratch folder.
    TXMLPropStorage storeOn(const std::string& name) const;

private:
    testsupport::TempDir dir_{"propstorage"};
};
