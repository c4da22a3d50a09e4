// The store and the file system: locks, permissions, modes, and writes that cannot complete.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "storefixture.h"

namespace {

// Puts files in states that hinder a store (locked, protected, linked, short of space) and checks
// both the error thrown and what is left on disk. Changes of user, limits and mounts are made
// inside runInChild, away from the test process, and the lambda's return value comes back as the
// status: zero for success, another number to tell which step failed. Contents are compared with
// known documents, and a time stamp set by ageFile shows whether a file was written at all.
TEST_F(StoreTest, ExclusiveLockElsewhereFailsTheOpen) {
    const std::string path = filePath("locked.cfg");
    writeFile(path, golden("three_writes.cfg"));
    TXMLPropStorage store = storeOn("locked.cfg");
    {
        LockHolder holder(path, LOCK_EX);
        ASSERT_TRUE(holder.locked());
        expectEveryLoadFails<EFOpenError>(store, "Unable to open file \"" + path + "\"");
    }
    EXPECT_EQ(readFile(path), golden("three_writes.cfg"));
    EXPECT_EQ(store.ReadString("Color", ""), "#FF0000") << "works once the lock is gone";
}

TEST_F(StoreTest, SharedLockElsewhereDoesNotHinderALoad) {
    const std::string path = filePath("shared.cfg");
    writeFile(path, golden("three_writes.cfg"));
    // Held to the end of the test, so both reads and the write happen under it. Such locks are
    // advisory and hinder just those who ask for one, so the write gets through.
    LockHolder holder(path, LOCK_SH);
    ASSERT_TRUE(holder.locked());
    TXMLPropStorage store = storeOn("shared.cfg");
    EXPECT_EQ(store.ReadString("Color", ""), "#FF0000");
    store.WriteString("Color", "#123456");  // a write takes no lock
    EXPECT_EQ(store.ReadString("Color", ""), "#123456");
}

TEST_F(StoreTest, UnreadableFileFailsTheOpenWithTheNameAsSet) {
    writeFile(filePath("secret.cfg"), golden("three_writes.cfg"));
    ASSERT_EQ(::chmod(filePath("secret.cfg").c_str(), 0200), 0);
    const std::string dir = scratchDir();
    const int status = runInChild([&] {
        dropRootInChild();
        // The expected message repeats the name with its leading "./", so it must not be resolved
        // on its way into the error. Status 3 means another message, 4 no error at all.
        if (::chdir(dir.c_str()) != 0) return 2;
        TXMLPropStorage store;
        store.SetFileName("./secret.cfg");
        try {
            store.ReadString("Color", "");
        } catch (const EFOpenError& error) {
            return std::string(error.what()) == "Unable to open file \"./secret.cfg\"" ? 0 : 3;
        }
        return 4;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(StoreTest, UnwritableFolderGivesCreateErrorAndLeavesFilesAlone) {
    ASSERT_EQ(::mkdir(filePath("ro").c_str(), 0755), 0);
    const std::string kept = filePath("ro/kept.cfg");
    const std::string writable = filePath("ro/writable.cfg");
    writeFile(kept, golden("three_writes.cfg"));
    writeFile(writable, golden("three_writes.cfg"));
    ASSERT_EQ(::chmod(kept.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(writable.c_str(), 0666), 0);
    ageFile(kept);
    // Has to follow the writeFile calls, as a folder without write permission takes no new
    // entries. It is opened again once the child has ended, since its files could not be deleted
    // otherwise.
    ASSERT_EQ(::chmod(filePath("ro").c_str(), 0555), 0);
    const std::string missing = filePath("ro/new.cfg");

    const int status = runInChild([&] {
        dropRootInChild();
        TXMLPropStorage store;
        store.SetFileName(missing);
        try {
            store.WriteString("Color", "#123456");
            return 2;
        } catch (const EFCreateError& error) {
            if (std::string(error.what()) != "Unable to create file \"" + missing + "\"") return 3;
        }
        store.SetFileName(kept);
        try {
            store.WriteString("Color", "#123456");
            return 4;
        } catch (const EFCreateError&) {}
        // A file that may be written is rewritten in place, whatever its folder allows.
        store.SetFileName(writable);
        store.WriteString("Color", "#123456");
        return store.ReadString("Color", "") == "#123456" ? 0 : 5;
    });
    ::chmod(filePath("ro").c_str(), 0755);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(fileExists(missing));
    EXPECT_EQ(readFile(kept), golden("three_writes.cfg"));
    EXPECT_EQ(statOf(kept).st_mtim.tv_sec, 946684800);
}

TEST_F(StoreTest, CreatedFileGetsReadWriteForAllLessTheUmask) {
    // The expected modes are 0644, 0600 and 0666. Each mask needs a file of its own, because the
    // umask acts when a file is created and a rewrite keeps the mode. The name holds the mask in
    // decimal: 022 gives umask18.cfg.
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
        const std::string name = "umask" + std::to_string(mask) + ".cfg";
        const mode_t previous = ::umask(mask);
        storeOn(name).WriteString("Color", "#000000");
        ::umask(previous);
        EXPECT_EQ(statOf(filePath(name)).st_mode & 07777, 0666 & ~mask) << "umask " << std::oct << mask;
    }
}

TEST_F(StoreTest, RewriteKeepsInodeModeAndSymbolicLink) {
    const std::string target = filePath("target.cfg");
    writeFile(target, golden("three_writes.cfg"));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(::symlink("target.cfg", filePath("link.cfg").c_str()), 0);
    // Writing a new file and renaming it over the old one would change this number, and would
    // replace the link by a plain file.
    const ino_t inode = statOf(target).st_ino;

    storeOn("link.cfg").WriteString("Color", "#123456");

    struct stat link;
    ASSERT_EQ(::lstat(filePath("link.cfg").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(statOf(target).st_ino, inode);
    EXPECT_EQ(statOf(target).st_mode & 07777, 0640u);
    EXPECT_EQ(storeOn("target.cfg").ReadString("Color", ""), "#123456");
}

TEST_F(StoreTest, ShorterDocumentLeavesNoTailOfTheLongerOne) {
    TXMLPropStorage store = storeOn("shrink.cfg");
    // This document takes 360 bytes and the next one 67. A rewrite in place must also cut the file
    // to its new length, or the end of the long value would follow the new closing tag.
    store.WriteString("Color", std::string(300, 'x'));
    store.WriteString("Color", "#FF0000");
    store.WriteString("Color1", "#00FF00");
    store.WriteString("Color1Name", "Lime & green");
    EXPECT_EQ(readFile(filePath("shrink.cfg")), golden("three_writes.cfg"));
}

// RLIMIT_FSIZE makes the file system refuse bytes past the limit, like a full disk would.
int writeUnderSizeLimit(const std::string& path, rlim_t limit, const std::string& value, std::string& message) {
    // The child works on its own copy of memory, so the error text has to come back through a
    // pipe.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    const int status = runInChild([&] {
        ::close(pipeFds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        // SIGXFSZ is ignored first because it ends the process by default; ignored, the write
        // fails with an error the store can report. The limit applies to files, so the pipe still
        // takes the message.
        const struct rlimit rl = {limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) return 2;
        TXMLPropStorage store;
        store.SetFileName(path);
        try {
            store.WriteString("Color1Name", value);
            return 3;
        } catch (const EWriteError& error) {
            const std::string what = error.what();
            (void)::write(pipeFds[1], what.data(), what.size());
            return 0;
        }
    });
    ::close(pipeFds[1]);
    char buffer[512];
    // The parent's write end must be closed by now. Otherwise a child that sent nothing would
    // leave this read waiting instead of returning zero, which gives an empty message.
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    ::close(pipeFds[0]);
    message.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    return status;
}

TEST_F(StoreTest, WriteThatCannotCompleteRaisesAndKeepsThePreviousFile) {
    const std::string path = filePath("full.cfg");
    writeFile(path, golden("three_writes.cfg"));
    std::string message;
    EXPECT_EQ(writeUnderSizeLimit(path, 150, std::string(200, 'n'), message), 0);
    EXPECT_EQ(message, "Unable to write file \"" + path + "\": File too large");
    EXPECT_EQ(readFile(path), golden("three_writes.cfg"));
}

TEST_F(StoreTest, FailedFirstWriteLeavesNoFile) {
    const std::string path = filePath("fresh.cfg");
    std::string message;
    EXPECT_EQ(writeUnderSizeLimit(path, 40, "Lime & green", message), 0);
    EXPECT_EQ(message, "Unable to write file \"" + path + "\": File too large");
    EXPECT_FALSE(fileExists(path));
}

// A real full disk: a 16 KiB tmpfs, filled up, in a mount namespace of a child's own. Needs the
// rights to mount; skipped without them.
TEST_F(StoreTest, FullDiskRaisesBeforeTheFileIsTouched) {
    const std::string mountPoint = filePath("full");
    ASSERT_EQ(::mkdir(mountPoint.c_str(), 0755), 0);
    // Nearly one page long, so that the longest value grows it past the page it has.
    std::string root = "Color=\"#FF0000\" Color1=\"#00FF00\"";
    // Eight attributes of 464 bytes bring the document to 3796 bytes, within one page of 4096. The
    // 500 letters written later add 514 with their key and make 4310, which needs a second page
    // when none is free.
    for (int i = 2; i <= 9; ++i) root += " Color" + std::to_string(i) + "Name=\"" + std::string(450, 'o') + "\"";
    const std::string golden = "<?xml version=\"1.0\"?>\n<CONFIG>\n  <root " + root + "/>\n</CONFIG>\n";
    ASSERT_LT(golden.size(), 4096u);
    const int status = runInChild([&] {
        // The private flag keeps the new mount from spreading to the parent's namespace. The mount
        // disappears with the child, so nothing has to be unmounted.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=16k") != 0)
            return 77;
        const std::string path = mountPoint + "/s.cfg";
        writeFile(path, golden);
        ageFile(path);
        // The document is already stored when the filler takes the remaining pages; the other way
        // round it would find no room.
        const int filler = ::open((mountPoint + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        const std::string page(4096, 'f');
        while (::write(filler, page.data(), page.size()) > 0) {}
        ::close(filler);

        TXMLPropStorage store;
        store.SetFileName(path);
        try {
            store.WriteString("Color1Name", std::string(500, 'n'));
            return 2;
        } catch (const EWriteError& error) {
            if (std::string(error.what()) != "Unable to write file \"" + path + "\": No space left on device") return 3;
        }
        if (readFile(path) != golden || statOf(path).st_mtim.tv_sec != 946684800) return 4;

        // A full disk can still take the name of a new file though none of its data, so an empty
        // file left behind fails with 7. Codes 5 and 6 mean that no error came.
        store.SetFileName(mountPoint + "/new.cfg");
        try {
            store.WriteString("Color", "#000000");
            return fileExists(mountPoint + "/new.cfg") ? 5 : 6;
        } catch (const EWriteError&) {}
        return fileExists(mountPoint + "/new.cfg") ? 7 : 0;
    });
    if (status == 77) GTEST_SKIP() << "no rights to mount a small file system";
    EXPECT_EQ(status, 0);
}

}  // namespace
