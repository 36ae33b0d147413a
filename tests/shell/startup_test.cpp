// Start-up: the command line, the fixed strings, the two windows, the first show, the saved
// window place, the help path, the time of day and the language.
#include "shell_fixture.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copies the text into a local buffer of 1024 characters, so longer input is cut by snprintf, and
// returns the split arguments as strings. A zero handle from SplitCommandLine gives the single
// entry "<no list>", which no expected list contains, so a failed split fails the comparison
// instead of locking a null handle.
std::vector<std::string> Split(const char* commandLine)
{
    char buffer[1024];
    std::snprintf(buffer, sizeof(buffer), "%s", commandLine);
    std::vector<std::string> args;
    HLOCAL list = SplitCommandLine(buffer);
    if (!list)
        return {"<no list>"};
    LPSTR* entries = reinterpret_cast<LPSTR*>(LocalLock(list));
    // The list ends at its first null entry.
    for (int i = 0; entries[i]; i++)
        args.push_back(entries[i]);
    // Each entry was copied into args before the list is unlocked and freed, so nothing returned
    // points into the freed block.
    LocalUnlock(list);
    LocalFree(list);
    return args;
}

} // namespace

TEST_F(ShellTest, TheCommandLineSplitsAtWhiteSpaceAndKeepsQuotedBlanks)
{
    using Args = std::vector<std::string>;
    EXPECT_EQ(Split(""), Args{});
    // Tab, carriage return and line feed separate arguments like a blank, so input made only of
    // them gives no arguments at all.
    EXPECT_EQ(Split(" \t\r\n"), Args{});
    EXPECT_EQ(Split("one"), Args{"one"});
    EXPECT_EQ(Split("  -x\t/y \r\n file.pel  "), (Args{"-x", "/y", "file.pel"}));
    EXPECT_EQ(Split("\"two words\""), (Args{"two words"}));
    EXPECT_EQ(Split("-Embedding \"/home/me/my quotes/a b.pel\" next"),
              (Args{"-Embedding", "/home/me/my quotes/a b.pel", "next"}));
    // Traced: the opening quote starts a quoted run, "say " is kept, each doubled quote inside the
    // run gives one literal quote, and the last quote closes the run, which gives the argument say
    // "hi" and then x.
    EXPECT_EQ(Split("\"say \"\"hi\"\"\" x"), (Args{"say \"hi\"", "x"}));
    // A quoted part in the middle of a word joins the word, so a" "b stays one argument with the
    // blank kept.
    EXPECT_EQ(Split("a\" \"b"), (Args{"a b"}));
    EXPECT_EQ(Split("\"\" x"), (Args{"", "x"}));
    // A quote that is never closed runs to the end of the line.
    EXPECT_EQ(Split("\"unclosed quote"), (Args{"unclosed quote"}));

    // Seventy words a0 to a69 are split, but only 64 come back and the last is a63, so the split
    // keeps at most 64 arguments and drops the rest.
    std::string many;
    for (int i = 0; i < 70; i++)
        many += "a" + std::to_string(i) + " ";
    Args split = Split(many.c_str());
    ASSERT_EQ(split.size(), 64u);
    EXPECT_EQ(split.back(), "a63");
}

// Each case gives the command line and the szDocPath, fEmbedding and nCmdShow that start-up is
// expected to leave.
struct CommandLineCase {
    const char* commandLine;
    const char* docPath;
    WORD embedding;
    INT16 showCommand;
};

class StartupCommandLine : public ShellTest, public ::testing::WithParamInterface<CommandLineCase> {};

// '@' stands for the test's program folder, where the named documents exist.
TEST_P(StartupCommandLine, SettlesDocumentAndMode)
{
    // Replaces each '@' with ProgramDir(), so "@file.pel" becomes the program folder followed by
    // file.pel.
    auto expand = [this](const char* text) {
        std::string out;
        for (const char* p = text; *p; p++)
            out += *p == '@' ? ProgramDir() : std::string(1, *p);
        return out;
    };
    // The named documents are 1518 bytes with a first byte of 2 and zeros after it, so that they
    // exist and can be read. missing.pel is not written, and the case that names it expects an
    // empty document path.
    std::string documentBytes(1518, '\0');
    documentBytes[0] = 2;
    for (const char* name : {"file.pel", "first.pel", "linked.pel", "my quote.pel"})
        WriteFile(ProgramDir() + name, documentBytes);
    // Relative names such as file.pel are found against the program folder only while it is the
    // working directory. The old directory is restored before any assertion on the start, because
    // a failing ASSERT returns at once and would otherwise leave the process in that folder.
    char oldDir[1024];
    ASSERT_TRUE(getcwd(oldDir, sizeof(oldDir)));
    ASSERT_EQ(chdir(ProgramDir().c_str()), 0);
    bool started = Start(expand(GetParam().commandLine).c_str(), SW_SHOWNORMAL);
    ASSERT_EQ(chdir(oldDir), 0);
    ASSERT_TRUE(started);
    EXPECT_EQ(std::string(appState.szDocPath), expand(GetParam().docPath));
    EXPECT_EQ(appState.fEmbedding, GetParam().embedding);
    EXPECT_EQ(appState.nCmdShow, GetParam().showCommand);
}

// Only the first document name is kept. An Embedding switch counts only ahead of the document, and
// an embedding start leaves a show command of 0.
INSTANTIATE_TEST_SUITE_P(Cases, StartupCommandLine, ::testing::Values(
    CommandLineCase{"", "", 0, SW_SHOWNORMAL},
    CommandLineCase{"-x /y file.pel", "file.pel", 0, SW_SHOWNORMAL},
    CommandLineCase{"first.pel second.pel", "first.pel", 0, SW_SHOWNORMAL},
    CommandLineCase{"-Embedding", "", 1, 0},
    CommandLineCase{"/Embedding", "", 1, 0},
    CommandLineCase{"Embedding", "", 1, 0},
    CommandLineCase{"-Embedding linked.pel", "linked.pel", 1, 0},
    CommandLineCase{"Embedding linked.pel", "linked.pel", 1, 0},
    CommandLineCase{"-embedding", "", 0, SW_SHOWNORMAL},        // the switch is case-sensitive
    CommandLineCase{"--Embedding", "", 0, SW_SHOWNORMAL},       // one leading switch character only
    CommandLineCase{"file.pel -Embedding", "file.pel", 0, SW_SHOWNORMAL},
    // Absolute paths begin with '/' and are no switches; quoted blanks stay in the name.
    CommandLineCase{"@file.pel", "@file.pel", 0, SW_SHOWNORMAL},
    CommandLineCase{"-x /y @file.pel", "@file.pel", 0, SW_SHOWNORMAL},
    CommandLineCase{"/Embedding @linked.pel", "@linked.pel", 1, 0},
    CommandLineCase{"\"@my quote.pel\"", "@my quote.pel", 0, SW_SHOWNORMAL},
    CommandLineCase{"@my quote.pel", "", 0, SW_SHOWNORMAL},      // unquoted: no such file
    CommandLineCase{"missing.pel", "", 0, SW_SHOWNORMAL}));      // a document that cannot be read

// The block must hold all 30 strings back to back and nothing more. Traced: "Pelm" takes 5 bytes
// with its terminator, the empty string at index 14 takes 1, and the block size is the sum of
// these plus one extra byte. Failure messages carry each string's number, 700 + i.
TEST_F(ShellTest, TheFixedStringsAreLoadedOnceIntoOneShrunkBlock)
{
    ASSERT_TRUE(Start());
    const char* const expected[30] = {
        "Pelm", "PelmClass", "PelmClient", "The current quote has changed.  Do you wish to save it?", "PEL",
        "Pelm Quote (*.PEL)", "File Open", "File Save As", "File Import", "Pelm Quote", "Figure", ".PEL",
        "PELM", "(Untitled)", "", "Edit", "&Update %s\tCtrl+U", "&Save", "Save &As...", "Save Copy &As...",
        "E&xit", "E&xit && Return to %s", "Embedding", "Native", "Native, CF_METAFILEPICT, CF_BITMAP",
        "StdFileEditing", "OwnerLink", "ObjectLink", "This quote has been changed.\nUpdate ", " before proceeding?",
    };
    UINT used = 0;
    for (int i = 0; i < 30; i++) {
        ASSERT_NE(fixedStringTable[i], nullptr) << 700 + i;
        EXPECT_STREQ(fixedStringTable[i], expected[i]) << 700 + i;
        used += static_cast<UINT>(std::strlen(expected[i]) + 1);
    }
    EXPECT_NE(appState.hStrings, 0);
    EXPECT_EQ(LocalSize(appState.hStrings), used + 1);
    EXPECT_NE(appState.cfPrivate, 0);
    EXPECT_NE(appState.cfLink, 0);

    // After CleanupApplication the string block's handle is zero again.
    CleanupApplication(&appState);
    EXPECT_EQ(appState.hStrings, 0);
}

TEST_F(ShellTest, ACopyWithoutMemoryForItsStringsDoesNotStart)
{
    // A local heap limit of 1000 bytes makes start-up fail before it creates the main window. The
    // limit is set back to 0 at the end so that it does not reach the next test.
    Win16TestSetLocalHeapLimit(1000);
    EXPECT_FALSE(Start());
    EXPECT_EQ(appState.hStrings, 0);
    EXPECT_EQ(appState.hwndMain, 0);
    Win16TestSetLocalHeapLimit(0);
}

TEST_F(ShellTest, TheMainWindowIsCreatedHiddenAroundTheQuoteWindow)
{
    ASSERT_TRUE(Start());
    HWND hwnd = Main();
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindowVisible(hwnd));

    char text[64];
    GetClassName(hwnd, text, sizeof(text));
    EXPECT_STREQ(text, "PelmClass");
    GetWindowText(hwnd, text, sizeof(text));
    EXPECT_STREQ(text, "Pelm");
    DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, static_cast<DWORD>(WS_OVERLAPPEDWINDOW));
    RECT rect;
    GetWindowRect(hwnd, &rect);
    // 400 pixels is the width used when no saved place applies. The later tests for rejected and
    // off-screen places check for the same width.
    EXPECT_EQ(rect.right - rect.left, 400);
    EXPECT_NE(GetMenu(hwnd), 0);
    EXPECT_NE(popupMenu, 0);

    HWND quote = appState.hwndQuote;
    ASSERT_TRUE(IsWindow(quote));
    GetClassName(quote, text, sizeof(text));
    EXPECT_STREQ(text, "PelmClient");
    EXPECT_EQ(GetParent(quote), hwnd);
    EXPECT_EQ(GetDlgCtrlID(quote), ID_QUOTEWINDOW);
    DWORD quoteStyle = static_cast<DWORD>(GetWindowLong(quote, GWL_STYLE));
    EXPECT_EQ(quoteStyle & (WS_CHILD | WS_VISIBLE), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
    // The quote window's first window word is set at creation. cbWndExtra of 2 below is exactly
    // one such word.
    EXPECT_NE(GetWindowWord(quote, 0), 0);

    WNDCLASS wc;
    ASSERT_TRUE(GetClassInfo(hInstance, "PelmClient", &wc));
    EXPECT_EQ(wc.cbWndExtra, 2);
    ASSERT_TRUE(GetClassInfo(hInstance, "PelmClass", &wc));
    EXPECT_EQ(wc.lpszMenuName, MAKEINTRESOURCE(1));
    EXPECT_NE(wc.hIcon, 0);
}

TEST_F(ShellTest, ASecondInstanceDoesNotRegisterTheClassesAgain)
{
    appState.hInstance = hInstance;
    WNDCLASS wc;
    // With the flag for a second instance, RegisterWindowClasses still reports success but
    // registers nothing, so the class lookup that follows fails.
    EXPECT_TRUE(RegisterWindowClasses(&appState, 1));
    EXPECT_FALSE(GetClassInfo(hInstance, "PelmClass", &wc));
}

TEST_F(ShellTest, TheFirstTickShowsTheWindowWithAQuotation)
{
    // Start stops before the message loop with the window still hidden and fFirstShow set. The
    // single pump then handles the first tick, which shows the window, picks a quotation, clears
    // both flags and leaves the tick count at 0.
    ASSERT_TRUE(Start("", SW_SHOWNORMAL));
    EXPECT_FALSE(IsWindowVisible(Main()));
    EXPECT_EQ(appState.fFirstShow, 1);

    Win16TestPump();
    EXPECT_TRUE(IsWindowVisible(Main()));
    EXPECT_EQ(appState.fFirstShow, 0);
    EXPECT_EQ(appState.fShowing, 0);
    EXPECT_NE(GetQuoteData()->quoteText[0], 0);
    EXPECT_EQ(tickCount, 0);
}

TEST_F(ShellTest, ADocumentThatCannotBeReadGivesTheFirstQuotationAtOnce)
{
    // The settings line Options=2 is written for this start. A document that cannot be read clears
    // szDocPath and fNamed, so the title stays the bare program name.
    ASSERT_TRUE(Start((ProgramDir() + "missing.pel").c_str(), SW_SHOWNORMAL, "Options=2\r\n"));
    Win16TestPump();
    EXPECT_TRUE(IsWindowVisible(Main()));
    EXPECT_NE(GetQuoteData()->quoteText[0], 0);
    EXPECT_STREQ(appState.szDocPath, "");
    EXPECT_EQ(appState.fNamed, 0);
    char title[64] = "";
    GetWindowText(Main(), title, sizeof(title));
    EXPECT_STREQ(title, "Pelm");
}

TEST_F(ShellTest, ADocumentOnTheCommandLineIsShownAtOnceWithItsOwnLook)
{
    // The settings say otherwise: the document's look wins.
    ASSERT_TRUE(Start());
    // The document is built from the running window's own data with four fields changed, so its
    // other fields hold values that start-up accepts.
    QuoteWindowData image = *GetQuoteData();
    std::snprintf(image.quoteText, sizeof(image.quoteText), "%s", "From the document. - Someone");
    image.backgroundColour = RGB(1, 2, 3);
    image.quoteFont.logFont.lfHeight = -20;
    image.shadowWidth = 4;
    // The window is closed, the harness is reset, the module is registered again under the program
    // folder and the program state is cleared, so that the second Start begins like a fresh run.
    SendMessage(Main(), WM_CLOSE, 0, 0);
    Win16TestReset();
    hInstance = Win16RegisterModule(&ModuleResources, (ProgramDir() + "pelm").c_str());
    ResetProgramState();
    const std::string path = ProgramDir() + "doc.pel";
    // The document file is simply the raw bytes of QuoteWindowData, sizeof(image) of them.
    WriteFile(path, std::string(reinterpret_cast<const char*>(&image), sizeof(image)));

    // The settings give Options=2, but the colour, font height and shadow width checked below come
    // from the document.
    ASSERT_TRUE(Start(path.c_str(), SW_SHOWNORMAL, "Options=2\r\n"));
    EXPECT_TRUE(IsWindowVisible(Main()));
    // A document start shows the window during Start itself, so fFirstShow is already 0 before any
    // pump.
    EXPECT_EQ(appState.fFirstShow, 0);
    Win16TestPump();
    const QuoteWindowData& shown = *GetQuoteData();
    EXPECT_STREQ(shown.quoteText, "From the document. - Someone");
    EXPECT_EQ(COLORREF(shown.backgroundColour), RGB(1, 2, 3));
    EXPECT_EQ(shown.quoteFont.logFont.lfHeight, -20);
    EXPECT_EQ(shown.shadowWidth, 4);
    EXPECT_EQ(appState.fNamed, 1);
    EXPECT_EQ(appState.fChanged, 0);
    char title[300] = "";
    GetWindowText(Main(), title, sizeof(title));
    EXPECT_EQ(std::string(title), "Pelm - " + path);

    // The timer leaves the document's quotation alone; the user's Next replaces it.
    Win16TestFireTimers();
    // Three timer rounds do not replace a named document's quotation.
    Win16TestFireTimers();
    Win16TestFireTimers();
    EXPECT_STREQ(GetQuoteData()->quoteText, "From the document. - Someone");
    // A space typed into the main window acts as Next and replaces the quotation.
    SendMessage(Main(), WM_CHAR, ' ', 0);
    Win16TestPump();
    EXPECT_STRNE(GetQuoteData()->quoteText, "From the document. - Someone");
}

TEST_F(ShellTest, AnEmbeddingStartStaysHidden)
{
    ASSERT_TRUE(Start("-Embedding", SW_SHOWNORMAL));
    Win16TestPump();
    EXPECT_FALSE(IsWindowVisible(Main()));
    // The first tick still clears fFirstShow for an embedding start, though the window is not
    // shown.
    EXPECT_NE(GetQuoteData()->quoteText[0], 0);     // the first tick has picked a quotation
    EXPECT_EQ(appState.fFirstShow, 0);
}

TEST_F(ShellTest, EveryTickCountsAndEveryNthChangesTheQuotation)
{
    // With Options=3 the tick counter runs 1, 2, then back to 0 on the third tick and 1 again, so
    // the count wraps every three ticks.
    ASSERT_TRUE(Start("", SW_SHOWNORMAL, "Options=3\r\n"));
    Win16TestPump();
    ASSERT_EQ(tickCount, 0);
    for (INT16 expected : {1, 2, 0, 1}) {
        // The timer message is posted and then pumped so that it arrives through the queue like a
        // real tick.
        PostMessage(Main(), WM_TIMER, 0, 0);
        Win16TestPump();
        EXPECT_EQ(tickCount, expected);
    }
}

struct WinPosCase {
    const char* value;
    bool applied;
};

class StartupWinPos : public ShellTest, public ::testing::WithParamInterface<WinPosCase> {};

TEST_P(StartupWinPos, RestoresOnlyACompleteRectangle)
{
    // WinPos is read as left, top, right and bottom. Traced: 30,40,530,300 gives a window at 30,40
    // that is 500 wide. A fifth value is ignored, while two values, a left of -32768, a right
    // before the left, or text that is not numbers all fall back to the width of 400.
    ASSERT_TRUE(Start("", SW_SHOWNORMAL, std::string("WinPos=") + GetParam().value + "\r\n"));
    RECT rect;
    GetWindowRect(Main(), &rect);
    if (GetParam().applied) {
        EXPECT_EQ(rect.left, 30);
        EXPECT_EQ(rect.top, 40);
        EXPECT_EQ(rect.right - rect.left, 500);
    } else {
        EXPECT_EQ(rect.right - rect.left, 400);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, StartupWinPos, ::testing::Values(
    WinPosCase{"30,40,530,300", true},
    WinPosCase{"30,40,530,300,99", true},
    WinPosCase{"30,40", false},
    WinPosCase{"-32768,40,530,300", false},
    WinPosCase{"530,300,30,40", false},
    WinPosCase{"junk", false}));

struct HelpPathCase {
    std::string programFile;
    std::string helpPath;
};

class StartupHelpPath : public ShellTest, public ::testing::WithParamInterface<HelpPathCase> {};

TEST_P(StartupHelpPath, IsTheProgramFolderAndTheHelpFile)
{
    // The module is registered under the case's program file name, and BuildHelpPath takes that
    // name's folder and appends PELM.HLP.
    Win16RegisterModule(&ModuleResources, GetParam().programFile.c_str());
    appState.hInstance = hInstance;
    char path[128];
    BuildHelpPath(path);
    EXPECT_EQ(std::string(path), GetParam().helpPath);
}

// A folder ends at the last '/', '\\' or ':', and a name with none gives PELM.HLP alone. A folder
// of 114 characters still gets PELM.HLP, while one of 115 gets "?" in its place. In the last case
// the result is 127 characters, which with its terminator fills the 128-byte buffer.
INSTANTIATE_TEST_SUITE_P(Paths, StartupHelpPath, ::testing::Values(
    HelpPathCase{"/opt/pelm/bin/pelm", "/opt/pelm/bin/PELM.HLP"},
    HelpPathCase{"C:\\WINDOWS\\PELM.EXE", "C:\\WINDOWS\\PELM.HLP"},
    HelpPathCase{"A:PELM.EXE", "A:PELM.HLP"},
    HelpPathCase{"pelm", "PELM.HLP"},
    HelpPathCase{"/" + std::string(112, 'd') + "/pelm", "/" + std::string(112, 'd') + "/PELM.HLP"},
    HelpPathCase{"/" + std::string(113, 'd') + "/pelm", "/" + std::string(113, 'd') + "/?"},
    // A program file longer than the buffer: its folder is too long as well.
    HelpPathCase{"/" + std::string(200, 'd') + "/pelm", "/" + std::string(125, 'd') + "?"}));

TEST_F(ShellTest, StartUpBuildsTheHelpPathBesideTheProgram)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(std::string(helpPath), ProgramDir() + "PELM.HLP");
}

TEST_F(ShellTest, TheTimeOfDayCountsHoursFromNoonAgain)
{
    // Hours are counted modulo 12: 0 and 12 both give 0, and 23 gives 11. Minutes and seconds pass
    // through unchanged.
    struct { INT16 hour, expected; } cases[] = {{0, 0}, {11, 11}, {12, 0}, {23, 11}};
    for (auto c : cases) {
        Win16TestSetTimeOfDay(c.hour, 59, 58);
        INT16 hour, minute, second;
        GetTimeOfDay(&hour, &minute, &second);
        EXPECT_EQ(hour, c.expected) << c.hour;
        EXPECT_EQ(minute, 59);
        EXPECT_EQ(second, 58);
    }
    Win16TestSetTimeOfDay(-1, 0, 0);
}

// ---- Language and About

struct LanguageCase {
    const char* setting;
    INT16 index;
    const char* aboutLine;
};

class StartupLanguage : public ShellTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(StartupLanguage, IsFoundInWinIniAndShownInTheAboutBox)
{
    // The language comes from sLanguage in the [intl] section of WIN.INI. The match is
    // case-sensitive, and unknown codes give index 0.
    WriteFile(WindowsDir() + "WIN.INI", std::string("[intl]\r\nsLanguage=") + GetParam().setting + "\r\n");
    ASSERT_TRUE(Start());
    EXPECT_EQ(appState.iLanguage, GetParam().index);
    EXPECT_EQ(appState.idStringBase, 0);

    std::string texts[4];
    // The answer is registered before the About command is sent, because the dialog's items 101 to
    // 104 are read while SendMessage is still running. Enter then closes the dialog.
    Win16TestAnswerDialog("IDL_ABOUT", [&texts](HWND dlg) {
        char text[128];
        for (int i = 0; i < 4; i++) {
            GetDlgItemText(dlg, static_cast<INT16>(101 + i), text, sizeof(text));
            texts[i] = text;
        }
        Win16TestPressEnter(dlg);
    });
    SendMessage(Main(), WM_COMMAND, IDM_ABOUT, 0);
    EXPECT_EQ(texts[0], "Pelm Quote");
    EXPECT_EQ(texts[1], "Version 2.0");
    EXPECT_EQ(texts[2], GetParam().aboutLine);
    EXPECT_FALSE(texts[3].empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, StartupLanguage, ::testing::Values(
    LanguageCase{"usa", 0, "U. S. English Language Version"},
    LanguageCase{"ger", 8, "German Language Version"},
    LanguageCase{"GER", 0, "U. S. English Language Version"},
    LanguageCase{"eng", 4, "International Englich Language Version"},
    LanguageCase{"fin", 6, "Finnish Language Version"},
    LanguageCase{"swe", 14, "Swedish Language Version"},
    LanguageCase{"xyz", 0, "U. S. English Language Version"}));

TEST_F(ShellTest, ASavedRectangleLargerThanTheScreenIsCutToIt)
{
    Win16TestSetScreenSize(1024, 768);
    // The saved rectangle is far larger than the 1024 by 768 screen, so it is cut to the screen's
    // width with its corner at 0,0.
    ASSERT_TRUE(Start("", SW_SHOWNORMAL, "WinPos=-100,-100,32000,32000\r\n"));
    Win16TestPump();
    RECT rect;
    GetWindowRect(Main(), &rect);
    EXPECT_EQ(rect.left, 0);                      // its caption was above the screen
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right - rect.left, 1024);
    EXPECT_LE(rect.bottom - rect.top, 768);
    EXPECT_TRUE(IsWindowVisible(Main()));
}

// A saved place off the screen is moved just onto it, keeping its size; a place the user can
// see and grab is kept as it was, even when part of the window lies past an edge.
struct OffScreenCase {
    const char* value;
    INT16 left, top;
};

class StartupOffScreen : public ShellTest, public ::testing::WithParamInterface<OffScreenCase> {};

TEST_P(StartupOffScreen, PutsTheWindowWhereTheUserCanGrabIt)
{
    Win16TestSetScreenSize(1024, 768);
    ASSERT_TRUE(Start("", SW_SHOWNORMAL, std::string("WinPos=") + GetParam().value + "\r\n"));
    RECT rect;
    GetWindowRect(Main(), &rect);
    EXPECT_EQ(rect.left, GetParam().left);
    EXPECT_EQ(rect.top, GetParam().top);
    // Moving the window keeps its saved size of 400 by 200. Traced: a left of 2000 becomes 1024 -
    // 400 = 624, and a top of 900 becomes 768 - 200 = 568.
    EXPECT_EQ(rect.right - rect.left, 400);
    EXPECT_EQ(rect.bottom - rect.top, 200);
    Win16TestPump();
    EXPECT_TRUE(IsWindowVisible(Main()));
}

INSTANTIATE_TEST_SUITE_P(Places, StartupOffScreen, ::testing::Values(
    OffScreenCase{"2000,100,2400,300", 624, 100},        // on a screen that has gone, to the right
    OffScreenCase{"-1500,100,-1100,300", 0, 100},        // ... to the left
    OffScreenCase{"100,900,500,1100", 100, 568},         // below the screen
    OffScreenCase{"100,-150,500,50", 100, 0},            // the caption above the screen
    OffScreenCase{"3000,-3000,3400,-2800", 624, 0},      // far off in two directions
    OffScreenCase{"700,100,1100,300", 700, 100},         // partly past the right edge: kept
    OffScreenCase{"-250,100,150,300", -250, 100},        // 150 pixels on the screen: kept
    OffScreenCase{"30,40,430,240", 30, 40}));

// The quote files' folder named in the settings file: as an ordinary editor writes it (UTF-8),
// or in the OEM character set of old settings files. Both name the same folder on the disk.
class StartupQuoteFolder : public ShellTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StartupQuoteFolder, IsFoundWhateverTheValuesCharacterSet)
{
    // The folder name is written in UTF-8. The second parameter spells the same folder with a
    // different single byte for the accented letter.
    const std::string folder = ProgramDir() + "Zitate f\xC3\xBCr mich/";
    // mkdir must succeed here, so the folder must not exist before the test.
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    WriteFile(folder + "PELM.DAT", "Aller Anfang ist schwer. - Sprichwort\r\n");
    // A slash is appended to the folder value, and PELM.DAT is read from that folder. It holds one
    // quotation, so the first pick can only be that one.
    ASSERT_TRUE(Start("", SW_SHOWNORMAL, "QuoteFilePath=" + ProgramDir() + GetParam() + "/\r\n"));
    Win16TestPump();
    EXPECT_STREQ(GetQuoteData()->quoteText, "Aller Anfang ist schwer. - Sprichwort");
}

INSTANTIATE_TEST_SUITE_P(Values, StartupQuoteFolder, ::testing::Values("Zitate f\xC3\xBCr mich", "Zitate f\x81r mich"));
