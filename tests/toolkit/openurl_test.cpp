/*
 * Runs OpenURL against a shell script posing as the browser, then reads back the arguments that
 * script received. The script sits in a bin folder inside a temporary directory, and PATH is
 * narrowed to that folder, so browsers installed elsewhere are not found through it. The old PATH
 * is saved before a test and put back after it.
 */
#include "toolkit/services/openurl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/files.h"
#include "support/tempdir.h"
#include "support/wait.h"

namespace fs = std::filesystem;

namespace {

// A fake browser first on PATH that writes each argument it receives on a line of its own.
class FakeBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "bin");
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    }
    void TearDown() override { ::setenv("PATH", oldPath.c_str(), 1); }
    void installBrowser(const std::string& command) {
        const fs::path script = dir / "bin" / command;
        // The script writes under a temporary name and renames it at the end, so the record exists
        // only once it is complete. mv needs its full path because PATH holds nothing but the bin
        // folder.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string()
                              << ".tmp'\n/bin/mv '" << record.string() << ".tmp' '" << record.string() << "'\n";
        fs::permissions(script, fs::perms::owner_all);
        ::setenv("PATH", (dir / "bin").c_str(), 1);
    }
    std::string recorded() {
        testsupport::waitUntil([&] { return fs::exists(record); }, std::chrono::seconds(2));
        return testsupport::readFile(record);
    }

    testsupport::TempDir scratch{"openurl"};
    fs::path dir = scratch.path();
    fs::path record = dir / "args";
    std::string oldPath;
};

TEST_F(FakeBrowser, GetsTheAddressAsOneArgumentWhateverItHolds) {
    installBrowser("xdg-open");
    // A shell would split this at the space and run what follows the semicolon; one intact line
    // shows that none interpreted it.
    const std::string address = "https://example.org/a b?x='1'&y=\"2\";touch /tmp/owned;$(id)`id`";
    ASSERT_TRUE(OpenURL(address));
    EXPECT_EQ(recorded(), address + "\n");
}

TEST_F(FakeBrowser, FallsBackToTheUsualBrowserCommands) {
    installBrowser("firefox");
    ASSERT_TRUE(OpenURL("https://example.org/"));
    EXPECT_EQ(recorded(), "https://example.org/\n");
}

TEST_F(FakeBrowser, ReportsNothingFoundOnAnEmptyPath) {
    ::setenv("PATH", "", 1);
    EXPECT_FALSE(OpenURL("https://example.org/"));
}

}  // namespace
