// A program for the ChildProcess tests: runs its arguments as a list of small commands.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// Reads the arguments in pairs of command and argument and runs them from left to right, so "out a
// sleep 50 exit 3" prints, waits 50 ms and returns 3. A last word without a partner and an unknown
// command are skipped without a message.
int main(int argc, char** argv) {
    // Holds the allocated blocks until main returns, so their memory stays in use during later
    // commands such as sleep.
    std::vector<std::vector<char>> kept;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string cmd = argv[i];
        const char* arg = argv[i + 1];
        if (cmd == "out") {
            std::printf("%s\n", arg);
            // A pipe makes stdout fully buffered, and a later signal could end the process with
            // the line still unwritten.
            std::fflush(stdout);
        } else if (cmd == "err") {
            std::fprintf(stderr, "%s\n", arg);
        } else if (cmd == "env") {
            const char* v = std::getenv(arg);
            std::printf("%s=%s\n", arg, v ? v : "(unset)");
            std::fflush(stdout);
        } else if (cmd == "cwd") {
            char buf[4096];
            std::printf("%s\n", getcwd(buf, sizeof buf) ? buf : "?");
            std::fflush(stdout);
        } else if (cmd == "alloc") {  // MiB, touched so they count as resident
            // The shift turns MiB into bytes: 3 becomes 3145728.
            std::size_t n = std::strtoul(arg, nullptr, 10) << 20;
            kept.emplace_back(n);
            std::memset(kept.back().data(), 1, n);
        } else if (cmd == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(arg)));
        } else if (cmd == "signal") {
            std::raise(std::atoi(arg));
        } else if (cmd == "exit") {
            return std::atoi(arg);
        }
    }
    return 0;
}
