#pragma once
// Starting a program under test: an argument vector (never a shell), a working directory, extra
// environment, output captured to files, exit status and peak memory.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// Captured output is read with readFile.
#include "support/files.h"

namespace testsupport {

struct ChildOptions {
    // argv[0] is the program: a path, or a bare name looked up in the PATH given in `env` (or the
    // inherited one). argv[0] is also what the program sees as its argv[0].
    std::vector<std::string> argv;
    std::string cwd;  // empty: the caller's working directory
    // Set (or replace) these variables on top of the inherited environment, e.g. {"DISPLAY", ":5"},
    // {"PATH", ""}. With inheritEnvironment false the child gets only these.
    std::vector<std::pair<std::string, std::string>> env;
    bool inheritEnvironment = true;
    // Files that receive the child's stdout and stderr (truncated); empty: /dev/null.
    std::string stdoutPath;
    std::string stderrPath;
    // The child leads a process group of its own, so that what it starts in turn (a session bus, the
    // services the bus starts) ends with it: the destructor and killGroup signal the whole group.
    bool ownProcessGroup = false;
};

struct ExitStatus {
    int code = -1;   // exit code when the child exited normally, else -1
    int signal = 0;  // the terminating signal, 0 when it exited normally
    bool exited() const { return signal == 0; }
    bool operator==(const ExitStatus&) const = default;
    std::string describe() const;  // "exit 0", "signal 9 (Killed)"
};

class ChildProcess {
public:
    // Starts the child (fork + execve). The child is sent SIGKILL if the thread that started it
    // ends, so a crashing test leaves no program behind. Throws std::runtime_error when the program
    // cannot be executed (the exec error is reported back, not left to a silent exit status).
    explicit ChildProcess(const ChildOptions& options);
    // Kills (SIGKILL) and reaps the child if it is still running.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Moment just before the fork, for measuring how long the child takes to do something.
    std::chrono::steady_clock::time_point startTime() const { return start_; }

    // Waits up to `timeout` for the child to end; nullopt if it is still running then.
    std::optional<ExitStatus> waitExit(std::chrono::milliseconds timeout);
    bool running();
    // Sends `sig` to the child (not to its own children). Does not wait.
    void kill(int sig);
    // With ownProcessGroup: sends `sig` to every process of the child's group, the child's own
    // children included, also after the child itself has ended. Does not wait.
    void killGroup(int sig);
    // Kills with SIGKILL and reaps; returns how it ended (the earlier status if it had already ended).
    ExitStatus killAndWait();

    // After the child ended: ru_maxrss of wait4 in KiB. Linux counts in it the memory of the process
    // that forked it up to the exec, so keep the spawning process small when this figure matters.
    long peakRssKb() const { return peakRssKb_; }
    std::optional<ExitStatus> status() const { return status_; }

private:
    bool reap(bool block);

    pid_t pid_ = -1;
    bool ownGroup_ = false;
    std::chrono::steady_clock::time_point start_;
    std::optional<ExitStatus> status_;
    long peakRssKb_ = 0;
};

}  // namespace testsupport
