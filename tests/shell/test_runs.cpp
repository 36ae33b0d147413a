// Runs without a window: --print, --snapshot and --seed, taken from the command line as the
// program receives it, and what they leave behind.
#include "shell_fixture.h"
#include "rendering/rendering.h"

#include <QImage>
#include <QString>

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
