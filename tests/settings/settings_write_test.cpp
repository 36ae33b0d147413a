// Writing the settings file: the exact text of every key, the groups, embedding mode, and
// writes that the system refuses.
#include "settings_fixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// Joins the lines with CRLF, the line ending the writer produces.
std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

// The default Options line, written in the same field order that the reader takes.
const char* const kDefaultOptions =
    "Options=5,MS Serif,16,0,FALSE,FALSE,-31,0,MS Sans Serif,32,0,FALSE,FALSE,-13,0,FALSE,0,FALSE,FALSE,FALSE,FALSE,FALSE,FALSE";
const char* const kDefaultMoreOptions = "MoreOptions=FALSE,TRUE,FALSE,32,32,1";
// The three Colors triples are separated by a comma and a space.
const char* const kDefaultColors = "Colors=0,0,0, 0,0,0, 192,192,192";
const char* const kDefaultCustomColors =
    "CustomColors=16777215,16777215,16777215,16777215,16777215,16777215,16777215,16777215,"
    "16777215,16777215,16777215,16777215,16777215,16777215,16777215,16777215";

} // namespace

TEST_F(SettingsTest, TheDefaultsAreWrittenAsTheExampleFile)
{
    StartWith("");
    ASSERT_FALSE(FileExists(IniFile()));     // start-up reads, it does not write

    // Writing all four groups gives this order under [Pelm]: CustomColors follows Colors, and
    // Version comes last.
    WriteSettings(SETTINGS_OPTIONS | SETTINGS_COLORS | SETTINGS_VERSION | SETTINGS_MOREOPTIONS);
    const std::string written = Lines({"[Pelm]", kDefaultOptions, kDefaultMoreOptions, kDefaultColors,
                                       kDefaultCustomColors, "Version=2.0"});
    EXPECT_EQ(ReadFile(IniFile()), written);

    // Closing adds the window's place as the last line.
    RECT rect;
    GetWindowRect(appState.hwndMain, &rect);
    // The rectangle is taken before closing, because WM_CLOSE adds WinPos from the window's place
    // after the Version line.
    SendMessage(appState.hwndMain, WM_CLOSE, 0, 0);
    char winPos[64];
    std::snprintf(winPos, sizeof(winPos), "WinPos=%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
    EXPECT_EQ(ReadFile(IniFile()), written + Lines({winPos}));
}

struct GroupCase {
    const char* name;
    WORD groups;
    std::vector<const char*> lines;    // the file after the write, without the section line
};

class SettingsGroups : public SettingsTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(SettingsGroups, WriteOnlyTheirKeys)
{
    StartWith("");
    // Into a fresh file each group writes only its own keys, and SETTINGS_COLORS writes
    // CustomColors along with Colors.
    WriteSettings(GetParam().groups);
    std::string expected = "[Pelm]\r\n";
    for (const char* line : GetParam().lines)
        expected += std::string(line) + "\r\n";
    EXPECT_EQ(ReadFile(IniFile()), expected);
}

INSTANTIATE_TEST_SUITE_P(Groups, SettingsGroups, ::testing::Values(
    GroupCase{"Options", SETTINGS_OPTIONS, {kDefaultOptions}},
    GroupCase{"MoreOptions", SETTINGS_MOREOPTIONS, {kDefaultMoreOptions}},
    GroupCase{"ColorsWithCustomColors", SETTINGS_COLORS, {kDefaultColors, kDefaultCustomColors}},
    GroupCase{"Version", SETTINGS_VERSION, {"Version=2.0"}},
    GroupCase{"FontCommands", SETTINGS_OPTIONS | SETTINGS_COLORS, {kDefaultOptions, kDefaultColors, kDefaultCustomColors}}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, WhatIsWrittenReadsBackTheSame)
{
    StartWith("");
    QuoteWindowData& d = *data;
    minutesToNext = 17;
    lstrcpy(d.quoteFont.logFont.lfFaceName, "Liberation Serif");
    d.quoteFont.logFont.lfPitchAndFamily = 18;
    d.quoteFont.logFont.lfItalic = 1;
    d.quoteFont.bold = 1;
    d.quoteFont.logFont.lfHeight = -44;
    // -2 is stored in the unsigned field, so the read-back value is compared with the saved copy
    // and not with a literal.
    d.quoteFont.colourIndex = static_cast<WORD>(-2);
    d.bylineFont.logFont.lfStrikeOut = 1;
    d.bylineFont.chooseFont.rgbColors = RGB(10, 20, 30);
    d.backgroundColour = RGB(200, 100, 50);
    d.scaleableQuotes = 1;
    d.scribeLine = 0;
    d.sizingBorder = 1;
    d.borderWidth = 128;
    d.borderHeight = 0;
    d.shadowWidth = 16;
    backgroundIndex = 77;
    appState.squishOnDelete = 1;
    appState.customColours[3] = RGB(1, 2, 3);
    WriteSettings(SETTINGS_OPTIONS | SETTINGS_COLORS | SETTINGS_VERSION | SETTINGS_MOREOPTIONS);
    const QuoteWindowData saved = d;

    // Zeroing clears the byline face as well, so the read must restore MS Sans Serif from the
    // file.
    std::memset(&d, 0, sizeof(d));
    minutesToNext = 0;
    backgroundIndex = 0;
    appState.squishOnDelete = 0;
    appState.customColours[3] = 0;
    // Start-up has already named the file, so this read goes straight to it without the first
    // empty Options read.
    ReadSettings(SETTINGS_OPTIONS | SETTINGS_COLORS | SETTINGS_VERSION | SETTINGS_MOREOPTIONS);

    EXPECT_EQ(minutesToNext, 17);
    EXPECT_STREQ(d.quoteFont.logFont.lfFaceName, "Liberation Serif");
    EXPECT_EQ(d.quoteFont.logFont.lfPitchAndFamily, 18);
    EXPECT_EQ(d.quoteFont.logFont.lfItalic, 1);
    EXPECT_EQ(d.quoteFont.bold, 1);
    EXPECT_EQ(d.quoteFont.logFont.lfHeight, -44);
    EXPECT_EQ(d.quoteFont.colourIndex, saved.quoteFont.colourIndex);
    EXPECT_STREQ(d.bylineFont.logFont.lfFaceName, "MS Sans Serif");
    EXPECT_EQ(d.bylineFont.logFont.lfStrikeOut, 1);
    EXPECT_EQ(COLORREF{d.bylineFont.chooseFont.rgbColors}, RGB(10, 20, 30));
    EXPECT_EQ(COLORREF{d.backgroundColour}, RGB(200, 100, 50));
    EXPECT_EQ(d.scaleableQuotes, 1);
    EXPECT_EQ(d.scribeLine, 0);
    EXPECT_EQ(d.sizingBorder, 1);
    EXPECT_EQ(d.borderWidth, 128);
    EXPECT_EQ(d.borderHeight, 0);
    EXPECT_EQ(d.shadowWidth, 16);
    EXPECT_EQ(backgroundIndex, 77);
    EXPECT_EQ(appState.squishOnDelete, 1);
    EXPECT_EQ(appState.customColours[3], RGB(1, 2, 3));
}

TEST_F(SettingsTest, TheWriterKeepsOtherKeysAndTheUsersQuoteFilePath)
{
    // The writer must leave QuoteFilePath and the other keys of the section as they are, and
    // rewrite only Options.
    StartWith(Section("QuoteFilePath=/somewhere/\r\nOptions=9\r\n"));
    WriteSettings(SETTINGS_OPTIONS);
    const std::string text = ReadFile(IniFile());
    EXPECT_NE(text.find("QuoteFilePath=/somewhere/\r\n"), std::string::npos);
    EXPECT_NE(text.find("Options=9,MS Serif,"), std::string::npos);
}

TEST_F(SettingsTest, InEmbeddingModeNothingIsWritten)
{
    StartWith(Section("Options=9\r\n"), "-Embedding");
    const std::string before = ReadFile(IniFile());

    // In embedding mode none of these writes changes the file: a direct write, the font and
    // background commands, Tab, and closing.
    WriteSettings(SETTINGS_OPTIONS | SETTINGS_COLORS | SETTINGS_VERSION | SETTINGS_MOREOPTIONS);
    SendMessage(appState.hwndMain, WM_COMMAND, 400, 0);     // Quote Font
    SendMessage(appState.hwndMain, WM_COMMAND, 402, 0);     // Background Color
    SendMessage(appState.hwndMain, WM_CHAR, 9, 0);          // Tab
    SendMessage(appState.hwndMain, WM_CLOSE, 0, 0);

    EXPECT_EQ(ReadFile(IniFile()), before);
}

// A refused write is told once, with the file's name; the program runs on, and after a write
// that succeeds the next failure is told again.
TEST_F(SettingsTest, AWriteTheSystemRefusesIsToldOnceAndTheProgramRunsOn)
{
    StartWith(Section("Options=9\r\n"));
    const std::string before = ReadFile(IniFile());
    Win16TestClearRecords();

    // The next write fails, so the file keeps its old text and one message box names PELM.INI.
    Win16TestFailWrite(1);
    WriteSettings(SETTINGS_OPTIONS);
    EXPECT_EQ(ReadFile(IniFile()), before);
    ASSERT_EQ(Win16TestMessageBoxes().size(), 1u);
    EXPECT_NE(Win16TestMessageBoxes()[0].text.find("PELM.INI"), std::string::npos);
    // A second failure before any write has succeeded adds no new box.
    Win16TestFailWrite(1);
    WriteSettings(SETTINGS_OPTIONS);
    EXPECT_EQ(Win16TestMessageBoxes().size(), 1u);

    // A write that succeeds re-arms the message, so the next failure shows a second box.
    WriteSettings(SETTINGS_VERSION);
    EXPECT_NE(ReadFile(IniFile()).find("Version=2.0"), std::string::npos);
    Win16TestFailWrite(1);
    WriteSettings(SETTINGS_OPTIONS);
    EXPECT_EQ(Win16TestMessageBoxes().size(), 2u);
}

TEST_F(SettingsTest, AnUnwritableSettingsFolderIsToldOnce)
{
    StartWith("");
    // A file where the settings folder should be: nobody, not even root, can write below it.
    const std::string blocked = WindowsDir() + "blocked";
    WriteFile(blocked, "not a folder");
    // PELM_WINDIR now points below a plain file. All three writes fail, yet only one box shows,
    // the window still closes, and the blocking file keeps its text.
    setenv("PELM_WINDIR", (blocked + "/win").c_str(), 1);
    Win16TestClearRecords();

    WriteSettings(SETTINGS_OPTIONS | SETTINGS_COLORS | SETTINGS_VERSION | SETTINGS_MOREOPTIONS);
    SendMessage(appState.hwndMain, WM_CHAR, 9, 0);          // Tab writes MoreOptions
    SendMessage(appState.hwndMain, WM_CLOSE, 0, 0);         // and closing WinPos

    EXPECT_EQ(Win16TestMessageBoxes().size(), 1u);
    EXPECT_FALSE(IsWindow(appState.hwndMain));
    EXPECT_EQ(ReadFile(blocked), "not a folder");
}
