// Files: OpenFile styles, the _l... calls, truncation, buffered reads against seeks and
// writes, and the write seam.
#include "kernel_fixture.h"
#include "win16/kernel/kernel_internal.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const UINT kError = static_cast<UINT>(-1);

class FilesTest : public KernelTest {
protected:
    std::string Read(HFILE h, UINT n)
    {
        std::string s(n, '\0');
        const UINT got = _lread(h, s.data(), n);
        if (got == kError)
            return "<error>";
        s.resize(got);
        return s;
    }
    UINT Write(HFILE h, const std::string& s) { return _lwrite(h, s.data(), static_cast<UINT>(s.size())); }
};

TEST_F(FilesTest, OpenFileStyles)
{
    struct Case {
        const char* what;
        const char* name;       // in the test folder
        const char* before;     // file contents before, nullptr: no file
        UINT style;
        bool opens;             // result is not HFILE_ERROR
        UINT errCode;           // when it fails
        const char* after;      // file contents after, nullptr: no file
    };
    const Case cases[] = {
        {"read existing", "a.txt", "abc", OF_READ, true, 0, "abc"},
        {"read missing", "a.txt", nullptr, OF_READ, false, 2, nullptr},
        {"read in a missing folder", "nofolder/a.txt", nullptr, OF_READ, false, 3, nullptr},
        {"read/write existing", "a.txt", "abc", OF_READWRITE, true, 0, "abc"},
        {"write missing", "a.txt", nullptr, OF_WRITE, false, 2, nullptr},
        {"create new", "a.txt", nullptr, OF_CREATE, true, 0, ""},
        {"create empties", "a.txt", "old contents", OF_CREATE, true, 0, ""},
        {"create|write empties", "a.txt", "old contents", OF_CREATE | OF_WRITE, true, 0, ""},
        {"create in a missing folder", "nofolder/a.txt", nullptr, OF_CREATE, false, 3, nullptr},
        {"delete existing", "a.txt", "abc", OF_DELETE, true, 0, nullptr},
        {"delete missing", "a.txt", nullptr, OF_DELETE, false, 2, nullptr},
        {"exist yes", "a.txt", "abc", OF_EXIST, true, 0, "abc"},
        {"exist no", "a.txt", nullptr, OF_EXIST, false, 2, nullptr},
        {"exist|read yes", "a.txt", "abc", OF_EXIST | OF_READ, true, 0, "abc"},
        {"case is kept", "Mixed.TXT", nullptr, OF_READ, false, 2, nullptr},
        {"share flags ignored", "a.txt", "abc", OF_READ | OF_SHARE_DENY_WRITE, true, 0, "abc"},
    };
    for (const auto& c : cases) {
        Win16TestReset();
        unlink(Path(c.name).c_str());
        unlink(Path("mixed.txt").c_str());
        if (c.before)
            WriteFile(Path(c.name), c.before);
        if (std::string(c.what) == "case is kept")
            WriteFile(Path("mixed.txt"), "lower-case twin");
        OFSTRUCT ofs;
        memset(&ofs, 0xAB, sizeof ofs);
        const HFILE h = OpenFile(Path(c.name).c_str(), &ofs, c.style);
        EXPECT_EQ(h != HFILE_ERROR, c.opens) << c.what;
        EXPECT_EQ(std::string(ofs.szPathName), Path(c.name)) << c.what;
        if (!c.opens) {
            EXPECT_EQ(ofs.nErrCode, c.errCode) << c.what;
        }
        const bool leavesOpen = c.opens && !(c.style & (OF_DELETE | OF_EXIST));
        EXPECT_EQ(Win16TestOpenFileCount(), leavesOpen ? 1 : 0) << c.what;
        if (leavesOpen) {
            EXPECT_EQ(_lclose(h), 0);
        }
        if (c.after)
            EXPECT_EQ(ReadFile(Path(c.name)), c.after) << c.what;
        else
            EXPECT_FALSE(Exists(Path(c.name))) << c.what;
    }
}

TEST_F(FilesTest, RelativeNamesAreQualifiedAndReopenUsesTheStructure)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(Dir().c_str()), 0);
    WriteFile(Path("rel.txt"), "relative");
    OFSTRUCT ofs {};
    const HFILE h = OpenFile("rel.txt", &ofs, OF_READ);
    EXPECT_NE(h, HFILE_ERROR);
    _lclose(h);
    ASSERT_EQ(chdir(cwd), 0);
    char real[4096];
    ASSERT_NE(realpath(Dir().c_str(), real), nullptr);
    EXPECT_TRUE(std::string(ofs.szPathName) == Path("rel.txt") || std::string(ofs.szPathName) == std::string(real) + "/rel.txt")
        << ofs.szPathName;

    const HFILE again = OpenFile(nullptr, &ofs, OF_READ | OF_REOPEN);
    ASSERT_NE(again, HFILE_ERROR);
    EXPECT_EQ(Read(again, 100), "relative");
    _lclose(again);
}

// Only regular files open, and a FIFO without a writer (or reader) is refused at once instead
// of blocking the program for ever: every style, every kind of thing that is no file.
TEST_F(FilesTest, OnlyRegularFilesOpenAndNothingBlocks)
{
    ASSERT_EQ(mkfifo(Path("fifo.pel").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/null", Path("null.pel").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", Path("zero.pel").c_str()), 0);
    ASSERT_EQ(mkdir(Path("folder.pel").c_str(), 0755), 0);
    struct Case {
        const char* name;
        int error;
    };
    const Case cases[] = {
        {"fifo.pel", WIN16_FILE_NOT_REGULAR},
        {"null.pel", WIN16_FILE_NOT_REGULAR},
        {"zero.pel", WIN16_FILE_NOT_REGULAR},
        {"folder.pel", EISDIR},
    };
    for (const Case& c : cases) {
        for (UINT style : {UINT(OF_READ), UINT(OF_WRITE), UINT(OF_READWRITE), UINT(OF_CREATE), UINT(OF_EXIST)}) {
            SCOPED_TRACE(std::string(c.name) + " style " + std::to_string(style));
            OFSTRUCT ofs {};
            EXPECT_EQ(OpenFile(Path(c.name).c_str(), &ofs, style), HFILE_ERROR);
            EXPECT_EQ(ofs.nErrCode, 5u);
            EXPECT_EQ(Win16GetFileError(), c.error);
        }
        EXPECT_EQ(_lopen(Path(c.name).c_str(), READ), HFILE_ERROR) << c.name;
        EXPECT_EQ(_lopen(Path(c.name).c_str(), WRITE), HFILE_ERROR) << c.name;
        EXPECT_EQ(_lopenlocked(Path(c.name).c_str(), READ_WRITE), HFILE_ERROR) << c.name;
        EXPECT_EQ(Win16TestOpenFileCount(), 0);
    }
    struct stat st {};
    ASSERT_EQ(lstat(Path("null.pel").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link itself is left alone";
    WriteFile(Path("doc.pel"), "abc");
    const HFILE h = _lopen(Path("doc.pel").c_str(), READ);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(Read(h, 10), "abc");
    _lclose(h);
}

// The program's names are Windows-1252; on the disk they are UTF-8. A name that is valid UTF-8
// already (from the command line, or typed into a settings file) is used as it is.
TEST_F(FilesTest, NamesAreWindows1252InTheProgramAndUtf8OnTheDisk)
{
    struct Case {
        const char* program;
        const char* disk;
    };
    const Case cases[] = {
        {"Caf\xE9 Quotes.DAT", "Caf\xC3\xA9 Quotes.DAT"},
        {"\x80uro \x93x\x94.txt", "\xE2\x82\xACuro \xE2\x80\x9Cx\xE2\x80\x9D.txt"},
        {"Caf\xC3\xA9 2.DAT", "Caf\xC3\xA9 2.DAT"},
        {"\xE6\x97\xA5\xE6\x9C\xAC.DAT", "\xE6\x97\xA5\xE6\x9C\xAC.DAT"},
        {"plain.txt", "plain.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disk);
        const HFILE h = _lcreat(Path(c.program).c_str(), 0);
        ASSERT_NE(h, HFILE_ERROR);
        EXPECT_EQ(Write(h, "x"), 1u);
        _lclose(h);
        EXPECT_EQ(ReadFile(Path(c.disk)), "x");

        OFSTRUCT ofs {};
        const HFILE again = OpenFile(Path(c.program).c_str(), &ofs, OF_READ);
        ASSERT_NE(again, HFILE_ERROR);
        EXPECT_EQ(Read(again, 10), "x");
        _lclose(again);
        EXPECT_EQ(std::string(ofs.szPathName), Path(c.program));
        EXPECT_EQ(OpenFile(Path(c.program).c_str(), &ofs, OF_DELETE), 1);
        EXPECT_FALSE(Exists(Path(c.disk)));
    }
    EXPECT_EQ(Listing(Dir()), "win");
}

TEST_F(FilesTest, ReadWriteSeekAndTruncate)
{
    const HFILE h = _lcreat(Path("f").c_str(), 0);
    ASSERT_NE(h, HFILE_ERROR);
    struct Step {
        char op;              // 'w' write, 'r' read n, 's' seek, 't' truncate
        std::string data;     // written, or expected read
        LONG offset;          // seek offset, or read count
        INT16 origin;
        LONG result;          // write/read count, seek position
    };
    const Step steps[] = {
        {'w', "Hello, world", 0, 0, 12},
        {'s', "", 0, 0, 0},
        {'r', "Hello", 5, 0, 5},
        {'s', "", 2, 1, 7},
        {'r', "world", 100, 0, 5},
        {'r', "", 10, 0, 0},          // at the end
        {'s', "", -5, 2, 7},
        {'w', "W", 0, 0, 1},
        {'s', "", -1, 0, -1},         // before the start: refused, position kept
        {'s', "", 0, 1, 8},
        {'s', "", 5, 0, 5},
        {'t', "", 0, 0, 0},           // cut at 5
        {'s', "", 0, 2, 5},
        {'s', "", 3, 2, 8},           // past the end
        {'w', "!", 0, 0, 1},          // leaves a gap of zeros
        {'s', "", 0, 0, 0},
        {'r', std::string("Hello\0\0\0!", 9), 100, 0, 9},
        {'s', "", 0, 7, -1},          // no such origin
    };
    int i = 0;
    for (const auto& s : steps) {
        ++i;
        switch (s.op) {
        case 'w':
            EXPECT_EQ(static_cast<LONG>(Write(h, s.data)), s.result) << "step " << i;
            break;
        case 'r':
            EXPECT_EQ(Read(h, static_cast<UINT>(s.offset)), s.data) << "step " << i;
            break;
        case 's':
            EXPECT_EQ(_llseek(h, s.offset, s.origin), s.result) << "step " << i;
            break;
        case 't':
            EXPECT_EQ(_lwrite(h, "", 0), 0u) << "step " << i;
            EXPECT_EQ(ReadFile(Path("f")), "Hello") << "step " << i;
            break;
        }
    }
    EXPECT_EQ(_lclose(h), 0);
    EXPECT_EQ(ReadFile(Path("f")), std::string("Hello\0\0\0!", 9));
}

TEST_F(FilesTest, AccessModesAreEnforced)
{
    WriteFile(Path("f"), "data");
    const HFILE r = _lopen(Path("f").c_str(), READ);
    EXPECT_EQ(Write(r, "x"), kError);
    EXPECT_EQ(Read(r, 4), "data");
    const HFILE w = _lopen(Path("f").c_str(), WRITE);
    EXPECT_EQ(_lread(w, nullptr, 0), 0u);
    char c;
    EXPECT_EQ(_lread(w, &c, 1), kError);
    EXPECT_EQ(Write(w, "D"), 1u);
    _lclose(r);
    _lclose(w);
    EXPECT_EQ(ReadFile(Path("f")), "Data");
}

TEST_F(FilesTest, BadHandles)
{
    char buf[4];
    EXPECT_EQ(_lclose(42), HFILE_ERROR);
    EXPECT_EQ(_lread(42, buf, 4), kError);
    EXPECT_EQ(_lwrite(42, buf, 4), kError);
    EXPECT_EQ(_llseek(42, 0, 0), -1);
    const HFILE h = _lcreat(Path("f").c_str(), 0);
    EXPECT_EQ(_lclose(h), 0);
    EXPECT_EQ(_lclose(h), HFILE_ERROR) << "closed twice";
    EXPECT_EQ(_lread(h, buf, 4), kError);
}

// _hread reads more than _lread's 64 KB at once, from wherever the read-ahead stands, and
// sees what any handle wrote before it.
TEST_F(FilesTest, HugeReads)
{
    std::string contents;
    for (int i = 0; contents.size() < 300000; ++i)
        contents += std::to_string(i * 7919) + ',';
    WriteFile(Path("f"), contents);
    const HFILE h = _lopen(Path("f").c_str(), READ_WRITE);
    ASSERT_NE(h, HFILE_ERROR);
    std::string buffer(contents.size() + 10, '\0');
    EXPECT_EQ(Read(h, 10), contents.substr(0, 10));   // the read-ahead now holds the start
    EXPECT_EQ(_hread(h, buffer.data(), 200000), 200000);
    EXPECT_EQ(buffer.substr(0, 200000), contents.substr(10, 200000));
    EXPECT_EQ(_llseek(h, 0, 1), 200010);
    const LONG rest = LONG(contents.size()) - 200010;
    EXPECT_EQ(_hread(h, buffer.data(), 150000), rest) << "stops at the end";
    EXPECT_EQ(buffer.substr(0, size_t(rest)), contents.substr(200010));
    EXPECT_EQ(_hread(h, buffer.data(), 100), 0);

    ASSERT_EQ(_llseek(h, 70000, 0), 70000);
    EXPECT_EQ(Write(h, "WRITTEN"), 7u);
    ASSERT_EQ(_llseek(h, 69990, 0), 69990);
    ASSERT_EQ(_hread(h, buffer.data(), 100000), 100000);
    EXPECT_EQ(buffer.substr(10, 7), "WRITTEN");
    EXPECT_EQ(buffer.substr(17, 50), contents.substr(70007, 50));

    EXPECT_EQ(_hread(h, buffer.data(), -1), -1);
    EXPECT_EQ(_hread(42, buffer.data(), 10), -1);
    _lclose(h);
}

// A file that has not changed for a while before it is opened keeps its first 4 KB apart, and
// with the file after the handle is closed: the same bytes either way, opened again or not.
void SettleIfAsked(bool settled)
{
    if (settled)
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

TEST_F(FilesTest, BufferedReadsMatchTheFileByteByByte)
{
    std::string contents;
    for (int i = 0; i < 20000; ++i)
        contents += static_cast<char>('A' + i % 23);
    for (const bool settled : {false, true}) {
        SCOPED_TRACE(settled ? "settled" : "just written");
        WriteFile(Path("big"), contents);
        SettleIfAsked(settled);
        for (int open = 0; open < 2; ++open) {   // the second open may take the kept file
            const HFILE h = _lopen(Path("big").c_str(), READ);
            std::string got;
            char c;
            while (_lread(h, &c, 1) == 1)
                got += c;
            EXPECT_EQ(got, contents);
            // Reads across the read-ahead's edge, and a large read.
            EXPECT_EQ(_llseek(h, 4090, 0), 4090);
            EXPECT_EQ(Read(h, 12), contents.substr(4090, 12));
            EXPECT_EQ(_llseek(h, 100, 0), 100);
            EXPECT_EQ(Read(h, 10000), contents.substr(100, 10000));
            EXPECT_EQ(Read(h, 3), contents.substr(10100, 3));
            EXPECT_EQ(_llseek(h, 5, 0), 5);
            EXPECT_EQ(Read(h, 7000), contents.substr(5, 7000));
            _lclose(h);
        }
    }
}

TEST_F(FilesTest, BufferedReadsSeeWritesThroughTheSameHandle)
{
    WriteFile(Path("f"), "0123456789");
    const HFILE h = OpenFile(Path("f").c_str(), nullptr, OF_READWRITE);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(Read(h, 2), "01");            // the rest now sits in the read-ahead
    EXPECT_EQ(Write(h, "//"), 2u);          // comments out 2 and 3
    EXPECT_EQ(Read(h, 2), "45");
    EXPECT_EQ(_llseek(h, 0, 0), 0);
    EXPECT_EQ(Read(h, 10), "01//456789");
    EXPECT_EQ(_llseek(h, 4, 0), 4);
    EXPECT_EQ(_lwrite(h, "", 0), 0u);       // cut
    EXPECT_EQ(_llseek(h, 0, 0), 0);
    EXPECT_EQ(Read(h, 10), "01//");
    _lclose(h);
}

TEST_F(FilesTest, BufferedReadsSeeWritesThroughAnotherHandle)
{
    for (const bool settled : {false, true}) {
        SCOPED_TRACE(settled ? "settled" : "just written");
        WriteFile(Path("f"), "aaaaaaaaaa");
        SettleIfAsked(settled);
        _lclose(_lopen(Path("f").c_str(), READ));
        const HFILE reader = _lopen(Path("f").c_str(), READ);
        const HFILE writer = _lopen(Path("f").c_str(), WRITE);
        EXPECT_EQ(Read(reader, 1), "a");
        EXPECT_EQ(_llseek(writer, 1, 0), 1);
        EXPECT_EQ(Write(writer, "BBB"), 3u);
        EXPECT_EQ(Read(reader, 4), "BBBa");
        EXPECT_EQ(_llseek(writer, 0, 2), 10);
        EXPECT_EQ(Write(writer, "CC"), 2u);
        EXPECT_EQ(Read(reader, 100), "aaaaaCC");
        _lclose(reader);
        _lclose(writer);
        // Written since the reader was kept: the next open reads the file as it is.
        const HFILE again = _lopen(Path("f").c_str(), READ);
        EXPECT_EQ(Read(again, 100), "aBBBaaaaaaCC");
        _lclose(again);
    }
}

TEST_F(FilesTest, WriteSeamFailsTheNthWrite)
{
    struct Case {
        INT16 nth;
        UINT shortBy;
        UINT results[3];        // of three writes of "abcd"
        const char* contents;   // afterwards
    };
    const Case cases[] = {
        {0, 0, {4, 4, 4}, "abcdabcdabcd"},
        {1, 0, {kError, 4, 4}, "abcdabcd"},
        {2, 0, {4, kError, 4}, "abcdabcd"},
        {3, 0, {4, 4, kError}, "abcdabcd"},
        {1, 1, {3, 4, 4}, "abcabcdabcd"},
        {2, 3, {4, 1, 4}, "abcdaabcd"},
        {1, 4, {0, 4, 4}, "abcdabcd"},
        {1, 9, {0, 4, 4}, "abcdabcd"},
    };
    for (const auto& c : cases) {
        const HFILE h = _lcreat(Path("f").c_str(), 0);
        Win16TestFailWrite(c.nth, c.shortBy);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Write(h, "abcd"), c.results[i]) << "nth " << c.nth << " shortBy " << c.shortBy << " write " << i;
        _lclose(h);
        EXPECT_EQ(ReadFile(Path("f")), c.contents) << "nth " << c.nth << " shortBy " << c.shortBy;
    }
}

TEST_F(FilesTest, WriteSeamCoversTruncation)
{
    WriteFile(Path("f"), "0123456789");
    const HFILE h = _lopen(Path("f").c_str(), READ_WRITE);
    _llseek(h, 3, 0);
    Win16TestFailWrite(1);
    EXPECT_EQ(_lwrite(h, "", 0), kError);
    EXPECT_EQ(ReadFile(Path("f")), "0123456789");
    EXPECT_EQ(_lwrite(h, "", 0), 0u);
    EXPECT_EQ(ReadFile(Path("f")), "012");
    _lclose(h);
}

TEST_F(FilesTest, ResetClosesEveryFileAndDisarmsTheSeam)
{
    _lcreat(Path("a").c_str(), 0);
    _lcreat(Path("b").c_str(), 0);
    EXPECT_EQ(Win16TestOpenFileCount(), 2);
    Win16TestFailWrite(1);
    Win16TestReset();
    EXPECT_EQ(Win16TestOpenFileCount(), 0);
    const HFILE h = _lcreat(Path("c").c_str(), 0);
    EXPECT_EQ(Write(h, "ok"), 2u);
    _lclose(h);
}

// A full disk: the write where it fills and every later one fail with nothing written, until
// the seam is turned off; a cut to a shorter length still works.
TEST_F(FilesTest, WriteSeamFillsTheDisk)
{
    const HFILE h = _lcreat(Path("f").c_str(), 0);
    const UINT before = Win16TestWriteCount();
    Win16TestFillDisk(2);
    EXPECT_EQ(Write(h, "abcd"), 4u);
    EXPECT_EQ(Write(h, "efgh"), kError);
    EXPECT_EQ(Write(h, "ijkl"), kError);
    EXPECT_EQ(_lcommit(h), HFILE_ERROR);
    _llseek(h, 2, 0);
    EXPECT_EQ(_lwrite(h, "", 0), 0u);   // shorter: allowed
    EXPECT_EQ(ReadFile(Path("f")), "ab");
    _llseek(h, 6, 0);
    EXPECT_EQ(_lwrite(h, "", 0), kError);   // longer: no room
    EXPECT_EQ(Win16TestWriteCount() - before, 6u);
    Win16TestFailWrite(0);
    EXPECT_EQ(Write(h, "mn"), 2u);
    _lclose(h);
}

// _lcopy: from each handle's position, both move on, fewer at the end of the source, reads
// through either handle coherent; one write of the seam per call.
// A reader's end is the file's size when it was opened, unless this program wrote to the file
// since: then the end moves with what was written, through any handle, copies included.
TEST_F(FilesTest, AReadersEndFollowsThisProgramsWrites)
{
    WriteFile(Path("f"), "aaaaaaaaaa");
    WriteFile(Path("src"), "0123");
    const HFILE reader = _lopen(Path("f").c_str(), READ);
    EXPECT_EQ(_llseek(reader, 0, 2), 10);
    const HFILE writer = _lopen(Path("f").c_str(), WRITE);
    EXPECT_EQ(_llseek(writer, 0, 2), 10);
    EXPECT_EQ(Write(writer, "CC"), 2u);
    EXPECT_EQ(_llseek(reader, 0, 2), 12) << "after a write";
    const HFILE src = _lopen(Path("src").c_str(), READ);
    EXPECT_EQ(_lcopy(src, writer, 4), 4);
    EXPECT_EQ(_llseek(reader, -1, 2), 15) << "after a copy into it";
    EXPECT_EQ(Read(reader, 10), "3");
    const HFILE second = _lopen(Path("f").c_str(), READ);
    EXPECT_EQ(_llseek(second, 0, 2), 16);
    for (HFILE h : {reader, writer, src, second})
        _lclose(h);
}

TEST_F(FilesTest, CopyBetweenHandles)
{
    struct Case {
        const char* what;
        LONG from;            // source position
        LONG bytes;
        INT16 failNth;        // 0: none
        UINT shortBy;
        LONG result;
        const char* target;   // afterwards; it held "XYZ" with its position at 1
    };
    const Case cases[] = {
        {"middle", 2, 3, 0, 0, 3, "X234"},
        {"past the end", 7, 10, 0, 0, 3, "X789"},
        {"at the end", 10, 5, 0, 0, 0, "XYZ"},
        {"nothing", 0, 0, 0, 0, 0, "XYZ"},
        {"large", 0, 10, 0, 0, 10, "X0123456789"},
        {"fails", 0, 5, 1, 0, -1, "XYZ"},
        {"short", 0, 5, 1, 2, 3, "X012"},
    };
    for (const auto& c : cases) {
        WriteFile(Path("src"), "0123456789");
        WriteFile(Path("dst"), "XYZ");
        const HFILE src = _lopen(Path("src").c_str(), READ);
        const HFILE dst = _lopen(Path("dst").c_str(), READ_WRITE);
        char scratch[4];
        _lread(dst, scratch, 3);   // a read-ahead that the copy must drop
        _llseek(src, c.from, 0);
        _llseek(dst, 1, 0);
        Win16TestFailWrite(c.failNth, c.shortBy);
        EXPECT_EQ(_lcopy(src, dst, c.bytes), c.result) << c.what;
        Win16TestFailWrite(0);
        const LONG moved = c.result > 0 ? c.result : 0;
        EXPECT_EQ(_llseek(src, 0, 1), c.from + moved) << c.what;
        EXPECT_EQ(_llseek(dst, 0, 1), 1 + moved) << c.what;
        _llseek(dst, 0, 0);
        EXPECT_EQ(Read(dst, 64), c.target) << c.what;
        _lclose(src);
        _lclose(dst);
    }
    EXPECT_EQ(_lcopy(HFILE(99), HFILE(98), 1), -1);
}

TEST_F(FilesTest, RenameReplacesInOneStepAndCommitFlushes)
{
    WriteFile(Path("old"), "old file");
    const HFILE h = _lcreat(Path("new").c_str(), 0);
    Write(h, "new file");
    EXPECT_EQ(_lcommit(h), 0);
    _lclose(h);
    EXPECT_EQ(_lcommit(h), HFILE_ERROR);   // no longer open

    Win16TestFailWrite(1);
    EXPECT_EQ(_lrename(Path("new").c_str(), Path("old").c_str()), HFILE_ERROR);
    EXPECT_EQ(ReadFile(Path("old")), "old file");
    EXPECT_EQ(_lrename(Path("new").c_str(), Path("old").c_str()), 0);
    EXPECT_EQ(ReadFile(Path("old")), "new file");
    EXPECT_EQ(access(Path("new").c_str(), F_OK), -1);
    EXPECT_EQ(_lrename(Path("missing").c_str(), Path("old").c_str()), HFILE_ERROR);
    EXPECT_EQ(_lrename("", Path("old").c_str()), HFILE_ERROR);
    EXPECT_EQ(ReadFile(Path("old")), "new file");
}

// _lopenlocked waits for another holder, and when that one replaced the file under the name
// meanwhile, it holds the new file.
TEST_F(FilesTest, OpenLockedWaitsAndFollowsAReplacedFile)
{
    EXPECT_EQ(_lopenlocked(Path("missing").c_str(), READ_WRITE), HFILE_ERROR);
    WriteFile(Path("q"), "before");
    const int other = open(Path("q").c_str(), O_RDWR);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    std::atomic<HFILE> got {HFILE_ERROR};
    std::atomic<bool> done {false};
    std::thread waiter([&] {
        got = _lopenlocked(Path("q").c_str(), READ_WRITE);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(done);
    WriteFile(Path("q.new"), "after");
    ASSERT_EQ(rename(Path("q.new").c_str(), Path("q").c_str()), 0);
    flock(other, LOCK_UN);
    close(other);
    waiter.join();
    ASSERT_NE(got, HFILE_ERROR);
    EXPECT_EQ(Read(got, 64), "after");
    // Held: another opener cannot take it until it is closed.
    const int third = open(Path("q").c_str(), O_RDWR);
    EXPECT_NE(flock(third, LOCK_EX | LOCK_NB), 0);
    _lclose(got);
    EXPECT_EQ(flock(third, LOCK_EX | LOCK_NB), 0);
    close(third);
}

// The descriptors of this process open on files whose names hold `part`; `removed` counts
// only those on files no longer in any folder.
int Descriptors(const std::string& part, bool removed = false)
{
    int n = 0;
    for (int fd = 0; fd < 1024; ++fd) {
        char link[4096];
        const ssize_t len = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
        if (len <= 0)
            continue;
        const std::string target(link, static_cast<size_t>(len));
        if (target.find(part) != std::string::npos && (!removed || target.find(" (deleted)") != std::string::npos))
            ++n;
    }
    return n;
}

// A file read again after its handle was closed gives what its name leads to now, whatever
// happened to it in between, just as a first open would.
TEST_F(FilesTest, AReopenedFileIsWhatTheNameLeadsToNow)
{
    struct Case {
        const char* name;
        void (*change)(const std::string& path, const std::string& folder);
        const char* expected;   // nullptr: the open fails
    };
    const Case cases[] = {
        {"unchanged", [](const std::string&, const std::string&) {}, "quotation"},
        {"written in place", [](const std::string& p, const std::string&) {
             const int fd = open(p.c_str(), O_WRONLY);
             ASSERT_EQ(pwrite(fd, "QUO", 3, 0), 3);
             close(fd);
         }, "QUOtation"},
        {"grown", [](const std::string& p, const std::string&) {
             const int fd = open(p.c_str(), O_WRONLY | O_APPEND);
             ASSERT_EQ(write(fd, " two", 4), 4);
             close(fd);
         }, "quotation two"},
        {"cut", [](const std::string& p, const std::string&) { ASSERT_EQ(truncate(p.c_str(), 5), 0); }, "quota"},
        {"replaced", [](const std::string& p, const std::string& folder) {
             WriteFile(folder + "new", "another");
             ASSERT_EQ(rename((folder + "new").c_str(), p.c_str()), 0);
         }, "another"},
        {"removed", [](const std::string& p, const std::string&) { ASSERT_EQ(unlink(p.c_str()), 0); }, nullptr},
        {"made a folder", [](const std::string& p, const std::string&) {
             ASSERT_EQ(unlink(p.c_str()), 0);
             ASSERT_EQ(mkdir(p.c_str(), 0755), 0);
         }, nullptr},
    };
    // A file that has not changed for a while has its header kept with it as well.
    for (const bool settled : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (settled ? ", settled" : ""));
        const std::string path = Path(std::string(settled ? "s-" : "q-") + c.name);
        WriteFile(path, "quotation");
        if (settled)
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        OFSTRUCT ofs {};
        const HFILE first = OpenFile(path.c_str(), &ofs, OF_READ);
        ASSERT_NE(first, HFILE_ERROR);
        EXPECT_EQ(Read(first, 4), "quot");
        _lclose(first);
        c.change(path, Path(""));
        const HFILE again = OpenFile(path.c_str(), &ofs, OF_READ);
        if (!c.expected) {
            EXPECT_EQ(again, HFILE_ERROR);
            continue;
        }
        ASSERT_NE(again, HFILE_ERROR);
        EXPECT_EQ(_llseek(again, 0, 2), static_cast<LONG>(strlen(c.expected)));
        _llseek(again, 0, 0);
        EXPECT_EQ(Read(again, 64), c.expected);
        _lclose(again);
    }
}

// Files kept open after their handles were closed stay few, hold no lock, are never shared by
// two handles, and let go of a file that this program replaces or removes.
TEST_F(FilesTest, FilesKeptOpenAfterTheirHandlesAreBoundedAndLetGo)
{
    for (int i = 0; i < 20; ++i) {
        const std::string path = Path("many-" + std::to_string(i));
        WriteFile(path, "x");
        _lclose(_lopen(path.c_str(), READ));
    }
    EXPECT_LE(Descriptors("many-"), 2);

    WriteFile(Path("shared"), "0123456789");
    _lclose(_lopen(Path("shared").c_str(), READ));
    const HFILE a = _lopen(Path("shared").c_str(), READ);
    const HFILE b = _lopen(Path("shared").c_str(), READ);
    EXPECT_EQ(Descriptors("shared"), 2);
    _llseek(a, 6, 0);
    EXPECT_EQ(Read(b, 3), "012");
    EXPECT_EQ(Read(a, 3), "678");
    _lclose(a);
    _lclose(b);

    // A reader that locked the file leaves no lock behind.
    WriteFile(Path("locked"), "x");
    _lclose(_lopenlocked(Path("locked").c_str(), READ));
    const int other = open(Path("locked").c_str(), O_RDONLY);
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    close(other);

    // Replaced by a rename or a save, or deleted: no descriptor keeps the old file's space.
    WriteFile(Path("doc"), "old");
    WriteFile(Path("doc.new"), "new");
    WriteFile(Path("gone"), "old");
    for (const char* name : {"doc", "gone", "saved"}) {
        WriteFile(Path(name), "old");
        _lclose(_lopen(Path(name).c_str(), READ));
    }
    OFSTRUCT ofs {};
    EXPECT_EQ(_lrename(Path("doc.new").c_str(), Path("doc").c_str()), 0);
    EXPECT_EQ(OpenFile(Path("gone").c_str(), &ofs, OF_DELETE), 1);
    EXPECT_TRUE(Win16SaveFile(Path("saved").c_str(), "new", 3));
    EXPECT_EQ(Descriptors(Path(""), true), 0);

    Win16TestReset();
    EXPECT_EQ(Descriptors(Path("")), 0);
}

// A large file replaced while this program held it locked: closing it gives up the lock at
// once, and the descriptor, whose close frees the old file's space, goes soon after.
TEST_F(FilesTest, ClosingAReplacedLargeFileGivesUpItsLockAndItsSpace)
{
    WriteFile(Path("big"), std::string(2 << 20, 'q'));
    const HFILE held = _lopenlocked(Path("big").c_str(), READ_WRITE);
    ASSERT_NE(held, HFILE_ERROR);
    const int other = open(Path("big").c_str(), O_RDONLY);   // another copy, on the old file
    WriteFile(Path("big.new"), "new");
    ASSERT_EQ(_lrename(Path("big.new").c_str(), Path("big").c_str()), 0);
    EXPECT_EQ(_lclose(held), 0);
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0) << "the lock went with the close";
    close(other);
    for (int i = 0; i < 100 && Descriptors(Path("big"), true) > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Descriptors(Path("big"), true), 0);
}

TEST_F(FilesTest, ReadOnlyAttributeMakesAReadOnlyFile)
{
    const HFILE h = _lcreat(Path("ro").c_str(), 1);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(Write(h, "still writable through this handle"), 34u);
    _lclose(h);
    struct stat st {};
    ASSERT_EQ(stat(Path("ro").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);
}

} // namespace

namespace {

class AtomicSaveTest : public KernelTest {};

TEST_F(AtomicSaveTest, ReplacesTheWholeFileOrNothing)
{
    const std::string path = Path("doc.pel");
    WriteFile(path, "old image");
    const std::string image(1518, 'N');
    Win16TestFailWrite(1);
    EXPECT_FALSE(Win16WriteFileAtomic(path.c_str(), image.data(), image.size()));
    EXPECT_EQ(ReadFile(path), "old image");
    Win16TestFailWrite(1, 18);
    EXPECT_FALSE(Win16WriteFileAtomic(path.c_str(), image.data(), image.size())) << "a short write is a failure";
    EXPECT_EQ(ReadFile(path), "old image");
    EXPECT_EQ(Listing(Dir()), "doc.pel win");
    EXPECT_TRUE(Win16WriteFileAtomic(path.c_str(), image.data(), image.size()));
    EXPECT_EQ(ReadFile(path), image);
    EXPECT_TRUE(Win16WriteFileAtomic(path.c_str(), "", 0));
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_FALSE(Win16WriteFileAtomic(Path("nofolder/doc.pel").c_str(), "x", 1));
    EXPECT_EQ(Listing(Dir()), "doc.pel win");
}

} // namespace
