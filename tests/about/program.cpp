/*
 * Swaps the timers, the browser and the error dialog around the program, then runs its start-up
 * for a test. SetUp installs the clock through the seams before StartUp, so timers started there
 * land in FakeClock's map and tick when Advance is called. FakeBrowser works through the file
 * system: its script leaves a file per start, which the counting methods read back. TearDown
 * deletes Application while the seams are still installed and resets them afterwards.
 */
#include "program.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include <gtk/gtk.h>
#include <unistd.h>

#include "app/startup.h"
#include "toolkit/forms/application.h"
#include "uabout/frmabout.h"
#include "ufrmmain/frmmain.h"

namespace fs = std::filesystem;

// The seams keep a pointer to this clock, so ResetSeams() must run before it goes. Handles count
// up from 1 and are not reused, so stopping an old one cannot hit a newer timer.
void FakeClock::Install() {
    Seams().StartTimer = [this](unsigned intervalMs, std::function<void()> tick) {
        TTimerHandle handle = next_++;
        timers_[handle] = Timer{intervalMs, 0, std::move(tick)};
        return handle;
    };
    Seams().StopTimer = [this](TTimerHandle handle) { timers_.erase(handle); };
}

// Works on a snapshot of the handles because a tick may start or stop timers: one started
// meanwhile gets none of this `ms`, one stopped is skipped. Timers are served in handle order, not
// interleaved by due time. With interval 15000 and 14999 elapsed, 1 more gives one tick and leaves
// 0.
void FakeClock::Advance(unsigned ms) {
    std::vector<TTimerHandle> handles;
    for (const auto& [handle, timer] : timers_) handles.push_back(handle);
    for (TTimerHandle handle : handles) {
        auto found = timers_.find(handle);
        if (found == timers_.end()) continue;
        found->second.elapsed += ms;
        while (true) {
            found = timers_.find(handle);
            if (found == timers_.end() || found->second.elapsed < found->second.interval) break;
            found->second.elapsed -= found->second.interval;
            // Called through a copy, since a tick that stops its own timer erases the map entry
            // holding the function.
            std::function<void()> tick = found->second.tick;
            tick();
        }
    }
}

namespace {

gboolean fastTick(gpointer tick) {
    (*static_cast<std::function<void()>*>(tick))();
    return TRUE;
}

void deleteFastTick(gpointer tick) {
    delete static_cast<std::function<void()>*>(tick);
}

}  // namespace

void InstallFastClock(unsigned speedUp) {
    Seams().StartTimer = [speedUp](unsigned intervalMs, std::function<void()> tick) -> TTimerHandle {
        // Whole-number division: 15000 ms at 1000 gives 15 ms, while 500 ms would give 0 and is
        // raised to 1. `speedUp` must not be 0.
        return g_timeout_add_full(G_PRIORITY_DEFAULT, std::max(1u, intervalMs / speedUp), fastTick,
                                  new std::function<void()>(std::move(tick)), deleteFastTick);
    };
    Seams().StopTimer = [](TTimerHandle handle) { g_source_remove(handle); };
}

FakeBrowser::FakeBrowser() {
    fs::create_directories(dir_.file("bin"));
    fs::create_directories(dir_.file("starts"));
    const std::string script = dir_.file("bin/xdg-open");
    // Written aside and renamed, so a start's file is complete whenever it can be seen. The shell
    // never forks (a builtin, then exec), so one start is one process running the script.
    std::ofstream(script) << "#!/bin/sh\n"
                          << "out=" << dir_.file("starts") << "/$$\n"
                          << "printf '%s\\n' \"$@\" > \"$out.tmp\"\n"
                          << "exec /bin/mv \"$out.tmp\" \"$out\"\n";
    fs::permissions(script, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    setenv("PATH", dir_.file("bin").c_str(), 1);
}

FakeBrowser::~FakeBrowser() {
    setenv("PATH", oldPath_.c_str(), 1);
}

std::string FakeBrowser::Dir() const {
    return dir_.path();
}

std::vector<std::string> FakeBrowser::Starts() const {
    std::vector<std::string> starts;
    for (const auto& entry : fs::directory_iterator(dir_.file("starts"))) {
        if (entry.path().extension() == ".tmp") continue;
        std::ifstream in(entry.path());
        starts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return starts;
}

int FakeBrowser::Launched() const {
    // Keyed by process id, so a start found both in /proc and by its file counts once. 1234.tmp
    // and 1234 share the stem 1234, which keeps a start counted after exec, when its command line
    // no longer names the script.
    std::set<std::string> pids;
    // Running ones first: one that ends between the two looks has written its file by then.
    const std::string script = dir_.file("bin/xdg-open");
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::string command;
        try {
            std::ifstream in(entry.path() / "cmdline");
            command.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } catch (const std::exception&) {
            continue;  // the process ended while we read it
        }
        if (command.find(script) != std::string::npos) pids.insert(entry.path().filename().string());
    }
    for (const auto& entry : fs::directory_iterator(dir_.file("starts"))) pids.insert(entry.path().stem().string());
    return static_cast<int>(pids.size());
}

void Program::SetUp() {
    cwd_ = std::make_unique<testsupport::TempDir>("aboutcwd");
    oldCwd_ = fs::current_path().string();
    fs::current_path(cwd_->path());
    InstallClock();
    Seams().ErrorDialog = [](const std::string& caption, const std::string& text) {
        ADD_FAILURE() << "error dialog " << caption << ": " << text;
        return true;
    };
    if (!Application) Application = new TApplication();
    StartUp();
}

void Program::TearDown() {
    delete Application;
    Application = new TApplication();
    FrmMain = nullptr;
    FrmAbout = nullptr;
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    // Comes after Application is gone and its events are drained, because the installed seams may
    // point into this fixture's clock.
    ResetSeams();
    fs::current_path(oldCwd_);
    cwd_.reset();
}
