#pragma once
// The program's two windows built in this test process as start-up builds them, in a scratch
// working directory, with a timer clock the test drives and an error dialog that fails the test.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "support/tempdir.h"
#include "toolkit/services/seams.h"

// Timers that tick only when the test moves time on.
class FakeClock {
public:
    void Install();
    // Moves time on by `ms`, ticking every timer as often as its interval fits.
    void Advance(unsigned ms);
    int Running() const { return static_cast<int>(timers_.size()); }

private:
    struct Timer {
        unsigned interval;
        unsigned elapsed;
        std::function<void()> tick;
    };
    std::map<TTimerHandle, Timer> timers_;
    TTimerHandle next_ = 1;
};

// GLib timers running `speedUp` times faster than asked, for loops that must see real ticks.
void InstallFastClock(unsigned speedUp);

// A fake web browser named xdg-open, first and alone on PATH while it lives: each start writes its
// arguments, one per line, into a file of its own.
class FakeBrowser {
public:
    FakeBrowser();
    ~FakeBrowser();
    // The argument lists of the starts that have written them, in no particular order.
    std::vector<std::string> Starts() const;
    // Every start so far, also those still on their way to writing: a start runs the script (its
    // command line names it) from the moment the spawn returns, and has written before it ends.
    int Launched() const;
    std::string Dir() const;
    // The folder holding the fake, for a child's PATH.
    std::string BinDir() const { return dir_.file("bin"); }

private:
    testsupport::TempDir dir_{"fakebrowser"};
    std::string oldPath_;
};

class Program : public ::testing::Test {
protected:
    // `clock` decides how timers run; nullptr keeps the real GLib clock.
    void SetUp() override;
    void TearDown() override;
    virtual void InstallClock() { clock.Install(); }

    FakeClock clock;

private:
    std::unique_ptr<testsupport::TempDir> cwd_;
    std::string oldCwd_;
};
