// Profile files: reading by the INI rules, writing in place with every other line kept,
// atomic replacement under write failures, and the Windows directory.
#include "kernel_fixture.h"

#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each line tests one reading rule: a comment, blanks around key and value, matched and lone
// quotes, an empty value, a repeated key, digits followed by letters, a negative number, LF-only
// lines in [Unix], a comment inside [List], and a second section whose name differs only in case.
const char kSample[] =
    "; Pelm settings\r\n"
    "[Pelm]\r\n"
    "Options=5,MS Serif,16\r\n"
    "  Colors =  0,0,0  \r\n"
    "Quoted=\"  padded  \"\r\n"
    "Half=\"open\r\n"
    "Empty=\r\n"
    "Dup=first\r\n"
    "Dup=second\r\n"
    "Number= 17abc\r\n"
    "Negative=-5\r\n"
    "Letters=abc\r\n"
    "\r\n"
    "[Unix]\n"
    "Key=lf line\n"
    "[List]\r\n"
    "a=1\r\n"
    "; not a key\r\n"
    "B=2\r\n"
    "c=3\r\n"
    "[pelm]\r\n"
    "Late=in the second section of the same name\r\n";

class ProfileTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        // A full path in the temporary folder, so the rule that puts bare names in the Windows
        // directory does not apply.
        ini = Path("test.ini");
    }
    // Fills buf with 'x', reads, checks that nothing landed at buf[cchMax], and returns the length
    // plus one byte, so the NUL that ends a value, or a list's first closing NUL, is part of what
    // is compared; a negative length counts as 0. Callers keep cchMax below 256.
    std::string Get(const char* section, const char* key, const char* def, INT16 cchMax, INT16* length)
    {
        char buf[256];
        memset(buf, 'x', sizeof buf);
        *length = GetPrivateProfileString(section, key, def, buf, cchMax, ini.c_str());
        EXPECT_EQ(buf[cchMax], 'x') << "wrote past cchMax";
        // Example: a key list "a\0B\0c\0\0" comes with length 6, so 7 bytes come back, both final
        // NULs included.
        return std::string(buf, static_cast<size_t>(std::max<INT16>(*length, 0)) + 1);
    }
    std::string ini;
};

TEST_F(ProfileTest, ReadingRules)
{
    WriteFile(ini, kSample);
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        INT16 cchMax;
        const char* expected;
    };
    // {"Pelm", "Options", 4}: room for three characters and the NUL gives "5,M"; "Late" exists
    // only in the later [pelm] section, so the default comes back; a missing key with a null
    // default gives an empty string; a comment line is never read as a key.
    const Case cases[] = {
        {"Pelm", "Options", "d", 100, "5,MS Serif,16"},
        {"PELM", "oPTIONS", "d", 100, "5,MS Serif,16"},   // case-insensitive names
        {"Pelm", "Colors", "d", 100, "0,0,0"},             // blanks around key and value
        {"Pelm", "Quoted", "d", 100, "  padded  "},        // matching quotes removed
        {"Pelm", "Half", "d", 100, "\"open"},              // a lone quote stays
        {"Pelm", "Empty", "d", 100, ""},                   // present and empty: not the default
        {"Pelm", "Missing", "def", 100, "def"},
        {"Pelm", "Missing", nullptr, 100, ""},
        {"Nope", "Options", "def", 100, "def"},
        {"Pelm", "Dup", "d", 100, "first"},
        {"Pelm", "Late", "d", 100, "d"},                   // only the first section counts
        {"Pelm", "Options", "d", 4, "5,M"},                // cut to cchMax - 1
        {"Pelm", "Options", "d", 1, ""},
        {"Pelm", "Missing", "long default", 5, "long"},
        {"Unix", "key", "d", 100, "lf line"},              // LF line ends read too
        {"List", "; not a key", "d", 100, "d"},
    };
    for (const auto& c : cases) {
        INT16 length = 0;
        const std::string got = Get(c.section, c.key, c.def, c.cchMax, &length);
        // The expected text gets its NUL appended because Get returns one byte beyond the length.
        EXPECT_EQ(got, std::string(c.expected) + '\0') << c.section << "/" << c.key << " cch " << c.cchMax;
        EXPECT_EQ(length, static_cast<INT16>(strlen(c.expected))) << c.section << "/" << c.key;
    }
}

TEST_F(ProfileTest, MissingFileGivesDefaults)
{
    char buf[16];
    // 4 is the length of the default that was copied, and the integer read falls back to its
    // default too.
    EXPECT_EQ(GetPrivateProfileString("Pelm", "Options", "dflt", buf, sizeof buf, ini.c_str()), 4);
    EXPECT_STREQ(buf, "dflt");
    EXPECT_EQ(GetPrivateProfileInt("Pelm", "Options", 7, ini.c_str()), 7);
    EXPECT_FALSE(Exists(ini)) << "reading creates nothing";
}

TEST_F(ProfileTest, AFolderReadsAsNoFileAndCannotBeWritten)
{
    // An empty name lands on the Windows directory itself, as the settings' very first read does.
    for (const std::string& name : {std::string(""), Dir()}) {
        SCOPED_TRACE(name);
        char buf[16];
        EXPECT_EQ(GetPrivateProfileString("Pelm", "Options", "dflt", buf, sizeof buf, name.c_str()), 4);
        EXPECT_STREQ(buf, "dflt");
        EXPECT_FALSE(WritePrivateProfileString("Pelm", "Options", "5", Dir().c_str()));
    }
}

TEST_F(ProfileTest, KeyListsAndSectionLists)
{
    WriteFile(ini, kSample);
    INT16 length = 0;
    // With key null, the keys of the first matching section come back in file order and in their
    // own case, each ended by a NUL, with one more NUL at the end; the comment line is skipped.
    // The length counts all but the last NUL: 6 for "a\0B\0c\0".
    EXPECT_EQ(Get("list", nullptr, "d", 100, &length), std::string("a\0B\0c\0\0", 7));
    EXPECT_EQ(length, 6);
    // Cut to fit, still ending with two NULs.
    EXPECT_EQ(Get("List", nullptr, "d", 5, &length), std::string("a\0B\0", 4));
    EXPECT_EQ(length, 3);
    // A missing section gives an empty list of one NUL and length 0, not the default.
    EXPECT_EQ(Get("Nope", nullptr, "d", 100, &length), std::string("\0", 1));
    EXPECT_EQ(length, 0);
    // With section null, every section name is listed as written, so both [Pelm] and [pelm]
    // appear: four names of four letters with their NULs make 20, and the final NUL makes 21
    // bytes.
    EXPECT_EQ(Get(nullptr, nullptr, "d", 100, &length), std::string("Pelm\0Unix\0List\0pelm\0\0", 21));
    EXPECT_EQ(length, 20);
}

TEST_F(ProfileTest, Integers)
{
    WriteFile(ini, kSample);
    struct Case {
        const char* key;
        INT16 def;
        UINT expected;
    };
    // Leading digits count ("17abc" is 17), a sign or letters first give 0, a present but empty
    // value gives 0 rather than the default, and the INT16 default -1 comes back as 65535, its
    // value as an unsigned 16-bit number.
    const Case cases[] = {
        {"Options", 9, 5}, {"Number", 9, 17}, {"Letters", 9, 0}, {"Negative", 9, 0},
        {"Empty", 9, 0},   {"Missing", 9, 9}, {"Missing", -1, 65535},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPrivateProfileInt("Pelm", c.key, c.def, ini.c_str()), c.expected) << c.key;
}

// Mixed CR LF and LF lines, a comment and a blank line, so that each write can be checked byte for
// byte against what it must keep.
const char kBefore[] =
    "; Pelm settings\r\n"
    "[Pelm]\r\n"
    "Options=old\r\n"
    "; keep me\r\n"
    "WinPos=1,2,3,4\r\n"
    "\r\n"
    "[Other]\n"
    "Key=v\n";

TEST_F(ProfileTest, WritingKeepsEveryOtherLine)
{
    struct Case {
        const char* what;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    // A new key goes right after the section's last key, before the blank line; a new section goes
    // at the end after an added blank CR LF line; a rewritten line ends CR LF even among LF lines;
    // deleting a section removes its header, its lines, its comment and the blank line after it,
    // keeping the comment above.
    const Case cases[] = {
        {"replace in place", "Pelm", "Options", "new",
         "; Pelm settings\r\n[Pelm]\r\nOptions=new\r\n; keep me\r\nWinPos=1,2,3,4\r\n\r\n[Other]\nKey=v\n"},
        {"replace keeps the key's spelling", "PELM", "OPTIONS", "new",
         "; Pelm settings\r\n[Pelm]\r\nOptions=new\r\n; keep me\r\nWinPos=1,2,3,4\r\n\r\n[Other]\nKey=v\n"},
        {"a rewritten line ends CR LF", "Other", "key", "w",
         "; Pelm settings\r\n[Pelm]\r\nOptions=old\r\n; keep me\r\nWinPos=1,2,3,4\r\n\r\n[Other]\nKey=w\r\n"},
        {"new key after the section's last key", "Pelm", "Colors", "1,2,3",
         "; Pelm settings\r\n[Pelm]\r\nOptions=old\r\n; keep me\r\nWinPos=1,2,3,4\r\nColors=1,2,3\r\n\r\n[Other]\nKey=v\n"},
        {"new section at the end", "New", "K", "V",
         "; Pelm settings\r\n[Pelm]\r\nOptions=old\r\n; keep me\r\nWinPos=1,2,3,4\r\n\r\n[Other]\nKey=v\n\r\n[New]\r\nK=V\r\n"},
        {"value 0 deletes the key", "Pelm", "winpos", nullptr,
         "; Pelm settings\r\n[Pelm]\r\nOptions=old\r\n; keep me\r\n\r\n[Other]\nKey=v\n"},
        {"key 0 deletes the section", "pelm", nullptr, nullptr, "; Pelm settings\r\n[Other]\nKey=v\n"},
        {"deleting a missing key changes nothing", "Pelm", "Nope", nullptr, kBefore},
        {"deleting a missing section changes nothing", "Nope", nullptr, nullptr, kBefore},
        {"blanks and quotes are written as given", "Other", "Key", "  \"x\"  ",
         "; Pelm settings\r\n[Pelm]\r\nOptions=old\r\n; keep me\r\nWinPos=1,2,3,4\r\n\r\n[Other]\nKey=  \"x\"  \r\n"},
        {"empty value", "Pelm", "Options", "",
         "; Pelm settings\r\n[Pelm]\r\nOptions=\r\n; keep me\r\nWinPos=1,2,3,4\r\n\r\n[Other]\nKey=v\n"},
    };
    for (const auto& c : cases) {
        // The file is rewritten for each case, so that every case starts from kBefore.
        WriteFile(ini, kBefore);
        EXPECT_EQ(WritePrivateProfileString(c.section, c.key, c.value, ini.c_str()), TRUE) << c.what;
        EXPECT_EQ(ReadFile(ini), c.after) << c.what;
    }
}

TEST_F(ProfileTest, WrittenValuesReadBack)
{
    ASSERT_TRUE(WritePrivateProfileString("Pelm", "Options", "5,MS Serif", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Pelm", "Colors", "  0,0,0  ", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Pelm", "Version", "2.0", ini.c_str()));
    // A new file is made with CR LF lines and the value's blanks as given; reading trims them, so
    // 5 is returned for "0,0,0".
    EXPECT_EQ(ReadFile(ini), "[Pelm]\r\nOptions=5,MS Serif\r\nColors=  0,0,0  \r\nVersion=2.0\r\n");
    char buf[64];
    EXPECT_EQ(GetPrivateProfileString("pelm", "colors", "", buf, sizeof buf, ini.c_str()), 5);
    EXPECT_STREQ(buf, "0,0,0");
}

// The same inode given new bytes, as an editor that writes in place does.
void RewriteInPlace(const std::string& path, const char* bytes)
{
    // Truncating and writing through an open descriptor keeps the inode, so the change shows only
    // in the content, size or times.
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes, strlen(bytes)), ssize_t(strlen(bytes)));
    close(fd);
}

// A file read is kept while it stays the same file; every way of changing it is seen by the
// next read, also a change of the same size within the same tick of the file system's clock.
TEST_F(ProfileTest, EveryChangeToAReadFileIsSeenByTheNextRead)
{
    struct Change {
        const char* name;
        // With settle false, the first read and the change come right after the write, within the
        // same clock tick of the file system.
        bool settle;                 // the first read comes long after the file was written
        void (*change)(const std::string& path);
        const char* expected;
    };
    const Change changes[] = {
        {"same size in place", true, [](const std::string& p) { RewriteInPlace(p, "[Pelm]\r\nKey=bbb\r\n"); }, "bbb"},
        {"same size in place at once", false, [](const std::string& p) { RewriteInPlace(p, "[Pelm]\r\nKey=bbb\r\n"); }, "bbb"},
        {"same size, old times put back", true,
         [](const std::string& p) {
             // Saves the times, rewrites with the same size, then puts the old access and
             // modification times back, so neither the size nor the modification time shows the
             // change.
             struct stat before {};
             stat(p.c_str(), &before);
             RewriteInPlace(p, "[Pelm]\r\nKey=ccc\r\n");
             const timespec times[2] = {before.st_atim, before.st_mtim};
             utimensat(AT_FDCWD, p.c_str(), times, 0);
         },
         "ccc"},
        {"replaced by another file", true,
         [](const std::string& p) {
             // Writing beside the file and renaming over it gives the name a different file, with
             // a new inode, in one step.
             WriteFile(p + ".new", "[Pelm]\r\nKey=ddd\r\n");
             rename((p + ".new").c_str(), p.c_str());
         },
         "ddd"},
        {"grown", true, [](const std::string& p) { RewriteInPlace(p, "[Pelm]\r\nKey=longer\r\n"); }, "longer"},
        {"removed", true, [](const std::string& p) { unlink(p.c_str()); }, "default"},
        {"written by the program", true,
         [](const std::string& p) { WritePrivateProfileString("Pelm", "Key", "eee", p.c_str()); }, "eee"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        WriteFile(ini, "[Pelm]\r\nKey=aaa\r\n");
        // 150 ms separate the write from the first read.
        if (c.settle)
            usleep(150 * 1000);
        char buf[64];
        // The second read may be served from what the first one kept; the third, after the change,
        // must still see the change.
        GetPrivateProfileString("Pelm", "Key", "default", buf, sizeof buf, ini.c_str());
        EXPECT_STREQ(buf, "aaa");
        GetPrivateProfileString("Pelm", "Key", "default", buf, sizeof buf, ini.c_str());
        EXPECT_STREQ(buf, "aaa");
        c.change(ini);
        GetPrivateProfileString("Pelm", "Key", "default", buf, sizeof buf, ini.c_str());
        EXPECT_STREQ(buf, c.expected);
        // None of the values is a number, so the integer read gives 0, except after removal, when
        // the default 7 comes back.
        EXPECT_EQ(GetPrivateProfileInt("Pelm", "Key", 7, ini.c_str()), c.expected == std::string("default") ? 7u : 0u);
    }
}

TEST_F(ProfileTest, LastLineWithoutLineEndGetsOneBeforeAnAddition)
{
    // Before B is added, the unended last line gets a CR LF, so A=1 and B=2 stay on separate
    // lines.
    WriteFile(ini, "[Pelm]\r\nA=1");
    ASSERT_TRUE(WritePrivateProfileString("Pelm", "B", "2", ini.c_str()));
    EXPECT_EQ(ReadFile(ini), "[Pelm]\r\nA=1\r\nB=2\r\n");
}

TEST_F(ProfileTest, NamesAndValuesThatWouldBreakTheFileAreRefused)
{
    WriteFile(ini, kBefore);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // A CR or LF in a value or a section name, a ']' in a section name, an '=' in a key and an
    // empty key are each refused, and the file is left exactly as it was.
    const Case cases[] = {
        {"Pelm", "Options", "one\r\n[Injected]"}, {"Pelm", "Options", "line\nbreak"},
        {"Pe]lm", "Options", "x"},                {"Pelm\n", "Options", "x"},
        {"Pelm", "Opt=ions", "x"},                {"Pelm", "", "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WritePrivateProfileString(c.section, c.key, c.value, ini.c_str()), FALSE) << c.key << "=" << c.value;
    EXPECT_EQ(ReadFile(ini), kBefore);
}

TEST_F(ProfileTest, FailedWriteLeavesTheOldFile)
{
    // A file several chunks long, so that the save takes several writes.
    std::string before = kBefore;
    for (int i = 0; i < 400; ++i)
        before += "Filler" + std::to_string(i) + "=" + std::string(20, 'f') + "\r\n";
    const std::string expected = [&] {
        std::string s = before;
        // Only "Options=old", 11 characters, differs in the expected file.
        s.replace(s.find("Options=old"), 11, "Options=new");
        return s;
    }();
    ASSERT_GT(before.size(), 3 * 4096u);
    // Fail the first write, then the second, ... until the save gets through; the file is
    // always the old one or the new one, and no temporary file is left behind.
    bool saved = false;
    int failures = 0;
    // The nth write is made to fail, for nth from 1 up, once with each shortBy value; the loop
    // stops once a save gets through, at nth 10 at most.
    for (INT16 nth = 1; nth <= 10 && !saved; ++nth) {
        for (UINT shortBy : {0u, 1u}) {
            WriteFile(ini, before);
            Win16TestFailWrite(nth, shortBy);
            const BOOL ok = WritePrivateProfileString("Pelm", "Options", "new", ini.c_str());
            const std::string after = ReadFile(ini);
            // A save that reports TRUE must leave the whole new file; a failed one must leave the
            // old bytes.
            if (ok) {
                EXPECT_EQ(after, expected) << "nth " << nth;
                saved = true;
            } else {
                ++failures;
                EXPECT_EQ(after, before) << "nth " << nth << " shortBy " << shortBy;
            }
            // Only test.ini and the win entry remain: the temporary file of a failed save is
            // removed too.
            EXPECT_EQ(Listing(Dir()), "test.ini win") << "nth " << nth;
            // Failure injection is turned off before the next round rewrites the file.
            Win16TestFailWrite(0);
        }
    }
    EXPECT_TRUE(saved);
    // Each nth that fails counts twice, once per shortBy value, so at least 4 failures means that
    // at least two of the save's writes could be made to fail.
    EXPECT_GE(failures, 4) << "every chunk of the save is a write that can fail";
}

TEST_F(ProfileTest, UnwritableFolderReturnsFalse)
{
    // A folder that cannot exist: its parent is a file (this holds even for root).
    WriteFile(Path("plainfile"), "x");
    // Neither a folder under a plain file nor a missing folder is made for an explicit path.
    EXPECT_EQ(WritePrivateProfileString("Pelm", "K", "V", Path("plainfile/sub/test.ini").c_str()), FALSE);
    EXPECT_EQ(WritePrivateProfileString("Pelm", "K", "V", Path("missing/test.ini").c_str()), FALSE);
    {
        // A Windows directory under a plain file cannot be made, so a bare name and WIN.INI fail
        // too.
        ScopedEnv env("PELM_WINDIR", Path("plainfile/win").c_str());
        EXPECT_EQ(WritePrivateProfileString("Pelm", "K", "V", "PELM.INI"), FALSE);
        EXPECT_EQ(WriteProfileString("intl", "sLanguage", "ger"), FALSE);
    }
    if (geteuid() != 0) {   // permissions do not stop root
        WriteFile(ini, kBefore);
        // A read-only folder makes the save fail although the file itself stays writable; the mode
        // is put back before the check, so the temporary folder is writable again.
        ASSERT_EQ(chmod(Dir().c_str(), 0555), 0);
        EXPECT_EQ(WritePrivateProfileString("Pelm", "Options", "new", ini.c_str()), FALSE);
        chmod(Dir().c_str(), 0755);
        EXPECT_EQ(ReadFile(ini), kBefore);
    }
}

TEST_F(ProfileTest, SaveKeepsThePermissions)
{
    WriteFile(ini, kBefore);
    ASSERT_EQ(chmod(ini.c_str(), 0640), 0);
    // The saved file keeps its 0640 mode, compared on the permission bits only.
    ASSERT_TRUE(WritePrivateProfileString("Pelm", "Options", "new", ini.c_str()));
    struct stat st {};
    ASSERT_EQ(stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(ProfileTest, BareNamesLiveInTheWindowsDirectory)
{
    // A bare name lands in the Windows directory; names there are compared as they are, so
    // "pelm.ini" is another, missing file.
    ASSERT_TRUE(WritePrivateProfileString("Pelm", "Version", "2.0", "PELM.INI"));
    EXPECT_EQ(ReadFile(WinDir() + "PELM.INI"), "[Pelm]\r\nVersion=2.0\r\n");
    char buf[16];
    EXPECT_EQ(GetPrivateProfileString("Pelm", "Version", "", buf, sizeof buf, "PELM.INI"), 3);
    EXPECT_STREQ(buf, "2.0");
    EXPECT_EQ(GetPrivateProfileString("Pelm", "Version", "none", buf, sizeof buf, "pelm.ini"), 4)
        << "no case folding of file names";

    // The folder is made on the first write, parents included.
    ScopedEnv env("PELM_WINDIR", Path("deep/er/win").c_str());
    ASSERT_TRUE(WriteProfileString("Desktop", "Wallpaper", "(None)"));
    EXPECT_EQ(ReadFile(Path("deep/er/win/WIN.INI")), "[Desktop]\r\nWallpaper=(None)\r\n");
    EXPECT_EQ(GetProfileString("desktop", "wallpaper", "", buf, sizeof buf), 6);
    EXPECT_STREQ(buf, "(None)");
}

TEST_F(ProfileTest, WindowsDirectoryRule)
{
    struct Case {
        const char* pelmWindir;
        const char* xdgConfigHome;
        const char* home;
        const char* expected;
    };
    // PELM_WINDIR wins when it is not empty, without a trailing slash; next comes an absolute
    // XDG_CONFIG_HOME with /pelm added; otherwise HOME with /.config/pelm; an empty or relative
    // XDG_CONFIG_HOME is passed over.
    const Case cases[] = {
        {"/w/dir", "/x", "/h", "/w/dir"},
        {"/w/dir/", "/x", "/h", "/w/dir"},
        {"", "/x", "/h", "/x/pelm"},
        {nullptr, "/x/", "/h", "/x/pelm"},
        {nullptr, nullptr, "/h", "/h/.config/pelm"},
        {nullptr, "", "/h", "/h/.config/pelm"},
        {nullptr, "relative", "/h", "/h/.config/pelm"},
    };
    for (const auto& c : cases) {
        ScopedEnv a("PELM_WINDIR", c.pelmWindir), b("XDG_CONFIG_HOME", c.xdgConfigHome), d("HOME", c.home);
        char buf[128];
        EXPECT_EQ(GetWindowsDirectory(buf, sizeof buf), strlen(c.expected));
        EXPECT_STREQ(buf, c.expected);
    }
    ScopedEnv a("PELM_WINDIR", "/w/dir");
    // "/w/dir" needs 7 bytes with its NUL; a 4-byte buffer gets 7 back and keeps its "abc".
    char tiny[4] = "abc";
    EXPECT_EQ(GetWindowsDirectory(tiny, sizeof tiny), 7u) << "the size needed";
    EXPECT_STREQ(tiny, "abc");
}

TEST_F(ProfileTest, LanguageComesFromWinIniElseTheLocale)
{
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    // The first non-empty one of LC_ALL, LC_MESSAGES and LANG is used; the language picks the
    // code, and for en and fr the country does too (en_GB and fr_CA differ from the rest); C,
    // POSIX, unset and unlisted languages give usa.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "usa"},
        {nullptr, nullptr, "C", "usa"},
        {nullptr, nullptr, "POSIX", "usa"},
        {nullptr, nullptr, "C.UTF-8", "usa"},
        {nullptr, nullptr, "en_US.UTF-8", "usa"},
        {nullptr, nullptr, "en_GB.UTF-8", "eng"},
        {nullptr, nullptr, "en_AU.UTF-8", "usa"},
        {nullptr, nullptr, "de_DE.UTF-8", "ger"},
        {nullptr, nullptr, "de_CH@euro", "ger"},
        {nullptr, nullptr, "de", "ger"},
        {nullptr, nullptr, "fr_CA.UTF-8", "fcf"},
        {nullptr, nullptr, "fr_FR.UTF-8", "frn"},
        {nullptr, nullptr, "fr_BE", "frn"},
        {nullptr, nullptr, "da_DK.UTF-8", "dan"},
        {nullptr, nullptr, "nl_NL.UTF-8", "dut"},
        {nullptr, nullptr, "fi_FI.UTF-8", "fin"},
        {nullptr, nullptr, "is_IS.UTF-8", "ice"},
        {nullptr, nullptr, "it_IT.UTF-8", "itn"},
        {nullptr, nullptr, "nb_NO.UTF-8", "nor"},
        {nullptr, nullptr, "nn_NO.UTF-8", "nor"},
        {nullptr, nullptr, "no_NO", "nor"},
        {nullptr, nullptr, "pt_BR.UTF-8", "por"},
        {nullptr, nullptr, "es_MX.UTF-8", "spa"},
        {nullptr, nullptr, "sv_SE.UTF-8", "swe"},
        {nullptr, nullptr, "ja_JP.UTF-8", "usa"},
        {"de_DE.UTF-8", "sv_SE.UTF-8", "fr_FR.UTF-8", "ger"},   // LC_ALL first
        {nullptr, "sv_SE.UTF-8", "fr_FR.UTF-8", "swe"},          // then LC_MESSAGES
        {"", "", "it_IT.UTF-8", "itn"},                          // empty ones do not count
    };
    for (const auto& c : cases) {
        ScopedEnv a("LC_ALL", c.lcAll), b("LC_MESSAGES", c.lcMessages), d("LANG", c.lang);
        char buf[16];
        // Every code is three letters, so 3 is returned each time.
        EXPECT_EQ(GetProfileString("intl", "sLanguage", "usa", buf, sizeof buf), 3);
        EXPECT_STREQ(buf, c.expected) << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
                                      << (c.lang ? c.lang : "-");
    }

    ScopedEnv a("LC_ALL", "de_DE.UTF-8");
    char buf[16];
    // A WIN.INI without the key still falls back to the locale; once the key is there its value
    // wins, spelled as written, and other [intl] keys keep the caller's default.
    WriteFile(WinDir() + "WIN.INI", "[windows]\r\nload=\r\n");
    GetProfileString("intl", "sLanguage", "usa", buf, sizeof buf);
    EXPECT_STREQ(buf, "ger") << "a WIN.INI without the key";
    WriteFile(WinDir() + "WIN.INI", "[intl]\r\nsLanguage=dan\r\n");
    GetProfileString("INTL", "slanguage", "usa", buf, sizeof buf);
    EXPECT_STREQ(buf, "dan") << "WIN.INI wins";
    WriteFile(WinDir() + "WIN.INI", "[intl]\r\nsLanguage=GER\r\n");
    GetProfileString("intl", "sLanguage", "usa", buf, sizeof buf);
    EXPECT_STREQ(buf, "GER") << "returned as written";
    GetProfileString("intl", "sCountry", "United States", buf, sizeof buf);
    EXPECT_STREQ(buf, "United States") << "other keys keep their default";
}

} // namespace

namespace {

class ProfileLeftoverTest : public KernelTest {};

// A save killed between its temporary file and the rename leaves ".PELM.INI.w16-new-XXXXXX"
// behind. The next save removes such leftovers of its own file, but not a temporary file that
// a running save holds, nor any user's file, however much its name looks like one.
TEST_F(ProfileLeftoverTest, ASaveRemovesTheLeftoversOfKilledSaves)
{
    // Only names of the form "." + this file's name + ".w16-new-" + six characters are leftovers;
    // a five-character tail, another file's name or a longer prefix make it a user's file.
    for (const char* name : {".PELM.INI.w16-new-a1B2c3", ".PELM.INI.w16-new-zzzzzz", ".PELM.INI.w16-new-held00",
                             "PELM.INI.a1B2c3", "PELM.INI.bak", ".PELM.INI.w16-new-a1B2c", ".WIN.INI.w16-new-a1B2c3",
                             ".XPELM.INI.w16-new-a1B2c3"})
        WriteFile(WinDir() + name, "leftover");
    const int held = open((WinDir() + ".PELM.INI.w16-new-held00").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // Held under an exclusive flock, the file counts as in use, and the save below must leave it.
    ASSERT_EQ(flock(held, LOCK_EX), 0);   // a save of another copy, still running

    const std::string users = ".PELM.INI.w16-new-a1B2c .WIN.INI.w16-new-a1B2c3 .XPELM.INI.w16-new-a1B2c3 ";
    ASSERT_TRUE(WritePrivateProfileString("Pelm", "Options", "5", "PELM.INI"));
    // After the first save, the two unlocked leftovers of PELM.INI are gone; the held one and
    // every user's file stay.
    EXPECT_EQ(Listing(WinDir()), ".PELM.INI.w16-new-a1B2c .PELM.INI.w16-new-held00 .WIN.INI.w16-new-a1B2c3 "
                                 ".XPELM.INI.w16-new-a1B2c3 PELM.INI PELM.INI.a1B2c3 PELM.INI.bak");
    close(held);

    // With the lock released, the next save removes the held file too, and the value written is
    // read back.
    ASSERT_TRUE(WritePrivateProfileString("Pelm", "Options", "6", "PELM.INI"));
    EXPECT_EQ(Listing(WinDir()), users + "PELM.INI PELM.INI.a1B2c3 PELM.INI.bak");
    char value[16];
    GetPrivateProfileString("Pelm", "Options", "", value, sizeof value, "PELM.INI");
    EXPECT_STREQ(value, "6");
}

} // namespace

namespace {

class ProfileHoldTest : public KernelTest {};

// Held writes reach the file together, in one replace, when the cache is flushed: a failed
// flush leaves the whole old file, and reads meanwhile see the held values.
TEST_F(ProfileHoldTest, HeldWritesReachTheFileTogetherOrNotAtAll)
{
    const std::string old = "[Pelm]\r\nA=1\r\nB=2\r\n";
    // nth 0 makes no write fail; 1 to 3 each fail one of the flush's writes.
    for (INT16 nth = 0; nth <= 3; ++nth) {
        SCOPED_TRACE("failing write " + std::to_string(nth));
        Win16TestReset();
        WriteFile(WinDir() + "PELM.INI", old);
        // From here the writes are kept in memory: the read sees A as 10 while the file still
        // holds the old text.
        ASSERT_TRUE(Win16HoldProfileWrites("PELM.INI"));
        EXPECT_TRUE(WritePrivateProfileString("Pelm", "A", "10", "PELM.INI"));
        EXPECT_TRUE(WritePrivateProfileString("Pelm", "C", "30", "PELM.INI"));
        EXPECT_TRUE(WritePrivateProfileString("Pelm", "B", nullptr, "PELM.INI"));
        char value[16];
        GetPrivateProfileString("Pelm", "A", "", value, sizeof value, "PELM.INI");
        EXPECT_STREQ(value, "10");
        EXPECT_EQ(ReadFile(WinDir() + "PELM.INI"), old) << "nothing written yet";
        const UINT before = Win16TestWriteCount();
        Win16TestFailWrite(nth);
        // All three names null flushes the held writes in one replace.
        const BOOL written = WritePrivateProfileString(nullptr, nullptr, nullptr, "PELM.INI");
        Win16TestFailWrite(0);
        EXPECT_EQ(written, nth == 0);
        EXPECT_EQ(ReadFile(WinDir() + "PELM.INI"), written ? "[Pelm]\r\nA=10\r\nC=30\r\n" : old);
        if (nth == 0) {
            EXPECT_EQ(Win16TestWriteCount() - before, 3u) << "one write, one flush, one rename";
        }
        // The hold is over either way: the next write goes straight to the file.
        EXPECT_TRUE(WritePrivateProfileString("Pelm", "D", "4", "PELM.INI"));
        EXPECT_NE(ReadFile(WinDir() + "PELM.INI").find("D=4"), std::string::npos);
    }
}

TEST_F(ProfileHoldTest, AHoldOnAFileThatCannotBeReadFailsEveryWrite)
{
    // A FIFO under the profile's name is not a regular file, so the hold is refused, every write
    // after it fails, and the file error says why.
    ASSERT_EQ(mkfifo((WinDir() + "PELM.INI").c_str(), 0644), 0);
    EXPECT_FALSE(Win16HoldProfileWrites("PELM.INI"));
    EXPECT_FALSE(WritePrivateProfileString("Pelm", "A", "1", "PELM.INI"));
    EXPECT_FALSE(WritePrivateProfileString(nullptr, nullptr, nullptr, "PELM.INI"));
    EXPECT_EQ(Win16GetFileError(), WIN16_FILE_NOT_REGULAR);
}

} // namespace
