// An installed program (PREFIX/bin/NAME with PREFIX/share/NAME): its module file lies in the
// user's own data folder, where data files are copied from the installed ones when first opened.
#include "kernel_fixture.h"
#include "win16/kernel/kernel_internal.h"

#include <filesystem>
#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class InstalledTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        data.emplace("XDG_DATA_HOME", (Dir() + "home").c_str());
        fs::create_directories(Dir() + "usr/bin");
        fs::create_directories(Dir() + "usr/share/prog");
        WriteFile(Dir() + "usr/bin/prog", "#!/bin/sh\n");
        WriteFile(Dir() + "usr/share/prog/DATA.DAT", "bundled\r\n");
        WriteFile(Dir() + "usr/share/prog/PROG.HLP", "<html></html>");
        chmod((Dir() + "usr/share/prog/DATA.DAT").c_str(), 0444);
        Win16RegisterModule(&KernelTestModule, (Dir() + "usr/bin/prog").c_str());
    }
    std::string Own() const { return Dir() + "home/prog/"; }
    std::optional<ScopedEnv> data;
};

std::string ModuleFileName()
{
    char buffer[512];
    GetModuleFileName(0, buffer, sizeof buffer);
    return buffer;
}

TEST_F(InstalledTest, TheModuleLiesInTheUsersFolderAndLinksToTheProgram)
{
    EXPECT_EQ(ModuleFileName(), Own() + "prog");
    EXPECT_EQ(fs::read_symlink(Own() + "prog"), fs::path(Dir() + "usr/bin/prog"));
    EXPECT_EQ(Win16FindProgramFile("PROG.HLP"), Dir() + "usr/share/prog/PROG.HLP");
}

// A program removed and installed again (or elsewhere) finds the link its last start left:
// the link is pointed at the program that runs, since the registration database names it.
TEST_F(InstalledTest, AStaleLinkIsPointedAtTheProgramThatRuns)
{
    struct Row {
        const char* what;
        std::function<void(const std::string& link)> before;
        std::string linkTo;     // what the name is a link to afterwards; empty: not a link
    };
    const std::string program = Dir() + "usr/bin/prog";
    const Row rows[] = {
        {"no link yet", [](const std::string&) {}, program},
        {"a link to a program that was removed",
         [&](const std::string& link) { ASSERT_EQ(symlink((Dir() + "gone/bin/prog").c_str(), link.c_str()), 0); },
         program},
        {"a link to the program installed elsewhere",
         [&](const std::string& link) { ASSERT_EQ(symlink("/bin/sh", link.c_str()), 0); }, program},
        {"a relative link", [&](const std::string& link) { ASSERT_EQ(symlink("prog.old", link.c_str()), 0); }, program},
        {"a file of the user's under the name", [&](const std::string& link) { WriteFile(link, "mine"); }, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        fs::remove_all(Own());
        fs::create_directories(Own());
        r.before(Own() + "prog");
        EXPECT_EQ(ModuleFileName(), Own() + "prog");
        if (r.linkTo.empty()) {
            EXPECT_FALSE(fs::is_symlink(Own() + "prog"));
            EXPECT_EQ(ReadFile(Own() + "prog"), "mine");
        } else {
            EXPECT_EQ(fs::read_symlink(Own() + "prog"), fs::path(r.linkTo));
        }
        // A second start finds the link right and leaves nothing beside it.
        EXPECT_EQ(ModuleFileName(), Own() + "prog");
        size_t entries = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(Own()))
            ++entries;
        EXPECT_EQ(entries, 1u);
    }
}

TEST_F(InstalledTest, ADataFileIsCopiedWhenFirstOpenedAndTheCopyIsTheUsers)
{
    OFSTRUCT ofs;
    const std::string own = Own() + "DATA.DAT";
    EXPECT_FALSE(Exists(own));
    HFILE h = OpenFile(own.c_str(), &ofs, OF_READWRITE);
    ASSERT_NE(h, HFILE_ERROR);
    _llseek(h, 0, 2);
    EXPECT_EQ(_lwrite(h, "mine\r\n", 6), 6u);
    _lclose(h);
    EXPECT_EQ(ReadFile(own), "bundled\r\nmine\r\n");
    EXPECT_EQ(ReadFile(Dir() + "usr/share/prog/DATA.DAT"), "bundled\r\n");

    // Opened again, the user's copy stays; files that were never installed stay missing;
    // help files are read where they were installed.
    h = OpenFile(own.c_str(), &ofs, OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    _lclose(h);
    EXPECT_EQ(ReadFile(own), "bundled\r\nmine\r\n");
    EXPECT_EQ(OpenFile((Own() + "OTHER.ADD").c_str(), &ofs, OF_READ), HFILE_ERROR);
    EXPECT_EQ(OpenFile((Own() + "PROG.HLP").c_str(), &ofs, OF_READ), HFILE_ERROR);
    // Outside the user's folder nothing is copied.
    EXPECT_EQ(OpenFile((Dir() + "DATA.DAT").c_str(), &ofs, OF_READ), HFILE_ERROR);
}

// A run for a script names the same files but makes nothing in the user's folder: no link, no
// copy; a data file the user has no copy of is read where it was installed, and never written.
TEST_F(InstalledTest, AScriptRunReadsTheInstalledDataAndMakesNothing)
{
    Win16SetScriptRun(true);
    EXPECT_EQ(ModuleFileName(), Own() + "prog");
    OFSTRUCT ofs;
    const std::string own = Own() + "DATA.DAT";
    HFILE h = OpenFile(own.c_str(), &ofs, OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    char text[16] = "";
    EXPECT_EQ(_lread(h, text, sizeof text), 9u);
    _lclose(h);
    EXPECT_STREQ(text, "bundled\r\n");
    EXPECT_EQ(OpenFile(own.c_str(), &ofs, OF_READWRITE), HFILE_ERROR);
    EXPECT_EQ(OpenFile((Own() + "PROG.HLP").c_str(), &ofs, OF_READ), HFILE_ERROR);
    EXPECT_FALSE(Exists(Dir() + "home"));

    // The user's own copy, once there, is the one a script reads.
    Win16SetScriptRun(false);
    fs::create_directories(Own());
    WriteFile(Own() + "DATA.DAT", "mine\r\n");
    Win16SetScriptRun(true);
    h = OpenFile(own.c_str(), &ofs, OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    char mine[16] = "";
    EXPECT_EQ(_lread(h, mine, sizeof mine), 6u);
    _lclose(h);
    EXPECT_STREQ(mine, "mine\r\n");
    Win16SetScriptRun(false);
}

TEST_F(InstalledTest, AProgramOutsideAnInstallTreeIsItself)
{
    struct Row { const char* program; bool installed; };
    const Row rows[] = {
        {"usr/bin/prog", true},
        {"usr/sbin/prog", false},    // not in a bin folder
        {"usr/bin/other", false},    // no share/other
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.program);
        Win16RegisterModule(&KernelTestModule, (Dir() + r.program).c_str());
        EXPECT_EQ(ModuleFileName(), r.installed ? Own() + "prog" : Dir() + r.program);
    }
}

} // namespace
