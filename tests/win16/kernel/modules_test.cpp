// Modules and resources: LoadString, the resource lookups, GetModuleFileName, GetVersion,
// and the program loader.
#include "kernel_fixture.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace {

// One LoadString call: the id, the buffer size passed as cchMax, the expected return (characters
// copied, without the NUL) and the expected text.
struct LoadStringCase {
    UINT id;
    INT16 cchMax;
    INT16 result;
    const char* text;
};

class ModulesTest : public KernelTest {};

TEST_F(ModulesTest, LoadStringCopiesCutsAndReportsAbsentIds)
{
    // {2, 10}: there are ten digits but room for only ten bytes with the NUL, so nine are copied
    // and 9 is returned; {2, 1} leaves room for the NUL alone.
    const LoadStringCase cases[] = {
        {1, 80, 11, "Kernel Test"},
        {2, 11, 10, "0123456789"},   // exactly fits
        {2, 10, 9, "012345678"},     // cut to cchMax - 1
        {2, 1, 0, ""},
        {3, 80, 0, ""},              // present but empty
        {147, 80, 8, "\x93quoted\x94"},
        {4, 80, 0, ""},              // absent
        {701, 80, 0, ""},
    };
    for (const auto& c : cases) {
        char buf[100];
        // Filled with 'x' so that buf[cchMax], which lies within buf since cchMax is at most 80,
        // shows any write past the size given.
        memset(buf, 'x', sizeof buf);
        EXPECT_EQ(LoadString(hInstance, c.id, buf, c.cchMax), c.result) << "id " << c.id << " cch " << c.cchMax;
        EXPECT_STREQ(buf, c.text) << "id " << c.id << " cch " << c.cchMax;
        EXPECT_EQ(buf[c.cchMax], 'x') << "wrote past cchMax for id " << c.id;
    }
}

TEST_F(ModulesTest, LoadStringWithNoRoomWritesNothing)
{
    char buf[4] = {'x', 'x', 'x', 'x'};
    // cchMax 0 leaves no room even for the NUL, so buf[0] keeps its 'x'.
    EXPECT_EQ(LoadString(hInstance, 1, buf, 0), 0);
    EXPECT_EQ(buf[0], 'x');
}

TEST_F(ModulesTest, ResourceNamesMatchByNumberOrByNameWithoutCase)
{
    struct Case {
        const char* what;
        const void* found;
        const void* expected;
    };
    // Names match without case, and numbers match only MAKEINTRESOURCE ids; a string of digits
    // such as "1", "20" or "#1" is a name and finds nothing. The lookups run while the table is
    // built, so the loop only compares.
    const Case cases[] = {
        {"menu 1", Win16FindMenuResource(hInstance, MAKEINTRESOURCE(1)), &KernelTestModule.menus[0]},
        {"menu popupmenu", Win16FindMenuResource(hInstance, "popupmenu"), &KernelTestModule.menus[1]},
        {"menu 2", Win16FindMenuResource(hInstance, MAKEINTRESOURCE(2)), nullptr},
        {"menu \"1\"", Win16FindMenuResource(hInstance, "1"), nullptr},
        {"menu \"#1\"", Win16FindMenuResource(hInstance, "#1"), nullptr},
        {"accelerators 1", Win16FindAccelResource(hInstance, MAKEINTRESOURCE(1)), &KernelTestModule.accelerators[0]},
        {"dialog ABOUTBOX", Win16FindDialogResource(hInstance, "ABOUTBOX"), &KernelTestModule.dialogs[0]},
        {"dialog 20", Win16FindDialogResource(hInstance, MAKEINTRESOURCE(20)), &KernelTestModule.dialogs[1]},
        {"dialog \"20\"", Win16FindDialogResource(hInstance, "20"), nullptr},
        {"dialog AboutBoxes", Win16FindDialogResource(hInstance, "AboutBoxes"), nullptr},
        {"icon icon", Win16FindIconResource(hInstance, "icon"), &KernelTestModule.icons[0]},
        {"icon 5", Win16FindIconResource(hInstance, MAKEINTRESOURCE(5)), &KernelTestModule.icons[1]},
        {"icon APP_ICON", Win16FindIconResource(hInstance, "APP_ICON"), nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.found, c.expected) << c.what;
}

TEST_F(ModulesTest, RegisteringAgainReplacesTheModule)
{
    const STRINGRESOURCE other[] = {{1, "Other"}};
    // The second module has strings only; registering it reuses hInstance, so its string 1
    // replaces the first module's, its menus are gone, and only its own name finds it.
    const RESOURCEMODULE otherModule = {"OTHER", other, 1, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};
    const HINSTANCE again = Win16RegisterModule(&otherModule, "/opt/other/prog");
    EXPECT_EQ(again, hInstance);
    EXPECT_NE(again, 0);
    char buf[80];
    EXPECT_EQ(LoadString(again, 1, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "Other");
    EXPECT_EQ(Win16FindMenuResource(again, MAKEINTRESOURCE(1)), nullptr);
    EXPECT_EQ(GetModuleHandle("OTHER"), again);
    EXPECT_EQ(GetModuleHandle("KERNTEST"), 0);
}

TEST_F(ModulesTest, ModuleHandleByName)
{
    EXPECT_EQ(GetModuleHandle("KERNTEST"), hInstance);
    // A lower-case name with .exe also finds the module, while another module's name gives 0.
    EXPECT_EQ(GetModuleHandle("kerntest.exe"), hInstance);
    EXPECT_EQ(GetModuleHandle("USER"), 0);
}

TEST_F(ModulesTest, ModuleFileNameIsTheRegisteredPathCutToTheBuffer)
{
    const std::string expected = Path("prog/kerneltest");
    char buf[300];
    EXPECT_EQ(GetModuleFileName(hInstance, buf, sizeof buf), static_cast<INT16>(expected.size()));
    EXPECT_EQ(std::string(buf), expected);

    char small[8];
    memset(small, 'x', sizeof small);
    // With a size of 5, four characters and the NUL fit and 4 is returned; small[5] keeps its 'x'.
    EXPECT_EQ(GetModuleFileName(hInstance, small, 5), 4);
    EXPECT_EQ(std::string(small), expected.substr(0, 4));
    EXPECT_EQ(small[5], 'x');
}

TEST_F(ModulesTest, ModuleFileNameComesBackInWindows1252)
{
    // The registered path is UTF-8 and GetModuleFileName returns it converted, so the expected
    // path spells the same name in the other encoding.
    Win16RegisterModule(&KernelTestModule, Path("Caf\xC3\xA9/kerneltest").c_str());
    char buf[300];
    GetModuleFileName(hInstance, buf, sizeof buf);
    EXPECT_EQ(std::string(buf), Path("Caf\xE9/kerneltest"));
}

TEST_F(ModulesTest, ModuleFileNameWithoutARegisteredPathIsTheRealExecutable)
{
    Win16RegisterModule(&KernelTestModule, nullptr);
    char buf[1024];
    ASSERT_GT(GetModuleFileName(hInstance, buf, static_cast<INT16>(sizeof buf)), 0);
    // Zero-filled and read into one byte less than its size, because readlink does not end the
    // text with a NUL.
    char real[1024] = {};
    ASSERT_GT(readlink("/proc/self/exe", real, sizeof real - 1), 0);
    EXPECT_STREQ(buf, real);
}

TEST_F(ModulesTest, VersionRule)
{
    struct Case {
        const char* env;   // WIN16_VERSION, nullptr: unset
        WORD fixed;        // Win16TestSetVersion, 0: none
        WORD expected;     // low word of GetVersion
    };
    // The low byte is the major version and the high byte the minor: 0x0A03 is 3.10 and 0x0003 is
    // 3.0. An unset, empty or unreadable variable gives 3.10, and a version fixed by the test
    // overrides the variable.
    const Case cases[] = {
        {nullptr, 0, 0x0A03},
        {"3.0", 0, 0x0003},
        {"3.00", 0, 0x0003},
        {"3.1", 0, 0x0A03},
        {"3.10", 0, 0x0A03},
        {"", 0, 0x0A03},
        {"nonsense", 0, 0x0A03},
        {"3.0", 0x0A03, 0x0A03},   // a test's fixed version wins
        {nullptr, 0x0003, 0x0003},
    };
    for (const auto& c : cases) {
        ScopedEnv env("WIN16_VERSION", c.env);
        Win16TestSetVersion(c.fixed);
        const DWORD v = GetVersion();
        EXPECT_EQ(LOWORD(v), c.expected) << (c.env ? c.env : "(unset)") << " fixed " << c.fixed;
        EXPECT_EQ(LOBYTE(LOWORD(v)), 3);
    }
    // Fixes 3.0, then resets and unsets the variable: getting 3.10 back shows that the reset
    // cleared the fixed version.
    Win16TestSetVersion(0x0003);
    Win16TestReset();
    ScopedEnv env("WIN16_VERSION", nullptr);
    EXPECT_EQ(LOWORD(GetVersion()), 0x0A03) << "reset forgets a fixed version";
}

TEST_F(ModulesTest, ProcInstancesAreTheProcedures)
{
    const FARPROC proc = reinterpret_cast<FARPROC>(&GetTickCount);
    EXPECT_EQ(MakeProcInstance(proc, hInstance), proc);
    FreeProcInstance(proc);
}

// Waits (bounded) for a file that a started program creates.
bool AppearsSoon(const std::string& path)
{
    // 200 checks 10 ms apart, about two seconds at most.
    for (int i = 0; i < 200; ++i) {
        if (access(path.c_str(), F_OK) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(ModulesTest, LoaderPassesArgumentsAsAVectorWithoutAShell)
{
    // A file name with shell syntax in it: a shell would split it and run a second command;
    // as one argument it names one file.
    const std::string target = Path("made; touch $(echo injected) 'q'");
    const char* const args[] = {target.c_str(), nullptr};
    // 33 is a success value, above 31; the whole name reaches touch as one argument.
    EXPECT_EQ(LoadModule("touch", const_cast<char**>(args)), 33);
    EXPECT_TRUE(AppearsSoon(target));
    // An extra wait, so that a second file made by a command split by a shell would have time to
    // show up; the listing must then hold the one file and the win entry only.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Listing(Dir()), "made; touch $(echo injected) 'q' win");

    const std::string second = Path("second");
    const char* const argv[] = {"touch", second.c_str(), nullptr};
    EXPECT_EQ(WinExecArgv(argv), 33);
    EXPECT_TRUE(AppearsSoon(second));
}

TEST_F(ModulesTest, LoaderFailuresAreBelow32)
{
    // A program that cannot be found gives 2; a missing path, a null program, an empty argument
    // vector and a file that is not executable each give some value below 32.
    EXPECT_EQ(LoadModule("no-such-program-for-win16-tests", nullptr), 2);
    EXPECT_LT(LoadModule((Dir() + "missing/prog").c_str(), nullptr), 32);
    EXPECT_LT(LoadModule(nullptr, nullptr), 32);
    const char* const empty[] = {nullptr};
    EXPECT_LT(WinExecArgv(empty), 32);
    WriteFile(Path("notexec"), "data");
    EXPECT_LT(LoadModule(Path("notexec").c_str(), nullptr), 32);
}

} // namespace
