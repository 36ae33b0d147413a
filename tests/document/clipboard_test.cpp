// Cut, Copy and Paste through the main window: the formats offered and their order, the link
// blocks, the changed flag, and what Paste takes and refuses.
#include "support/pelm_fixture.h"
#include "document/document.h"
#include "rendering/rendering.h"
#include "resources/resources.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every test starts with the main window on show, a known quotation in place and the document
// marked unchanged.
class ClipboardCommandTest : public PelmTest {
protected:
    void SetUp() override
    {
        PelmTest::SetUp();
        // Written before StartApplication so that a quote file exists when the program starts.
        WriteFile(QuoteFile(), "Well begun is half done. - Aristotle\r\n");
        ASSERT_TRUE(StartApplication(hInstance, 0, commandLine, SW_SHOWNORMAL));
        // Changes count only while the window is on show.
        ShowWindow(appState.hwndMain, SW_SHOW);
        SetQuote("To be or not to be. - Hamlet^Act III");
        // Setting the quotation on a shown window can count as a change, so the flag is reset
        // after it.
        appState.fChanged = 0;
    }

    // Reads the window's whole image, clears the text buffer and writes back only new text, so the
    // look stays as it was. The text must fit in quoteText.
    static void SetQuote(const char* text)
    {
        QuoteWindowData image;
        SendMessage(appState.hwndQuote, WM_QUOTEGETDATA, 0, (LPARAM)&image);
        memset(image.quoteText, 0, sizeof image.quoteText);
        strcpy(image.quoteText, text);
        SendMessage(appState.hwndQuote, WM_QUOTESETDATA, 1, (LPARAM)&image);
    }

    // Goes through the main window's WM_COMMAND handling, the same way a menu choice does.
    static void Command(UINT id) { SendMessage(appState.hwndMain, WM_COMMAND, id, 0); }

    // The path must fit in szDocPath.
    static void Name(const char* path)
    {
        appState.fNamed = 1;
        strcpy(appState.szDocPath, path);
    }

    // The formats on the clipboard, in order.
    static std::vector<UINT> Formats()
    {
        std::vector<UINT> formats;
        EXPECT_TRUE(OpenClipboard(appState.hwndMain));
        // EnumClipboardFormats(0) gives the first format and 0 after the last, so the vector keeps
        // the order the formats were offered in.
        for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f))
            formats.push_back(f);
        CloseClipboard();
        return formats;
    }

    // The bytes of one format's block, "" when it is missing.
    static std::string Block(UINT format)
    {
        std::string bytes;
        // EXPECT rather than ASSERT, because a fatal assertion cannot stop a function that returns
        // a value.
        EXPECT_TRUE(OpenClipboard(appState.hwndMain));
        if (HGLOBAL h = GetClipboardData(format)) {
            const char* p = (const char*)GlobalLock(h);
            // Takes the block's full size, so a block larger than its content shows up in the
            // comparison.
            bytes.assign(p, GlobalSize(h));
            GlobalUnlock(h);
        }
        CloseClipboard();
        return bytes;
    }

    // The whole QuoteWindowData as raw bytes, so two images can be compared byte for byte.
    static std::string Image()
    {
        QuoteWindowData image;
        SendMessage(appState.hwndQuote, WM_QUOTEGETDATA, 0, (LPARAM)&image);
        return std::string((const char*)&image, sizeof image);
    }

    // An image without its painting work value, which every paint changes.
    static std::string Look(std::string image)
    {
        // Only a string long enough to reach windowRect holds those bytes; a shorter one, such as
        // the "" of a missing block, is returned unchanged.
        if (image.size() >= offsetof(QuoteWindowData, windowRect))
            image[4] = image[5] = 0;
        return image;
    }

    // A block of our private format as another program could put it.
    static void PutPrivate(const std::string& bytes)
    {
        ASSERT_TRUE(OpenClipboard(appState.hwndMain));
        // Emptying first leaves our private format as the only one on offer.
        EmptyClipboard();
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, (DWORD)bytes.size());
        ASSERT_NE(h, 0);
        memcpy(GlobalLock(h), bytes.data(), bytes.size());
        GlobalUnlock(h);
        // After SetClipboardData the clipboard owns the block, so it is not freed here.
        SetClipboardData(appState.cfPrivate, h);
        CloseClipboard();
    }

    // Three names, each ending in a null, then one more null. An empty path gives
    // "PelmClass\0\0Figure\0\0", which is 19 bytes.
    static std::string LinkBlock(const std::string& path)
    {
        return std::string("PelmClass") + '\0' + path + '\0' + "Figure" + '\0' + '\0';
    }

    char commandLine[8] = "";
};

// The document's name state before the command, and whether that command should also offer
// ObjectLink.
struct FormatCase {
    const char* name;
    const char* path;      // the document's file, "" for none
    WORD named;
    UINT command;
    bool objectLink;
};

// Lets gtest print a failing case by its name.
std::ostream& operator<<(std::ostream& out, const FormatCase& c)
{
    return out << c.name;
}

// ObjectLink is expected only for a Copy of a named document. Cut leaves it out, and so does a
// path that has no file behind it.
const FormatCase formatCases[] = {
    { "CopyUntitled", "", 0, IDM_COPY, false },
    { "CopyNamed", "/q/a.PEL", 1, IDM_COPY, true },
    { "CutNamed", "/q/a.PEL", 1, IDM_CUT, false },
    // After New the name stays behind while the document has no file.
    { "CopyAfterNew", "/q/a.PEL", 0, IDM_COPY, false },
};

class CopyFormatsTest : public ClipboardCommandTest, public ::testing::WithParamInterface<FormatCase> {};

// The expected order is private, Native, OwnerLink, the metafile, the bitmap, ObjectLink when
// offered, and text last.
TEST_P(CopyFormatsTest, OffersEveryFormatInOrder)
{
    const FormatCase& c = GetParam();
    appState.fNamed = c.named;
    strcpy(appState.szDocPath, c.path);
    Command(c.command);

    std::vector<UINT> expected = { appState.cfPrivate, serverState.cfNative, serverState.cfOwnerLink,
                                   CF_METAFILEPICT, CF_BITMAP };
    if (c.objectLink)
        expected.push_back(serverState.cfObjectLink);
    expected.push_back(CF_TEXT);
    EXPECT_EQ(Formats(), expected);

    EXPECT_EQ(Look(Block(appState.cfPrivate)), Look(Image()));
    EXPECT_EQ(Look(Block(serverState.cfNative)), Look(Image()));
    // OwnerLink carries szDocPath even when the document is unnamed, as in CopyAfterNew; an
    // untitled document gives an empty path field.
    EXPECT_EQ(Block(serverState.cfOwnerLink), LinkBlock(c.path));
    if (c.objectLink) {
        EXPECT_EQ(Block(serverState.cfObjectLink), LinkBlock(c.path));
    }
    // '^' starts a new line and " - " moves the byline to its own line. Each line after the first
    // is tab-indented, every line ends in CR LF, and the block ends with its null.
    EXPECT_EQ(Block(CF_TEXT), std::string("To be or not to be.\r\n\t - Hamlet\r\n\tAct III\r\n") + '\0');
}

// Test names come from the case names.
INSTANTIATE_TEST_SUITE_P(Cases, CopyFormatsTest, ::testing::ValuesIn(formatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each format number must map back to its registered name, so another program can find the format
// by that name.
TEST_F(ClipboardCommandTest, TheFormatsAreRegisteredAtStartUnderTheirNames)
{
    struct Row { UINT format; const char* name; };
    const Row rows[] = {
        { appState.cfPrivate, "PelmClass" },
        { serverState.cfNative, "Native" },
        { serverState.cfOwnerLink, "OwnerLink" },
        { serverState.cfObjectLink, "ObjectLink" },
    };
    for (const Row& r : rows) {
        char name[32] = "";
        GetClipboardFormatName(r.format, name, sizeof name);
        EXPECT_STREQ(name, r.name);
    }
}

// The metafile picture gives the quote window's client size in HIMETRIC, converted through
// ClientToHimetric. The bitmap has the same client size in pixels.
TEST_F(ClipboardCommandTest, ThePicturesHaveTheQuoteWindowsSize)
{
    Command(IDM_COPY);
    ASSERT_TRUE(OpenClipboard(appState.hwndMain));
    RECT size;
    GetClientRect(appState.hwndQuote, &size);
    ClientToHimetric(appState.hwndQuote, &size);
    HGLOBAL block = GetClipboardData(CF_METAFILEPICT);
    ASSERT_NE(block, 0);
    const METAFILEPICT* metafile = (const METAFILEPICT*)GlobalLock(block);
    EXPECT_EQ(metafile->mm, MM_ANISOTROPIC);
    EXPECT_EQ(metafile->xExt, size.right);
    EXPECT_EQ(metafile->yExt, size.bottom);
    EXPECT_NE(metafile->hMF, 0);
    GlobalUnlock(block);

    HBITMAP picture = (HBITMAP)GetClipboardData(CF_BITMAP);
    ASSERT_NE(picture, 0);
    BITMAP info;
    ASSERT_EQ(GetObject(picture, sizeof info, &info), (INT16)sizeof info);
    RECT client;
    GetClientRect(appState.hwndQuote, &client);
    EXPECT_EQ(info.bmWidth, client.right);
    EXPECT_EQ(info.bmHeight, client.bottom);
    CloseClipboard();
}

// A null for any of the three names gives no block. An empty document name still leaves its null,
// so the second row is 9+1+10+1+6+1+1 = 29 bytes.
TEST_F(ClipboardCommandTest, LinkDataHoldsThreeNamesAndAnEnd)
{
    struct Row { const char* className; const char* docName; const char* item; std::string expected; };
    const Row rows[] = {
        { "PelmClass", "", "Figure", std::string("PelmClass\0\0Figure\0\0", 19) },
        { "PelmClass", "C:\\Q\\A.PEL", "Figure", std::string("PelmClass\0C:\\Q\\A.PEL\0Figure\0\0", 29) },
        { "PelmClass", nullptr, "Figure", "" },
        { nullptr, "", "Figure", "" },
        { "PelmClass", "", nullptr, "" },
    };
    for (const Row& r : rows) {
        HGLOBAL h = MakeLinkData(r.className, r.docName, r.item);
        if (r.expected.empty()) {
            EXPECT_EQ(h, 0);
            continue;
        }
        ASSERT_NE(h, 0);
        EXPECT_EQ(GlobalSize(h), r.expected.size());
        EXPECT_EQ(std::string((const char*)GlobalLock(h), GlobalSize(h)), r.expected);
        GlobalUnlock(h);
        // The caller owns the returned block and frees it.
        GlobalFree(h);
    }
}

// Cut puts the same formats on the clipboard as Copy but also marks the document changed, and the
// quotation stays on show.
TEST_F(ClipboardCommandTest, CutMarksTheDocumentChangedAndCopyDoesNot)
{
    Command(IDM_COPY);
    EXPECT_EQ(appState.fChanged, 0);
    std::string shown = Look(Image());
    Command(IDM_CUT);
    EXPECT_EQ(appState.fChanged, 1);
    EXPECT_EQ(Look(Image()), shown);                 // the quotation stays on show
}

TEST_F(ClipboardCommandTest, PasteInstallsTheCopiedQuotation)
{
    Command(IDM_COPY);
    std::string copied = Block(appState.cfPrivate);
    SetQuote("Something else entirely. - Nobody");
    // The pointer stays in use after the paste, so the paste must write into the window's own data
    // rather than replace it.
    QuoteWindowData* data = GetQuoteData();
    data->backgroundColour = RGB(1, 2, 3);
    data->quoteFont.logFont.lfHeight = -40;

    // The paste restores the copied text, colour and font together and counts as a change.
    EXPECT_EQ(PasteQuote(), 1);
    EXPECT_EQ(Look(Image()), Look(copied));
    EXPECT_STREQ(data->quoteText, "To be or not to be. - Hamlet^Act III");
    EXPECT_EQ(appState.fChanged, 1);
}

// Plain text alone on the clipboard is not enough, whether Paste comes from a direct call or from
// the menu.
TEST_F(ClipboardCommandTest, PasteWithoutThePrivateFormatDoesNothing)
{
    QGuiApplication::clipboard()->setText("Just some text - Someone");
    std::string before = Image();
    EXPECT_FALSE(IsClipboardFormatAvailable(appState.cfPrivate));
    EXPECT_EQ(PasteQuote(), 0);
    Command(IDM_PASTE);
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(appState.fChanged, 0);
}

TEST_F(ClipboardCommandTest, AShortPrivateBlockIsRefusedAndALongOneReadFromItsStart)
{
    std::string before = Image();
    std::string image = before;
    // 12 bytes copy the 11 characters and their null.
    memcpy(&image[offsetof(QuoteWindowData, quoteText)], "Pasted - Me", 12);

    // One byte short of the structure, and a single byte, are both refused with the image and the
    // flag untouched.
    PutPrivate(image.substr(0, sizeof(QuoteWindowData) - 1));
    EXPECT_EQ(PasteQuote(), 0);
    PutPrivate("x");
    EXPECT_EQ(PasteQuote(), 0);
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(appState.fChanged, 0);

    // A longer block is accepted and read from its start; the 500 trailing bytes are ignored.
    PutPrivate(image + std::string(500, '\xAA'));
    EXPECT_EQ(PasteQuote(), 1);
    EXPECT_STREQ(GetQuoteData()->quoteText, "Pasted - Me");
}

TEST_F(ClipboardCommandTest, APrivateBlockFromOutsideArrivesThroughTheDesktop)
{
    // Another running copy put its image; the desktop carries it under the format's name.
    std::string image = Image();
    // 25 bytes copy the 24 characters and their null.
    memcpy(&image[offsetof(QuoteWindowData, quoteText)], "From afar - Another copy", 25);
    // Qt's setMimeData takes ownership of the data object, so it is not deleted here.
    auto* data = new QMimeData;
    data->setData("application/x-win16-PelmClass", QByteArray(image.data(), (int)image.size()));
    QGuiApplication::clipboard()->setMimeData(data);

    EXPECT_EQ(PasteQuote(), 1);
    EXPECT_STREQ(GetQuoteData()->quoteText, "From afar - Another copy");

    // Cut short on the way: refused.
    data = new QMimeData;
    // Only 1000 bytes, fewer than a whole image, so the paste is refused and the earlier quotation
    // stays.
    data->setData("application/x-win16-PelmClass", QByteArray(image.data(), 1000));
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_EQ(PasteQuote(), 0);
    EXPECT_STREQ(GetQuoteData()->quoteText, "From afar - Another copy");
}

// A block of the right size is accepted whatever its fields hold. The bitmap and the text made
// from it must still come out, and the text block stays within 3072 bytes.
TEST_F(ClipboardCommandTest, DamagedFieldsArePaintedWithinBounds)
{
    QuoteWindowData damaged;
    // Every field is filled with 0x7F bytes, so the texts have no terminator and the numeric
    // fields are large.
    memset(&damaged, 0x7F, sizeof damaged);           // no terminators, huge margins and rings
    damaged.shadowWidth = -1;
    damaged.borderWidth = -32768;
    // Huge fonts are bounded elsewhere and only cost time here.
    damaged.quoteFont.logFont.lfHeight = -20;
    damaged.bylineFont.logFont.lfHeight = 300;
    PutPrivate(std::string((const char*)&damaged, sizeof damaged));
    EXPECT_EQ(PasteQuote(), 1);

    HBITMAP picture = (HBITMAP)SendMessage(appState.hwndQuote, WM_QUOTEBITMAP, 0, 0);
    EXPECT_NE(picture, 0);
    DeleteObject(picture);
    HGLOBAL text = (HGLOBAL)SendMessage(appState.hwndQuote, WM_QUOTETEXT, 0, 0);
    ASSERT_NE(text, 0);
    EXPECT_LE(GlobalSize(text), 3072u);
    GlobalFree(text);
}

// While the test holds the clipboard open, Copy, Cut and Paste each return 0, nothing is marked
// changed and no format is left behind.
TEST_F(ClipboardCommandTest, NothingHappensWhileTheClipboardIsOpenElsewhere)
{
    ASSERT_TRUE(OpenClipboard(appState.hwndMain));
    EXPECT_EQ(CopyQuote(0), 0);
    EXPECT_EQ(CutQuote(), 0);
    EXPECT_EQ(PasteQuote(), 0);
    CloseClipboard();
    EXPECT_EQ(appState.fChanged, 0);
    EXPECT_TRUE(Formats().empty());
}

TEST_F(ClipboardCommandTest, AMissingFormatFailsCopyAndKeepsCutFromCountingAsAChange)
{
    // An empty quotation has no text, so Copy cannot make every format.
    SetQuote("");
    appState.fChanged = 0;
    // Copy fails, yet the five formats it had already made stay, from the private format up to the
    // bitmap.
    EXPECT_EQ(CopyQuote(0), 0);
    std::vector<UINT> formats = Formats();
    EXPECT_EQ(formats.size(), 5u);
    EXPECT_EQ(formats.front(), appState.cfPrivate);
    EXPECT_EQ(formats.back(), (UINT)CF_BITMAP);

    // A failing Cut must not mark the document changed.
    EXPECT_EQ(CutQuote(), 0);
    EXPECT_EQ(appState.fChanged, 0);
}

}  // namespace
