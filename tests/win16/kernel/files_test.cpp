// Files: OpenFile styles, the _l... calls, truncation, buffered reads against seeks and
// writes, and the write seam.
#include "kernel_fixture.h"
#include "win16/internal.h"

#include <cstring>
#include <sys/stat.h>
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

TEST_F(FilesTest, FoldersAreNotFiles)
{
    OFSTRUCT ofs {};
    EXPECT_EQ(OpenFile(Dir().c_str(), &ofs, OF_READ), HFILE_ERROR);
    EXPECT_EQ(ofs.nErrCode, 5u);
    EXPECT_EQ(_lopen(Dir().c_str(), READ), HFILE_ERROR);
    EXPECT_EQ(Win16TestOpenFileCount(), 0);
}

TEST_F(FilesTest, NamesGoToTheOsByteForByte)
{
    const std::string name = Path("Caf\xE9 Quotes.DAT");
    const HFILE h = _lcreat(name.c_str(), 0);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(Write(h, "x"), 1u);
    _lclose(h);
    EXPECT_EQ(ReadFile(name), "x");
    EXPECT_EQ(Listing(Dir()), "Caf\xE9 Quotes.DAT win");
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

TEST_F(FilesTest, BufferedReadsMatchTheFileByteByByte)
{
    std::string contents;
    for (int i = 0; i < 20000; ++i)
        contents += static_cast<char>('A' + i % 23);
    WriteFile(Path("big"), contents);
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
    _lclose(h);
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
    WriteFile(Path("f"), "aaaaaaaaaa");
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
