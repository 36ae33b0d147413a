// Recording: every call on a metafile DC becomes the standard record with its parameters in
// the documented order; the header describes the records; object indexes are the lowest free
// ones and come back after DeleteObject.
#include "gdi_fixture.h"
#include "metafile_support.h"

#include <QDir>
#include <cstring>
#include <QFile>
#include <QTemporaryDir>

namespace {

// One table row: a label for failure messages, the calls made on a fresh metafile DC, and the
// records expected between the header and the end record, in order.
struct RecordCase {
    const char* name;
    std::function<void(HDC)> call;
    std::vector<Rec> expected;
};

// Most calls in the table are single records; object selections come with their creation.
const std::vector<RecordCase>& RecordCases()
{
    // Parameters are written last-first, so SetWindowOrg(3, -4) gives {WORD(-4), 3}. A COLORREF
    // takes two words, low first: RGB(1, 2, 3) is 0x00030201, giving {0x0201, 0x0003}, and PATCOPY
    // splits the same way into 0x0021 then 0x00F0. TextOut writes the count, then the characters
    // two to a word with the first in the low byte, with a zero high byte padding an odd length,
    // then y and x.
    static const std::vector<RecordCase> cases = {
        {"SetMapMode", [](HDC dc) { SetMapMode(dc, MM_ANISOTROPIC); }, {{0x0103, {8}}}},
        {"SetWindowOrg", [](HDC dc) { SetWindowOrg(dc, 3, -4); }, {{0x020B, {WORD(-4), 3}}}},
        {"SetWindowExt", [](HDC dc) { SetWindowExt(dc, 640, 480); }, {{0x020C, {480, 640}}}},
        {"SetViewportOrg", [](HDC dc) { SetViewportOrg(dc, 7, 9); }, {{0x020D, {9, 7}}}},
        {"SetViewportExt", [](HDC dc) { SetViewportExt(dc, 100, -50); }, {{0x020E, {WORD(-50), 100}}}},
        {"SetTextColor", [](HDC dc) { SetTextColor(dc, RGB(1, 2, 3)); }, {{0x0209, {0x0201, 0x0003}}}},
        {"SetBkColor", [](HDC dc) { SetBkColor(dc, RGB(0xAA, 0xBB, 0xCC)); }, {{0x0201, {0xBBAA, 0x00CC}}}},
        {"SetBkMode", [](HDC dc) { SetBkMode(dc, TRANSPARENT); }, {{0x0102, {TRANSPARENT}}}},
        {"SetTextAlign", [](HDC dc) { SetTextAlign(dc, TA_RIGHT | TA_BOTTOM); }, {{0x012E, {TA_RIGHT | TA_BOTTOM}}}},
        {"SetROP2", [](HDC dc) { SetROP2(dc, R2_NOTXORPEN); }, {{0x0104, {R2_NOTXORPEN}}}},
        {"MoveTo", [](HDC dc) { MoveTo(dc, 5, 6); }, {{0x0214, {6, 5}}}},
        {"LineTo", [](HDC dc) { LineTo(dc, -7, 8); }, {{0x0213, {8, WORD(-7)}}}},
        {"Rectangle", [](HDC dc) { Rectangle(dc, -1, -1, 101, 51); }, {{0x041B, {51, 101, WORD(-1), WORD(-1)}}}},
        {"Ellipse", [](HDC dc) { Ellipse(dc, 1, 2, 3, 4); }, {{0x0418, {4, 3, 2, 1}}}},
        {"PatBlt", [](HDC dc) { PatBlt(dc, 1, 2, 3, 4, PATCOPY); }, {{0x061D, {0x0021, 0x00F0, 4, 3, 2, 1}}}},
        {"SetPixel", [](HDC dc) { SetPixel(dc, 10, 11, RGB(1, 2, 3)); }, {{0x041F, {0x0201, 0x0003, 11, 10}}}},
        {"TextOut odd length", [](HDC dc) { TextOut(dc, 10, 20, "Hello", 5); },
         {{0x0521, {5, 'H' | ('e' << 8), 'l' | ('l' << 8), 'o', 20, 10}}}},
        {"TextOut even length", [](HDC dc) { TextOut(dc, 1, 2, "Hi", 2); }, {{0x0521, {2, 'H' | ('i' << 8), 2, 1}}}},
        {"TextOut nothing", [](HDC dc) { TextOut(dc, 1, 2, "", 0); }, {{0x0521, {0, 2, 1}}}},
        {"SaveDC and RestoreDC", [](HDC dc) { SaveDC(dc); RestoreDC(dc, -1); }, {{0x001E, {}}, {0x0127, {0xFFFF}}}},
        {"RestoreDC without a save writes nothing", [](HDC dc) { RestoreDC(dc, -1); }, {}},
        {"SetWindowExt of zero writes nothing", [](HDC dc) { SetWindowExt(dc, 0, 5); }, {}},
        {"CreatePen and select",
         [](HDC dc) { SelectObject(dc, CreatePen(PS_DASH, 3, RGB(0x10, 0x20, 0x30))); },
         {{0x02FA, {PS_DASH, 3, 0, 0x2010, 0x0030}}, {0x012D, {0}}}},
        {"CreateBrush and select",
         [](HDC dc) { SelectObject(dc, CreateSolidBrush(RGB(0x10, 0x20, 0x30))); },
         {{0x02FC, {BS_SOLID, 0x2010, 0x0030, 0}}, {0x012D, {0}}}},
        {"Hatched brush", [](HDC dc) {
             // The record keeps style, colour as two words, then hatch: RGB(0, 0, 0xFF) is
             // 0x00FF0000, so its words are 0 and 0x00FF.
             LOGBRUSH lb{BS_HATCHED, RGB(0, 0, 0xFF), HS_CROSS};
             SelectObject(dc, CreateBrushIndirect(&lb));
         },
         {{0x02FC, {BS_HATCHED, 0, 0x00FF, HS_CROSS}}, {0x012D, {0}}}},
        {"Stock object selected", [](HDC dc) { SelectObject(dc, GetStockObject(NULL_PEN)); },
         {{0x02FA, {PS_NULL, 1, 0, 0, 0}}, {0x012D, {0}}}},
        // FillRect selects its brush, blits and selects the DC's brush (the stock white one) back.
        {"FillRect", [](HDC dc) {
             // For left 1, top 2, right 5, bottom 7 the blit words are height 5, width 4, y 2, x
             // 1. The stock white brush, 0x00FFFFFF, gets slot 1 because the red brush still holds
             // slot 0.
             RECT r{1, 2, 5, 7};
             FillRect(dc, &r, CreateSolidBrush(RGB(255, 0, 0)));
         },
         {{0x02FC, {BS_SOLID, 0x00FF, 0, 0}}, {0x012D, {0}}, {0x061D, {0x0021, 0x00F0, 5, 4, 2, 1}},
          {0x02FC, {BS_SOLID, 0xFFFF, 0x00FF, 0}}, {0x012D, {1}}}},
    };
    return cases;
}

class MetafileRecordTest : public GdiTest {};

} // namespace

TEST_F(MetafileRecordTest, EachCallBecomesItsRecord)
{
    // All rows run inside one test; a failure names its row through c.name and dumps the records
    // it got with ToString.
    for (const RecordCase& c : RecordCases()) {
        QByteArray wmf = Record(c.call);
        bool ok = false;
        std::vector<Rec> got = ReadRecords(wmf, &ok);
        EXPECT_TRUE(ok) << c.name << ": the records do not end in META_EOF";
        EXPECT_EQ(got, c.expected) << c.name << ":\n" << ToString(got);
        // The rows share one test and each expects its first object in slot 0, so the layer is
        // reset before the next row.
        Win16TestReset();
    }
}

TEST_F(MetafileRecordTest, FontRecordHoldsTheWholeLogFontAndFace)
{
    LOGFONT lf{};
    lf.lfHeight = -24;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
    std::strcpy(lf.lfFaceName, "Times New Roman");
    // The font is created outside the recording, so the metafile only meets it at the select:
    // first its creation record, then the select.
    HFONT font = CreateFontIndirect(&lf);
    std::vector<Rec> got = ReadRecords(Record([&](HDC dc) { SelectObject(dc, font); }));
    ASSERT_EQ(got.size(), 2u) << ToString(got);
    const Rec& r = got[0];
    EXPECT_EQ(r.function, 0x02FB);
    // The LOGFONT's integer fields take nine words, then the face name fills LF_FACESIZE bytes
    // packed two to a word.
    ASSERT_EQ(r.words.size(), 9u + LF_FACESIZE / 2);
    EXPECT_EQ(INT16(r.words[0]), -24);
    EXPECT_EQ(r.words[4], FW_BOLD);
    // lfItalic is the low byte of word 5 and lfUnderline its high byte, so the whole word must be
    // 1.
    EXPECT_EQ(r.words[5], 1);                                           // italic, no underline
    // lfPitchAndFamily is the high byte of word 8.
    EXPECT_EQ(r.words[8] >> 8, VARIABLE_PITCH | FF_ROMAN);
    std::string face;
    // The face is unpacked low byte first; the zero padding after the name ends the C string, so
    // EXPECT_STREQ compares only the name.
    for (size_t i = 9; i < r.words.size(); ++i) {
        face += char(r.words[i] & 0xFF);
        face += char(r.words[i] >> 8);
    }
    EXPECT_STREQ(face.c_str(), "Times New Roman");
    EXPECT_EQ(got[1], (Rec{0x012D, {0}}));
    DeleteObject(font);
}

TEST_F(MetafileRecordTest, HeaderDescribesTheRecords)
{
    QByteArray wmf = Record([](HDC dc) {
        SelectObject(dc, CreatePen(PS_SOLID, 1, 0));
        SelectObject(dc, CreateSolidBrush(0));
        TextOut(dc, 0, 0, "A longer line of text", 21);     // the largest record: 3 + 1 + 11 + 2
        Rectangle(dc, 0, 0, 5, 5);
    });
    Header h = ReadHeader(wmf);
    EXPECT_EQ(h.type, 1);                 // memory
    EXPECT_EQ(h.headerWords, 9);
    EXPECT_EQ(h.version, 0x0300);
    // sizeWords counts the whole metafile, header included, in 16-bit words.
    EXPECT_EQ(qsizetype(h.sizeWords) * 2, wmf.size());
    EXPECT_EQ(h.objects, 2);
    EXPECT_EQ(h.maxRecord, 17u);
    EXPECT_EQ(h.members, 0);
    bool ok = false;
    ReadRecords(wmf, &ok);
    EXPECT_TRUE(ok);
}

TEST_F(MetafileRecordTest, EmptyMetafileIsHeaderAndEof)
{
    QByteArray wmf = Record([](HDC) {});
    // 18 header bytes plus the 6-byte end record make 12 words, and the 3-word end record is then
    // the largest.
    ASSERT_EQ(wmf.size(), 24);
    Header h = ReadHeader(wmf);
    EXPECT_EQ(h.sizeWords, 12u);
    EXPECT_EQ(h.objects, 0);
    EXPECT_EQ(h.maxRecord, 3u);
}

// Readers keep a table the size the header gives and put each new object in its lowest free
// slot; DeleteObject frees the slot. Objects the metafile has not seen write nothing.
TEST_F(MetafileRecordTest, ObjectIndexesAreReusedAfterDeleteObject)
{
    HPEN red = CreatePen(PS_SOLID, 1, kRed);
    HBRUSH brush = CreateSolidBrush(kBlue);
    HPEN blue = CreatePen(PS_SOLID, 1, kBlue);
    HPEN unseen = CreatePen(PS_SOLID, 1, kGreen);
    // A null name gives a memory metafile.
    HDC mdc = CreateMetaFile(nullptr);
    ASSERT_NE(mdc, 0);
    HGDIOBJ oldPen = SelectObject(mdc, red);          // index 0
    SelectObject(mdc, brush);                          // index 1
    SelectObject(mdc, oldPen);                         // the stock pen: index 2
    EXPECT_TRUE(DeleteObject(red));                    // frees 0
    EXPECT_TRUE(DeleteObject(unseen));                 // nothing to write
    SelectObject(mdc, blue);                           // takes 0 again
    SelectObject(mdc, oldPen);                         // already in the table: no creation
    QByteArray wmf = TakeBits(CloseMetaFile(mdc));
    std::vector<Rec> got = ReadRecords(wmf);
    std::vector<WORD> functions;
    for (const Rec& r : got)
        functions.push_back(r.function);
    // The expected order is: red pen created and selected, the brush, the stock pen, the deletion
    // of slot 0, the blue pen created and selected in 0, and finally a bare select of the stock
    // pen.
    std::vector<WORD> expectedFunctions = {0x02FA, 0x012D, 0x02FC, 0x012D, 0x02FA, 0x012D,
                                           0x01F0, 0x02FA, 0x012D, 0x012D};
    ASSERT_EQ(functions, expectedFunctions) << ToString(got);
    EXPECT_EQ(got[1].words, std::vector<WORD>{0});
    EXPECT_EQ(got[3].words, std::vector<WORD>{1});
    EXPECT_EQ(got[5].words, std::vector<WORD>{2});
    EXPECT_EQ(got[6].words, std::vector<WORD>{0});     // the deleted red pen
    // Word 3 of a pen record is the colour's low word, after the style and the two width words.
    EXPECT_EQ(got[7].words[3], LOWORD(kBlue));         // the blue pen ...
    EXPECT_EQ(got[8].words, std::vector<WORD>{0});     // ... in the freed slot
    EXPECT_EQ(got[9].words, std::vector<WORD>{2});
    // Four objects were created, but no more than three slots were ever in use at once, and the
    // table size is three.
    EXPECT_EQ(ReadHeader(wmf).objects, 3);
    DeleteObject(brush);
    DeleteObject(blue);
}

TEST_F(MetafileRecordTest, DeletingAnObjectWritesToEveryMetafileThatHoldsIt)
{
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HDC first = CreateMetaFile(nullptr);
    HDC second = CreateMetaFile(nullptr);
    SelectObject(first, pen);
    // This fills slot 0 in the second metafile, so the pen lands in slot 1 there and in slot 0 in
    // the first.
    SelectObject(second, GetStockObject(WHITE_BRUSH));
    SelectObject(second, pen);                         // index 1 there
    EXPECT_TRUE(DeleteObject(pen));                    // a metafile holds no lock on it
    std::vector<Rec> a = ReadRecords(TakeBits(CloseMetaFile(first)));
    std::vector<Rec> b = ReadRecords(TakeBits(CloseMetaFile(second)));
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    // Each metafile gets its own deletion record, carrying the slot it gave the pen.
    EXPECT_EQ(a.back(), (Rec{0x01F0, {0}}));
    EXPECT_EQ(b.back(), (Rec{0x01F0, {1}}));
}

// The painting restores every selection with what SelectObject gave it: the previous object
// from Windows 3.1 on, 1 under 3.0.
TEST_F(MetafileRecordTest, SelectObjectAnswersThePreviousObjectOr1UnderWindows30)
{
    // The version word handed to Win16TestSetVersion, and whether SelectObject should then answer
    // the previous object.
    struct Case {
        WORD version;
        bool previousObject;
    } cases[] = {{0x0A03, true}, {0x0003, false}};
    for (const Case& c : cases) {
        Win16TestSetVersion(c.version);
        HDC mdc = CreateMetaFile(nullptr);
        HPEN pen = CreatePen(PS_SOLID, 1, kRed);
        HGDIOBJ first = SelectObject(mdc, pen);
        // This reselects whatever the first call answered: a real pen in one case, the value 1 in
        // the other.
        HGDIOBJ second = SelectObject(mdc, first);
        if (c.previousObject) {
            EXPECT_EQ(first, GetStockObject(BLACK_PEN));
            EXPECT_EQ(second, pen);
        } else {
            EXPECT_EQ(first, 1);
            EXPECT_EQ(second, 0);                      // 1 is no object
        }
        DeleteMetaFile(CloseMetaFile(mdc));
        DeleteObject(pen);
        // Clears the version setting so the next case and later tests start from the default.
        Win16TestSetVersion(0);
    }
}

// What cannot be answered before the metafile is played fails, as on the platform; the
// painting measures on the screen, never on the metafile.
TEST_F(MetafileRecordTest, QuestionsAMetafileCannotAnswerFail)
{
    HDC mdc = CreateMetaFile(nullptr);
    TEXTMETRIC tm{};
    EXPECT_FALSE(GetTextMetrics(mdc, &tm));
    // Each of these queries needs a real device, so it returns its failure value; GetDeviceCaps is
    // the one shown that answers, with the metafile technology.
    EXPECT_EQ(GetTextExtent(mdc, "abc", 3), 0u);
    EXPECT_EQ(GetPixel(mdc, 0, 0), CLR_INVALID);
    EXPECT_EQ(GetDeviceCaps(mdc, TECHNOLOGY), DT_METAFILE);
    HBITMAP bm = CreateBitmap(4, 4, 1, 1, nullptr);
    // Selecting a bitmap into a metafile DC is refused with 0, so the bitmap stays the test's to
    // delete.
    EXPECT_EQ(SelectObject(mdc, bm), 0);
    EXPECT_FALSE(DrawIcon(mdc, 0, 0, LoadIcon(0, IDI_APPLICATION)));
    DeleteMetaFile(CloseMetaFile(mdc));
    DeleteObject(bm);
}

TEST_F(MetafileRecordTest, CloseMetaFileEndsTheDcAndRefusesOtherDcs)
{
    EXPECT_EQ(CloseMetaFile(hdc), 0);                  // a window DC is no metafile
    // The null handle is refused the same way.
    EXPECT_EQ(CloseMetaFile(0), 0);
    HDC mdc = CreateMetaFile(nullptr);
    HMETAFILE hmf = CloseMetaFile(mdc);
    EXPECT_NE(hmf, 0);
    // The first close ended the DC, so closing it again fails, and so does drawing on it.
    EXPECT_EQ(CloseMetaFile(mdc), 0);
    EXPECT_FALSE(Rectangle(mdc, 0, 0, 1, 1));
    EXPECT_FALSE(DeleteObject(hmf));                  // metafiles go with DeleteMetaFile
    EXPECT_TRUE(DeleteMetaFile(hmf));
    // Once the handle is gone, a second deletion fails and playing it fails.
    EXPECT_FALSE(DeleteMetaFile(hmf));
    EXPECT_FALSE(PlayMetaFile(hdc, hmf));
}

// ---- Metafiles as memory blocks and disk files ----

TEST_F(MetafileRecordTest, BitsLeaveTheHandleAndComeBackAsANewOne)
{
    HDC mdc = CreateMetaFile(nullptr);
    Rectangle(mdc, 0, 0, 4, 4);
    HMETAFILE hmf = CloseMetaFile(mdc);
    // GetMetaFileBits hands the block to the caller and ends the handle, as the next two checks
    // show.
    HGLOBAL bits = GetMetaFileBits(hmf);
    ASSERT_NE(bits, 0);
    EXPECT_FALSE(PlayMetaFile(hdc, hmf));              // the handle is gone
    EXPECT_EQ(GetMetaFileBits(hmf), 0);
    // SetMetaFileBits takes the block and makes a new playable handle from it, so the test never
    // frees bits itself.
    HMETAFILE again = SetMetaFileBits(bits);
    ASSERT_NE(again, 0);
    EXPECT_TRUE(PlayMetaFile(hdc, again));
    // The played rectangle's outline, drawn with the default black pen, covers its corner pixel.
    EXPECT_EQ(Pixel(0, 0), kBlackPx);
    DeleteMetaFile(again);
}

TEST_F(MetafileRecordTest, SetMetaFileBitsRefusesWhatIsNoMetafileAndLeavesTheBlock)
{
    // The cases are bytes that are no header, ten bytes (shorter than the 18-byte header), and
    // headers with type 3 or header size 12. The last two are followed by a six-byte end record of
    // size 3 and function 0.
    const QByteArray cases[] = {
        QByteArray("not a metafile at all"),
        QByteArray(10, '\0'),
        HeaderBytes(3, 9, 12, 0, 3) + QByteArray("\x03\0\0\0\0\0", 6),   // unknown type
        HeaderBytes(1, 12, 12, 0, 3) + QByteArray("\x03\0\0\0\0\0", 6),  // unknown header size
    };
    for (const QByteArray& bytes : cases) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes.size()));
        std::memcpy(GlobalLock(block), bytes.constData(), size_t(bytes.size()));
        GlobalUnlock(block);
        EXPECT_EQ(SetMetaFileBits(block), 0) << bytes.toHex().toStdString();
        // A refused block keeps its size and stays the caller's to free.
        EXPECT_EQ(GlobalSize(block), DWORD(bytes.size()));
        GlobalFree(block);
    }
    EXPECT_EQ(SetMetaFileBits(0), 0);
}

TEST_F(MetafileRecordTest, NamedMetafileIsWrittenAsADiskMetafileWhenClosed)
{
    QTemporaryDir dir;
    // Converted to local 8-bit because CreateMetaFile takes a char path.
    QByteArray path = QDir(dir.path()).filePath("quote.wmf").toLocal8Bit();
    HDC mdc = CreateMetaFile(path.constData());
    ASSERT_NE(mdc, 0);
    TextOut(mdc, 1, 2, "words", 5);
    EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit(path)));   // nothing before closing
    HMETAFILE hmf = CloseMetaFile(mdc);
    ASSERT_NE(hmf, 0);
    QFile file(QString::fromLocal8Bit(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray onDisk = file.readAll();
    // Type 2 marks a disk metafile; the memory metafiles read in the other tests carry type 1.
    EXPECT_EQ(ReadHeader(onDisk).type, 2);
    std::vector<WORD> text = TextWords("words");
    // The count and characters come from TextWords, then y 2 and x 1 follow, last-first as in the
    // table.
    text.insert(text.end(), {2, 1});
    EXPECT_EQ(ReadRecords(onDisk), (std::vector<Rec>{{0x0521, text}}));
    EXPECT_TRUE(PlayMetaFile(hdc, hmf));
    DeleteMetaFile(hmf);
    EXPECT_TRUE(QFile::exists(QString::fromLocal8Bit(path)));    // the file is the program's
}

TEST_F(MetafileRecordTest, FailedWriteGivesNoMetafileAndLeavesNoFile)
{
    QTemporaryDir dir;
    QByteArray path = QDir(dir.path()).filePath("quote.wmf").toLocal8Bit();
    HDC mdc = CreateMetaFile(path.constData());
    Rectangle(mdc, 0, 0, 3, 3);
    // Even with the write failing, CloseMetaFile answers 0, the DC is still ended, and no partial
    // file remains.
    Win16TestFailWrite(1);
    EXPECT_EQ(CloseMetaFile(mdc), 0);
    EXPECT_FALSE(Rectangle(mdc, 0, 0, 1, 1));          // the DC is gone all the same
    EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit(path)));
    // A folder that does not exist leaves the file impossible to create, so closing gives 0.
    QByteArray missing = QDir(dir.path()).filePath("no/such/folder.wmf").toLocal8Bit();
    mdc = CreateMetaFile(missing.constData());
    EXPECT_EQ(CloseMetaFile(mdc), 0);
    // An empty name is refused already at creation.
    EXPECT_EQ(CreateMetaFile(""), 0);
}

TEST_F(MetafileRecordTest, CopyMetaFileCopiesToMemoryOrToAFile)
{
    HDC mdc = CreateMetaFile(nullptr);
    Ellipse(mdc, 0, 0, 8, 8);
    HMETAFILE hmf = CloseMetaFile(mdc);
    // A null target copies to a new memory handle, distinct from the source.
    HMETAFILE copy = CopyMetaFile(hmf, nullptr);
    ASSERT_NE(copy, 0);
    ASSERT_NE(copy, hmf);
    QTemporaryDir dir;
    QByteArray path = QDir(dir.path()).filePath("copy.wmf").toLocal8Bit();
    HMETAFILE onDisk = CopyMetaFile(hmf, path.constData());
    ASSERT_NE(onDisk, 0);
    // TakeBits consumes hmf and copy, so only onDisk still needs DeleteMetaFile.
    QByteArray original = TakeBits(hmf);
    EXPECT_EQ(TakeBits(copy), original);
    QFile file(QString::fromLocal8Bit(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray written = file.readAll();
    EXPECT_EQ(ReadHeader(written).type, 2);
    // mid(2) drops the first word, the type; the rest, sizes included, must match byte for byte.
    EXPECT_EQ(written.mid(2), original.mid(2));       // only the type differs
    // A null source gives 0.
    EXPECT_EQ(CopyMetaFile(0, nullptr), 0);
    DeleteMetaFile(onDisk);
}
