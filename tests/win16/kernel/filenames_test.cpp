// File names between the program's Windows-1252 and the file system's bytes: every name the
// disk can hold comes to the program and goes back to the same bytes, shows as itself, and
// opens; names of earlier versions and of settings files still lead where they led.
#include "kernel_fixture.h"
#include "win16/kernel/kernel_internal.h"

#include <cstring>

namespace {

class FileNamesTest : public KernelTest {};

struct NameCase {
    const char* what;
    std::string host;      // on the disk
    std::string program;   // in the program's strings
    const char* shown;     // as the file manager shows it (UTF-8)
};

// A byte of a name that is not UTF-8 shows as U+FFFD.
const std::vector<NameCase>& Names()
{
    static const std::vector<NameCase> cases = {
        {"ASCII", "Quote 1.PEL", "Quote 1.PEL", "Quote 1.PEL"},
        {"caf\xC3\xA9 composed", "caf\xC3\xA9.PEL", "caf\xE9.PEL", "caf\xC3\xA9.PEL"},
        {"caf\xC3\xA9 decomposed", "cafe\xCC\x81.PEL", "cafe\x81\xCC\x81.PEL", "cafe\xCC\x81.PEL"},
        {"Windows-1252 beyond Latin-1", "\xE2\x82\xAC \xC5\x93 \xE2\x80\x9Cq\xE2\x80\x9D", "\x80 \x9C \x93q\x94",
         "\xE2\x82\xAC \xC5\x93 \xE2\x80\x9Cq\xE2\x80\x9D"},
        {"Cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8.PEL", "\x81\xD0\x9F\x81\xD1\x80\x81\xD0\xB8.PEL",
         "\xD0\x9F\xD1\x80\xD0\xB8.PEL"},
        {"emoji", "\xF0\x9F\x98\x80 ok.PEL", "\x81\xF0\x9F\x98\x80 ok.PEL", "\xF0\x9F\x98\x80 ok.PEL"},
        {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC.PEL", "\x81\xE6\x97\xA5\x81\xE6\x9C\xAC.PEL",
         "\xE6\x97\xA5\xE6\x9C\xAC.PEL"},
        {"bytes that are not UTF-8", "bad\xFF\xC3.PEL", "bad\x8D" "FF\x8D" "C3.PEL", "bad\xEF\xBF\xBD\xEF\xBF\xBD.PEL"},
        {"mixed Latin-1 and Cyrillic", "\xC3\xA9\xD0\x96", "\xE9\x81\xD0\x96", "\xC3\xA9\xD0\x96"},
        // Names that look like the carried form, on the disk or in Windows-1252.
        {"U+0081 then a Cyrillic letter", "\xC2\x81\xD0\x9F", "\x81\xC2\x81\x81\xD0\x9F", "\xC2\x81\xD0\x9F"},
        {"a stray 0x81 byte then a letter", "\x81\xD0\x9F", "\x8D" "81\x81\xD0\x9F", "\xEF\xBF\xBD\xD0\x9F"},
        {"U+008D and hex digits", "\xC2\x8D" "FF", "\x81\xC2\x8D" "FF", "\xC2\x8D" "FF"},
        // In Windows-1252 "\xC3\xA9" would read as UTF-8 and lead to "é": its first character is carried.
        {"1252 that reads as UTF-8", "\xC3\x83\xC2\xA9", "\x81\xC3\x83\xA9", "\xC3\x83\xC2\xA9"},
        {"a 1252 lead byte before a carried one", "\xC3\x90\xD0\x96", "\x81\xC3\x90\x81\xD0\x96", "\xC3\x90\xD0\x96"},
        {"U+0080, which 1252 lacks", "\xC2\x80", "\x81\xC2\x80", "\xC2\x80"},
    };
    return cases;
}

TEST_F(FileNamesTest, EveryNameComesAndGoesBackExactlyAndShowsAsItself)
{
    for (const NameCase& c : Names()) {
        SCOPED_TRACE(c.what);
        const std::string program = Win16ProgramFileName(c.host.c_str());
        EXPECT_EQ(program, c.program);
        EXPECT_EQ(Win16HostFileName(program.c_str()), c.host);
        EXPECT_EQ(Win16ToUnicode(program.c_str()), QString::fromUtf8(c.shown));
        // Never mistaken for a name of earlier versions, which go to the disk as they are.
        bool ascii = true;
        for (char ch : program)
            ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
        EXPECT_TRUE(ascii || !Win16IsUtf8(program.data(), program.size()));
    }
}

// The same names as files: made on the disk by their own bytes, opened and removed by the
// program's, and a folder of such a name holds files the program reaches through it.
TEST_F(FileNamesTest, FilesOfEveryNameOpen)
{
    int n = 0;
    for (const NameCase& c : Names()) {
        SCOPED_TRACE(c.what);
        const std::string content = "file " + std::to_string(++n);
        WriteFile(Path(c.host), content);
        OFSTRUCT ofs {};
        const std::string program = Win16ProgramFileName(Path(c.host).c_str());
        const HFILE h = OpenFile(program.c_str(), &ofs, OF_READ);
        ASSERT_NE(h, HFILE_ERROR);
        char buffer[32] = "";
        EXPECT_EQ(_lread(h, buffer, sizeof buffer), content.size());
        EXPECT_EQ(std::string(buffer), content);
        _lclose(h);
        EXPECT_EQ(OpenFile(program.c_str(), &ofs, OF_DELETE), 1);
        EXPECT_FALSE(Exists(Path(c.host)));
    }
    EXPECT_EQ(Listing(Dir()), "win");
}

// Every character and every pair of bytes a name may hold survives the trip.
TEST_F(FileNamesTest, RoundTripHoldsForAllCharactersAndStrayBytes)
{
    std::vector<char32_t> characters;
    for (char32_t u = 1; u < 0x3000; ++u)
        characters.push_back(u);
    for (char32_t u : {U'\uFFFD', U'\uFEFF', U'\U0001F600', U'\U0010FFFF', U'\U00020000'})
        characters.push_back(u);
    for (char32_t u : characters) {
        if (u == '/' || (u >= 0xD800 && u <= 0xDFFF))
            continue;
        const std::string host = "x" + QString::fromUcs4(&u, 1).toUtf8().toStdString() + "y";
        ASSERT_EQ(Win16HostFileName(Win16ProgramFileName(host.c_str()).c_str()), host) << std::hex << uint32_t(u);
    }
    for (int a = 0x80; a < 0x100; ++a)
        for (int b = 0x80; b < 0x100; ++b) {
            const std::string host = {'a', static_cast<char>(a), static_cast<char>(b), 'z'};
            ASSERT_EQ(Win16HostFileName(Win16ProgramFileName(host.c_str()).c_str()), host) << a << " " << b;
        }
}

// Names the program held before (Windows-1252, or UTF-8 as it came) and folders typed into a
// settings file lead where they led; text that only resembles the carried form stays text.
TEST_F(FileNamesTest, EarlierNamesAndOrdinaryTextAreUnchanged)
{
    struct Case {
        const char* program;
        const char* host;
    };
    const Case cases[] = {
        {"C:/Quotes/Caf\xE9.DAT", "C:/Quotes/Caf\xC3\xA9.DAT"},
        {"/home/ana/Caf\xC3\xA9/", "/home/ana/Caf\xC3\xA9/"},                        // UTF-8 as it came
        {"/home/ana/\xE6\x97\xA5\xE6\x9C\xAC/", "/home/ana/\xE6\x97\xA5\xE6\x9C\xAC/"},
        {"a\x81x", "a\xC2\x81x"},              // 0x81 that carries nothing
        {"a\x8D" "7F", "a\xC2\x8D" "7F"},      // hex digits below 80
        {"\x81\xC3", "\xC2\x81\xC3\x83"},      // a sequence cut short
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(Win16HostFileName(c.program), c.host);
    }
    // Every byte still shows as its Windows-1252 character where nothing is carried.
    EXPECT_EQ(Win16ToUnicode("\x81\x82 \x8D\x8E \x8D" "7F"), QString::fromUtf8("\xC2\x81\xE2\x80\x9A \xC2\x8D\xC5\xBD \xC2\x8D" "7F"));
}

// What a person types: Windows-1252 where it has the character, the rest carried one by one.
TEST_F(FileNamesTest, TypedTextIsCarriedCharacterByCharacter)
{
    EXPECT_EQ(Win16CarryText(QString::fromUtf8("caf\xC3\xA9")), "caf\xE9");
    EXPECT_EQ(Win16CarryText(QString::fromUtf8("\xD0\xAF\xC3\xA9")), "\x81\xD0\xAF\xE9");
    EXPECT_EQ(Win16CarryText(QString::fromUtf8("\xF0\x9F\x98\x80")), "\x81\xF0\x9F\x98\x80");
    // Unlike a name, text that reads as UTF-8 is left alone: it is typed, not sent to the disk.
    EXPECT_EQ(Win16CarryText(QString::fromUtf8("\xC3\x83\xC2\xA9")), "\xC3\xA9");
}

TEST_F(FileNamesTest, Utf8IsRecognisedStrictly)
{
    struct Case {
        const char* text;
        bool utf8;
    };
    const Case cases[] = {
        {"", true}, {"abc", true}, {"\xC3\xA9", true}, {"\xF0\x9F\x98\x80", true}, {"\xEF\xBF\xBF", true},
        {"\xE9", false}, {"\xC3", false}, {"\xC3\x41", false}, {"\xC0\xAF", false},         // overlong
        {"\xE0\x80\xAF", false}, {"\xED\xA0\x80", false},                               // surrogate
        {"\xF4\x90\x80\x80", false}, {"\xF8\x88\x80\x80\x80", false}, {"\x80", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Win16IsUtf8(c.text, strlen(c.text)), c.utf8) << ::testing::PrintToString(c.text);
}

} // namespace
