// The document file: 1518 bytes, every field at its place, little-endian; written and read
// back unchanged; short and long files.
#include "document_fixture.h"

#include <cstdint>
#include <vector>

namespace {

// Builds the little-endian form of the low size bytes of value, lowest byte first, so that
// LE(0x0102, 2) gives the bytes 02 01; any higher bytes of value are dropped.
std::string LE(uint32_t value, int size)
{
    std::string bytes;
    for (int i = 0; i < size; i++)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// Gives text followed by zero bytes up to size, which is how a fixed-size character field looks in
// the file: "MS Serif" is 8 characters followed by 24 zeros for a 32-byte face name.
std::string Padded(const char* text, size_t size)
{
    std::string bytes(text);
    bytes.resize(size, '\0');
    return bytes;
}

// A record whose fields all hold values of their own, as the quote window would keep them.
void FillDistinctLook(QuoteWindowData& image)
{
    image.formatNumber = 2;
    image.formatReserved = 0;
    // The two bytes differ, so a field stored in the wrong byte order shows up as 01 02 instead of
    // 02 01.
    image.quoteFont.colourIndex = 0x0102;
    image.quoteFont.bold = 1;
    LOGFONT& q = image.quoteFont.logFont;
    // A negative height, which the file holds as the 16-bit two's complement 0xFFE1.
    q.lfHeight = -31;
    q.lfWidth = 7;
    q.lfEscapement = 0;
    q.lfOrientation = 0;
    q.lfWeight = 700;
    q.lfItalic = 1;
    q.lfUnderline = 0;
    q.lfStrikeOut = 1;
    q.lfCharSet = 0;
    q.lfPitchAndFamily = 16;
    // Clearing the whole face name before copying keeps its unused bytes zero, as Padded expects
    // in the table of fields.
    std::memset(q.lfFaceName, 0, sizeof(q.lfFaceName));
    std::strcpy(q.lfFaceName, "MS Serif");
    image.quoteFont.chooseFont.lStructSize = 46;
    image.quoteFont.chooseFont.Flags = 0x141;
    image.quoteFont.chooseFont.rgbColors = RGB(0x11, 0x22, 0x33);
    image.quoteFont.chooseFont.nFontType = 0x2000;
    image.bylineFont.bold = 0;
    image.bylineFont.logFont.lfHeight = -13;
    image.bylineFont.logFont.lfWeight = 400;
    std::memset(image.bylineFont.logFont.lfFaceName, 0, sizeof(image.bylineFont.logFont.lfFaceName));
    std::strcpy(image.bylineFont.logFont.lfFaceName, "MS Sans Serif");
    image.bylineFont.chooseFont.rgbColors = RGB(0x44, 0x55, 0x66);
    image.backgroundColour = RGB(0xC0, 0xC1, 0xC2);
    image.scaleableQuotes = 1;
    image.scribeLine = 0;
    image.sizingBorder = 1;
    image.borderWidth = 40;
    image.borderHeight = 50;
    image.shadowWidth = 3;
    // Both areas are zeroed for the same reason: the table compares every one of their bytes, not
    // just the text.
    std::memset(image.spareArea, 0, sizeof(image.spareArea));
    std::memset(image.quoteText, 0, sizeof(image.quoteText));
    std::strcpy(image.quoteText, "Well begun is half done. - Aristotle");
}

} // namespace

TEST_F(DocumentTest, SaveAsWritesEveryFieldAtItsOffset)
{
    StartShown();
    QuoteWindowData image = Current();
    FillDistinctLook(image);
    // The look is set through the window and then read back, because the window rectangle is never
    // filled in here; its expected bytes come from what the window reports.
    SendMessage(appState.hwndQuote, WM_QUOTESETDATA, 1, reinterpret_cast<LPARAM>(&image));
    const QuoteWindowData shown = Current();

    AnswerFileDialog(DocPath("layout.pel"));
    ASSERT_EQ(SaveDocumentAs(&appState), 1);
    const std::string file = ReadFile(DocPath("layout.pel"));
    // The quotation text starts at offset 494 and is 1024 bytes long, so the record ends at 494 +
    // 1024 = 1518.
    ASSERT_EQ(file.size(), 1518u);

    struct Field {
        const char* name;
        size_t offset;
        std::string bytes;
    };
    // Only the listed ranges are compared, so bytes between them, such as those at offsets 4 and
    // 5, are not checked.
    const Field fields[] = {
        {"formatNumber", 0, LE(2, 2)},
        {"formatReserved", 2, LE(0, 2)},
        {"windowRect.left", 6, LE(static_cast<uint16_t>(shown.windowRect.left), 2)},
        {"windowRect.top", 8, LE(static_cast<uint16_t>(shown.windowRect.top), 2)},
        {"windowRect.right", 10, LE(static_cast<uint16_t>(shown.windowRect.right), 2)},
        {"windowRect.bottom", 12, LE(static_cast<uint16_t>(shown.windowRect.bottom), 2)},
        {"quote colourIndex", 14, LE(0x0102, 2)},
        {"quote bold", 16, LE(1, 2)},
        {"quote spareWords", 18, LE(0, 4)},
        {"quote lfHeight", 22, LE(0xFFE1, 2)},
        {"quote lfWidth", 24, LE(7, 2)},
        {"quote lfWeight", 30, LE(700, 2)},
        {"quote lfItalic", 32, LE(1, 1)},
        {"quote lfUnderline", 33, LE(0, 1)},
        {"quote lfStrikeOut", 34, LE(1, 1)},
        {"quote lfPitchAndFamily", 39, LE(16, 1)},
        {"quote lfFaceName", 40, Padded("MS Serif", 32)},
        {"quote lStructSize", 72, LE(46, 4)},
        {"quote Flags", 86, LE(0x141, 4)},
        {"quote rgbColors", 90, LE(0x00332211, 4)},
        {"quote nFontType", 112, LE(0x2000, 2)},
        {"byline bold", 120, LE(0, 2)},
        {"byline lfHeight", 126, LE(0xFFF3, 2)},
        {"byline lfWeight", 134, LE(400, 2)},
        {"byline lfFaceName", 144, Padded("MS Sans Serif", 32)},
        {"byline rgbColors", 194, LE(0x00665544, 4)},
        {"backgroundColour", 222, LE(0x00C2C1C0, 4)},
        {"scaleableQuotes", 226, LE(1, 2)},
        {"scribeLine", 228, LE(0, 2)},
        {"sizingBorder", 230, LE(1, 2)},
        {"borderWidth", 232, LE(40, 2)},
        {"borderHeight", 234, LE(50, 2)},
        {"shadowWidth", 236, LE(3, 2)},
        {"spareArea", 238, std::string(256, '\0')},
        {"quoteText", 494, Padded("Well begun is half done. - Aristotle", 1024)},
    };
    // EXPECT rather than ASSERT, so that every misplaced field is reported together with its name
    // and offset.
    for (const Field& f : fields)
        EXPECT_EQ(file.substr(f.offset, f.bytes.size()), f.bytes) << f.name << " at " << f.offset;
}

TEST_F(DocumentTest, ADocumentWrittenAndReadBackIsTheSame)
{
    StartShown();
    QuoteWindowData image = Distinct("Round trip. - Someone");
    SendMessage(appState.hwndQuote, WM_QUOTESETDATA, 1, reinterpret_cast<LPARAM>(&image));
    AnswerFileDialog(DocPath("first.pel"));
    ASSERT_EQ(SaveDocumentAs(&appState), 1);
    const std::string first = ReadFile(DocPath("first.pel"));

    QuoteWindowData read;
    // The record as read must equal, byte for byte, the file that Save As just wrote.
    ASSERT_EQ(ReadDocumentFile(DocPath("first.pel").c_str(), &read), 1);
    EXPECT_EQ(Bytes(read), first);

    // Opened in a fresh start and saved again under another name: the same bytes.
    ASSERT_EQ(WriteDocumentFile(DocPath("second.pel").c_str(), &read), 1);
    EXPECT_EQ(ReadFile(DocPath("second.pel")), first);
    // The document is opened through the dialog and saved under its own name; this must rewrite
    // the very same bytes.
    AnswerFileDialog(DocPath("first.pel"));
    ASSERT_NE(OpenDocument(&appState, 0), 0);
    ASSERT_EQ(SaveDocument(&appState), 1);
    EXPECT_EQ(ReadFile(DocPath("first.pel")), first);
}

TEST_F(DocumentTest, OnlyTheFirst1518BytesOfAFileCount)
{
    StartShown();
    const QuoteWindowData before = Current();
    QuoteWindowData image = Distinct("From a file. - Someone");
    const std::string bytes = Bytes(image);

    struct Case {
        const char* name;
        std::string contents;
        bool reads;
    };
    // The extra 482 bytes make a 2000-byte file (1518 + 482). A file that reads takes exactly the
    // first 1518 bytes; one even a byte short reads nothing.
    const Case cases[] = {
        {"empty", "", false},
        {"one byte short", bytes.substr(0, 1517), false},
        {"exact", bytes, true},
        {"2000 bytes", bytes + std::string(482, 'x'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(DocPath("case.pel"), c.contents);
        // The target starts as a known record, so a failed read can be seen to leave it untouched.
        QuoteWindowData read = before;
        EXPECT_EQ(ReadDocumentFile(DocPath("case.pel").c_str(), &read), c.reads ? 1 : 0);
        EXPECT_EQ(Bytes(read), c.reads ? bytes : Bytes(before));
    }
    QuoteWindowData read;
    // A file that does not exist fails the same way as a short one, returning 0.
    EXPECT_EQ(ReadDocumentFile(DocPath("missing.pel").c_str(), &read), 0);
}

TEST_F(DocumentTest, ReadingMakesTheFontRecordsPointAtTheirOwnFonts)
{
    StartShown();
    QuoteWindowData image = Distinct("Pointers. - Someone");
    // Nonzero values are stored in the file, so that the zeros expected after reading can only
    // come from the reader clearing them.
    image.quoteFont.chooseFont.lpLogFont = 0x12345678;    // from another run
    image.bylineFont.chooseFont.lpLogFont = 0x9ABCDEF0;
    WriteDocument(DocPath("pointers.pel"), image);

    QuoteWindowData read;
    ASSERT_EQ(ReadDocumentFile(DocPath("pointers.pel").c_str(), &read), 1);
    EXPECT_EQ(read.quoteFont.chooseFont.lpLogFont, 0u);
    EXPECT_EQ(read.bylineFont.chooseFont.lpLogFont, 0u);
}
