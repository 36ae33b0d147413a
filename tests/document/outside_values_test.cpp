// Sizes from outside (a document, a pasted block, the settings file) are held to what the
// dialogs offer, so that the window always comes up on the screen and its saved place stays
// there; a document the program wrote is taken byte for byte.
#include "document_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <functional>
#include <random>

namespace {

// One damage, as raw bytes at an offset of the 1518-byte image.
struct OutsideCase {
    const char* name;
    std::function<void(std::string& bytes)> damage;
    std::function<void(const QuoteWindowData& d)> check;
};

// Writes the value little-endian, low byte first: -32768 (0x8000) gives 0x00 at offset and 0x80 at
// offset + 1. There is no bounds check, so offset + 1 must lie inside the image; every offset used
// here is at most 237.
void Put16(std::string& bytes, size_t offset, INT16 value)
{
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// A fixed seed makes each Random case the same bytes on every run. The cast keeps only the low 8
// bits of each mt19937 output.
void RandomFill(std::string& bytes, unsigned seed)
{
    std::mt19937 random(seed);
    for (char& b : bytes)
        b = static_cast<char>(random());
}

// The checks show which offsets hold which fields: 22 is the quote font height, 126 the byline
// font height, and 232, 234 and 236 are the border width, border height and shadow width. Values
// past either end are held to the nearer limit.
const OutsideCase outsideCases[] = {
    {"QuoteFontHeight32767", [](std::string& b) { Put16(b, 22, 32767); },
     [](const QuoteWindowData& d) { EXPECT_EQ(d.quoteFont.logFont.lfHeight, 2048); }},
    {"QuoteFontHeightMinus32768", [](std::string& b) { Put16(b, 22, -32768); },
     [](const QuoteWindowData& d) { EXPECT_EQ(d.quoteFont.logFont.lfHeight, -2048); }},
    {"BylineFontHeight32767", [](std::string& b) { Put16(b, 126, 32767); },
     [](const QuoteWindowData& d) { EXPECT_EQ(d.bylineFont.logFont.lfHeight, 2048); }},
    {"Borders30000", [](std::string& b) { Put16(b, 232, 30000); Put16(b, 234, 30000); },
     [](const QuoteWindowData& d) {
         // 30000 is above the border range, so it is held to the top, 128.
         EXPECT_EQ(d.borderWidth, 128);
         EXPECT_EQ(d.borderHeight, 128);
     }},
    {"NegativeBordersAndRings", [](std::string& b) { Put16(b, 232, -1); Put16(b, 234, -32768); Put16(b, 236, 999); },
     [](const QuoteWindowData& d) {
         // Both -1 and -32768 are below zero, so each border is raised to 0.
         EXPECT_EQ(d.borderWidth, 0);
         EXPECT_EQ(d.borderHeight, 0);
         // 999 at offset 236 is held to the shadow's top, 16.
         EXPECT_EQ(d.shadowWidth, 16);
     }},
    {"Random1", [](std::string& b) { RandomFill(b, 1); }, nullptr},
    {"Random2", [](std::string& b) { RandomFill(b, 2); }, nullptr},
    {"Random3", [](std::string& b) { RandomFill(b, 3); }, nullptr},
    {"Random4", [](std::string& b) { RandomFill(b, 4); }, nullptr},
    {"Random5", [](std::string& b) { RandomFill(b, 5); }, nullptr},
    {"AllFF", [](std::string& b) { b.assign(b.size(), '\xFF'); }, nullptr},
    {"All7F", [](std::string& b) { b.assign(b.size(), '\x7F'); }, nullptr},
};

// Lets gtest print a failing parameter by its name rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const OutsideCase& c)
{
    return out << c.name;
}

class OutsideValues : public DocumentTest, public ::testing::WithParamInterface<OutsideCase> {
protected:
    // A sound document of the program's own, with the case's damage.
    std::string Damaged()
    {
        // The case starts from the bytes of a sound image, so its damage is the only difference.
        std::string bytes = Bytes(Distinct("Plain words. - Someone"));
        GetParam().damage(bytes);
        return bytes;
    }

    // What every source must give: the look within the dialogs' ranges, the window on the
    // screen, and after a sound document and closing, a saved place on the screen.
    void ExpectOnScreen()
    {
        const QuoteWindowData d = Current();
        // Both fonts share the same height range, -2048 to 2048.
        for (const FontChoice* font : {&d.quoteFont, &d.bylineFont}) {
            EXPECT_LE(font->logFont.lfHeight, 2048);
            EXPECT_GE(font->logFont.lfHeight, -2048);
        }
        EXPECT_GE(d.borderWidth, 0);
        EXPECT_LE(d.borderWidth, 128);
        EXPECT_GE(d.borderHeight, 0);
        EXPECT_LE(d.borderHeight, 128);
        EXPECT_GE(d.shadowWidth, 0);
        EXPECT_LE(d.shadowWidth, 16);
        // The random and filled cases have no check of their own and rely on the range checks
        // alone.
        if (GetParam().check)
            GetParam().check(d);
        ExpectWindowOnScreen();
    }

    static void ExpectWindowOnScreen()
    {
        EXPECT_TRUE(IsWindowVisible(Main()));
        RECT rect;
        GetWindowRect(Main(), &rect);
        // Only the vertical extent is held to the screen: the top at or below 0 and the bottom
        // within the screen height.
        EXPECT_GE(rect.top, 0);
        // A bottom above the top means the window has a height at all.
        EXPECT_GT(rect.bottom, rect.top);
        EXPECT_LE(rect.bottom, GetSystemMetrics(SM_CYSCREEN));
    }

    void ExpectSoundDocumentThenSavedPlaceOnScreen()
    {
        // A sound document opened after the damaged one, then a close, shows the damaged values do
        // not reach the place saved at close.
        WriteDocument(DocPath("sound.pel"), Distinct("Sound again. - Someone"));
        AnswerFileDialog(DocPath("sound.pel"));
        SendMessage(Main(), WM_COMMAND, IDM_OPEN, 0);
        Win16TestPump();
        ExpectWindowOnScreen();
        SendMessage(Main(), WM_CLOSE, 0, 0);
        // The window must be gone first, since the settings file is read after the close.
        ASSERT_FALSE(IsWindow(Main()));
        const std::string ini = ReadFile(IniFile());
        const size_t at = ini.find("WinPos=");
        ASSERT_NE(at, std::string::npos);
        int left = 0, top = 0, right = 0, bottom = 0;
        // All four numbers must be parsed, so a shorter WinPos entry fails here.
        ASSERT_EQ(std::sscanf(ini.c_str() + at, "WinPos=%d,%d,%d,%d", &left, &top, &right, &bottom), 4);
        EXPECT_GE(top, 0);
        // A top below the screen height keeps the saved top edge on the screen.
        EXPECT_LT(top, GetSystemMetrics(SM_CYSCREEN));
        EXPECT_GT(bottom, top);
        EXPECT_GT(right, left);
    }
};

} // namespace

TEST_P(OutsideValues, FromADocumentOpened)
{
    StartShown();
    WriteFile(DocPath("bad.pel"), Damaged());
    AnswerFileDialog(DocPath("bad.pel"));
    SendMessage(Main(), WM_COMMAND, IDM_OPEN, 0);
    Win16TestPump();
    // The damaged document is taken as the named document, not refused.
    ASSERT_EQ(appState.fNamed, 1);
    ExpectOnScreen();
    ExpectSoundDocumentThenSavedPlaceOnScreen();
}

TEST_P(OutsideValues, FromADocumentOnTheCommandLine)
{
    // The damaged bytes are built while the program runs; it is then closed and its state reset,
    // so the next Start reads the file from its command line alone.
    ASSERT_TRUE(Start());
    const std::string bytes = Damaged();
    SendMessage(Main(), WM_CLOSE, 0, 0);
    Win16TestReset();
    // The reset drops the module, so it is registered again before the new start.
    hInstance = Win16RegisterModule(&ModuleResources, (ProgramDir() + "pelm").c_str());
    ResetProgramState();

    WriteFile(DocPath("bad.pel"), bytes);
    ASSERT_TRUE(Start(DocPath("bad.pel").c_str()));
    Win16TestPump();
    ExpectOnScreen();
    ExpectSoundDocumentThenSavedPlaceOnScreen();
}

TEST_P(OutsideValues, FromAPastedBlock)
{
    StartShown();
    const std::string bytes = Damaged();
    // The clipboard takes ownership of the QMimeData, so it is not deleted here.
    auto* mime = new QMimeData;
    // The cast is there because QByteArray takes an int size; the image is far below that limit.
    mime->setData("application/x-win16-PelmClass", QByteArray(bytes.data(), static_cast<int>(bytes.size())));
    QGuiApplication::clipboard()->setMimeData(mime);
    ASSERT_EQ(PasteQuote(), 1);
    Win16TestPump();
    ExpectOnScreen();
    ExpectSoundDocumentThenSavedPlaceOnScreen();
}

// The name generator gives each instantiated test its case's name, which gtest requires to be
// alphanumeric or underscore.
INSTANTIATE_TEST_SUITE_P(Cases, OutsideValues, ::testing::ValuesIn(outsideCases),
    [](const ::testing::TestParamInfo<OutsideCase>& info) { return std::string(info.param.name); });

// A document the program wrote, with sizes at the dialogs' limits, is taken as it is.
TEST_F(DocumentTest, ASoundDocumentIsReadByteForByte)
{
    StartShown();
    // Every value is set at a limit of its range, or inside it, so none of them may be changed on
    // reading.
    QuoteWindowData image = Distinct("At the edges. - Someone");
    image.borderWidth = 128;
    image.borderHeight = 0;
    image.shadowWidth = 16;
    image.quoteFont.logFont.lfHeight = -2048;
    image.bylineFont.logFont.lfHeight = 1;
    image.quoteFont.logFont.lfWeight = FW_BOLD;
    WriteDocument(DocPath("edges.pel"), image);

    QuoteWindowData read;
    ASSERT_EQ(ReadDocumentFile(DocPath("edges.pel").c_str(), &read), 1);
    // The whole image is compared, byte for byte, not field by field.
    EXPECT_EQ(Bytes(read), Bytes(image));
}
