// The clipboard: registered formats, and data through the desktop's (here the offscreen)
// clipboard as other programs see it.
#include "test_menu_support.h"

#include "win16/gdi/gdi_internal.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstring>
#include <string>

namespace {

// Fixture that opens the main window before each test, so every clipboard call below has a window
// to open the clipboard with and to become its owner.
class ClipboardTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        CreateMainWindow();
        ASSERT_NE(hwnd, 0);
    }

    // Copies the bytes into a new moveable, shareable global block. It uses EXPECT rather than
    // ASSERT because gtest's ASSERT macros only work in functions returning void.
    static HGLOBAL Block(const std::string& bytes)
    {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(bytes.size()));
        EXPECT_NE(h, 0);
        memcpy(GlobalLock(h), bytes.data(), bytes.size());
        GlobalUnlock(h);
        return h;
    }

    // Reads the first count bytes of a block. It returns an empty string when the block cannot be
    // locked, so a missing block makes the comparison fail instead of crashing.
    static std::string Bytes(HGLOBAL h, size_t count)
    {
        const char* p = static_cast<const char*>(GlobalLock(h));
        std::string out = p ? std::string(p, count) : std::string();
        GlobalUnlock(h);
        return out;
    }

    // Makes one complete copy. Emptying first means the block becomes the only format on the
    // clipboard. SetClipboardData must hand back the same handle to show it accepted the block.
    void Put(UINT format, const std::string& bytes)
    {
        ASSERT_TRUE(OpenClipboard(hwnd));
        ASSERT_TRUE(EmptyClipboard());
        HGLOBAL h = Block(bytes);
        EXPECT_EQ(SetClipboardData(format, h), h);
        ASSERT_TRUE(CloseClipboard());
    }

    // Reads what the desktop clipboard currently holds, as any other program would see it.
    static const QMimeData* Desktop() { return QGuiApplication::clipboard()->mimeData(); }
};

// The numbers come from one shared counter, and case does not matter. PelmClass takes C000 and
// Native takes C001. Then pelmclass reuses C000 and NATIVE reuses C001, so OwnerLink gets C002
// rather than a new number. An empty or null name registers nothing and gives 0.
TEST_F(ClipboardTest, RegisteredFormatsAreNumberedFromC000WithoutRegardToCase)
{
    struct Row { const char* name; UINT format; };
    const Row rows[] = {
        {"PelmClass", 0xC000},
        {"Native", 0xC001},
        {"pelmclass", 0xC000},
        {"OwnerLink", 0xC002},
        {"NATIVE", 0xC001},
        {"", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(RegisterClipboardFormat(r.name), r.format);
    }
    EXPECT_EQ(RegisterClipboardFormat(nullptr), 0);

    char name[32];
    // The result is the number of characters copied, not counting the NUL.
    EXPECT_EQ(GetClipboardFormatName(0xC000, name, sizeof name), 9);
    EXPECT_STREQ(name, "PelmClass");                     // the first spelling stays
    // With a buffer of 6, five characters and a NUL fit, so the name is cut to "Owner" and the
    // call returns 5.
    EXPECT_EQ(GetClipboardFormatName(0xC002, name, 6), 5);
    EXPECT_STREQ(name, "Owner");
    // Predefined formats such as CF_TEXT have no registered name, and neither does a number past
    // the last one registered.
    EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);
    EXPECT_EQ(GetClipboardFormatName(0xC003, name, sizeof name), 0);
}

TEST_F(ClipboardTest, TextGoesOutAsUtf8AndComesBackAsWindows1252)
{
    // "Café – 3 €" then a second line; CR LF on our side, LF for the desktop.
    const std::string text = "Caf\xE9 \x96 3 \x80\r\nline two";
    // CF_TEXT blocks carry a terminating NUL, which is not part of the desktop's text.
    Put(CF_TEXT, text + '\0');
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Café – 3 €\nline two"));

    ASSERT_TRUE(OpenClipboard(hwnd));
    HGLOBAL h = GetClipboardData(CF_TEXT);
    ASSERT_NE(h, 0);
    // Reading back our own copy returns the original bytes, CR LF and NUL included, rather than a
    // round trip through UTF-8.
    EXPECT_EQ(Bytes(h, text.size() + 1), text + '\0');
    ASSERT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, TextFromAnotherProgramArrivesAsWindows1252)
{
    QGuiApplication::clipboard()->setText(QString::fromUtf8("Grüße\nzwei"));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // No window owns the clipboard while its contents come from another program.
    EXPECT_EQ(GetClipboardOwner(), 0);
    ASSERT_TRUE(OpenClipboard(hwnd));
    HGLOBAL h = GetClipboardData(CF_TEXT);
    ASSERT_NE(h, 0);
    // The literal is split so the hex escape stops before the following 'e', which would otherwise
    // be read as another hex digit.
    const std::string expected = "Gr\xFC\xDF" "e\r\nzwei";
    EXPECT_EQ(Bytes(h, expected.size() + 1), expected + '\0');
    EXPECT_EQ(GetClipboardData(CF_TEXT), h);            // the same block while it lasts
    // A format the other program did not offer gives no block.
    EXPECT_EQ(GetClipboardData(RegisterClipboardFormat("PelmClass")), 0);
    ASSERT_TRUE(CloseClipboard());
}

// One case of foreign data. mime selects plain text or a raw registered format, offered holds the
// bytes put on the desktop, and taken holds the bytes the 16-bit side should receive.
struct ForeignCase {
    const char* name;
    std::string mime;            // "" for text
    QByteArray offered;          // UTF-8 for text
    std::string taken;           // the block's bytes, up to its size; "-" for no block
};

// Lets gtest print a failing case by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const ForeignCase& c)
{
    return out << c.name;
}

// What another program offers is taken only as far as a 16-bit program can handle it.
const ForeignCase foreignCases[] = {
    { "TextUpToThe16BitLength", "", QByteArray(32767, 'a'), std::string(32767, 'a') + '\0' },
    { "LongerTextIsCut", "", QByteArray(40000, 'a'), std::string(32767, 'a') + '\0' },
    { "NeverBetweenCrAndLf", "", QByteArray(32766, 'a') + "\nb", std::string(32766, 'a') + '\0' },
    { "TextEndsAtANul", "", QByteArray("one\0two", 7), std::string("one\0", 4) },
    { "ABlockUpTo64K", "application/x-win16-Native", QByteArray(65536, 'n'), std::string(65536, 'n') },
    { "ALargerBlockIsRefused", "application/x-win16-Native", QByteArray(65537, 'n'), "-" },
};

// Combines the opened main window of ClipboardTest with the ForeignCase parameters.
class ForeignDataTest : public ClipboardTest, public ::testing::WithParamInterface<ForeignCase> {};

// Worked case NeverBetweenCrAndLf: the text is 32766 'a' then LF, which becomes CR LF. Cutting at
// 32767 characters would keep the CR without its LF, so the text stops after the a's. The block is
// those 32766 bytes plus a NUL.
TEST_P(ForeignDataTest, IsTakenWithinBounds)
{
    const ForeignCase& c = GetParam();
    // QClipboard::setMimeData takes ownership of data, so the test never deletes it.
    auto* data = new QMimeData;
    if (c.mime.empty())
        data->setText(QString::fromUtf8(c.offered));
    else
        data->setData(QString::fromStdString(c.mime), c.offered);
    QGuiApplication::clipboard()->setMimeData(data);

    const UINT format = c.mime.empty() ? (UINT)CF_TEXT : RegisterClipboardFormat("Native");
    ASSERT_TRUE(OpenClipboard(hwnd));
    HGLOBAL h = GetClipboardData(format);
    // A taken value of "-" means the data must be refused outright, not cut.
    if (c.taken == "-") {
        EXPECT_EQ(h, 0);
    } else {
        ASSERT_NE(h, 0);
        // The block is sized exactly to what was taken. For TextUpToThe16BitLength that is 32767
        // characters plus the NUL, 32768 bytes.
        EXPECT_EQ(GlobalSize(h), c.taken.size());
        EXPECT_EQ(Bytes(h, c.taken.size()), c.taken);
    }
    ASSERT_TRUE(CloseClipboard());
}

// Names each instance after its case, so a failure reads as, for example,
// Cases/ForeignDataTest.IsTakenWithinBounds/LongerTextIsCut.
INSTANTIATE_TEST_SUITE_P(Cases, ForeignDataTest, ::testing::ValuesIn(foreignCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A registered format is exported under application/x-win16- followed by its registered name, and
// is not turned into text.
TEST_F(ClipboardTest, ARegisteredFormatTravelsUnderItsOwnMimeType)
{
    const UINT format = RegisterClipboardFormat("PelmClass");
    // The explicit length of 10 keeps the embedded NUL bytes, which a C string would cut off after
    // the first byte.
    const std::string image("\x01\x00\xFFquote\x00\x00", 10);
    Put(format, image);

    const QMimeData* desk = Desktop();
    ASSERT_NE(desk, nullptr);
    ASSERT_TRUE(desk->hasFormat("application/x-win16-PelmClass"));
    // Only the first ten bytes are compared, so an export longer than the data still passes.
    EXPECT_EQ(desk->data("application/x-win16-PelmClass").left(10),
              QByteArray(image.data(), 10));
    EXPECT_FALSE(desk->hasText());

    ASSERT_TRUE(OpenClipboard(hwnd));
    HGLOBAL h = GetClipboardData(format);
    ASSERT_NE(h, 0);
    EXPECT_EQ(Bytes(h, image.size()), image);
    // Binary data in a private format is never offered back as text.
    EXPECT_EQ(GetClipboardData(CF_TEXT), 0);
    ASSERT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, AnotherCopysDataIsFoundByItsFormatName)
{
    // Another running copy put its private format, spelled in its own case, and text.
    auto* data = new QMimeData;
    // The MIME type is in lower case. It must still match the format registered as "PelmClass",
    // because names are compared without regard to case.
    data->setData("application/x-win16-pelmclass", QByteArray("\x05\x06\x07", 3));
    data->setText("plain");
    QGuiApplication::clipboard()->setMimeData(data);

    const UINT format = RegisterClipboardFormat("PelmClass");
    EXPECT_TRUE(IsClipboardFormatAvailable(format));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormat("Native")));
    ASSERT_TRUE(OpenClipboard(hwnd));
    HGLOBAL h = GetClipboardData(format);
    ASSERT_NE(h, 0);
    // The block may be larger than the three bytes offered, so only its start is checked.
    EXPECT_EQ(GlobalSize(h) >= 3, true);
    EXPECT_EQ(Bytes(h, 3), std::string("\x05\x06\x07", 3));
    ASSERT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, AvailabilityOrderAndOwnerFollowTheLastCopy)
{
    const UINT priv = RegisterClipboardFormat("PelmClass");
    const UINT native = RegisterClipboardFormat("Native");
    ASSERT_TRUE(OpenClipboard(hwnd));
    // The clipboard can be open only once at a time, even for the window that already has it open.
    EXPECT_FALSE(OpenClipboard(hwnd));                   // open once at a time
    ASSERT_TRUE(EmptyClipboard());
    SetClipboardData(priv, Block("a"));
    SetClipboardData(native, Block("b"));
    SetClipboardData(CF_TEXT, Block(std::string("t\0", 2)));
    // Enumeration starts from 0, yields formats in the order they were set, and ends with 0 after
    // the last one.
    EXPECT_EQ(EnumClipboardFormats(0), priv);
    EXPECT_EQ(EnumClipboardFormats(priv), native);
    EXPECT_EQ(EnumClipboardFormats(native), (UINT)CF_TEXT);
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), 0);
    ASSERT_TRUE(CloseClipboard());

    // The window that made the last copy is the owner after closing.
    EXPECT_EQ(GetClipboardOwner(), hwnd);
    for (UINT f : {priv, native, (UINT)CF_TEXT})
        EXPECT_TRUE(IsClipboardFormatAvailable(f));
    EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormat("ObjectLink")));
    // Once the clipboard is closed, enumeration yields nothing.
    EXPECT_EQ(EnumClipboardFormats(0), 0);                // only while open

    // Another program copies text: our formats are gone.
    QGuiApplication::clipboard()->setText("theirs");
    // A copy from another program replaces all our formats and clears the owner.
    EXPECT_FALSE(IsClipboardFormatAvailable(priv));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GetClipboardOwner(), 0);

    // Emptying leaves nothing, for us and for the desktop.
    ASSERT_TRUE(OpenClipboard(hwnd));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(CloseClipboard());
    // Emptying from our side also clears the desktop clipboard, even though its text came from
    // another program.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

// Setting, getting, emptying and closing all fail while the clipboard is not open.
TEST_F(ClipboardTest, CallsThatNeedAnOpenClipboardFail)
{
    HGLOBAL h = Block("x");
    EXPECT_EQ(SetClipboardData(CF_TEXT, h), 0);
    EXPECT_EQ(GetClipboardData(CF_TEXT), 0);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    // SetClipboardData refused the block, so the test still owns it and frees it here.
    GlobalFree(h);
}

TEST_F(ClipboardTest, ReplacingAFormatKeepsOneBlock)
{
    ASSERT_TRUE(OpenClipboard(hwnd));
    ASSERT_TRUE(EmptyClipboard());
    SetClipboardData(CF_TEXT, Block(std::string("one\0", 4)));
    HGLOBAL second = Block(std::string("two\0", 4));
    // Setting the same format again replaces the earlier block instead of adding a second entry.
    SetClipboardData(CF_TEXT, second);
    EXPECT_EQ(GetClipboardData(CF_TEXT), second);
    // CF_TEXT is both the only and the last format, so nothing follows it.
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), 0);
    ASSERT_TRUE(CloseClipboard());
    // The desktop sees the latest text, without its NUL.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("two"));
}

} // namespace

// ---- Pictures: CF_BITMAP as PNG, CF_METAFILEPICT as a placeable WMF file

namespace {

// Adds helpers for making and reading GDI bitmaps and metafile pictures, and for offering raw
// desktop data.
class PictureClipboardTest : public ClipboardTest {
protected:
    // A bitmap filled with one colour and one odd pixel at (1, 2).
    static HBITMAP Bitmap(INT16 width, INT16 height, COLORREF fill, COLORREF odd)
    {
        // The screen DC is needed only to make a compatible DC and bitmap, so it is released
        // before drawing.
        HDC screen = GetDC(0);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(0, screen);
        HGDIOBJ old = SelectObject(memory, bitmap);
        HBRUSH brush = CreateSolidBrush(fill);
        RECT all = { 0, 0, width, height };
        FillRect(memory, &all, brush);
        DeleteObject(brush);
        SetPixel(memory, 1, 2, odd);
        // The original bitmap is selected back before the DC is deleted, so the new bitmap is no
        // longer selected into any DC when it is handed to the clipboard.
        SelectObject(memory, old);
        DeleteDC(memory);
        return bitmap;
    }

    static COLORREF PixelOf(HBITMAP bitmap, INT16 x, INT16 y)
    {
        // A memory DC compatible with the screen is enough for reading a pixel.
        HDC memory = CreateCompatibleDC(0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        COLORREF colour = GetPixel(memory, x, y);
        SelectObject(memory, old);
        DeleteDC(memory);
        return colour;
    }

    // A metafile picture of a 100 x 50 window, 2646 x 1323 hundredths of a millimetre.
    static HGLOBAL Picture()
    {
        // Records into a memory metafile. The window extent of 100 x 50 gives the picture the same
        // 2 : 1 shape as its stated size.
        HDC dc = CreateMetaFile(nullptr);
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowOrg(dc, 0, 0);
        SetWindowExt(dc, 100, 50);
        Rectangle(dc, 10, 10, 90, 40);
        HMETAFILE metafile = CloseMetaFile(dc);
        EXPECT_NE(metafile, 0);
        // The METAFILEPICT block and the metafile inside it go together onto the clipboard.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
        auto* picture = (METAFILEPICT*)GlobalLock(block);
        *picture = { MM_ANISOTROPIC, 2646, 1323, metafile };
        GlobalUnlock(block);
        return block;
    }

    // Puts raw bytes on the desktop under one MIME type, as another program would.
    static void Offer(const char* mime, const QByteArray& bytes)
    {
        auto* data = new QMimeData;
        data->setData(mime, bytes);
        QGuiApplication::clipboard()->setMimeData(data);
    }

    // Like Put, but for handles that are not global blocks, such as bitmaps.
    void PutHandle(UINT format, HANDLE handle)
    {
        ASSERT_TRUE(OpenClipboard(hwnd));
        ASSERT_TRUE(EmptyClipboard());
        EXPECT_EQ(SetClipboardData(format, handle), handle);
        ASSERT_TRUE(CloseClipboard());
    }
};

TEST_F(PictureClipboardTest, ABitmapGoesOutAsAPngOfItsSize)
{
    HBITMAP bitmap = Bitmap(30, 20, RGB(200, 10, 10), RGB(0, 0, 255));
    PutHandle(CF_BITMAP, bitmap);
    const QMimeData* desk = Desktop();
    ASSERT_TRUE(desk->hasFormat("image/png"));
    // The fill colour is checked at (5, 5) and the odd pixel at (1, 2), so a PNG that is flipped
    // or shifted would fail.
    const QImage png = QImage::fromData(desk->data("image/png"), "PNG");
    ASSERT_EQ(png.size(), QSize(30, 20));
    EXPECT_EQ(png.pixel(5, 5), qRgb(200, 10, 10));
    EXPECT_EQ(png.pixel(1, 2), qRgb(0, 0, 255));

    // Our own copy comes back as the very bitmap we put.
    ASSERT_TRUE(OpenClipboard(hwnd));
    EXPECT_EQ(GetClipboardData(CF_BITMAP), bitmap);
    // The format set first is the first one enumerated.
    EXPECT_EQ(EnumClipboardFormats(0), (UINT)CF_BITMAP);
    ASSERT_TRUE(CloseClipboard());
}

TEST_F(PictureClipboardTest, APictureGoesOutAsAPlaceableMetafileOfItsSize)
{
    PutHandle(CF_METAFILEPICT, Picture());
    const QByteArray wmf = Desktop()->data("image/x-wmf");
    // The file must hold at least the 22-byte placeable header plus the 18-byte standard metafile
    // header.
    ASSERT_GE(wmf.size(), 22 + 18);
    EXPECT_EQ(wmf.left(4), QByteArray("\xD7\xCD\xC6\x9A", 4));     // the placeable key

    // Another copy reads it back with the same size.
    Offer("image/x-wmf", wmf);
    ASSERT_TRUE(OpenClipboard(hwnd));
    HGLOBAL block = GetClipboardData(CF_METAFILEPICT);
    ASSERT_NE(block, 0);
    const auto* picture = (const METAFILEPICT*)GlobalLock(block);
    EXPECT_EQ(picture->mm, MM_ANISOTROPIC);
    // A tolerance of 2 lets the extents differ slightly after their round trip through the WMF
    // bytes.
    EXPECT_NEAR(picture->xExt, 2646, 2);
    EXPECT_NEAR(picture->yExt, 1323, 2);
    EXPECT_NE(picture->hMF, 0);
    GlobalUnlock(block);
    ASSERT_TRUE(CloseClipboard());
}

// Emptying while the clipboard is open frees what it held. The bitmap is deleted, the block is
// freed, and the metafile inside the block is deleted.
TEST_F(PictureClipboardTest, EmptyingDeletesThePicturesItOwned)
{
    HBITMAP bitmap = Bitmap(4, 4, RGB(1, 1, 1), RGB(2, 2, 2));
    HGLOBAL block = Picture();
    // The metafile handle is read out before handing the block over, so its deletion can be
    // checked afterwards.
    HMETAFILE metafile = ((METAFILEPICT*)GlobalLock(block))->hMF;
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(hwnd));
    ASSERT_TRUE(EmptyClipboard());
    SetClipboardData(CF_BITMAP, bitmap);
    SetClipboardData(CF_METAFILEPICT, block);
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(CloseClipboard());
    BITMAP info;
    EXPECT_EQ(GetObject(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(GlobalSize(block), 0u);
    // Deleting the metafile fails here because emptying already deleted it.
    EXPECT_FALSE(DeleteMetaFile(metafile));
}

// One foreign picture case. The bytes come from a function, so each instance builds fresh data.
struct ForeignPictureCase {
    const char* name;
    const char* mime;
    QByteArray (*bytes)();
    UINT format;
    INT16 width, height;     // 0: refused
};

std::ostream& operator<<(std::ostream& out, const ForeignPictureCase& c)
{
    return out << c.name;
}

// A picture filled white, so any pixel inside it can be checked as white.
QImage Sample(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(Qt::white);
    return image;
}

QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Twenty rectangles make the record body long enough that TruncatedWmf, which drops the last 30
// bytes, still leaves data past both headers.
QByteArray PlaceableWmf()
{
    HDC dc = CreateMetaFile(nullptr);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 100, 50);
    for (INT16 i = 0; i < 20; ++i)
        Rectangle(dc, i, i, 90, 40);
    HMETAFILE metafile = CloseMetaFile(dc);
    // The extents given here become the picture size that is read back, about 2646 x 1323.
    QByteArray wmf = Win16MetaFileToPlaceable(metafile, 2646, 1323);
    DeleteMetaFile(metafile);
    return wmf;
}

// Refused cases cover a width past what the INT16 width field can hold, 4100 x 4100 pixels, cut
// data and data that is not an image at all.
const ForeignPictureCase foreignPictureCases[] = {
    { "Png", "image/png", [] { return Png(Sample(40, 30)); }, CF_BITMAP, 40, 30 },
    { "BmpFromAnotherProgram", "image/bmp",
      [] {
          QByteArray bytes;
          QBuffer buffer(&bytes);
          buffer.open(QIODevice::WriteOnly);
          Sample(12, 7).save(&buffer, "BMP");
          return bytes;
      },
      CF_BITMAP, 12, 7 },
    { "WiderThanABitmapCanBe", "image/png", [] { return Png(Sample(40000, 1, QImage::Format_Mono)); }, CF_BITMAP, 0, 0 },
    { "MorePixelsThanTaken", "image/png", [] { return Png(Sample(4100, 4100, QImage::Format_Mono)); }, CF_BITMAP, 0, 0 },
    { "TruncatedPng", "image/png", [] { QByteArray b = Png(Sample(200, 200)); return b.left(b.size() / 2); }, CF_BITMAP, 0, 0 },
    { "NotAnImage", "image/png", [] { return QByteArray("plain words, not a picture"); }, CF_BITMAP, 0, 0 },
    { "Wmf", "image/x-wmf", PlaceableWmf, CF_METAFILEPICT, 2646, 1323 },
    { "TruncatedWmf", "image/x-wmf", [] { QByteArray b = PlaceableWmf(); return b.left(b.size() - 30); }, CF_METAFILEPICT, 0, 0 },
    { "WmfHeaderOnly", "image/x-wmf", [] { return PlaceableWmf().left(22); }, CF_METAFILEPICT, 0, 0 },
    { "NotAMetafile", "image/x-wmf", [] { return QByteArray(300, '\x55'); }, CF_METAFILEPICT, 0, 0 },
};

// Combines the picture helpers with the ForeignPictureCase parameters.
class ForeignPictureTest : public PictureClipboardTest, public ::testing::WithParamInterface<ForeignPictureCase> {};

TEST_P(ForeignPictureTest, IsTakenOnlyWhenSound)
{
    const ForeignPictureCase& c = GetParam();
    Offer(c.mime, c.bytes());
    // The format is reported as available from the MIME type alone. Unsound data is refused only
    // when GetClipboardData tries to convert it.
    EXPECT_TRUE(IsClipboardFormatAvailable(c.format));
    ASSERT_TRUE(OpenClipboard(hwnd));
    HANDLE h = GetClipboardData(c.format);
    if (c.width == 0) {
        EXPECT_EQ(h, 0);
    } else if (c.format == CF_BITMAP) {
        ASSERT_NE(h, 0);
        BITMAP info;
        // GetObject fills the whole BITMAP structure only when the handle is a live bitmap.
        ASSERT_EQ(GetObject(h, sizeof info, &info), (INT16)sizeof info);
        EXPECT_EQ(info.bmWidth, c.width);
        EXPECT_EQ(info.bmHeight, c.height);
        // (3, 3) lies inside every accepted sample, all of which were filled white.
        EXPECT_EQ(PixelOf(h, 3, 3), RGB(255, 255, 255));
    } else {
        ASSERT_NE(h, 0);
        const auto* picture = (const METAFILEPICT*)GlobalLock(h);
        EXPECT_NEAR(picture->xExt, c.width, 2);
        EXPECT_NEAR(picture->yExt, c.height, 2);
        GlobalUnlock(h);
    }
    ASSERT_TRUE(CloseClipboard());
}

// Names each instance after its case, as for ForeignDataTest.
INSTANTIATE_TEST_SUITE_P(Cases, ForeignPictureTest, ::testing::ValuesIn(foreignPictureCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
