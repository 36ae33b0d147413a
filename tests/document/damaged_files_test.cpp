// Damaged and hostile document files: every one opens (or is refused) without a crash or a
// hang, is laid out, painted and saved again, and nothing is read beyond the record.
#include "document_fixture.h"

#include <functional>
#include <random>

namespace {

// make builds the file's bytes from a sound image of the current document; opens says whether the
// program should accept the file.
struct DamagedCase {
    const char* name;
    std::function<std::string(const QuoteWindowData& sound)> make;
    bool opens;
};

// The whole structure as raw bytes, the form a saved document takes.
std::string Bytes(const QuoteWindowData& image)
{
    return std::string(reinterpret_cast<const char*>(&image), sizeof(image));
}

// The sound image is copied, so each case changes only the fields its lambda touches and keeps the
// rest valid.
std::string With(const QuoteWindowData& sound, const std::function<void(QuoteWindowData&)>& damage)
{
    QuoteWindowData image = sound;
    damage(image);
    return Bytes(image);
}

// A fixed seed gives the same bytes on every run, so a failing case can be repeated; each byte
// keeps the low 8 bits of a draw.
std::string RandomBytes(unsigned seed, size_t size)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random());
    return bytes;
}

// Files shorter than 1518 bytes are refused. Files of 1518 bytes or more open whatever they hold,
// and the bytes after the record are ignored.
const DamagedCase damagedCases[] = {
    {"Empty", [](const QuoteWindowData&) { return std::string(); }, false},
    {"OneByte", [](const QuoteWindowData&) { return std::string(1, '\x02'); }, false},
    {"OneShort", [](const QuoteWindowData& s) { return Bytes(s).substr(0, 1517); }, false},
    {"Long", [](const QuoteWindowData& s) { return Bytes(s) + RandomBytes(1, 100000); }, true},
    {"AllZero", [](const QuoteWindowData&) { return std::string(1518, '\0'); }, true},
    {"AllFF", [](const QuoteWindowData&) { return std::string(1518, '\xFF'); }, true},
    {"Random1", [](const QuoteWindowData&) { return RandomBytes(11, 1518); }, true},
    {"Random2", [](const QuoteWindowData&) { return RandomBytes(22, 1518); }, true},
    {"Random3", [](const QuoteWindowData&) { return RandomBytes(33, 1518); }, true},
    {"TextWithoutTerminator", [](const QuoteWindowData& s) {
         return With(s, [](QuoteWindowData& d) { std::memset(d.quoteText, 'w', sizeof(d.quoteText)); });
     }, true},
    {"TextOfSpacesAndBreaks", [](const QuoteWindowData& s) {
         return With(s, [](QuoteWindowData& d) {
             // Repeats '^', ' ' and '-' through the whole buffer with no terminator: only line
             // breaks, spaces and dashes, no words.
             for (size_t i = 0; i < sizeof(d.quoteText); i++)
                 d.quoteText[i] = "^ -"[i % 3];
         });
     }, true},
    {"OneLongWord", [](const QuoteWindowData& s) {
         return With(s, [](QuoteWindowData& d) {
             // One unbroken word filling the buffer, ending in a null in its last byte.
             std::memset(d.quoteText, 'm', sizeof(d.quoteText) - 1);
             d.quoteText[sizeof(d.quoteText) - 1] = 0;
         });
     }, true},
    {"FaceNamesWithoutTerminator", [](const QuoteWindowData& s) {
         return With(s, [](QuoteWindowData& d) {
             std::memset(d.quoteFont.logFont.lfFaceName, 'F', LF_FACESIZE);
             std::memset(d.bylineFont.logFont.lfFaceName, 'G', LF_FACESIZE);
         });
     }, true},
    {"HugeFonts", [](const QuoteWindowData& s) {
         return With(s, [](QuoteWindowData& d) {
             d.quoteFont.logFont.lfHeight = -32768;
             d.quoteFont.logFont.lfWidth = 32767;
             d.bylineFont.logFont.lfHeight = 32767;
             d.bylineFont.logFont.lfWidth = -32768;
         });
     }, true},
    {"TinyFonts", [](const QuoteWindowData& s) {
         return With(s, [](QuoteWindowData& d) {
             d.quoteFont.logFont.lfHeight = -1;
             d.quoteFont.logFont.lfWidth = 1;
             d.bylineFont.logFont.lfHeight = 1;
         });
     }, true},
    {"OddFontFields", [](const QuoteWindowData& s) {
         return With(s, [](QuoteWindowData& d) {
             d.quoteFont.logFont.lfWeight = -5;
             d.quoteFont.logFont.lfEscapement = 900;
             d.quoteFont.logFont.lfOrientation = -32768;
             d.quoteFont.logFont.lfCharSet = 255;
             d.quoteFont.logFont.lfPitchAndFamily = 255;
             // Even the size field of the font dialog's structure comes from the file.
             d.quoteFont.chooseFont.lStructSize = 0xFFFFFFFF;
             d.quoteFont.chooseFont.nSizeMin = -1;
             d.quoteFont.chooseFont.nSizeMax = 32767;
         });
     }, true},
    {"ManyRings", [](const QuoteWindowData& s) {
         return With(s, [](QuoteWindowData& d) { d.shadowWidth = 32767; });
     }, true},
    {"NegativeRings", [](const QuoteWindowData& s) {
         return With(s, [](QuoteWindowData& d) { d.shadowWidth = -1; });
     }, true},
    {"HugeMargins", [](const QuoteWindowData& s) {
         return With(s, [](QuoteWindowData& d) {
             d.borderWidth = 32767;
             d.borderHeight = 32767;
         });
     }, true},
    {"NegativeMargins", [](const QuoteWindowData& s) {
         return With(s, [](QuoteWindowData& d) {
             d.borderWidth = -32768;
             d.borderHeight = -32768;
         });
     }, true},
    {"MarginsWiderThanTheWindow", [](const QuoteWindowData& s) {
         return With(s, [](QuoteWindowData& d) {
             d.borderWidth = 250;
             d.borderHeight = 0;
         });
     }, true},
    {"WindowRectBeyondTheScreen", [](const QuoteWindowData& s) {
         return With(s, [](QuoteWindowData& d) { SetRect(&d.windowRect, -32768, -32768, 32767, 32767); });
     }, true},
    {"InvertedWindowRect", [](const QuoteWindowData& s) {
         return With(s, [](QuoteWindowData& d) { SetRect(&d.windowRect, 500, 400, 0, 0); });
     }, true},
    {"FlagsNotZeroOrOne", [](const QuoteWindowData& s) {
         return With(s, [](QuoteWindowData& d) {
             d.scaleableQuotes = 0xFFFF;
             d.scribeLine = 0x8000;
             d.sizingBorder = 7;
             d.formatNumber = 0xFFFF;
             d.backgroundColour = 0xFFFFFFFF;
         });
     }, true},
};

// Runs every damaged case twice: once through the Open command and once from the command line.
class DamagedDocument : public DocumentTest, public ::testing::WithParamInterface<DamagedCase> {
protected:
    // The program still works: it lays out, paints, steps on and saves.
    void ExpectStillWorking()
    {
        ASSERT_TRUE(IsWindow(Main()));
        QuoteWindowData* data = GetQuoteData();
        ASSERT_NE(data, nullptr);
        // After any open, the quotation must have a null inside its buffer.
        EXPECT_LT(strnlen(data->quoteText, sizeof(data->quoteText)), sizeof(data->quoteText));
        // A full repaint with the queue pumped makes the damaged values go through layout and
        // painting.
        InvalidateRect(Main(), nullptr, TRUE);
        UpdateWindow(Main());
        Win16TestPump();
        AnswerFileDialog(DocPath("again.pel"));
        EXPECT_EQ(SaveDocumentAs(&appState), 1);
        // The image, whatever it came from, must save again as a whole 1518-byte record.
        EXPECT_EQ(ReadFile(DocPath("again.pel")).size(), 1518u);
        SendMessage(Main(), WM_CHAR, ' ', 0);
        Win16TestPump();
        EXPECT_TRUE(IsWindow(Main()));
    }
};

} // namespace

TEST_P(DamagedDocument, OpensOrIsRefusedThroughTheMenu)
{
    StartShown();
    const QuoteWindowData before = Current();
    // The file is built from the shown image, so a refused file can be compared with what stayed
    // on show.
    WriteFile(DocPath("damaged.pel"), GetParam().make(before));
    AnswerFileDialog(DocPath("damaged.pel"));
    SendMessage(Main(), WM_COMMAND, IDM_OPEN, 0);
    Win16TestPump();
    // A file that opens names the document; a refused one leaves it untitled and the image byte
    // for byte unchanged.
    EXPECT_EQ(appState.fNamed, GetParam().opens ? 1 : 0);
    if (!GetParam().opens) {
        EXPECT_EQ(Bytes(Current()), Bytes(before));
    }
    ExpectStillWorking();
}

TEST_P(DamagedDocument, OpensOrIsRefusedFromTheCommandLine)
{
    // The first start only gives a sound image to damage. The program is then closed, the platform
    // and program state reset and the module registered again, so the second start begins fresh.
    ASSERT_TRUE(Start());
    const QuoteWindowData sound = Current();
    SendMessage(Main(), WM_CLOSE, 0, 0);
    Win16TestReset();
    hInstance = Win16RegisterModule(&ModuleResources, (ProgramDir() + "pelm").c_str());
    ResetProgramState();

    WriteFile(DocPath("damaged.pel"), GetParam().make(sound));
    ASSERT_TRUE(Start(DocPath("damaged.pel").c_str()));
    Win16TestPump();
    // Whether the file opens or not, the window must come up; the title names the file only when
    // it was accepted.
    EXPECT_TRUE(IsWindowVisible(Main()));
    EXPECT_EQ(Title(), GetParam().opens ? "Pelm - " + DocPath("damaged.pel") : "Pelm");
    ExpectStillWorking();
}

// Test names come from the case names.
INSTANTIATE_TEST_SUITE_P(Files, DamagedDocument, ::testing::ValuesIn(damagedCases),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });
