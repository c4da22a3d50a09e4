#include "propstorage/fileio.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "propstorage/sizelimits.h"
#include "propstorage/xmlload.h"
#include "propstorage/xmlpropstorage.h"

namespace propstorage {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closing is part of writing: its error counts.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

bool writeAllAt(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Space for the whole document, so a full disk or quota fails before anything changes.
bool reserveSpace(int fd, std::size_t length) {
    struct stat info;
    if (length == 0 || (::fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_blocks) * 512 >= length))
        return true;  // the blocks the file has already hold it
    while (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length)) != 0) {
        if (errno == EINTR) continue;
        // Filesystems and files without preallocation are written without it.
        return errno == EOPNOTSUPP || errno == ENOSYS || errno == ENODEV || errno == EINVAL || errno == ESPIPE;
    }
    return true;
}

[[noreturn]] void failTooLarge(const std::string& name) {
    throw EXMLReadError(DocumentAddress(name), 1, 1, FileTooLargeReason());
}

// Reads to the end, or past the size limit; a source without data for now (a FIFO) ends it.
bool readAll(int fd, std::string& bytes, const std::string& name) {
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno == EAGAIN;
        }
        if (n == 0) return true;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > kMaxDocumentBytes) failTooLarge(name);
    }
}

// The name's folder and the name in it; "" when the name ends in a slash.
void splitPath(const std::string& path, std::string& folder, std::string& base) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        base = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        base = path.substr(slash + 1);
    }
}

// Where a write through the name lands: symbolic links followed to their end, which may not
// exist yet. False for a loop, or when the chain cannot be read.
bool followLinks(std::string& path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
        if (!S_ISLNK(info.st_mode)) return true;
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) return false;
        const std::string link(buffer, static_cast<std::size_t>(n));
        if (link[0] == '/') {
            path = link;
        } else {
            std::string folder, base;
            splitPath(path, folder, base);
            path = folder + "/" + link;
        }
    }
    return false;
}

constexpr std::size_t kNameMax = 255;
constexpr std::size_t kRandomLength = 8;
const std::string kNewSuffix = ".tintlifter-new";

// ".<name>." with the name cut so that the whole new name still fits the folder.
std::string newNamePrefix(const std::string& base) {
    const std::size_t room = kNameMax - 2 - kRandomLength - kNewSuffix.size();
    return "." + base.substr(0, room) + ".";
}

bool isRandomChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isNewName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kRandomLength + kNewSuffix.size() ||
        name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - kNewSuffix.size(), kNewSuffix.size(), kNewSuffix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < prefix.size() + kRandomLength; ++i)
        if (!isRandomChar(name[i])) return false;
    return true;
}

std::string randomPart() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::uint64_t counter = 0;
    unsigned char bytes[kRandomLength];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // The name only has to be unlikely to be taken; the exclusive create does the rest.
        const std::uint64_t mix =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            (static_cast<std::uint64_t>(::getpid()) << 40) ^ (++counter * 0x9E3779B97F4A7C15ull);
        std::memcpy(bytes, &mix, sizeof bytes);
    }
    std::string part;
    for (const unsigned char b : bytes) part += kAlphabet[b % (sizeof kAlphabet - 1)];
    return part;
}

// The name in the folder still stands for the open file (nobody removed or replaced it).
bool stillNamed(int dir, const std::string& name, int fd) {
    struct stat byName, byDescriptor;
    return ::fstatat(dir, name.c_str(), &byName, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &byDescriptor) == 0 &&
           byName.st_dev == byDescriptor.st_dev && byName.st_ino == byDescriptor.st_ino;
}

// A new file is held under a record lock of its open file description while it is written. Loads
// take flock, which never meets this kind of lock, so nobody loading the target is refused in the
// moment between the rename and the close. Non-blocking; false when someone else holds one.
bool lockNewFile(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Removes new files of killed replacements of that target; one a live replacement holds stays.
void removeLeftovers(int dir, const std::string& prefix) {
    const int listing = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* folder = ::fdopendir(listing);
    if (!folder) {
        ::close(listing);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder))
        if (isNewName(entry->d_name, prefix)) names.emplace_back(entry->d_name);
    ::closedir(folder);

    for (const std::string& name : names) {
        Descriptor fd(::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat info;
        if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (!lockNewFile(fd.get(), F_RDLCK) || !stillNamed(dir, name, fd.get())) continue;
        ::unlinkat(dir, name.c_str(), 0);
    }
}

}  // namespace

FileContent ReadWholeFile(const std::string& name) {
    FileContent content;
    // Non-blocking so that a FIFO of the name does not hang the program.
    Descriptor fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        struct stat info;
        if (errno == ENOENT || errno == ENOTDIR || ::stat(name.c_str(), &info) != 0) return content;
        throw EFOpenError(name);
    }
    struct stat info;
    if (::fstat(fd.get(), &info) != 0) throw EFOpenError(name);
    if (S_ISDIR(info.st_mode)) return content;
    if (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) throw EFOpenError(name);
    content.exists = true;
    if (S_ISREG(info.st_mode)) {
        // Told by the size alone, so a sparse giant is refused without reading or allocating.
        if (static_cast<std::uintmax_t>(info.st_size) > kMaxDocumentBytes) failTooLarge(name);
        content.bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
    if (!readAll(fd.get(), content.bytes, name)) throw EFOpenError(name);
    return content;  // closing drops the lock
}

void RewriteFile(const std::string& name, const std::string& bytes, const FileContent& previous) {
    // A FIFO would block the open or swallow the document, a device would take it: only a
    // regular file is written. Non-blocking so that the open itself cannot hang.
    constexpr int kFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    struct stat info;
    if (::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) throw EFCreateError(name);
    bool created = false;
    int raw = ::open(name.c_str(), kFlags);
    if (raw < 0 && errno == ENOENT) {
        raw = ::open(name.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
        created = raw >= 0;
        if (raw < 0 && errno == EEXIST) raw = ::open(name.c_str(), kFlags);
    }
    if (raw < 0) throw EFCreateError(name);
    Descriptor fd(raw);
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) throw EFCreateError(name);

    int failure = 0;
    if (!reserveSpace(fd.get(), bytes.size())) {
        failure = errno;
    } else if (!writeAllAt(fd.get(), bytes) || ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0) {
        failure = errno;
        // Best effort: the file held these bytes when it was loaded a moment ago.
        if (!created && previous.exists && writeAllAt(fd.get(), previous.bytes))
            (void)::ftruncate(fd.get(), static_cast<off_t>(previous.bytes.size()));
    }
    if (failure == 0 && fd.close() != 0) failure = errno;
    if (failure != 0) {
        if (created) ::unlink(name.c_str());
        throw EWriteError(name, failure);
    }
}

Replacement::Replacement(const std::string& target) : target_(target) {
    std::string path = target;
    std::string folder;
    if (!followLinks(path)) throw EFCreateError(target_);
    splitPath(path, folder, targetName_);
    if (targetName_.empty()) throw EFCreateError(target_);

    dir_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    dirSyncable_ = dir_ >= 0;
    // A folder we may write in but not list is still one to replace files in.
    if (dir_ < 0 && errno == EACCES) dir_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir_ < 0) throw EFCreateError(target_);
    struct stat info;
    if (::fstatat(dir_, targetName_.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 ? !S_ISREG(info.st_mode)
                                                                              : errno != ENOENT) {
        ::close(dir_);
        throw EFCreateError(target_);
    }

    const std::string prefix = newNamePrefix(targetName_);
    if (dirSyncable_) removeLeftovers(dir_, prefix);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = prefix + randomPart() + kNewSuffix;
        const int fd =
            ::openat(dir_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            break;
        }
        // A cleaner that opened the file before this lock removes it: start again under a new
        // name. Where the filesystem has no locks, cleaners cannot take one either.
        const bool locked = lockNewFile(fd, F_WRLCK);
        if ((!locked && (errno == EAGAIN || errno == EACCES)) || !stillNamed(dir_, name, fd)) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        newName_ = name;
        return;
    }
    ::close(dir_);
    throw EFCreateError(target_);
}

Replacement::~Replacement() {
    if (fd_ >= 0) ::close(fd_);
    if (dir_ >= 0) ::close(dir_);
}

FileContent Replacement::Read() const {
    FileContent content;
    if (!written_) return content;
    content.exists = true;
    struct stat info;
    if (::fstat(fd_, &info) != 0 || static_cast<std::uintmax_t>(info.st_size) > kMaxDocumentBytes)
        throw EFOpenError(target_);
    content.bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < content.bytes.size()) {
        const ssize_t n =
            ::pread(fd_, content.bytes.data() + done, content.bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw EFOpenError(target_);
        done += static_cast<std::size_t>(n);
    }
    return content;
}

void Replacement::Write(const std::string& bytes) {
    written_ = true;
    if (!writeAllAt(fd_, bytes) || ::ftruncate(fd_, static_cast<off_t>(bytes.size())) != 0) {
        failure_ = errno;
        throw EWriteError(target_, failure_);
    }
}

void Replacement::Commit() {
    if (failure_ != 0) throw EWriteError(target_, failure_);
    if (!written_) {
        // Nothing was written: what replaces the target is no file.
        if (::unlinkat(dir_, targetName_.c_str(), 0) != 0 && errno != ENOENT) throw EFCreateError(target_);
        Abandon();
        return;
    }
    if (::fsync(fd_) != 0) throw EWriteError(target_, errno);
    // Checked again: the rename would replace whatever stands under the name by then.
    struct stat info;
    if (::fstatat(dir_, targetName_.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode))
        throw EFCreateError(target_);
    if (::renameat(dir_, newName_.c_str(), dir_, targetName_.c_str()) != 0) throw EFCreateError(target_);
    newName_.clear();
    ::close(fd_);
    fd_ = -1;
    // The new content is already flushed and in place; a folder that cannot be flushed keeps it too.
    if (dirSyncable_) (void)::fsync(dir_);
}

void Replacement::Abandon() noexcept {
    if (!newName_.empty()) ::unlinkat(dir_, newName_.c_str(), 0);
    newName_.clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace propstorage
