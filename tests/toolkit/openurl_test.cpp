#include "toolkit/openurl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A fake browser first on PATH that writes each argument it receives on a line of its own.
class FakeBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("openurl-" + std::to_string(::getpid()));
        fs::create_directories(dir / "bin");
        record = dir / "args";
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    }
    void TearDown() override
    {
        ::setenv("PATH", oldPath.c_str(), 1);
        fs::remove_all(dir);
    }
    void installBrowser(const std::string& command)
    {
        const fs::path script = dir / "bin" / command;
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string()
                              << ".tmp'\n/bin/mv '" << record.string() << ".tmp' '" << record.string() << "'\n";
        fs::permissions(script, fs::perms::owner_all);
        ::setenv("PATH", (dir / "bin").c_str(), 1);
    }
    std::string recorded()
    {
        for (int i = 0; i < 200 && !fs::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir;
    fs::path record;
    std::string oldPath;
};

TEST_F(FakeBrowser, GetsTheAddressAsOneArgumentWhateverItHolds)
{
    installBrowser("xdg-open");
    const std::string address = "https://example.org/a b?x='1'&y=\"2\";touch /tmp/owned;$(id)`id`";
    ASSERT_TRUE(OpenURL(address));
    EXPECT_EQ(recorded(), address + "\n");
}

TEST_F(FakeBrowser, FallsBackToTheUsualBrowserCommands)
{
    installBrowser("firefox");
    ASSERT_TRUE(OpenURL("https://example.org/"));
    EXPECT_EQ(recorded(), "https://example.org/\n");
}

TEST_F(FakeBrowser, ReportsNothingFoundOnAnEmptyPath)
{
    ::setenv("PATH", "", 1);
    EXPECT_FALSE(OpenURL("https://example.org/"));
}

}  // namespace
