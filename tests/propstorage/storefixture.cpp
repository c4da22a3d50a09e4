/*
 * Gives the store tests facts about files, UTF-16 input, and helpers that need a second process or
 * an inotify queue. Forked children carry work that must not touch the test process, such as
 * giving up root or holding a lock. Two pipes order a LockHolder's life: its child reports on the
 * lock before the constructor returns, and closing the other pipe ends the child.
 */
#include "storefixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "propstorage/textcodec.h"

// Uses lstat, so a symbolic link whose target is gone still counts as existing.
bool fileExists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

struct stat statOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw std::runtime_error("cannot stat " + path);
    return info;
}

void ageFile(const std::string& path) {
    const struct timespec times[2] = {{946684800, 0}, {946684800, 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("cannot set times of " + path);
}

// U+0041 adds 00 41 when bigEndian is set, 41 00 otherwise; a character above U+FFFF adds two
// units, four bytes.
std::string utf16Bytes(std::string_view utf8, bool bigEndian) {
    const std::u16string units = propstorage::ToUtf16(utf8);
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// The child leaves through _exit, so it neither flushes stdio buffers copied from the parent nor
// goes on running tests. A body that throws gives 98.
int runInChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
            code = 98;
        }
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

void dropRootInChild() {
    if (::geteuid() != 0) return;
    // The group goes first, since setgid is refused once the user is no longer root.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(97);
}

LockHolder::LockHolder(const std::string& path, int operation) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        const int fd = ::open(path.c_str(), O_RDONLY);
        const char ok = fd >= 0 && ::flock(fd, operation) == 0 ? 'y' : 'n';
        (void)::write(ready[1], &ok, 1);
        // Blocks until the parent closes its write end. The child closed its own copy above; with
        // it open, this read would never see the end.
        char byte;
        (void)::read(release[0], &byte, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char ok = 'n';
    (void)::read(ready[0], &ok, 1);
    ::close(ready[0]);
    locked_ = ok == 'y';
}

LockHolder::~LockHolder() {
    ::close(release_);
    // Once the child is reaped its descriptors are closed, so the lock is gone on return.
    int status;
    ::waitpid(pid_, &status, 0);
}

AccessWatch::AccessWatch(const std::string& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0 || ::inotify_add_watch(fd_, path.c_str(), IN_ALL_EVENTS) < 0)
        throw std::runtime_error("cannot watch " + path);
}

AccessWatch::~AccessWatch() {
    ::close(fd_);
}

// Reading empties the queue, so a second call reports what came after the first.
unsigned AccessWatch::events() {
    unsigned mask = 0;
    alignas(struct inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t offset = 0; offset < n;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + offset);
            mask |= event->mask;
            offset += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
        }
    }
    return mask;
}

StoreTest::StoreTest() {
    ::chmod(dir_.path().c_str(), 0777);  // children that drop root still reach their files
}

TXMLPropStorage StoreTest::storeOn(const std::string& name) const {
    TXMLPropStorage store;
    store.SetFileName(filePath(name));
    return store;
}
