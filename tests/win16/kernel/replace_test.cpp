// The file service: Win16BeginReplace / Win16CommitReplace / Win16AbortReplace. What the user
// set on a file survives a replace (links, mode, owner, other names); files the user may not
// write, and things that are no files, are refused at once; every failed step leaves the old
// content whole; only the service's own leftovers are ever removed.
#include "kernel_fixture.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The fixture wraps a whole replace in one call and adds an lstat helper and an error-text helper;
// each test below resets injected failures with Win16TestReset and rebuilds Dir() and WinDir()
// before every case.
class ReplaceTest : public KernelTest {
public:
    // For the cases' set-up lambdas.
    using TempDirTest::Path;
    using TempDirTest::ReadFile;
    using TempDirTest::WriteFile;

protected:
    // One replace of the whole file through the service.
    BOOL Replace(const std::string& name, const std::string& content)
    {
        // On HFILE_ERROR nothing was opened, so the helper returns at once with nothing to abort.
        const HFILE h = Win16BeginReplace(Path(name).c_str());
        if (h == HFILE_ERROR)
            return FALSE;
        // A short write counts as a failure and the handle is aborted rather than committed, so a
        // partial new content is never put in place.
        if (_lwrite(h, content.data(), static_cast<UINT>(content.size())) != content.size()) {
            Win16AbortReplace(h);
            return FALSE;
        }
        // Commit's result is the helper's result, so a flush or rename that fails after a full
        // write shows up here.
        return Win16CommitReplace(h);
    }
    static struct stat Stat(const std::string& path)
    {
        // lstat does not follow links, so on a symlink this describes the link itself, which the
        // S_ISLNK checks need; a failed lstat is a non-fatal expectation and the zero-filled
        // struct is returned.
        struct stat st {};
        EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
        return st;
    }
    static std::string Reason(int error)
    {
        char text[256];
        // The text is compared whole by the tests, so the 256-byte buffer must hold the longest
        // reason, including the kept-copy path.
        Win16FileErrorText(error, text, sizeof text);
        return text;
    }
};

// Each case lays out the folder, replaces "doc.pel", then checks what must have been kept.
TEST_F(ReplaceTest, KeepsWhatTheUserSetOnTheFile)
{
    // check gets the stat of doc.pel taken after setUp and before the replace, so it can compare
    // inodes.
    struct Case {
        const char* what;
        std::function<void(ReplaceTest&)> setUp;
        std::function<void(ReplaceTest&, const struct stat& before)> check;
    };
    const Case cases[] = {
        {"mode of a plain file",
         [](ReplaceTest& t) { t.WriteFile(t.Path("doc.pel"), "old"); chmod(t.Path("doc.pel").c_str(), 0640); },
         [](ReplaceTest& t, const struct stat&) { EXPECT_EQ(Stat(t.Path("doc.pel")).st_mode & 07777, 0640u); }},
        {"a relative symlink stays, its target is replaced",
         [](ReplaceTest& t) {
             mkdir(t.Path("real").c_str(), 0755);
             t.WriteFile(t.Path("real/t.pel"), "old");
             // A relative target is resolved against the link's folder, so it names
             // Dir()/real/t.pel.
             ASSERT_EQ(symlink("real/t.pel", t.Path("doc.pel").c_str()), 0);
         },
         [](ReplaceTest& t, const struct stat&) {
             EXPECT_TRUE(S_ISLNK(Stat(t.Path("doc.pel")).st_mode));
             EXPECT_EQ(t.ReadFile(t.Path("real/t.pel")), "new content");
         }},
        {"a chain of links, the last one absolute",
         [](ReplaceTest& t) {
             t.WriteFile(t.Path("target.pel"), "old");
             // mid.pel points by absolute path and doc.pel points to mid.pel relatively, so the
             // service must follow two links of both kinds.
             ASSERT_EQ(symlink(t.Path("target.pel").c_str(), t.Path("mid.pel").c_str()), 0);
             ASSERT_EQ(symlink("mid.pel", t.Path("doc.pel").c_str()), 0);
         },
         [](ReplaceTest& t, const struct stat&) {
             EXPECT_TRUE(S_ISLNK(Stat(t.Path("doc.pel")).st_mode));
             EXPECT_TRUE(S_ISLNK(Stat(t.Path("mid.pel")).st_mode));
             EXPECT_EQ(t.ReadFile(t.Path("target.pel")), "new content");
         }},
        {"a link to a file still to be made creates the target",
         [](ReplaceTest& t) { ASSERT_EQ(symlink("made.pel", t.Path("doc.pel").c_str()), 0); },
         [](ReplaceTest& t, const struct stat&) {
             EXPECT_TRUE(S_ISLNK(Stat(t.Path("doc.pel")).st_mode));
             // The link dangled before the replace; its target is created by it.
             EXPECT_EQ(t.ReadFile(t.Path("made.pel")), "new content");
         }},
        {"a hard-linked file: both names see the new content",
         [](ReplaceTest& t) {
             t.WriteFile(t.Path("doc.pel"), "old");
             ASSERT_EQ(link(t.Path("doc.pel").c_str(), t.Path("other.pel").c_str()), 0);
         },
         [](ReplaceTest& t, const struct stat& before) {
             // The same inode means the content was written in place, not renamed over, and a link
             // count of 2 means other.pel still shares it.
             EXPECT_EQ(Stat(t.Path("doc.pel")).st_ino, before.st_ino);
             EXPECT_EQ(Stat(t.Path("doc.pel")).st_nlink, 2u);
             EXPECT_EQ(t.ReadFile(t.Path("other.pel")), "new content");
         }},
        {"a folder that cannot be written: written in place",
         [](ReplaceTest& t) {
             // The old content is 33 characters, longer than the 11 of "new content", so the size
             // check below shows the tail was cut after writing in place.
             t.WriteFile(t.Path("doc.pel"), "a longer old content than the new");
             Win16TestFailTempFile(EACCES);
         },
         [](ReplaceTest& t, const struct stat& before) {
             EXPECT_EQ(Stat(t.Path("doc.pel")).st_ino, before.st_ino);
             // 11 is the length of "new content"; anything larger would mean old bytes were left
             // after it.
             EXPECT_EQ(Stat(t.Path("doc.pel")).st_size, 11);
         }},
        {"owner and group of another user",
         [](ReplaceTest& t) {
             t.WriteFile(t.Path("doc.pel"), "old");
             chmod(t.Path("doc.pel").c_str(), 0664);
             if (geteuid() != 0)
                 GTEST_SKIP() << "needs the superuser to give the file away";
             // The ids are given away as superuser, so the replace must set them on the new file
             // itself to keep them.
             ASSERT_EQ(chown(t.Path("doc.pel").c_str(), 4242, 4343), 0);
         },
         [](ReplaceTest& t, const struct stat&) {
             const struct stat st = Stat(t.Path("doc.pel"));
             EXPECT_EQ(st.st_uid, 4242u);
             EXPECT_EQ(st.st_gid, 4343u);
             EXPECT_EQ(st.st_mode & 07777, 0664u);
         }},
        {"owner that cannot be carried over: written in place",
         [](ReplaceTest& t) {
             t.WriteFile(t.Path("doc.pel"), "old");
             if (geteuid() != 0)
                 GTEST_SKIP() << "needs the superuser to give the file away";
             ASSERT_EQ(chown(t.Path("doc.pel").c_str(), 4242, 4343), 0);
             // With chown forced to fail the service cannot carry the owner over, so the expected
             // unchanged inode shows it fell back to writing in place.
             Win16TestFailChown(EPERM);
         },
         [](ReplaceTest& t, const struct stat& before) {
             const struct stat st = Stat(t.Path("doc.pel"));
             EXPECT_EQ(st.st_ino, before.st_ino);
             EXPECT_EQ(st.st_uid, 4242u);
             EXPECT_EQ(st.st_gid, 4343u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Win16TestReset();
        std::filesystem::remove_all(Dir());
        std::filesystem::create_directories(WinDir());
        c.setUp(*this);
        // A skip returns from the whole test, and the two owner cases come last, so a skip drops
        // only them.
        if (IsSkipped())
            return;
        struct stat before {};
        // stat follows links, so before holds the target's inode; in the dangling-link case stat
        // fails and before stays zero-filled, which that case's check does not read.
        stat(Path("doc.pel").c_str(), &before);
        const std::string listing = Listing(Dir()), ownListing = Listing(WinDir());
        ASSERT_TRUE(Replace("doc.pel", "new content")) << Reason(Win16GetFileError());
        EXPECT_EQ(ReadFile(Path("doc.pel")), "new content");
        c.check(*this, before);
        // Nothing left beside it, nor in the program's own folder (a kept copy).
        if (std::string(c.what).find("made") == std::string::npos) {
            EXPECT_EQ(Listing(Dir()), listing);
        }
        // A kept copy or temporary left in the program's own folder would change this listing.
        EXPECT_EQ(Listing(WinDir()), ownListing);
    }
}

// A replace waits for the disk twice: for the new content, then for the folder that holds its
// new name. Tests count the flushes without making them; a real flush gives the same result.
TEST_F(ReplaceTest, AReplaceFlushesTheNewContentAndItsFolder)
{
    // Two passes; the first character selects real flushes only for "real", and the first pass
    // also creates doc.pel.
    for (const char* content : {"counted", "real"}) {
        Win16TestRealFlushes(content[0] == 'r');
        const UINT before = Win16TestFlushCount();
        ASSERT_TRUE(Replace("doc.pel", content));
        // Exactly two flushes per replace: the new content, then the folder holding its new name.
        EXPECT_EQ(Win16TestFlushCount() - before, 2u) << content;
        EXPECT_EQ(ReadFile(Path("doc.pel")), content);
    }
}

TEST_F(ReplaceTest, ANewFileTakesTheUsualMode)
{
    // With umask 027 a file made from mode 0666 gets 0666 & ~027 = 0640, the value checked below.
    const mode_t mask = umask(027);
    ASSERT_TRUE(Replace("new.pel", "x"));
    umask(mask);
    EXPECT_EQ(Stat(Path("new.pel")).st_mode & 07777, 0640u);
}

TEST_F(ReplaceTest, ExtendedAttributesAreCarriedOver)
{
    WriteFile(Path("doc.pel"), "old");
    if (setxattr(Path("doc.pel").c_str(), "user.pelm.test", "kept", 4, 0) != 0)
        GTEST_SKIP() << "no user attributes on this file system";
    ASSERT_TRUE(Replace("doc.pel", "new"));
    char value[16] = {};
    // getxattr returns the 4 bytes without a terminator; value was zero-filled so STREQ can read
    // it.
    EXPECT_EQ(getxattr(Path("doc.pel").c_str(), "user.pelm.test", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
}

// Refused at Begin, before anything is written: the reason is the one a user needs.
TEST_F(ReplaceTest, RefusesWhatMayNotOrCannotBeReplaced)
{
    struct Case {
        const char* what;
        std::function<void(ReplaceTest&)> setUp;
        // error is the code Win16GetFileError must report and reason the exact text
        // Win16FileErrorText gives for it.
        int error;
        const char* reason;
    };
    const Case cases[] = {
        {"no write bit, even for the superuser",
         [](ReplaceTest& t) { t.WriteFile(t.Path("doc.pel"), "old"); chmod(t.Path("doc.pel").c_str(), 0444); },
         WIN16_FILE_READ_ONLY, "you may not write to it"},
        {"a FIFO", [](ReplaceTest& t) { ASSERT_EQ(mkfifo(t.Path("doc.pel").c_str(), 0644), 0); },
         WIN16_FILE_NOT_REGULAR, "it is not a regular file"},
        {"a link to /dev/null", [](ReplaceTest& t) { ASSERT_EQ(symlink("/dev/null", t.Path("doc.pel").c_str()), 0); },
         WIN16_FILE_NOT_REGULAR, "it is not a regular file"},
        {"a folder", [](ReplaceTest& t) { mkdir(t.Path("doc.pel").c_str(), 0755); }, EISDIR, "it is a folder"},
        {"a new file in a folder that cannot be written", [](ReplaceTest&) { Win16TestFailTempFile(EACCES); },
         WIN16_FILE_FOLDER_READ_ONLY, "the folder cannot be written"},
        {"a missing folder", [](ReplaceTest&) {}, ENOENT, "there is no such file or folder"},
        {"links that lead round",
         [](ReplaceTest& t) {
             ASSERT_EQ(symlink("loop.pel", t.Path("doc.pel").c_str()), 0);
             ASSERT_EQ(symlink("doc.pel", t.Path("loop.pel").c_str()), 0);
         },
         ELOOP, "its links lead round in a circle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Win16TestReset();
        std::filesystem::remove_all(Dir());
        std::filesystem::create_directories(WinDir());
        c.setUp(*this);
        // Only the ENOENT case names a file inside a folder that does not exist.
        const std::string name = c.error == ENOENT ? "nofolder/doc.pel" : "doc.pel";
        const std::string listing = Listing(Dir());
        EXPECT_EQ(Win16BeginReplace(Path(name).c_str()), HFILE_ERROR);
        EXPECT_EQ(Win16GetFileError(), c.error);
        EXPECT_EQ(Reason(Win16GetFileError()), c.reason);
        // Begin must leave no temporary beside the file when it refuses.
        EXPECT_EQ(Listing(Dir()), listing);
        // A refused Begin must also leave no handle open.
        EXPECT_EQ(Win16TestOpenFileCount(), 0);
    }
    // Dir() still holds the last case's two looping links; reading loop.pel is expected to give an
    // empty string.
    EXPECT_EQ(ReadFile(Path("loop.pel")), "");   // untouched
}

// Every write, flush and rename of a replace is failed in turn, outright and short: the old
// content stays whole under its name and nothing is left beside it. Each way of replacing.
TEST_F(ReplaceTest, EveryFailedStepLeavesTheOldContentWhole)
{
    struct Way {
        const char* what;
        std::function<void(ReplaceTest&)> setUp;
    };
    const Way ways[] = {
        {"rename over", [](ReplaceTest&) {}},
        {"in place, hard-linked",
         [](ReplaceTest& t) { ASSERT_EQ(link(t.Path("doc.pel").c_str(), t.Path("other.pel").c_str()), 0); }},
        {"in place, folder not writable", [](ReplaceTest&) { Win16TestFailTempFile(EACCES); }},
    };
    // The new content is 9000 bytes, written below as 4096 + 4904, so at least two writes must
    // pass before a commit can succeed.
    const std::string old(6000, 'o');
    const std::string fresh = std::string(9000, 'n');
    for (const Way& w : ways) {
        bool succeeded = false;
        // nth picks which step fails; the search stops once a step number lies beyond all the
        // steps and an outright-failure run succeeds.
        for (INT16 nth = 1; nth <= 20 && !succeeded; ++nth) {
            // shortBy 0 fails the step outright, 1 lets it write one byte short.
            for (UINT shortBy : {0u, 1u}) {
                SCOPED_TRACE(std::string(w.what) + ", step " + std::to_string(nth) + " short by "
                             + std::to_string(shortBy));
                Win16TestReset();
                std::filesystem::remove_all(Dir());
                std::filesystem::create_directories(WinDir());
                WriteFile(Path("doc.pel"), old);
                w.setUp(*this);
                const std::string listing = Listing(Dir()), own = Listing(WinDir());
                const HFILE h = Win16BeginReplace(Path("doc.pel").c_str());
                ASSERT_NE(h, HFILE_ERROR);
                // Set after Begin, so the steps counted are the writes, flushes and renames of the
                // content and commit.
                Win16TestFailWrite(nth, shortBy);
                const bool written = _lwrite(h, fresh.data(), 4096) == 4096
                                     && _lwrite(h, fresh.data() + 4096, 4904) == 4904;
                // The comma expression aborts the handle and then yields FALSE.
                const BOOL ok = written ? Win16CommitReplace(h) : (Win16AbortReplace(h), FALSE);
                // Failure injection is cleared before the content is read back, so the check
                // itself cannot be failed.
                Win16TestFailWrite(0);
                // Whichever way it ended, the name holds one whole content: new if committed, old
                // otherwise.
                EXPECT_EQ(ReadFile(Path("doc.pel")), ok ? fresh : old);
                EXPECT_EQ(Listing(Dir()), listing);
                EXPECT_EQ(Listing(WinDir()), own);
                EXPECT_EQ(Win16TestOpenFileCount(), 0);
                if (!ok) {
                    EXPECT_NE(Win16GetFileError(), 0);
                }
                // Only a clean success counts, since a short write may still be retried through.
                succeeded = succeeded || (ok && shortBy == 0);
            }
        }
        EXPECT_TRUE(succeeded) << w.what << ": no step count let the replace through";
    }
}

// A disk that fills up while the new content is written in place: the old content cannot be
// put back either. It is then whole in the kept copy, which the reason text names.
TEST_F(ReplaceTest, AFullDiskDuringAWriteInPlaceKeepsANamedCopy)
{
    // The old content is longer than "new", so an in-place write must also truncate, one more step
    // that can meet a full disk.
    const std::string old = "the old document, longer than the new";
    int keptCopies = 0;
    for (INT16 nth = 1; nth <= 12; ++nth) {
        SCOPED_TRACE("disk full at step " + std::to_string(nth));
        Win16TestReset();
        std::filesystem::remove_all(Dir());
        std::filesystem::create_directories(WinDir());
        WriteFile(Path("doc.pel"), old);
        // The hard link makes the service write in place instead of renaming over.
        ASSERT_EQ(link(Path("doc.pel").c_str(), Path("other.pel").c_str()), 0);
        const HFILE h = Win16BeginReplace(Path("doc.pel").c_str());
        ASSERT_NE(h, HFILE_ERROR);
        // The disk fills at step nth, so the twelve runs move the full disk across the in-place
        // steps.
        Win16TestFillDisk(nth);
        const bool written = _lwrite(h, "new", 3) == 3;
        const BOOL ok = written ? Win16CommitReplace(h) : (Win16AbortReplace(h), FALSE);
        Win16TestFailWrite(0);
        // Runs where the replace succeeded or the old content is still whole under its name need
        // no kept copy.
        if (ok || ReadFile(Path("doc.pel")) == old)
            continue;
        const std::string reason = Reason(Win16GetFileError());
        const size_t at = reason.find("; the old content is kept in ");
        ASSERT_NE(at, std::string::npos) << reason;
        EXPECT_EQ(reason.substr(0, at), "the disk is full");
        // 29 is the length of "; the old content is kept in ", so the rest is the copy's path.
        const std::string copy = reason.substr(at + 29);
        // rfind at position 0 tests that the path starts with Dir()/doc.pel.kept-.
        EXPECT_EQ(copy.rfind(Path("doc.pel.kept-"), 0), 0u) << copy;
        EXPECT_EQ(ReadFile(copy), old);
        ++keptCopies;
    }
    // At least one step number must fall where the old content was lost from the name and kept in
    // a copy.
    EXPECT_GT(keptCopies, 0);
}

// Only names of the service's own form, left by a save that is no longer running, go.
TEST_F(ReplaceTest, OnlyItsOwnLeftoversAreRemoved)
{
    WriteFile(Path("x.PEL"), "old");
    // These differ from the service's own form by prefix, suffix length (3 and 7 against 6), base
    // name or being a kept copy, so each must survive.
    const char* const userFiles[] = {"x.PEL.backup", "x.PEL.abcdef", "x.PEL.A1b2C3", ".x.PEL.w16-new-abc",
                                     ".x.PEL.w16-new-abcdefg", ".y.PEL.w16-new-Ab12Cd", "x.PEL.kept-Ab12Cd"};
    for (const char* name : userFiles)
        WriteFile(Path(name), "the user's");
    WriteFile(Path(".x.PEL.w16-new-Ab12Cd"), "left by a killed save");
    WriteFile(Path(".x.PEL.w16-new-Zz9Zz9"), "a save still running");
    // The exclusive flock marks this temporary as belonging to a save still running.
    const int running = open(Path(".x.PEL.w16-new-Zz9Zz9").c_str(), O_RDONLY);
    ASSERT_GE(running, 0);
    ASSERT_EQ(flock(running, LOCK_EX), 0);

    ASSERT_TRUE(Replace("x.PEL", "new"));
    // The lock is held until after the replace, so the running-save temporary must have been
    // skipped.
    close(running);
    for (const char* name : userFiles)
        EXPECT_EQ(ReadFile(Path(name)), "the user's") << name;
    // Of the right form and unlocked, so it is removed as a killed save's leftover.
    EXPECT_FALSE(Exists(Path(".x.PEL.w16-new-Ab12Cd")));
    EXPECT_TRUE(Exists(Path(".x.PEL.w16-new-Zz9Zz9")));
}

TEST_F(ReplaceTest, AbortKeepsTheOldFileAndTheHandleReads)
{
    WriteFile(Path("doc.pel"), "old");
    const HFILE h = Win16BeginReplace(Path("doc.pel").c_str());
    ASSERT_NE(h, HFILE_ERROR);
    ASSERT_EQ(_lwrite(h, "draft", 5), 5u);
    // The handle reads back what was written to the new content, not the old file.
    ASSERT_EQ(_llseek(h, 0, 0), 0);
    char back[8] = {};
    EXPECT_EQ(_lread(h, back, sizeof back), 5u);
    EXPECT_STREQ(back, "draft");
    const std::string listing = Listing(Dir());
    EXPECT_NE(listing.find(".doc.pel.w16-new-"), std::string::npos);   // the new content beside it
    Win16AbortReplace(h);
    EXPECT_EQ(ReadFile(Path("doc.pel")), "old");
    // After the abort only doc.pel and the program's folder are left; the new-content file is
    // gone.
    EXPECT_EQ(Listing(Dir()), "doc.pel win");
    EXPECT_EQ(Win16TestOpenFileCount(), 0);
    // Abort closed the handle, so a later commit fails with EBADF.
    EXPECT_FALSE(Win16CommitReplace(h));   // closed already
    EXPECT_EQ(Win16GetFileError(), EBADF);
}

TEST_F(ReplaceTest, SaveFileTellsWhyItFailed)
{
    struct Case {
        const char* what;
        std::function<void(ReplaceTest&)> setUp;
        const char* reason;
    };
    const Case cases[] = {
        {"disk full", [](ReplaceTest&) { Win16TestFillDisk(1); }, "the disk is full"},
        {"write error", [](ReplaceTest&) { Win16TestFailWrite(2); }, "the disk reported an error"},
        {"read-only", [](ReplaceTest& t) { chmod(t.Path("doc.pel").c_str(), 0444); }, "you may not write to it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Win16TestReset();
        WriteFile(Path("doc.pel"), "old");
        // The mode is set back each round, since doc.pel is rewritten but Dir() is not rebuilt
        // here.
        chmod(Path("doc.pel").c_str(), 0644);
        c.setUp(*this);
        const std::string big(5000, 'b');
        EXPECT_FALSE(Win16SaveFile(Path("doc.pel").c_str(), big.data(), static_cast<UINT>(big.size())));
        // Cleared before the checks so reading the file back is not failed.
        Win16TestFailWrite(0);
        EXPECT_EQ(Reason(Win16GetFileError()), c.reason);
        EXPECT_EQ(ReadFile(Path("doc.pel")), "old");
    }
}

} // namespace
