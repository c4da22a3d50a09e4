// Replacing a file in one step: the new file beside it, what a failure leaves, what is refused,
// the leftovers of replacements that were killed, and replacements racing each other.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "storefixture.h"
#include "support/factorysettings.h"
#include "support/specialfiles.h"

namespace {

using testsupport::SpecialFile;

// Runs ReplaceFile on stores bound to files in the fixture's folder, makes the writes in the
// callback, and judges the outcome from outside the store by the target's bytes, its mode or inode
// and the folder's listing. The listing matters most: a new file left behind or another file
// touched shows there. Successful results are compared with golden documents. The comment and the
// Extra attribute in this old content are written by no callback, so a golden match also proves
// that nothing was carried over.
const std::string kOld =
    "<?xml version=\"1.0\"?>\n<!-- mine -->\n<CONFIG>\n  <root Color=\"#123456\" Extra=\"1\"/>\n</CONFIG>\n";
// Fifteen characters, which count towards the longest name a folder accepts; the long-name test
// below depends on that.
const std::string kNewSuffix = ".tintlifter-new";

// The name a replacement of `target` gives its new file, with these eight random characters.
std::string newFileName(const std::string& target, const std::string& random) {
    // For "s.cfg" and "AAAAaaa1" this gives ".s.cfg.AAAAaaa1.tintlifter-new". The leading dot
    // sorts it before names that start with a letter.
    return "." + target + "." + random + kNewSuffix;
}

void writeThree(TXMLPropStorage& store) {
    // The same three keys each time, so every test using them can compare with three_writes.cfg.
    // The ampersand in the last value makes the writer escape something.
    store.WriteString("Color", "#FF0000");
    store.WriteString("Color1", "#00FF00");
    store.WriteString("Color1Name", "Lime & green");
}

TEST_F(StoreTest, ReplacingWritesAFreshDocumentBesideTheOldFileAndRenamesItOver) {
    const std::string path = filePath("tintlifter.cfg");
    writeFile(path, kOld);
    ageFile(path);
    // The old and the new file exist side by side during the replacement, so their inode numbers
    // must differ. Writing into the old file in place would keep this number.
    const ino_t oldInode = statOf(path).st_ino;
    TXMLPropStorage store = storeOn("tintlifter.cfg");
    std::vector<std::string> during;
    // Inside the callback the store works on the new file: the old Color is not found, while
    // readers of the path still get the old bytes and the old inode.
    store.ReplaceFile([&] {
        EXPECT_EQ(store.ReadString("Color", "none"), "none") << "the new file starts as no file";
        writeFactorySettings(store, true);
        EXPECT_EQ(store.ReadString("Color1Name", ""), "#00FF00 Green") << "reads see the writes so far";
        EXPECT_EQ(readFile(path), kOld);
        EXPECT_EQ(statOf(path).st_ino, oldInode);
        // Listed here because the new file has its own name only while the callback runs;
        // afterwards it carries the target's name.
        during = folderNames();
    });
    EXPECT_EQ(readFile(path), golden("factory_settings.cfg"));
    EXPECT_NE(statOf(path).st_ino, oldInode);
    EXPECT_EQ(folderNames(), std::vector<std::string>{"tintlifter.cfg"});

    // An assertion, not an expectation, since during[0] is read next. The dot puts the new file
    // first and tintlifter.cfg second.
    ASSERT_EQ(during.size(), 2u);
    const std::string& newName = during[0];
    // The random part can't be predicted, so only the length is compared: 1 + 14 + 1 + 8 + 15 = 39
    // characters.
    EXPECT_EQ(newName.size(), newFileName("tintlifter.cfg", "12345678").size()) << newName;
    EXPECT_EQ(newName.rfind(".tintlifter.cfg.", 0), 0u) << newName;
    EXPECT_EQ(newName.substr(newName.size() - kNewSuffix.size()), kNewSuffix) << newName;
}

TEST_F(StoreTest, ReplacingGivesReadWriteForAllLessTheUmaskAlsoInPlaceOfAReadOnlyFile) {
    const std::string path = filePath("mode.cfg");
    // The expected modes are 0644, 0600 and 0666 in turn.
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
        SCOPED_TRACE(mask);
        writeFile(path, kOld);
        // Neither the 0400 of the old file nor its missing write permission may matter: the new
        // file gets its own mode and the rename needs rights on the folder, not on the file.
        ASSERT_EQ(::chmod(path.c_str(), 0400), 0);
        TXMLPropStorage store = storeOn("mode.cfg");
        // The umask belongs to the whole process, so it is changed just for the replacement and
        // put back before anything else creates files.
        const mode_t previous = ::umask(mask);
        store.ReplaceFile([&] { writeThree(store); });
        ::umask(previous);
        EXPECT_EQ(statOf(path).st_mode & 07777, 0666 & ~mask);
        EXPECT_EQ(readFile(path), golden("three_writes.cfg"));
    }
}

TEST_F(StoreTest, AFailedReplacementLeavesTheOldFileAsItWasAndRemovesTheNewOne) {
    const std::string path = filePath("s.cfg");
    struct Case {
        const char* what;
        std::function<void(TXMLPropStorage&)> writes;
    };
    // Each case writes three good values before it fails, so there is already a new file with
    // content to throw away.
    const Case cases[] = {
        {"the caller's own error",
         [](TXMLPropStorage& store) {
             writeThree(store);
             throw std::runtime_error("stop");
         }},
        {"a value too long to store",
         [](TXMLPropStorage& store) {
             writeThree(store);
             store.WriteString("Color2Name", std::string(5000, '"'));
         }},
        {"a key that is no XML name",
         [](TXMLPropStorage& store) {
             writeThree(store);
             // An XML name can't begin with a digit.
             store.WriteString("2nd", "x");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, kOld);
        ageFile(path);
        TXMLPropStorage store = storeOn("s.cfg");
        EXPECT_ANY_THROW(store.ReplaceFile([&] { c.writes(store); }));
        EXPECT_EQ(readFile(path), kOld);
        // The time ageFile gave the file. Rewriting the same bytes would pass the content check
        // above but would move this time to the present.
        EXPECT_EQ(statOf(path).st_mtim.tv_sec, 946684800);
        EXPECT_EQ(folderNames(), std::vector<std::string>{"s.cfg"});
        // The store is as before: the next operation works on the file itself.
        EXPECT_EQ(store.ReadString("Color", ""), "#123456");
    }
}

TEST_F(StoreTest, AReplacementThatCannotBeWrittenToTheEndLeavesTheOldFile) {
    const std::string path = filePath("full.cfg");
    writeFile(path, kOld);
    // Files of 300 bytes at most, as on a full disk: the writes fail part-way.
    const int status = runInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        // Done in a child because a lowered hard limit can't be raised again without privileges
        // and would hamper all later tests. Ignoring SIGXFSZ is needed as well: by default it
        // kills the process, and ignored it lets the write return the "File too large" error.
        const struct rlimit limit = {300, 300};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        TXMLPropStorage store;
        store.SetFileName(path);
        try {
            // The factory settings take 539 bytes, so the limit of 300 is hit before the document
            // is complete.
            store.ReplaceFile([&] { writeFactorySettings(store, true); });
        } catch (const EWriteError& error) {
            // The message must name the target the caller knows, not the hidden new file. Each way
            // to go wrong has its own exit code: 2 for the limit not set, 3 for another message, 4
            // for no error.
            return std::string(error.what()) == "Unable to write file \"" + path + "\": File too large" ? 0 : 3;
        }
        return 4;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(path), kOld);
    EXPECT_EQ(folderNames(), std::vector<std::string>{"full.cfg"});
}

TEST_F(StoreTest, WhatIsNoRegularFileIsRefusedAndLeftAlone) {
    int made = 0;
    for (const SpecialFile kind : testsupport::kSpecialFiles) {
        for (const bool throughLink : {false, true}) {
            SCOPED_TRACE(std::string(describe(kind)) + (throughLink ? " behind a link" : ""));
            // The counter gives each case a fresh name, so earlier special files stay in the
            // folder and are part of the listing compared below.
            const std::string name = "special" + std::to_string(made++);
            const std::string target = throughLink ? name + ".link" : name;
            if (!testsupport::makeSpecialFile(kind, filePath(name))) {
                // Making a device node needs privileges, so an ordinary user skips that kind;
                // failing to make another kind is an error of the test's setup.
                ASSERT_EQ(kind, SpecialFile::CharDevice) << "only device nodes need rights";
                continue;
            }
            if (throughLink) {
                ASSERT_EQ(::symlink(name.c_str(), filePath(target).c_str()), 0);
            }
            const std::vector<std::string> before = folderNames();
            TXMLPropStorage store = storeOn(target);
            try {
                store.ReplaceFile([&] { writeThree(store); });
                // Records the failure without leaving the test, so the checks below still show
                // what became of the special file.
                ADD_FAILURE() << "replaced";
            } catch (const EFCreateError& error) {
                // Behind a link the path in the message is the link's, as given to the store, not
                // the one it leads to.
                EXPECT_EQ(error.what(), "Unable to create file \"" + filePath(target) + "\"");
            }
            // A plain write fails too, at its load or at the write, and nothing hangs.
            EXPECT_ANY_THROW(store.WriteString("Color", "#000000"));
            EXPECT_TRUE(testsupport::isSpecialFile(kind, filePath(name)));
            EXPECT_EQ(folderNames(), before);
        }
    }
}

TEST_F(StoreTest, ReplacingThroughALinkReplacesItsTargetAndKeepsTheLink) {
    ASSERT_EQ(::mkdir(filePath("real").c_str(), 0755), 0);
    writeFile(filePath("real/palette.tlf"), kOld);
    ASSERT_EQ(::symlink("real/palette.tlf", filePath("link.tlf").c_str()), 0);
    // The chain mixes an absolute link with a relative one, which counts from the folder of the
    // link itself. From link2.tlf it leads to link.tlf and on to real/palette.tlf.
    ASSERT_EQ(::symlink(filePath("link.tlf").c_str(), filePath("link2.tlf").c_str()), 0);
    TXMLPropStorage store = storeOn("link2.tlf");
    store.ReplaceFile([&] { writeThree(store); });
    EXPECT_EQ(readFile(filePath("real/palette.tlf")), golden("three_writes.cfg"));
    EXPECT_EQ(folderNames("real"), std::vector<std::string>{"palette.tlf"});
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"link.tlf", "link2.tlf", "real"}));
    struct stat info;
    // lstat looks at the link itself; stat would follow it and report a regular file even where
    // the link is intact.
    ASSERT_EQ(::lstat(filePath("link2.tlf").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));

    // A link to nothing yet: the file comes into being where it points.
    ASSERT_EQ(::symlink("real/new.tlf", filePath("ahead.tlf").c_str()), 0);
    TXMLPropStorage ahead = storeOn("ahead.tlf");
    ahead.ReplaceFile([&] { writeThree(ahead); });
    EXPECT_EQ(readFile(filePath("real/new.tlf")), golden("three_writes.cfg"));

    // Two links pointing at each other never lead to a file, so there is no target to put a new
    // file beside.
    ASSERT_EQ(::symlink("loop2.tlf", filePath("loop1.tlf").c_str()), 0);
    ASSERT_EQ(::symlink("loop1.tlf", filePath("loop2.tlf").c_str()), 0);
    TXMLPropStorage loop = storeOn("loop1.tlf");
    EXPECT_THROW(loop.ReplaceFile([&] { writeThree(loop); }), EFCreateError);
}

TEST_F(StoreTest, ReplacingWithNoWriteAtAllLeavesNoFile) {
    writeFile(filePath("gone.cfg"), kOld);
    // A document without a single write is stored as no file, so the old one is removed; it isn't
    // kept and no empty document takes its place.
    storeOn("gone.cfg").ReplaceFile([] {});
    EXPECT_TRUE(folderNames().empty());
    storeOn("never.cfg").ReplaceFile([] {});
    EXPECT_TRUE(folderNames().empty());
}

TEST_F(StoreTest, SomethingElseInTheTargetsPlaceByTheEndIsNotReplaced) {
    const std::string path = filePath("s.cfg");
    writeFile(path, kOld);
    TXMLPropStorage store = storeOn("s.cfg");
    // The target is still a regular file when the replacement starts, so a check made only then
    // would miss the folder that takes its place in the callback. The assertions inside the lambda
    // end just the callback, not the test.
    EXPECT_THROW(store.ReplaceFile([&] {
        writeThree(store);
        ASSERT_EQ(::unlink(path.c_str()), 0);
        ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    }),
                 EFCreateError);
    EXPECT_TRUE(testsupport::isSpecialFile(SpecialFile::Folder, path));
    EXPECT_EQ(folderNames(), std::vector<std::string>{"s.cfg"});
}

TEST_F(StoreTest, LeftoversOfKilledReplacementsGoUnlessSomeoneHoldsThem) {
    writeFile(filePath("s.cfg"), kOld);
    writeFile(filePath("outside.txt"), "mine");
    const std::string killed = newFileName("s.cfg", "AAAAaaa1");
    const std::string held = newFileName("s.cfg", "BBBBbbb2");
    // Cut off in the middle of a tag, as a killed writer would leave it. Nobody locks this one, so
    // it must go.
    writeFile(filePath(killed), "<?xml version=\"1.0\"?>\n<CONFIG>\n  <root Col");
    writeFile(filePath(held), "");
    const std::vector<std::string> notOurs = {
        newFileName("other.cfg", "CCCCCCCC"),    // another file's
        ".s.cfg.DDDDDDD.tintlifter-new",         // seven characters
        ".s.cfg.EEEE-EEE.tintlifter-new",        // one that is never chosen
        newFileName("s.cfg", "FFFFFFFF") + "~",  // anything after the suffix
        "s.cfg.previous",
    };
    for (const std::string& name : notOurs) writeFile(filePath(name), "someone's own");
    // These two names fit the pattern exactly, but one is a folder and the other a link. Both must
    // stay, and so must the file the link points to.
    const std::string folder = newFileName("s.cfg", "GGGGGGGG");
    const std::string link = newFileName("s.cfg", "HHHHHHHH");
    ASSERT_EQ(::mkdir(filePath(folder).c_str(), 0755), 0);
    ASSERT_EQ(::symlink("outside.txt", filePath(link).c_str()), 0);

    std::vector<std::string> expected = notOurs;
    // The killed leftover is the one name missing here. The list is then sorted to match the order
    // of folderNames.
    expected.insert(expected.end(), {"s.cfg", "outside.txt", held, folder, link});
    std::sort(expected.begin(), expected.end());
    {
        // The lock a replacement still writing its file holds.
        const int fd = ::open(filePath(held).c_str(), O_RDWR);
        // An open file description lock conflicts with a lock asked for through another open of
        // the same file, even within one process; a classic fcntl lock would not. Zeroed fields
        // make it cover the whole file and leave l_pid at 0, as this command requires.
        struct flock lock {};
        lock.l_type = F_WRLCK;
        ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
        TXMLPropStorage store = storeOn("s.cfg");
        store.ReplaceFile([&] { writeThree(store); });
        ::close(fd);
    }
    EXPECT_EQ(folderNames(), expected);
    EXPECT_EQ(readFile(filePath("outside.txt")), "mine");
    EXPECT_EQ(readFile(filePath("s.cfg")), golden("three_writes.cfg"));

    // Once nobody holds it, the next replacement takes it away.
    TXMLPropStorage store = storeOn("s.cfg");
    store.ReplaceFile([&] { writeThree(store); });
    // The held name was inserted above, so find can't return end here.
    expected.erase(std::find(expected.begin(), expected.end(), held));
    EXPECT_EQ(folderNames(), expected);
}

TEST_F(StoreTest, ALongNameStillGetsANewFileBesideIt) {
    // 254 characters. With the dots, the random part and the suffix the new file's name would have
    // 279, more than the 255 that common file systems allow.
    const std::string name = std::string(250, 'n') + ".tlf";
    writeFile(filePath(name), kOld);
    // The target's name is cut to 230 characters: 1 + 230 + 1 + 8 + 15 = 255. The leftover must be
    // recognised by its shortened name too, so it is gone at the end.
    const std::string leftover = "." + name.substr(0, 230) + ".AAAAAAAA" + kNewSuffix;
    ASSERT_EQ(leftover.size(), 255u);
    writeFile(filePath(leftover), "half");
    TXMLPropStorage store = storeOn(name);
    store.ReplaceFile([&] { writeThree(store); });
    EXPECT_EQ(readFile(filePath(name)), golden("three_writes.cfg"));
    EXPECT_EQ(folderNames(), std::vector<std::string>{name});
}

// Replacing processes and loading ones at the same time: every load sees one whole document.
TEST_F(StoreTest, ConcurrentReplacementsAndLoadsOnlyEverSeeWholeFiles) {
    const std::string path = filePath("s.cfg");
    const auto label = [](char c) { return std::string(400, c); };
    writeFile(path, kOld);
    std::vector<pid_t> writers;
    for (const char c : {'a', 'b'}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Errors become an exit code and the child leaves through _exit, since returning would
            // run the rest of the test runner a second time in the child's copy of it.
            int code = 0;
            try {
                TXMLPropStorage store;
                store.SetFileName(path);
                for (int round = 0; round < 150; ++round)
                    store.ReplaceFile([&] {
                        for (const TFactorySlot& slot : kFactoryPalette) store.WriteString(slot.NameKey, label(c));
                    });
            } catch (...) {
                code = 1;
            }
            ::_exit(code);
        }
        writers.push_back(pid);
    }
    // Whole: the old file, or all ten labels of one writer (or, once both wrote, of either).
    const auto isWhole = [&](const std::string& bytes) {
        if (bytes == kOld) return true;
        int labels = 0;
        for (const char c : {'a', 'b'})
            for (std::size_t at = bytes.find(label(c)); at != std::string::npos; at = bytes.find(label(c), at + 1))
                ++labels;
        // A run of exactly 400 letters counts once, a shorter one not at all and a longer one
        // several times. The size check comes first because size() - 10 would wrap around for
        // fewer than 10 bytes.
        return labels == 10 && bytes.size() > 9 && bytes.compare(bytes.size() - 10, 10, "</CONFIG>\n") == 0;
    };
    TXMLPropStorage reader;
    reader.SetFileName(path);
    int loads = 0;
    // The body runs once more after both writers have ended, so one load is certain and only a
    // count above 1 shows that loads overlapped the writing.
    for (bool running = true; running; ++loads) {
        running = false;
        for (const pid_t pid : writers) {
            // Zeroed because waitid reports success with si_pid 0 while the child is still
            // running.
            siginfo_t info{};
            // Not reaped yet: their status is read at the end.
            running = running || (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                                  info.si_pid == 0);
        }
        const std::string bytes = readFile(path);
        EXPECT_TRUE(isWhole(bytes)) << bytes.size() << " bytes:\n" << bytes.substr(0, 200);
        // This is a second load, which may meet a newer file than the bytes just read, so each is
        // judged by itself. "none" stands for the old file, which lacks this key.
        const std::string value = reader.ReadString("Color10Name", "none");
        EXPECT_TRUE(value == "none" || value == label('a') || value == label('b')) << value.substr(0, 40);
        // One failure is enough; going on would repeat it for every further load. The writers are
        // still waited for below.
        if (::testing::Test::HasFailure()) break;
    }
    int status = 0;
    for (const pid_t pid : writers) {
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a replacement failed";
    }
    EXPECT_GT(loads, 1);
    const std::string final = readFile(path);
    EXPECT_TRUE(final.find(label('a')) != std::string::npos || final.find(label('b')) != std::string::npos);
    EXPECT_EQ(folderNames(), std::vector<std::string>{"s.cfg"});
}

TEST_F(StoreTest, OneReplacementAtATime) {
    TXMLPropStorage store = storeOn("s.cfg");
    // The inner call's error passes through the outer callback, so the outer replacement fails as
    // well and removes its new file.
    EXPECT_THROW(store.ReplaceFile([&] { store.ReplaceFile([] {}); }), std::logic_error);
    EXPECT_TRUE(folderNames().empty());
}

}  // namespace
