#pragma once
// Things that are not regular files, made at a path for tests that must leave them alone: FIFOs,
// folders, sockets and device nodes. Header only, so that suites without the X support library
// can use it.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>

namespace testsupport {

enum class SpecialFile { Fifo, Folder, Socket, CharDevice };

inline constexpr std::array<SpecialFile, 4> kSpecialFiles = {SpecialFile::Fifo, SpecialFile::Folder,
                                                             SpecialFile::Socket, SpecialFile::CharDevice};

inline const char* describe(SpecialFile kind) {
    switch (kind) {
    case SpecialFile::Fifo: return "a FIFO";
    case SpecialFile::Folder: return "a folder";
    case SpecialFile::Socket: return "a socket";
    case SpecialFile::CharDevice: return "a device node";
    }
    return "?";
}

// Makes one at `path`. False when this process may not: a device node needs root (it is made
// with the numbers of /dev/null, so whatever might reach it is lost, not stored).
inline bool makeSpecialFile(SpecialFile kind, const std::string& path) {
    switch (kind) {
    case SpecialFile::Fifo: return ::mkfifo(path.c_str(), 0666) == 0;
    case SpecialFile::Folder: return ::mkdir(path.c_str(), 0777) == 0;
    case SpecialFile::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path) return false;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0) ::close(fd);
        return bound;
    }
    case SpecialFile::CharDevice: return ::geteuid() == 0 && ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    }
    return false;
}

// What stands at `path` (not following a link) is still that kind of thing.
inline bool isSpecialFile(SpecialFile kind, const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) return false;
    switch (kind) {
    case SpecialFile::Fifo: return S_ISFIFO(info.st_mode);
    case SpecialFile::Folder: return S_ISDIR(info.st_mode);
    case SpecialFile::Socket: return S_ISSOCK(info.st_mode);
    case SpecialFile::CharDevice: return S_ISCHR(info.st_mode);
    }
    return false;
}

}  // namespace testsupport
