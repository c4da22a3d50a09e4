/*
 * Starts a program with fork and execve, and tracks it until its exit status is collected. The
 * constructor prepares everything that allocates before the fork, then blocks on a pipe that tells
 * it whether the exec succeeded. Afterwards the waiting and killing methods go through reap, which
 * stores the status once; a stored status means the pid is no longer the child's and stops further
 * signals to it.
 */
#include "support/childprocess.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

std::string ExitStatus::describe() const {
    if (exited()) {
        return "exit " + std::to_string(code);
    }
    return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

namespace {

// Tries the directories from left to right and returns the first executable match, or an empty
// string. Empty entries are skipped instead of meaning the current directory: "/a::/b" tries /a,
// then /b.
std::string lookupInPath(const std::string& name, const std::string& path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        std::string dir = path.substr(start, end - start);
        if (!dir.empty()) {
            std::string candidate = dir + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        start = end + 1;
    }
    return {};
}

int openOutput(const std::string& path) {
    const char* target = path.empty() ? "/dev/null" : path.c_str();
    int fd = open(target, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + std::string(target) + ": " + strerror(errno));
    }
    return fd;
}

}  // namespace

ChildProcess::ChildProcess(const ChildOptions& options) {
    if (options.argv.empty()) {
        throw std::invalid_argument("ChildProcess: empty argument vector");
    }

    std::vector<std::string> envStrings;
    if (options.inheritEnvironment) {
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            std::string key = entry.substr(0, entry.find('='));
            bool replaced = false;
            // An inherited variable that the options also set is dropped here, so the child
            // doesn't receive two entries for one name.
            for (const auto& [k, v] : options.env) {
                replaced = replaced || k == key;
            }
            if (!replaced) {
                envStrings.push_back(entry);
            }
        }
    }
    std::string childPath;
    bool pathSet = false;
    for (const auto& [k, v] : options.env) {
        envStrings.push_back(k + "=" + v);
        if (k == "PATH") {
            childPath = v;
            pathSet = true;
        }
    }
    if (!pathSet) {
        const char* p = getenv("PATH");
        childPath = p ? p : "";
    }

    std::string program = options.argv[0];
    if (program.find('/') == std::string::npos) {
        program = lookupInPath(program, childPath);
        if (program.empty()) {
            throw std::runtime_error("ChildProcess: " + options.argv[0] + " not found in PATH");
        }
    }

    // These arrays only point into options.argv and envStrings, so neither may change before the
    // exec. They are built now because allocating in the forked child is not async-signal-safe.
    std::vector<char*> argv;
    for (const auto& a : options.argv) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : envStrings) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    int outFd = openOutput(options.stdoutPath);
    // When both streams name the same file, the descriptor is duplicated so they share one offset;
    // opening it twice would let them overwrite each other.
    int errFd = options.stderrPath.empty() || options.stderrPath != options.stdoutPath ? openOutput(options.stderrPath)
                                                                                       : dup(outFd);
    int report[2];
    // Close-on-exec makes the pipe a success signal: a successful exec closes the child's write
    // end and the parent reads end of file, while a failure sends errno.
    if (pipe2(report, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe2: ") + strerror(errno));
    }
    const pid_t parent = getpid();
    const char* cwd = options.cwd.empty() ? nullptr : options.cwd.c_str();
    const bool ownGroup = options.ownProcessGroup;

    start_ = std::chrono::steady_clock::now();
    pid_ = fork();
    if (pid_ < 0) {
        int err = errno;
        close(report[0]);
        close(report[1]);
        close(outFd);
        close(errFd);
        throw std::runtime_error(std::string("fork: ") + strerror(err));
    }
    if (pid_ == 0) {
        // Only async-signal-safe calls from here to the exec.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent ended before prctl took effect, no death signal will come, so the child
        // must notice by itself.
        if (getppid() != parent) {
            _exit(127);
        }
        // The signal mask and ignored signals survive an exec, so both are reset here.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGPIPE, SIG_DFL);
        int err = 0;
        int devnull = open("/dev/null", O_RDONLY);
        if (ownGroup && setpgid(0, 0) != 0) {
            err = errno;
        } else if (devnull < 0 || dup2(devnull, 0) < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) {
            err = errno;
        } else if (cwd && chdir(cwd) != 0) {
            err = errno;
        } else {
            execve(program.c_str(), argv.data(), envp.data());
            err = errno;
        }
        ssize_t ignored = write(report[1], &err, sizeof err);
        (void)ignored;
        _exit(127);
    }
    // Set here too, so the group exists before the constructor returns, whoever runs first.
    if (ownGroup) {
        setpgid(pid_, pid_);
        ownGroup_ = true;
    }
    // The parent's own write end has to go first, or the read below would never reach end of file.
    close(report[1]);
    close(outFd);
    close(errFd);
    int childErr = 0;
    ssize_t n;
    do {
        n = read(report[0], &childErr, sizeof childErr);
    } while (n < 0 && errno == EINTR);
    close(report[0]);
    if (n > 0) {
        // A constructor that throws gets no destructor call, so the failed child is collected
        // here.
        reap(true);
        pid_ = -1;
        throw std::runtime_error("cannot start " + program + (cwd ? " in " + options.cwd : std::string()) + ": " +
                                 strerror(childErr));
    }
}

ChildProcess::~ChildProcess() {
    if (ownGroup_) {
        killGroup(SIGKILL);
    }
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        reap(true);
    }
}

// Returns true once the status is known, and false while the child runs or if wait4 fails. The
// status can be collected from the kernel only once, hence the early return.
bool ChildProcess::reap(bool block) {
    if (status_) {
        return true;
    }
    int st = 0;
    rusage ru{};
    pid_t r;
    do {
        r = wait4(pid_, &st, block ? 0 : WNOHANG, &ru);
    } while (r < 0 && errno == EINTR);
    if (r != pid_) {
        return false;
    }
    ExitStatus s;
    if (WIFEXITED(st)) {
        s.code = WEXITSTATUS(st);
    } else if (WIFSIGNALED(st)) {
        s.signal = WTERMSIG(st);
    }
    status_ = s;
    peakRssKb_ = ru.ru_maxrss;
    return true;
}

// Polls every 2 ms and checks before looking at the deadline, so a zero timeout still notices a
// child that has already ended.
std::optional<ExitStatus> ChildProcess::waitExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!reap(false)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return status_;
}

bool ChildProcess::running() {
    return pid_ > 0 && !reap(false);
}

void ChildProcess::kill(int sig) {
    if (pid_ > 0 && !status_) {
        ::kill(pid_, sig);
    }
}

void ChildProcess::killGroup(int sig) {
    // A negative pid addresses the whole group, whose id equals the child's pid.
    if (ownGroup_ && pid_ > 0) {
        ::kill(-pid_, sig);
    }
}

// A child that ended unnoticed is unaffected by the signal, and reap still returns its real
// status.
ExitStatus ChildProcess::killAndWait() {
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        reap(true);
    }
    return status_.value_or(ExitStatus{});
}

}  // namespace testsupport
