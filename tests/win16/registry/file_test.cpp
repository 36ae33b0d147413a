// The database file: what a reopened database reads, the text it is kept in, writes that
// fail, damaged and foreign files, and two programs writing at once.
#include "registry_fixture.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exercises the registration database's file on disk through the registry calls and the fixture's
// helpers. Set and Query write and read keys, Dump lists every key as path=value lines, ReadFile
// and WriteFile reach REG.DAT directly, and Win16TestFailWrite makes a chosen write fail until it
// is called with 0. Each test first shapes the file or the Windows directory, then checks what the
// calls return and what is left on disk. That includes the .damaged copies a first change makes of
// a file that could not be read whole. Setting PELM_WINDIR or calling Win16TestReset redirects the
// calls that follow, so these steps come before the calls they affect.
class FileTest : public RegistryTest {};

// A literal with its NULs, without the terminator.
template <size_t N>
std::string Bytes(const char (&text)[N])
{
    // N counts the terminator the literal adds, so N - 1 keeps every embedded NUL but drops that
    // last one; a std::string built from the bare pointer would stop at the first NUL.
    return std::string(text, N - 1);
}

TEST_F(FileTest, TheFileIsOneKeyALine)
{
    Set("PelmClass", "Pelm Quote");
    Set("PelmClass\\protocol\\StdFileEditing\\server", "/opt/pelm/pelm");
    Set(".PEL", "PelmClass");
    // Only three keys were set, yet five lines follow the header and comment: the two parents made
    // on the way to server get lines of their own with empty values, written before their children
    // and in the order they were made.
    EXPECT_EQ(ReadFile(Database()),
              "WIN16REG 1\n"
              "; one key a line: path=value\n"
              "PelmClass=Pelm Quote\n"
              "PelmClass\\protocol=\n"
              "PelmClass\\protocol\\StdFileEditing=\n"
              "PelmClass\\protocol\\StdFileEditing\\server=/opt/pelm/pelm\n"
              ".PEL=PelmClass\n");
    // Only the database and its lock file remain, so a save leaves no other file behind in the
    // Windows directory.
    EXPECT_EQ(Listing(WinDir()), "REG.DAT REG.LCK") << "no temporary file left";
}

TEST_F(FileTest, AReopenedDatabaseReadsWhatWasWritten)
{
    struct Case {
        std::string path;
        std::string value;
    };
    // Each case puts a character the line format itself uses ('=', ';', '%', line ends or a
    // backslash) into a name or a value, plus tabs and bytes above 0x7F, to check that the text
    // written reads back unchanged.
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
    // A null subkey sets the root's own value; 15 is the 14 characters and their terminator.
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, nullptr, REG_SZ, "the root's own", 15), ERROR_SUCCESS);
    const std::string text = ReadFile(Database());

    // A fresh layer in another Windows directory with a copy of the file.
    Win16TestReset();
    // After the reset, the layer holds nothing from the sets above, so the queries below can only
    // find the values by reading the copied file.
    const std::string other = WinDir() + "other/";
    std::filesystem::create_directories(other);
    WriteFile(other + "REG.DAT", text);
    // The copy is named REG.DAT in the directory PELM_WINDIR now names, which is where the next
    // call looks for the database.
    setenv("PELM_WINDIR", other.c_str(), 1);
    for (const Case& c : cases)
        EXPECT_EQ(Query(c.path.c_str()), c.value) << c.path;
    EXPECT_EQ(Query("CAF\xC9"), "na\xEFve \x93quoted\x94 \x80") << "accented names compare without case";
    EXPECT_EQ(Query(nullptr), "the root's own");
    // 17 is the length of "plain=Pelm Quote\n": the first key set is still listed first after the
    // file is read back.
    EXPECT_EQ(Dump().substr(0, 17), "plain=Pelm Quote\n") << "enumeration order survives";

    // Each key is still one line, and the escapes keep the file's structure.
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    EXPECT_EQ(lines, 2u + 1u + 11u + 2u) << text;   // header, root value, keys, deep + deep\er
    // Among the escapes checked, '=' in a name becomes %3D and ';' at a line start becomes %3B,
    // and CR and LF become %0D and %0A, while '=' and backslashes in a value stay as written.
    EXPECT_NE(text.find("\na%3Db=x=y\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n%3Bsemi=;not a comment\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nlines=one%0D%0Atwo%0Athree%0D\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nbackslash=C:\\PELM\\PELM.EXE\n"), std::string::npos) << text;
}

TEST_F(FileTest, AFailedWriteLeavesTheOldFile)
{
    Set("PelmClass", "Pelm Quote");
    Set("PelmClass\\protocol", "");
    // Both the file text and the directory listing are taken after the last good save; each
    // failing call below must leave both exactly so.
    const std::string before = ReadFile(Database());
    const std::string listing = Listing(WinDir());
    struct Case {
        const char* what;
        UINT shortBy;
        std::function<LONG()> call;
    };
    HKEY h = 0;
    // Each call would change the file: making a key, changing a value, making a two-level path,
    // deleting a subtree, deleting a leaf. The second number goes to Win16TestFailWrite and is
    // nonzero only for the cases named as short writes.
    const Case cases[] = {
        {"create", 0, [&] { return RegCreateKey(HKEY_CLASSES_ROOT, "New", &h); }},
        {"set", 0, [&] { return RegSetValue(HKEY_CLASSES_ROOT, "PelmClass", REG_SZ, "Other", 6); }},
        {"set, short write", 3, [&] { return RegSetValue(HKEY_CLASSES_ROOT, "New\\Key", REG_SZ, "v", 2); }},
        {"delete", 0, [&] { return RegDeleteKey(HKEY_CLASSES_ROOT, "PelmClass"); }},
        {"delete, short write", 1, [&] { return RegDeleteKey(HKEY_CLASSES_ROOT, "PelmClass\\protocol"); }},
    };
    for (const Case& c : cases) {
        // The failure is switched on for this one call and off again at once, so the reads that
        // follow, and the next case, run normally.
        Win16TestFailWrite(1, c.shortBy);
        EXPECT_EQ(c.call(), ERROR_CANTWRITE) << c.what;
        Win16TestFailWrite(0);
        EXPECT_EQ(ReadFile(Database()), before) << c.what;
        EXPECT_EQ(Listing(WinDir()), listing) << c.what;
    }
    // h was captured by reference in the create case and stays 0 because that call failed.
    EXPECT_EQ(h, 0u) << "no handle for a key that was not made";
    // The value the failed set tried to replace is still what a query finds.
    EXPECT_EQ(Query("PelmClass"), "Pelm Quote");
}

TEST_F(FileTest, DamagedAndForeignFilesReadAsFarAsTheyAreValid)
{
    struct Case {
        const char* what;
        std::string text;
        const char* dump;   // what the calls find
    };
    // A file without the version header reads as an empty database. One with it is read line by
    // line up to the first line that cannot be taken, so the keys before that line stay and all
    // after it are lost. CR LF ends lines, comment and blank lines are skipped, a parent may
    // follow its child, and a key given twice keeps its first spelling but takes the later value.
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
        // Damage never makes the database unusable: a missing key fails just as it does in a sound
        // file.
        EXPECT_EQ(Query("Missing"), "error 2") << c.what;
    }
}

TEST_F(FileTest, TheFirstChangeToADamagedFileRenamesItAside)
{
    const std::string damaged = "WIN16REG 1\na=1\njunk\nb=2\n";
    WriteFile(Database(), damaged);
    // The rename, and then the new file: when either fails, everything stays as it was.
    for (INT16 nth : {1, 2}) {
        // nth picks which write fails; afterwards the damaged text must still be the database
        // itself, not only a copy of it.
        Win16TestFailWrite(nth);
        EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "c", REG_SZ, "3", 2), ERROR_CANTWRITE) << nth;
        Win16TestFailWrite(0);
        EXPECT_EQ(ReadFile(Database()), damaged) << nth;
        EXPECT_FALSE(Exists(Database() + ".damaged")) << nth;
    }

    // Once writes succeed, the change copies the old text to REG.DAT.damaged and names that path
    // on stderr. It then writes a new file holding what was read (a=1, but not b, which follows
    // the junk line) plus c.
    testing::internal::CaptureStderr();
    Set("c", "3");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(Database() + ".damaged"), std::string::npos) << said;
    EXPECT_EQ(ReadFile(Database() + ".damaged"), damaged);
    EXPECT_EQ(Dump(), "a=1\nc=3\n");

    testing::internal::CaptureStderr();
    Set("d", "4");
    // Only a damaged file is set aside: the database just written is sound, so a further change
    // prints nothing and makes no second copy.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a sound file is not set aside";
    EXPECT_FALSE(Exists(Database() + ".damaged-2"));

    // A second damaged file keeps the first one's copy.
    const std::string again = "WIN16REG 1\nx=1\n%%\n";
    WriteFile(Database(), again);
    testing::internal::CaptureStderr();
    Set("e", "5");
    testing::internal::GetCapturedStderr();
    // The earlier .damaged copy is not overwritten; the next copy takes the suffix -2.
    EXPECT_EQ(ReadFile(Database() + ".damaged"), damaged);
    EXPECT_EQ(ReadFile(Database() + ".damaged-2"), again);
    EXPECT_EQ(Dump(), "x=1\ne=5\n");
}

// Joins depth copies of name with backslashes, e.g. DeepPath(3) gives k\k\k; a depth of 0 gives an
// empty string.
std::string DeepPath(size_t depth, const std::string& name = "k")
{
    std::string path;
    for (size_t i = 0; i < depth; ++i)
        path += (i ? "\\" : "") + name;
    return path;
}

// Whatever the file holds, reading it and writing it again stay within bounds: keys no deeper
// than 64 names, a database no larger than 8 MB. What lies beyond is not read, and the first
// change sets the file aside.
TEST_F(FileTest, DeepAndHugeFilesAreReadUpToTheLimits)
{
    // 8u << 20 is 8,388,608 bytes, the 8 MB the database may reach.
    const size_t limit = 8u << 20;
    const std::string longName(100, 'n');
    std::string implicitParents = "WIN16REG 1\na=1\n";
    // Each line is a 64-level path of 100-character names, about 6,370 bytes, repeated until the
    // text passes 400,000 bytes (about 63 lines). The text is small, but the parent keys each path
    // implies, written back one line each with full paths, would take roughly 13 MB.
    for (int i = 0; implicitParents.size() < 400000; ++i)
        implicitParents += std::to_string(i) + "\\" + DeepPath(63, longName) + "=v\n";
    std::string huge = "WIN16REG 1\na=1\n";
    const std::string filler = "filler=" + std::string(1000, 'x') + "\n";
    // Filler lines of 1,008 bytes are added until the text is just over 8 MB, so the z line lies
    // wholly beyond the limit.
    while (huge.size() <= limit)
        huge += filler;
    huge += "z=after the limit\n";
    struct Case {
        const char* what;
        std::string text;
        bool whole;
        std::string zFound;     // what the key "z" reads as
    };
    // whole says whether the file is read to its end; only then does z read as 1 and the first
    // change leave no .damaged copy.
    const Case cases[] = {
        {"64 levels", "WIN16REG 1\na=1\n" + DeepPath(64) + "=deep\nz=1\n", true, "1"},
        {"65 levels", "WIN16REG 1\na=1\n" + DeepPath(65) + "=deep\nz=1\n", false, "error 2"},
        {"a 10,000-level path", "WIN16REG 1\na=1\n" + DeepPath(10000) + "=deep\nz=1\n", false, "error 2"},
        {"parents past the limit", implicitParents + "z=1\n", false, "error 2"},
        {"a file past the limit", huge, false, "error 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a copy, so the existence check below sees only the copy made by
        // this case's own change.
        std::filesystem::remove(Database() + ".damaged");
        WriteFile(Database(), c.text);
        // In every case a=1 comes before anything too deep or too large, so it is always found.
        EXPECT_EQ(Query("a"), "1");
        EXPECT_EQ(Query("z"), c.zFound);

        testing::internal::CaptureStderr();
        Set("new", "key");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Exists(Database() + ".damaged"), !c.whole);
        if (!c.whole) {
            EXPECT_EQ(ReadFile(Database() + ".damaged"), c.text);
            EXPECT_NE(said.find("could not be read whole"), std::string::npos);
        }
        const std::string written = ReadFile(Database());
        // The rewritten file holds what was read plus the new key, and it stays within 8 MB.
        EXPECT_LE(written.size(), limit);
        EXPECT_EQ(Query("new"), "key");
        EXPECT_EQ(Query("a"), "1");
    }
}

TEST_F(FileTest, NoCallMakesAKeyDeeperOrADatabaseLargerThanTheLimits)
{
    Set("a", "1");
    const std::string before = ReadFile(Database());
    HKEY h = 0;
    // 65 levels is one past the limit, so neither call makes a key. The 9 MB value below is over
    // the size limit by itself, and after all three calls the file is unchanged.
    EXPECT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, DeepPath(65).c_str(), &h), ERROR_BADKEY);
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, DeepPath(65).c_str(), REG_SZ, "v", 2), ERROR_BADKEY);
    const std::string big(9u << 20, 'b');
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "big", REG_SZ, big.c_str(), static_cast<DWORD>(big.size() + 1)),
              ERROR_OUTOFMEMORY);
    EXPECT_EQ(ReadFile(Database()), before);

    // A handle's own depth counts too.
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, DeepPath(60).c_str(), &h), ERROR_SUCCESS);
    HKEY deeper = 0;
    EXPECT_EQ(RegCreateKey(h, DeepPath(4).c_str(), &deeper), ERROR_SUCCESS);
    RegCloseKey(deeper);
    EXPECT_EQ(RegCreateKey(h, DeepPath(5).c_str(), &deeper), ERROR_BADKEY);
    RegCloseKey(h);
}

// Keys are found by name among many siblings, also after a delete has moved the later ones.
TEST_F(FileTest, ManyKeysAreFoundByNameAfterDeletes)
{
    // 20,000 sibling keys, Key0 to Key19999, give a long list to search by name.
    std::string text = "WIN16REG 1\n";
    for (int i = 0; i < 20000; ++i)
        text += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    WriteFile(Database(), text);
    EXPECT_EQ(Query("key19999"), "19999");
    EXPECT_EQ(Query("KEY0"), "0");
    ASSERT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "key5"), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "Key0"), ERROR_SUCCESS);
    EXPECT_EQ(Query("Key5"), "error 2");
    EXPECT_EQ(Query("Key0"), "error 2");
    EXPECT_EQ(Query("Key6"), "6");
    EXPECT_EQ(Query("Key19999"), "19999");
    Set("KEY6", "six");
    EXPECT_EQ(Query("key6"), "six");
    char name[32];
    // After Key0 and Key5 are deleted, the siblings run Key1, Key2, Key3, Key4, Key6, so index 4
    // is Key6. It keeps the spelling it was first written with, although the set used KEY6.
    ASSERT_EQ(RegEnumKey(HKEY_CLASSES_ROOT, 4, name, sizeof name), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Key6");
    const std::string written = ReadFile(Database());
    // The saved file drops the deleted key and holds the new value under the old spelling.
    EXPECT_EQ(written.find("Key5="), std::string::npos);
    EXPECT_NE(written.find("Key6=six\n"), std::string::npos);
}

TEST_F(FileTest, ADatabaseThatIsNoFileFailsEveryCall)
{
    // A directory at the database's path can be neither read nor replaced, so reading and changing
    // calls alike return ERROR_CANTOPEN, and the directory survives them.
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
    // The directory does not exist yet; pointing PELM_WINDIR at it makes every later call use it.
    const std::string fresh = WinDir() + "new/folder";
    setenv("PELM_WINDIR", fresh.c_str(), 1);
    // A query on a missing database finds no key instead of failing to open.
    EXPECT_EQ(Query("a"), "error 2");
    EXPECT_FALSE(Exists(fresh)) << "reading makes nothing";
    Set("a", "1");
    EXPECT_EQ(Query("a"), "1");
    EXPECT_TRUE(Exists(fresh + "/REG.DAT"));
}

// Each writer is a process of its own, as two programs would be.
TEST_F(FileTest, TwoProgramsWritingAtOnceLoseNothing)
{
    // 3 processes each set 25 keys under a Writer key of their own, so all 75 must be found
    // afterwards; a save that overwrote another process's keys would drop some.
    constexpr int kWriters = 3;
    constexpr int kKeys = 25;
    pid_t pids[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        // The child makes the calls and leaves with _exit, which skips the test framework's exit
        // handlers. Its exit status is its failure count, at most 25.
        pids[w] = fork();
        ASSERT_GE(pids[w], 0);
        if (pids[w] == 0) {
            int failures = 0;
            for (int k = 0; k < kKeys; ++k) {
                const std::string key = "Writer" + std::to_string(w) + "\\Key" + std::to_string(k);
                const std::string value = std::to_string(w * 1000 + k);
                // A length of 0 is passed; the query below still finds the whole value.
                failures += RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), 0) != ERROR_SUCCESS;
            }
            _exit(failures);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        // Every child is waited for before checking, so the database is read only after all
        // writers are done.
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
    // After all writers finish, only the database and its lock file remain.
    EXPECT_EQ(Listing(WinDir()), "REG.DAT REG.LCK");
}

} // namespace
