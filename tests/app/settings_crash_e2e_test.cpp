// The settings file when a close is killed part-way and when two windows close at the same moment:
// the real program, many runs side by side in worker processes, each with an X server of its own.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/fixtures/runningprogram.h"

using namespace std::chrono_literals;
using namespace testsupport;

namespace {

// A settings file as the close handler writes it: all 23 keys in their order.
struct Settings {
    std::string web = "#000000";
    int left = 200, top = 200;
    std::string slotColour = "#000000";
    std::string namePrefix;

    std::string name(int slot) const { return namePrefix + std::to_string(slot) + " " + std::string(450, 'n'); }
    std::string file() const {
        std::string root = "Color=\"" + web + "\"";
        for (int i = 1; i <= 10; ++i) root += " Color" + std::to_string(i) + "=\"" + slotColour + "\"";
        root += " WinPosX=\"" + std::to_string(left) + "\" WinPosY=\"" + std::to_string(top) + "\"";
        for (int i = 1; i <= 10; ++i) root += " Color" + std::to_string(i) + "Name=\"" + name(i) + "\"";
        return "<?xml version=\"1.0\"?>\n<CONFIG>\n  <root " + root + "/>\n</CONFIG>\n";
    }
};

// Worker processes run side by side and report one line per run; a line starting with "fault"
// fails the test. Forked before any X connection is made.
using Report = std::function<void(const std::string&)>;

std::vector<std::string> runWorkers(int count, const std::function<void(int worker, const Report&)>& body) {
    std::vector<std::pair<pid_t, int>> workers;
    for (int i = 0; i < count; ++i) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe");
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const Report report = [fd = fds[1]](const std::string& line) {
                const std::string text = line + "\n";
                (void)!write(fd, text.data(), text.size());
            };
            try {
                body(i, report);
            } catch (const std::exception& e) {
                report(std::string("fault: ") + e.what());
            }
            _exit(0);
        }
        close(fds[1]);
        workers.emplace_back(pid, fds[0]);
    }
    std::vector<std::string> lines;
    for (const auto& [pid, fd] : workers) {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
        close(fd);
        int status = 0;
        waitpid(pid, &status, 0);
        for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) lines.push_back("fault: a worker ended abnormally");
    }
    return lines;
}

int countOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

void expectNoFaults(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) EXPECT_NE(line.rfind("fault", 0), 0u) << line;
}

// One worker's X server with the program started on it, one window at a time or several.
class Desk {
public:
    Desk() : x_(server_.display()) {}

    // Starts the program in `cwd` and waits until its main window shows slot 1 in `slotColour`.
    std::unique_ptr<RunningProgram> start(const std::string& cwd, std::uint32_t slotColour) {
        auto program = std::make_unique<RunningProgram>(x_, server_, cwd);
        program->waitForMainWindow(15s);
        if (!waitUntil([&] { return program->slotPixel(0) == slotColour; }, 10s))
            throw std::runtime_error("the main window does not show the palette");
        return program;
    }

    XSession& x() { return x_; }

    // The viewable window of that process with that title, or 0.
    Window windowOf(pid_t pid, const std::string& title) { return x_.findWindow(title, true, pid).value_or(0); }

private:
    XvfbServer server_;
    XSession x_;
};

// Windows of programs that just ended go away under our requests: errors about them are no fault.
void ignoreXErrors() {
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

constexpr std::uint32_t kSlot = 0x123456;

// Killed at a random moment of its close, the program leaves the settings file as it was or as the
// close makes it, byte for byte, and the next start shows that state. The old file's web text has
// more than seven characters, so the close writes another file: only its first seven stay.
TEST(SettingsCrashEndToEnd, AKillDuringTheCloseLeavesTheOldOrTheNewFileWhole) {
    Settings before;
    before.web = "#FF6600 and more";
    before.slotColour = "#123456";
    before.namePrefix = "#123456 slot ";
    Settings after = before;
    after.web = "#FF6600";
    const std::string oldFile = before.file(), newFile = after.file();
    constexpr int kWorkers = 4, kRuns = 75;

    const auto lines = runWorkers(kWorkers, [&](int worker, const Report& report) {
        ignoreXErrors();
        Desk desk;
        TempDir dir("crash-e2e");
        const std::string settings = dir.file("tintlifter.cfg");
        // Closes run to their end, to know how long one takes here to put its file in place.
        std::chrono::steady_clock::duration longest{};
        for (int i = 0; i < 3; ++i) {
            writeFile(settings, oldFile);
            struct stat previous {};
            stat(settings.c_str(), &previous);
            auto p = desk.start(dir.path(), kSlot);
            const auto t0 = std::chrono::steady_clock::now();
            desk.x().closeWindow(p->mainWindow());
            struct stat now {};
            while ((stat(settings.c_str(), &now) != 0 || now.st_ino == previous.st_ino) && p->running()) {}
            longest = std::max(longest, std::chrono::steady_clock::now() - t0);
            if (p->waitExit(15s) != ExitStatus{0, 0}) return report("fault: a close did not end with status 0");
            if (readFile(settings) != newFile) return report("fault: the close wrote another file than expected");
        }
        // Kills fall before the close takes effect, inside it, and after its file is in place. How
        // long a close takes changes with the load on the machine, so the range of delays follows
        // what the kills find: shorter after one that came too late, longer after one too early.
        std::mt19937 random(static_cast<unsigned>(1234 + worker));
        double limit = static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(longest).count());
        const double longestLimit = limit * 20;
        for (int run = 0; run < kRuns; ++run) {
            const std::string where = "run " + std::to_string(run) + " of worker " + std::to_string(worker);
            writeFile(settings, oldFile);
            auto p = desk.start(dir.path(), kSlot);
            desk.x().closeWindow(p->mainWindow());
            std::uniform_int_distribution<long> delay(0, static_cast<long>(limit * 3 / 2));
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            p->killAndWait();

            const std::string left = readFile(settings);
            const bool isOld = left == oldFile;
            if (!isOld && left != newFile) {
                report("fault: " + where + " left " + std::to_string(left.size()) + " bytes: " + left.substr(0, 120));
                continue;
            }
            report(isOld ? "old" : "new");
            limit = isOld ? std::min(limit * 1.25, longestLimit) : std::max(limit * 0.8, 50.0);

            // The next start shows what the file holds, whatever the killed close left beside it.
            auto next = desk.start(dir.path(), kSlot);
            const std::uint32_t panel = isOld ? 0x000000 : 0xFF6600;
            if (!waitUntil([&] { return next->panelPixel() == panel; }, 5s))
                report("fault: " + where + ": the next start does not show the state of the file");
            if (run % 10 != 9) {
                next->killAndWait();
                continue;
            }
            // Now and then it closes: what killed closes left beside the file is gone.
            desk.x().closeWindow(next->mainWindow());
            if (next->waitExit(15s) != ExitStatus{0, 0} || readFile(settings) != newFile ||
                folderNames(dir.path()) != std::vector<std::string>{"tintlifter.cfg"})
                report("fault: " + where + ": a close after it left more than the new file");
        }
    });
    expectNoFaults(lines);
    const int olds = countOf(lines, "old"), news = countOf(lines, "new");
    EXPECT_EQ(olds + news, kWorkers * kRuns);
    // Kills fell before the close took effect and after it; those in between are either.
    EXPECT_GT(olds, 0);
    EXPECT_GT(news, 0);
    std::printf("kills: %d left the old file, %d the new one\n", olds, news);
}

// Two windows of the program in one folder, with different palettes, closed at the same moment (as a
// logout does): one complete file of one of them remains, and each close succeeded or showed its
// error with its own window still open.
TEST(SettingsCrashEndToEnd, TwoWindowsClosingAtOnceLeaveOneWholeFile) {
    Settings a;
    a.web = "#AA0000";
    a.slotColour = "#AA0000";
    a.namePrefix = "#AA0000 mine ";
    a.left = 0;
    Settings b;
    b.web = "#0000BB";
    b.slotColour = "#0000BB";
    b.namePrefix = "#0000BB yours ";
    b.left = 600;
    const std::string fileA = a.file(), fileB = b.file();
    constexpr int kWorkers = 2, kRuns = 30;

    const auto lines = runWorkers(kWorkers, [&](int, const Report& report) {
        ignoreXErrors();
        Desk desk;
        for (int run = 0; run < kRuns; ++run) {
            const std::string where = "run " + std::to_string(run);
            TempDir dir("twice-e2e");
            const std::string settings = dir.file("tintlifter.cfg");
            writeFile(settings, fileA);
            std::array<std::unique_ptr<RunningProgram>, 2> programs;
            programs[0] = desk.start(dir.path(), 0xAA0000);
            writeFile(settings, fileB);
            programs[1] = desk.start(dir.path(), 0x0000BB);

            for (auto& p : programs) desk.x().closeWindow(p->mainWindow());
            for (auto& p : programs) {
                const pid_t pid = p->pid();
                Window dialog = 0;
                if (!waitUntil([&] { return !p->running() || (dialog = desk.windowOf(pid, "Tintlifter")) != 0; },
                               15s)) {
                    report("fault: " + where + ": a close neither ended nor showed an error");
                    continue;
                }
                if (dialog) {
                    report("error");
                    if (!desk.x().isViewable(p->mainWindow()))
                        report("fault: " + where + ": an error without its window");
                    desk.x().focus(dialog);
                    desk.x().keyTap(XK_Escape);
                }
                if (p->waitExit(10s) != ExitStatus{0, 0}) report("fault: " + where + ": no exit with status 0");
            }
            const std::string left = readFile(settings);
            if (left != fileA && left != fileB)
                report("fault: " + where + " left " + std::to_string(left.size()) + " bytes: " + left.substr(0, 120));
            else
                report(left == fileA ? "a" : "b");
            if (folderNames(dir.path()) != std::vector<std::string>{"tintlifter.cfg"})
                report("fault: " + where + " left more than the settings file");
        }
    });
    expectNoFaults(lines);
    EXPECT_EQ(countOf(lines, "a") + countOf(lines, "b"), kWorkers * kRuns);
    std::printf("two closes at once: %d ended with the first window's file, %d with the second's, %d errors\n",
                countOf(lines, "a"), countOf(lines, "b"), countOf(lines, "error"));
}

}  // namespace
