// Runs without a window: --print, --snapshot and --seed, taken from the command line as the
// program receives it, and what they leave behind.
#include "shell_fixture.h"
#include "quotestore/quotestore.h"
#include "rendering/rendering.h"

#include <QImage>
#include <QString>

#include <set>

namespace {

// Everything waiting is handled: the first tick picks and shows the first quotation.
void Settle()
{
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

} // namespace

class RunTest : public ShellTest {
protected:
    // The whole run as WinMain gives it after start-up; what it printed comes back.
    std::string Run(const std::string& commandLine, INT16* status, const std::string& ini = "")
    {
        if (!Start(commandLine.c_str(), SW_SHOWNORMAL, ini)) {
            ADD_FAILURE() << "start-up failed for " << commandLine;
            return "";
        }
        ::testing::internal::CaptureStdout();
        *status = RunWithoutWindow();
        return ::testing::internal::GetCapturedStdout();
    }
};

struct SwitchCase {
    const char* commandLine;
    WORD mode;
    const char* snapshot;
    WORD seedGiven;
    DWORD seed;
    const char* docPath;
};

class RunSwitches : public RunTest, public ::testing::WithParamInterface<SwitchCase> {};

// A switch's value is not the document; the document after it still is.
TEST_P(RunSwitches, AreReadAndKeepTheDocumentApart)
{
    const SwitchCase& c = GetParam();
    char line[256];
    std::snprintf(line, sizeof(line), "%s", c.commandLine);
    HLOCAL list = SplitCommandLine(line);
    ASSERT_NE(list, 0);
    LPSTR* args = reinterpret_cast<LPSTR*>(LocalLock(list));
    ReadRunSwitches(args);
    std::string doc;
    for (INT16 i = 0; args[i]; i++)
        if (args[i][0] != '-' && !IsSwitchValue(args, i)) {
            doc = args[i];
            break;
        }
    LocalFree(list);

    EXPECT_EQ(runMode, c.mode);
    EXPECT_STREQ(snapshotPath, c.snapshot);
    EXPECT_EQ(seedGiven, c.seedGiven);
    EXPECT_EQ(seedValue, c.seed);
    EXPECT_EQ(doc, c.docPath);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, RunSwitches,
    ::testing::Values(SwitchCase{"doc.pel", 0, "", 0, 0, "doc.pel"},
                      SwitchCase{"--seed 7 doc.pel", 0, "", 1, 7, "doc.pel"},
                      SwitchCase{"--print --seed 4294967295", RUN_PRINT, "", 1, 4294967295u, ""},
                      SwitchCase{"--snapshot out.png", RUN_SNAPSHOT, "out.png", 0, 0, ""},
                      SwitchCase{"--snapshot out.png --print in.pel", RUN_PRINT | RUN_SNAPSHOT, "out.png", 0, 0, "in.pel"},
                      SwitchCase{"--seed 0", 0, "", 1, 0, ""},
                      SwitchCase{"--seed x9 in.pel", 0, "", 0, 0, "in.pel"},
                      SwitchCase{"--seed", 0, "", 0, 0, ""}));

struct SeedCase {
    const char* seed;
    const char* printed;
};

class PrintedQuote : public RunTest, public ::testing::WithParamInterface<SeedCase> {};

// The first pick of the program's own generator from the seed; the byline on a tabbed line.
TEST_P(PrintedQuote, IsTheFirstPickForTheSeed)
{
    INT16 status = -1;
    const std::string printed = Run(std::string("--print --seed ") + GetParam().seed, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed, GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, PrintedQuote,
    ::testing::Values(SeedCase{"1", "Brevity is the soul of wit.\n\t - William Shakespeare\n"},
                      SeedCase{"2", "Well begun is half done.\n\t - Aristotle\n"},
                      SeedCase{"3", "Brevity is the soul of wit.\n\t - William Shakespeare\n"},
                      SeedCase{"4294967295", "Well begun is half done.\n\t - Aristotle\n"}));

TEST_F(RunTest, AWindowStartedWithTheSeedShowsWhatThePrintGave)
{
    ASSERT_TRUE(Start("--seed 1"));
    Settle();
    ASSERT_NE(GetQuoteData(), nullptr);
    EXPECT_STREQ(GetQuoteData()->quoteText, "Brevity is the soul of wit. - William Shakespeare");
    EXPECT_TRUE(IsWindowVisible(Main()));
}

TEST_F(RunTest, AccentsOfTheQuoteFileComeOutAsUtf8)
{
    WriteFile(QuoteFile(), "Plain first line. - Nobody\r\n"
                           "Caf\xe9 \x93""cr\xe8me\x94 \x96 \xa9 - Ren\xe9""e\r\n");
    INT16 status = -1;
    EXPECT_EQ(Run("--print --seed 1", &status),
              "Caf\u00e9 \u201ccr\u00e8me\u201d \u2013 \u00a9\n\t - Ren\u00e9e\n");
    EXPECT_EQ(status, 0);
}

// A missing quote file is an error for a script, not a quotation to print.
TEST_F(RunTest, WithoutAQuoteFileNothingIsPrintedAndTheRunFails)
{
    std::remove(QuoteFile().c_str());
    INT16 status = -1;
    EXPECT_EQ(Run("--print", &status), "");
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(IsWindow(Main()));
}

// The snapshot is what a window started the same way paints, at the saved size, and the run
// leaves the settings file as it found it.
TEST_F(RunTest, TheSnapshotIsTheWindowsOwnPaintingAndTheSettingsStayAsTheyWere)
{
    const std::string ini = "WinPos=30,40,530,340\r\n";
    const std::string png = ProgramDir() + "out.png";
    INT16 status = -1;
    EXPECT_EQ(Run("--snapshot " + png + " --seed 2", &status, ini), "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(IniFile()), "[Pelm]\r\n" + ini);
    const QImage snapshot = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(snapshot.isNull());

    TearDown();
    SetUp();
    ASSERT_TRUE(Start("--seed 2", SW_SHOWNORMAL, ini));
    Settle();
    HWND quote = appState.hwndQuote;
    RECT client;
    GetClientRect(quote, &client);
    ASSERT_EQ(snapshot.width(), client.right);
    ASSERT_EQ(snapshot.height(), client.bottom);
    RECT window;
    GetWindowRect(Main(), &window);
    EXPECT_EQ(window.right - window.left, 500);

    HDC screen = GetDC(quote);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);
    PaintQuote(quote, memory, GetQuoteData());
    long differing = 0;
    for (INT16 y = 0; y < client.bottom; ++y)
        for (INT16 x = 0; x < client.right; ++x) {
            const QRgb p = snapshot.pixel(x, y);
            const COLORREF shot = RGB(qRed(p), qGreen(p), qBlue(p));
            if (GetPixel(memory, x, y) != shot && differing++ < 5)
                ADD_FAILURE() << x << "," << y << ": painted " << std::hex << GetPixel(memory, x, y) << " snapshot " << shot;
        }
    EXPECT_EQ(differing, 0);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(quote, screen);
}

TEST_F(RunTest, ASnapshotThatCannotBeWrittenFails)
{
    INT16 status = -1;
    Run("--snapshot " + ProgramDir() + "no/such/folder/out.png", &status);
    EXPECT_EQ(status, 1);
}

// A document named for a snapshot that cannot be read fails the run: no random quotation is
// drawn in its place.
TEST_F(RunTest, ASnapshotOfADocumentThatCannotBeReadFails)
{
    const std::string png = ProgramDir() + "out.png";
    INT16 status = -1;
    Run("--snapshot " + png + " " + ProgramDir() + "missing.pel", &status);
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(FileExists(png));
}

// A run for a script writes no registration: that belongs to a window start.
TEST_F(RunTest, ASnapshotWritesNoRegistration)
{
    INT16 status = -1;
    Run("--snapshot " + ProgramDir() + "out.png", &status);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(FileExists(WindowsDir() + "REG.DAT"));
}

// --print as WinMain runs it for a script: decided from the command line first, then run
// without any window. What it printed comes back; its messages are the recorded boxes (on
// standard error outside the tests).
class PrintRunTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        WriteFile(QuoteFile(), "// soul of wit, a comment line\r\n"
                               "Brevity is the soul of wit. - William Shakespeare\r\n"
                               "Well begun is half done. - Aristotle\r\n"
                               "First line^second line - Someone\r\n"
                               "Wit is the epitaph of an emotion. - Friedrich Nietzsche\r\n");
    }

    std::string Print(const std::string& commandLine, INT16* status)
    {
        std::snprintf(line_, sizeof(line_), "%s", commandLine.c_str());
        EXPECT_NE(DecideRunMode(hInstance, line_), 0) << commandLine;
        EXPECT_FALSE(RunNeedsWindow()) << commandLine;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        *status = RunForScript();
        said_ = ::testing::internal::GetCapturedStderr();
        return ::testing::internal::GetCapturedStdout();
    }

    // What the last print said: on standard error, or in a box that an unattended run writes
    // there (a document's failure is told by the document's own routine).
    std::string Said() const
    {
        std::string all = said_;
        for (const MESSAGEBOXRECORD& box : Win16TestMessageBoxes())
            all += box.text + "\n";
        return all;
    }

private:
    char line_[512] = "";
    std::string said_;
};

struct PrintCase {
    const char* commandLine;
    INT16 status;
    const char* printed;
    const char* said;   // a part of the message, "" for none
};

class PrintChoice : public PrintRunTest, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PrintChoice, PrintsWhatTheFiltersLetThrough)
{
    const PrintCase& c = GetParam();
    INT16 status = -1;
    EXPECT_EQ(Print(c.commandLine, &status), c.printed);
    EXPECT_EQ(status, c.status);
    if (*c.said) {
        EXPECT_NE(Said().find(c.said), std::string::npos) << Said();
    } else {
        EXPECT_EQ(Said(), "");
    }
    EXPECT_EQ(appState.hwndMain, 0);
}

const char kBrevity[] = "Brevity is the soul of wit.\n\t - William Shakespeare\n";
const char kBegun[] = "Well begun is half done.\n\t - Aristotle\n";
const char kLines[] = "First line\nsecond line\n\t - Someone\n";
const char kEmotion[] = "Wit is the epitaph of an emotion.\n\t - Friedrich Nietzsche\n";

INSTANTIATE_TEST_SUITE_P(
    Filters, PrintChoice,
    ::testing::Values(
        // The Find rule: capitals and small letters alike, bylines too, comment lines never.
        PrintCase{"--print --match SOUL --all", 0, kBrevity, ""},
        PrintCase{"--print --match soul", 0, kBrevity, ""},
        PrintCase{"--print --match aristotle", 0, kBegun, ""},
        PrintCase{"--print --match wit --all", 0,
                  "Brevity is the soul of wit.\n\t - William Shakespeare\n%\n"
                  "Wit is the epitaph of an emotion.\n\t - Friedrich Nietzsche\n", ""},
        // --short takes a quotation of exactly the length, --long does not.
        PrintCase{"--print --short --length 36 --all", 0,
                  "Well begun is half done.\n\t - Aristotle\n%\nFirst line\nsecond line\n\t - Someone\n", ""},
        PrintCase{"--print --long --length 36 --all", 0,
                  "Brevity is the soul of wit.\n\t - William Shakespeare\n%\n"
                  "Wit is the epitaph of an emotion.\n\t - Friedrich Nietzsche\n", ""},
        PrintCase{"--print --long --match line", 1, "", "No quotation in "},
        PrintCase{"--print --match \"of an\" --short", 0, kEmotion, ""},
        PrintCase{"--print --all", 0,
                  "Brevity is the soul of wit.\n\t - William Shakespeare\n%\nWell begun is half done.\n\t - Aristotle\n"
                  "%\nFirst line\nsecond line\n\t - Someone\n%\nWit is the epitaph of an emotion.\n\t - Friedrich Nietzsche\n",
                  ""},
        PrintCase{"--print --match \"comment line\"", 1, "", "matches"},
        PrintCase{"--print --short --length 5", 1, "", "matches"},
        PrintCase{"--print missing.pel", 1, "", "could not open missing.pel"},
        PrintCase{"--print --match wit some.pel", 2, "", "not from the document some.pel"}));

// Every quotation that passes the filters can be the one printed, not only the first.
TEST_F(PrintRunTest, AnyQuotationThatPassesCanBeChosen)
{
    std::set<std::string> printed;
    for (int seed = 1; seed <= 40; ++seed) {
        INT16 status = -1;
        printed.insert(Print("--print --match i --seed " + std::to_string(seed), &status));
        EXPECT_EQ(status, 0);
        ResetProgramState();
    }
    EXPECT_EQ(printed, (std::set<std::string>{kBrevity, kBegun, kLines, kEmotion}));
}

TEST_F(PrintRunTest, WithoutFiltersTheSeedGivesTheWindowsFirstPick)
{
    INT16 status = -1;
    const std::string printed = Print("--print --seed 2", &status);
    EXPECT_EQ(status, 0);
    ResetProgramState();
    ASSERT_TRUE(Start("--seed 2"));
    Settle();
    HGLOBAL text = (HGLOBAL)SendMessage(appState.hwndQuote, WM_QUOTETEXT, 0, 0);
    ASSERT_NE(text, 0);
    std::string shown = static_cast<LPCSTR>(GlobalLock(text));
    GlobalUnlock(text);
    GlobalFree(text);
    for (size_t at; (at = shown.find("\r\n")) != std::string::npos;)
        shown.replace(at, 2, "\n");
    EXPECT_EQ(printed, shown);
}

TEST_F(PrintRunTest, AMissingQuoteFileIsAnErrorNotAQuotation)
{
    std::remove(QuoteFile().c_str());
    for (const char* line : {"--print", "--print --match wit"}) {
        INT16 status = -1;
        EXPECT_EQ(Print(line, &status), "") << line;
        EXPECT_EQ(status, 1) << line;
        EXPECT_NE(Said().find("not found"), std::string::npos) << Said();
        Win16TestClearRecords();
    }
}

// Only a plain print runs before the desktop part is loaded (ScriptMain); every other run is
// passed on to WinMain (-1) untouched, and the print is the one the full run gives.
TEST_F(PrintRunTest, OnlyAPlainPrintRunsBeforeTheDesktop)
{
    WriteFile(WindowsDir() + "doc.PEL", std::string(1518, '\0'));
    const std::string document = WindowsDir() + "doc.PEL";
    struct {
        std::string commandLine;
        INT16 status;
    } cases[] = {
        {"--print --seed 2", 0}, {"--print", 0}, {"--seed 2 --print", 0},
        {"--print --match wit", -1}, {"--print --all", -1}, {"--print --short", -1},
        {"--print " + document, -1}, {"--snapshot out.png", -1}, {"", -1}, {"--seed 2", -1},
        {"--import quotes.txt", -1}, {"--export-fortune out", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        ResetProgramState();
        char line[512];
        std::snprintf(line, sizeof line, "%s", c.commandLine.c_str());
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(ScriptMain(hInstance, line), c.status);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed.empty(), c.status != 0);
        EXPECT_EQ(appState.hStrings, 0);   // the fixed strings are freed again
        EXPECT_EQ(appState.hwndMain, 0);
    }
    ResetProgramState();
    char line[] = "--print --seed 2";
    ::testing::internal::CaptureStdout();
    ScriptMain(hInstance, line);
    const std::string early = ::testing::internal::GetCapturedStdout();
    ResetProgramState();
    INT16 status = -1;
    EXPECT_EQ(early, Print("--print --seed 2", &status));
}

TEST_F(PrintRunTest, BeforeTheDesktopAMissingQuoteFileIsSaidOnStandardError)
{
    std::remove(QuoteFile().c_str());
    char line[] = "--print";
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ScriptMain(hInstance, line), 1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(said.rfind("pelm: ", 0), 0u) << said;
    EXPECT_NE(said.find("not found"), std::string::npos) << said;
    EXPECT_NE(said.find(QuoteFile()), std::string::npos) << said;
    EXPECT_TRUE(Win16TestMessageBoxes().empty());
}

// The collections in and out are runs of the table: chosen by their switches, carried out
// without a window, with the files after --import and the value of --export-fortune.
TEST_F(PrintRunTest, ImportAndExportRunFromTheTable)
{
    const std::string out = WindowsDir() + "out";
    const std::string in = WindowsDir() + "in.txt";
    WriteFile(in, "A new line of wisdom.\n");
    struct {
        std::string commandLine;
        WORD mode;
        WORD flags;
    } cases[] = {
        {"--export-fortune " + out, RUN_EXPORT, 0},
        {"--import " + in, RUN_IMPORT, 0},
        {"--import --offensive " + in, RUN_IMPORT, IMPORT_OFFENSIVE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        ResetProgramState();
        INT16 status = -1;
        const std::string printed = Print(c.commandLine, &status);
        EXPECT_EQ(status, 0) << Said();
        EXPECT_EQ(runMode, c.mode);
        EXPECT_EQ(importFlags, c.flags);
        EXPECT_NE(printed, "");   // the counts
        EXPECT_EQ(appState.hwndMain, 0);
    }
    EXPECT_NE(ReadFile(out).find("Brevity is the soul of wit.\n\t\t-- William Shakespeare\n%\n"), std::string::npos)
        << ReadFile(out);
    EXPECT_TRUE(FileExists(out + ".dat"));
    EXPECT_NE(ReadFile(QuoteFile()).find("A new line of wisdom."), std::string::npos);

    ResetProgramState();
    INT16 status = -1;
    EXPECT_EQ(Print("--import " + WindowsDir() + "missing.txt", &status), "");
    EXPECT_EQ(status, 1);
    EXPECT_NE(Said().find("missing.txt"), std::string::npos) << Said();
}

// A print reads and writes none of the program's own files: no registration, no settings.
TEST_F(PrintRunTest, LeavesTheSettingsAndTheRegistrationAlone)
{
    WriteFile(IniFile(), "[Pelm]\r\nMinutes=5\r\n");
    INT16 status = -1;
    Print("--print --match wit", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(IniFile()), "[Pelm]\r\nMinutes=5\r\n");
    EXPECT_FALSE(FileExists(WindowsDir() + "REG.DAT"));
}

struct SeedChoiceCase {
    WORD mode;
    WORD given;
    DWORD value;
    bool fromClock;   // the clock's seed is used
    bool fresh;       // two runs differ
};

class SeedChoice : public ::testing::TestWithParam<SeedChoiceCase> {};

// A window keeps the clock's seed and --seed is kept by every run; a run for a script without
// --seed differs from the next one, also within the same second.
TEST_P(SeedChoice, FollowsTheRun)
{
    const SeedChoiceCase& c = GetParam();
    runMode = c.mode;
    seedGiven = c.given;
    seedValue = c.value;
    const DWORD first = ChooseQuoteSeed(1234);
    const DWORD second = ChooseQuoteSeed(1234);
    if (c.fromClock) {
        EXPECT_EQ(first, 1234u);
    } else if (!c.fresh) {
        EXPECT_EQ(first, c.value);
    }
    EXPECT_EQ(first != second, c.fresh);
    runMode = 0;
    seedGiven = 0;
    seedValue = 0;
}

INSTANTIATE_TEST_SUITE_P(Runs, SeedChoice,
                         ::testing::Values(SeedChoiceCase{0, 0, 0, true, false},
                                           SeedChoiceCase{0, 1, 7, false, false},
                                           SeedChoiceCase{RUN_PRINT, 1, 7, false, false},
                                           SeedChoiceCase{RUN_PRINT, 0, 0, false, true},
                                           SeedChoiceCase{RUN_SNAPSHOT, 0, 0, false, true}));
