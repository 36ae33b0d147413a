// The database file: what a reopened database reads, the text it is kept in, writes that
// fail, damaged and foreign files, and two programs writing at once.
#include "registry_fixture.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class FileTest : public RegistryTest {};

// A literal with its NULs, without the terminator.
template <size_t N>
std::string Bytes(const char (&text)[N])
{
    return std::string(text, N - 1);
}

TEST_F(FileTest, TheFileIsOneKeyALine)
{
    Set("PelmClass", "Pelm Quote");
    Set("PelmClass\\protocol\\StdFileEditing\\server", "/opt/pelm/pelm");
    Set(".PEL", "PelmClass");
    EXPECT_EQ(ReadFile(Database()),
              "WIN16REG 1\n"
              "; one key a line: path=value\n"
              "PelmClass=Pelm Quote\n"
              "PelmClass\\protocol=\n"
              "PelmClass\\protocol\\StdFileEditing=\n"
              "PelmClass\\protocol\\StdFileEditing\\server=/opt/pelm/pelm\n"
              ".PEL=PelmClass\n");
    EXPECT_EQ(Listing(WinDir()), "REG.DAT REG.LCK") << "no temporary file left";
}

TEST_F(FileTest, AReopenedDatabaseReadsWhatWasWritten)
{
    struct Case {
        std::string path;
        std::string value;
    };
    const Case cases[] = {
        {"plain", "Pelm Quote"},
        {"spaces", "  around  "},
        {"backslash", "C:\\PELM\\PELM.EXE"},                // '\' in a value
        {"a=b", "x=y"},                                       // '=' in a name
        {";semi", ";not a comment"},
        {"100%", "%41 stays %41"},
        {"lines", "one\r\ntwo\nthree\r"},
        {"tab\tname", "tab\tvalue"},
        {"Caf\xE9", "na\xEFve \x93quoted\x94 \x80"},          // Windows-1252 text
        {"empty", ""},
        {"deep\\er\\key", "below"},
    };
    for (const Case& c : cases)
        Set(c.path.c_str(), c.value.c_str());
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, nullptr, REG_SZ, "the root's own", 15), ERROR_SUCCESS);
    const std::string text = ReadFile(Database());

    // A fresh layer in another Windows directory with a copy of the file.
    Win16TestReset();
    const std::string other = WinDir() + "other/";
    std::filesystem::create_directories(other);
    WriteFile(other + "REG.DAT", text);
    setenv("PELM_WINDIR", other.c_str(), 1);
    for (const Case& c : cases)
        EXPECT_EQ(Query(c.path.c_str()), c.value) << c.path;
    EXPECT_EQ(Query("CAF\xC9"), "na\xEFve \x93quoted\x94 \x80") << "accented names compare without case";
    EXPECT_EQ(Query(nullptr), "the root's own");
    EXPECT_EQ(Dump().substr(0, 17), "plain=Pelm Quote\n") << "enumeration order survives";

    // Each key is still one line, and the escapes keep the file's structure.
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    EXPECT_EQ(lines, 2u + 1u + 11u + 2u) << text;   // header, root value, keys, deep + deep\er
    EXPECT_NE(text.find("\na%3Db=x=y\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n%3Bsemi=;not a comment\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nlines=one%0D%0Atwo%0Athree%0D\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nbackslash=C:\\PELM\\PELM.EXE\n"), std::string::npos) << text;
}

TEST_F(FileTest, AFailedWriteLeavesTheOldFile)
{
    Set("PelmClass", "Pelm Quote");
    Set("PelmClass\\protocol", "");
    const std::string before = ReadFile(Database());
    const std::string listing = Listing(WinDir());
    struct Case {
        const char* what;
        UINT shortBy;
        std::function<LONG()> call;
    };
    HKEY h = 0;
    const Case cases[] = {
        {"create", 0, [&] { return RegCreateKey(HKEY_CLASSES_ROOT, "New", &h); }},
        {"set", 0, [&] { return RegSetValue(HKEY_CLASSES_ROOT, "PelmClass", REG_SZ, "Other", 6); }},
        {"set, short write", 3, [&] { return RegSetValue(HKEY_CLASSES_ROOT, "New\\Key", REG_SZ, "v", 2); }},
        {"delete", 0, [&] { return RegDeleteKey(HKEY_CLASSES_ROOT, "PelmClass"); }},
        {"delete, short write", 1, [&] { return RegDeleteKey(HKEY_CLASSES_ROOT, "PelmClass\\protocol"); }},
    };
    for (const Case& c : cases) {
        Win16TestFailWrite(1, c.shortBy);
        EXPECT_EQ(c.call(), ERROR_CANTWRITE) << c.what;
        Win16TestFailWrite(0);
        EXPECT_EQ(ReadFile(Database()), before) << c.what;
        EXPECT_EQ(Listing(WinDir()), listing) << c.what;
    }
    EXPECT_EQ(h, 0u) << "no handle for a key that was not made";
    EXPECT_EQ(Query("PelmClass"), "Pelm Quote");
}

TEST_F(FileTest, DamagedAndForeignFilesReadAsFarAsTheyAreValid)
{
    struct Case {
        const char* what;
        std::string text;
        const char* dump;   // what the calls find
    };
    const Case cases[] = {
        {"empty file", "", ""},
        {"foreign binary", Bytes("SHCC3.10\0\x02\0\x10PelmClass=x\n"), ""},
        {"other version", "WIN16REG 2\nPelmClass=x\n", ""},
        {"INI file", "[Pelm]\r\nOptions=1\r\n", ""},
        {"CR LF, no last line end", "WIN16REG 1\r\n; c\r\n\r\na=1\r\nb=2", "a=1\nb=2\n"},
        {"child before parent", "WIN16REG 1\na\\b=2\na=1\n", "a=1\na\\b=2\n"},
        {"a key twice", "WIN16REG 1\na=1\nA=2\n", "a=2\n"},
        {"line without '='", "WIN16REG 1\na=1\njunk\nb=2\n", "a=1\n"},
        {"empty name", "WIN16REG 1\na=1\na\\\\b=2\nc=3\n", "a=1\n"},
        {"broken escape", "WIN16REG 1\na=1\nb=%G1\nc=3\n", "a=1\n"},
        {"escape cut short", "WIN16REG 1\na=1\nb=%4", "a=1\n"},
        {"escaped NUL", "WIN16REG 1\na=1\nb=x%00y\n", "a=1\n"},
        {"raw NUL", Bytes("WIN16REG 1\na=1\nb=x\0y\nc=3\n"), "a=1\n"},
        {"cut in the middle", "WIN16REG 1\na=1\nb=2\nc", "a=1\nb=2\n"},
    };
    for (const Case& c : cases) {
        WriteFile(Database(), c.text);
        EXPECT_EQ(Dump(), c.dump) << c.what;
        EXPECT_EQ(Query("Missing"), "error 2") << c.what;
    }
}

TEST_F(FileTest, TheFirstChangeToADamagedFileKeepsItAside)
{
    const std::string damaged = "WIN16REG 1\na=1\njunk\nb=2\n";
    WriteFile(Database(), damaged);
    // Kept aside through the same seam: when that fails, nothing changes.
    Win16TestFailWrite(1);
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "c", REG_SZ, "3", 2), ERROR_CANTWRITE);
    Win16TestFailWrite(0);
    EXPECT_EQ(ReadFile(Database()), damaged);
    EXPECT_FALSE(Exists(WinDir() + "REG.BAD"));

    Set("c", "3");
    EXPECT_EQ(ReadFile(WinDir() + "REG.BAD"), damaged);
    EXPECT_EQ(Dump(), "a=1\nc=3\n");
    Set("d", "4");
    EXPECT_EQ(ReadFile(WinDir() + "REG.BAD"), damaged) << "a sound file is not kept aside";
}

TEST_F(FileTest, ADatabaseThatIsNoFileFailsEveryCall)
{
    std::filesystem::create_directories(Database());
    HKEY h = 0;
    char name[16];
    LONG cb = sizeof name;
    EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, nullptr, name, &cb), ERROR_CANTOPEN);
    EXPECT_EQ(RegEnumKey(HKEY_CLASSES_ROOT, 0, name, sizeof name), ERROR_CANTOPEN);
    EXPECT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, nullptr, &h), ERROR_CANTOPEN);
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "a", REG_SZ, "1", 2), ERROR_CANTOPEN);
    EXPECT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "a", &h), ERROR_CANTOPEN);
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "a"), ERROR_CANTOPEN);
    EXPECT_TRUE(std::filesystem::is_directory(Database()));
}

TEST_F(FileTest, TheFirstWriteMakesTheWindowsDirectory)
{
    const std::string fresh = WinDir() + "new/folder";
    setenv("PELM_WINDIR", fresh.c_str(), 1);
    EXPECT_EQ(Query("a"), "error 2");
    EXPECT_FALSE(Exists(fresh)) << "reading makes nothing";
    Set("a", "1");
    EXPECT_EQ(Query("a"), "1");
    EXPECT_TRUE(Exists(fresh + "/REG.DAT"));
}

// Each writer is a process of its own, as two programs would be.
TEST_F(FileTest, TwoProgramsWritingAtOnceLoseNothing)
{
    constexpr int kWriters = 3;
    constexpr int kKeys = 25;
    pid_t pids[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        pids[w] = fork();
        ASSERT_GE(pids[w], 0);
        if (pids[w] == 0) {
            int failures = 0;
            for (int k = 0; k < kKeys; ++k) {
                const std::string key = "Writer" + std::to_string(w) + "\\Key" + std::to_string(k);
                const std::string value = std::to_string(w * 1000 + k);
                failures += RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), 0) != ERROR_SUCCESS;
            }
            _exit(failures);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer's call failed";
    }
    int found = 0;
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kKeys; ++k) {
            const std::string key = "Writer" + std::to_string(w) + "\\Key" + std::to_string(k);
            found += Query(key.c_str()) == std::to_string(w * 1000 + k);
        }
    EXPECT_EQ(found, kWriters * kKeys);
    EXPECT_EQ(Listing(WinDir()), "REG.DAT REG.LCK");
}

} // namespace
