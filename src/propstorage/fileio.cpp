#include "propstorage/fileio.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "propstorage/xmlload.h"
#include "propstorage/xmlpropstorage.h"

namespace propstorage {
namespace {

// Settings documents are a few hundred bytes; this only stops endless sources (/dev/zero).
constexpr std::size_t kMaxDocumentBytes = 64u << 20;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closing is part of writing: its error counts.
    int close()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

bool writeAllAt(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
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
bool reserveSpace(int fd, std::size_t length)
{
    struct stat info;
    if (length == 0 || (::fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_blocks) * 512 >= length))
        return true;  // the blocks the file has already hold it
    while (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length)) != 0) {
        if (errno == EINTR)
            continue;
        // Filesystems and files without preallocation are written without it.
        return errno == EOPNOTSUPP || errno == ENOSYS || errno == ENODEV || errno == EINVAL || errno == ESPIPE;
    }
    return true;
}

}  // namespace

FileContent readWholeFile(const std::string& name)
{
    FileContent content;
    // Non-blocking so that a FIFO of the name does not hang the program.
    Descriptor fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        struct stat info;
        if (errno == ENOENT || errno == ENOTDIR || ::stat(name.c_str(), &info) != 0)
            return content;
        throw EFOpenError(name);
    }
    struct stat info;
    if (::fstat(fd.get(), &info) != 0)
        throw EFOpenError(name);
    if (S_ISDIR(info.st_mode))
        return content;
    if (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        throw EFOpenError(name);
    content.exists = true;
    if (S_ISREG(info.st_mode) && info.st_size > 0)
        content.bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN)
                break;
            throw EFOpenError(name);
        }
        if (n == 0)
            break;
        content.bytes.append(buffer, static_cast<std::size_t>(n));
        if (content.bytes.size() > kMaxDocumentBytes)
            throw EXMLReadError(documentAddress(name), 1, 1, "Document is too large");
    }
    return content;  // closing drops the lock
}

void rewriteFile(const std::string& name, const std::string& bytes, const FileContent& previous)
{
    constexpr int kFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
    bool created = false;
    int raw = ::open(name.c_str(), kFlags);
    if (raw < 0 && errno == ENOENT) {
        raw = ::open(name.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
        created = raw >= 0;
        if (raw < 0 && errno == EEXIST)
            raw = ::open(name.c_str(), kFlags);
    }
    if (raw < 0)
        throw EFCreateError(name);
    Descriptor fd(raw);

    int failure = 0;
    if (!reserveSpace(fd.get(), bytes.size())) {
        failure = errno;
    } else if (!writeAllAt(fd.get(), bytes) || ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0) {
        failure = errno;
        // Best effort: the file held these bytes when it was loaded a moment ago.
        if (!created && previous.exists && writeAllAt(fd.get(), previous.bytes))
            (void)::ftruncate(fd.get(), static_cast<off_t>(previous.bytes.size()));
    }
    if (failure == 0 && fd.close() != 0)
        failure = errno;
    if (failure != 0) {
        if (created)
            ::unlink(name.c_str());
        throw EWriteError(name, failure);
    }
}

}  // namespace propstorage
