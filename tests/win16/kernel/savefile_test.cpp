// Win16SaveFile: a whole file replaced at once; a failed write at any step leaves the old file
// and no stray temporary file beside it.
#include "kernel_fixture.h"

#include <sys/stat.h>

namespace {

class SaveFileTest : public KernelTest {};

TEST_F(SaveFileTest, WritesNewAndReplacesExistingFiles)
{
    struct Case {
        const char* what;
        const char* before;     // nullptr: no file
        std::string contents;
    };
    const Case cases[] = {
        {"new file", nullptr, "new contents"},
        {"longer than the old", "old", std::string(10000, 'x')},
        {"shorter than the old", "a much longer old file", "short"},
        {"empty", "old", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(Path("doc.pel").c_str());
        if (c.before)
            WriteFile(Path("doc.pel"), c.before);
        EXPECT_TRUE(Win16SaveFile(Path("doc.pel").c_str(), c.contents.data(), static_cast<UINT>(c.contents.size())));
        EXPECT_EQ(ReadFile(Path("doc.pel")), c.contents);
        EXPECT_EQ(Listing(Dir()).find("doc.pel."), std::string::npos);   // no temporary left
    }
}

// Names come from the program in Windows-1252 or UTF-8, as OpenFile takes them: the file
// saved is the one OpenFile opens under the same name.
TEST_F(SaveFileTest, TheNameIsTheOneOpenFileUses)
{
    for (const char* name : {"Caf\xE9.pel", "Caf\xC3\xA9.pel"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Win16SaveFile(Path(name).c_str(), name, 8));
        EXPECT_EQ(ReadFile(Path("Caf\xC3\xA9.pel")), std::string(name, 8));
        OFSTRUCT ofs {};
        const HFILE h = OpenFile(Path(name).c_str(), &ofs, OF_READ);
        ASSERT_NE(h, HFILE_ERROR);
        _lclose(h);
    }
    EXPECT_EQ(Listing(Dir()).find("Caf\xE9"), std::string::npos);
}

TEST_F(SaveFileTest, KeepsPermissionsOfTheFileItReplaces)
{
    WriteFile(Path("doc.pel"), "old");
    chmod(Path("doc.pel").c_str(), 0640);
    ASSERT_TRUE(Win16SaveFile(Path("doc.pel").c_str(), "new", 3));
    struct stat st {};
    ASSERT_EQ(stat(Path("doc.pel").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(SaveFileTest, AFailedWriteKeepsTheOldFileWhole)
{
    const std::string old = "the old document";
    const std::string big(9000, 'n');     // three pieces: every one of them may fail
    for (INT16 nth = 1; nth <= 3; nth++) {
        for (UINT shortBy : {0u, 1u}) {
            SCOPED_TRACE("write " + std::to_string(nth) + " short by " + std::to_string(shortBy));
            WriteFile(Path("doc.pel"), old);
            const std::string before = Listing(Dir());
            Win16TestFailWrite(nth, shortBy);
            EXPECT_FALSE(Win16SaveFile(Path("doc.pel").c_str(), big.data(), static_cast<UINT>(big.size())));
            Win16TestFailWrite(0);
            EXPECT_EQ(ReadFile(Path("doc.pel")), old);
            EXPECT_EQ(Listing(Dir()), before);
        }
    }
}

TEST_F(SaveFileTest, FailsWithoutAFolderOrAName)
{
    EXPECT_FALSE(Win16SaveFile(Path("nofolder/doc.pel").c_str(), "x", 1));
    EXPECT_FALSE(Exists(Path("nofolder")));
    EXPECT_FALSE(Win16SaveFile("", "x", 1));
}

} // namespace
