// The clipboard: registered formats, and data through the desktop's (here the offscreen)
// clipboard as other programs see it.
#include "test_menu_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>
#include <string>

namespace {

// Each test starts with the menu fixture's class and a main window, whose handle the clipboard
// calls use as their window.
class ClipboardTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        CreateMainWindow();
        // Setup stops if the window is missing, since OpenClipboard is given it.
        ASSERT_NE(hwnd, 0);
    }

    // Copies the bytes into a new moveable, shareable global block with no terminator added, so
    // text callers append '\0' themselves. A block SetClipboardData refuses stays the caller's to
    // free, as in CallsThatNeedAnOpenClipboardFail.
    static HGLOBAL Block(const std::string& bytes)
    {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(bytes.size()));
        EXPECT_NE(h, 0);
        memcpy(GlobalLock(h), bytes.data(), bytes.size());
        GlobalUnlock(h);
        return h;
    }

    // Reads exactly count bytes. A block that cannot be locked gives an empty string, so the
    // comparison fails without the test reading through a null pointer.
    static std::string Bytes(HGLOBAL h, size_t count)
    {
        const char* p = static_cast<const char*>(GlobalLock(h));
        std::string out = p ? std::string(p, count) : std::string();
        GlobalUnlock(h);
        return out;
    }

    // Replaces the whole clipboard with this one format: open, empty, set, close. SetClipboardData
    // returns the handle it took.
    void Put(UINT format, const std::string& bytes)
    {
        ASSERT_TRUE(OpenClipboard(hwnd));
        ASSERT_TRUE(EmptyClipboard());
        HGLOBAL h = Block(bytes);
        EXPECT_EQ(SetClipboardData(format, h), h);
        ASSERT_TRUE(CloseClipboard());
    }

    // The desktop clipboard's content as Qt reports it, which is what other programs read.
    static const QMimeData* Desktop() { return QGuiApplication::clipboard()->mimeData(); }
};

TEST_F(ClipboardTest, RegisteredFormatsAreNumberedFromC000WithoutRegardToCase)
{
    struct Row { const char* name; UINT format; };
    // Names recur in another case to show that lookup ignores case: "pelmclass" gets the number
    // "PelmClass" got. An empty name gets 0, meaning no format.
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
    // The return value is the length copied without the NUL: 9 for "PelmClass".
    EXPECT_EQ(GetClipboardFormatName(0xC000, name, sizeof name), 9);
    EXPECT_STREQ(name, "PelmClass");                     // the first spelling stays
    // A 6-byte buffer holds 5 characters plus the terminator, so "OwnerLink" comes back cut to
    // "Owner".
    EXPECT_EQ(GetClipboardFormatName(0xC002, name, 6), 5);
    EXPECT_STREQ(name, "Owner");
    // A predefined format has no name, and 0xC003 was never registered; both give 0.
    EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);
    EXPECT_EQ(GetClipboardFormatName(0xC003, name, sizeof name), 0);
}

TEST_F(ClipboardTest, TextGoesOutAsUtf8AndComesBackAsWindows1252)
{
    // "Café – 3 €" then a second line; CR LF on our side, LF for the desktop.
    const std::string text = "Caf\xE9 \x96 3 \x80\r\nline two";
    // The terminator is included, as CF_TEXT data carries one; the desktop then reads UTF-8 with
    // LF line ends.
    Put(CF_TEXT, text + '\0');
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Café – 3 €\nline two"));

    ASSERT_TRUE(OpenClipboard(hwnd));
    HGLOBAL h = GetClipboardData(CF_TEXT);
    ASSERT_NE(h, 0);
    // The bytes come back exactly as put, with the CR LF and the terminator.
    EXPECT_EQ(Bytes(h, text.size() + 1), text + '\0');
    ASSERT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, TextFromAnotherProgramArrivesAsWindows1252)
{
    // Text put on the desktop clipboard directly, not by any window of ours.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("Grüße\nzwei"));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // The owner is 0 because none of our windows put this data.
    EXPECT_EQ(GetClipboardOwner(), 0);
    ASSERT_TRUE(OpenClipboard(hwnd));
    HGLOBAL h = GetClipboardData(CF_TEXT);
    ASSERT_NE(h, 0);
    // The expected bytes are split into two literals so the hex escape ends before 'e'; "\xDFe"
    // would be read as one escape.
    const std::string expected = "Gr\xFC\xDF" "e\r\nzwei";
    EXPECT_EQ(Bytes(h, expected.size() + 1), expected + '\0');
    EXPECT_EQ(GetClipboardData(CF_TEXT), h);            // the same block while it lasts
    // A registered format the desktop data does not carry gives 0.
    EXPECT_EQ(GetClipboardData(RegisterClipboardFormat("PelmClass")), 0);
    ASSERT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, ARegisteredFormatTravelsUnderItsOwnMimeType)
{
    const UINT format = RegisterClipboardFormat("PelmClass");
    // The explicit length of 10 keeps the embedded NULs that a plain C string would cut off.
    const std::string image("\x01\x00\xFFquote\x00\x00", 10);
    Put(format, image);

    const QMimeData* desk = Desktop();
    ASSERT_NE(desk, nullptr);
    ASSERT_TRUE(desk->hasFormat("application/x-win16-PelmClass"));
    // left(10) compares only the bytes put, since the desktop data may be longer.
    EXPECT_EQ(desk->data("application/x-win16-PelmClass").left(10),
              QByteArray(image.data(), 10));
    // Private binary data is not offered as text.
    EXPECT_FALSE(desk->hasText());

    ASSERT_TRUE(OpenClipboard(hwnd));
    HGLOBAL h = GetClipboardData(format);
    ASSERT_NE(h, 0);
    EXPECT_EQ(Bytes(h, image.size()), image);
    // Only the format put is present; CF_TEXT was not put, so it gives 0.
    EXPECT_EQ(GetClipboardData(CF_TEXT), 0);
    ASSERT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, AnotherCopysDataIsFoundByItsFormatName)
{
    // Another running copy put its private format, spelled in its own case, and text.
    auto* data = new QMimeData;
    // The MIME name is in lower case, yet it matches the format registered as "PelmClass" below,
    // because name lookup ignores case.
    data->setData("application/x-win16-pelmclass", QByteArray("\x05\x06\x07", 3));
    data->setText("plain");
    // setMimeData takes ownership of data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);

    const UINT format = RegisterClipboardFormat("PelmClass");
    EXPECT_TRUE(IsClipboardFormatAvailable(format));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // "Native" is registered, but the desktop data lacks it, so it is reported unavailable.
    EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormat("Native")));
    ASSERT_TRUE(OpenClipboard(hwnd));
    HGLOBAL h = GetClipboardData(format);
    ASSERT_NE(h, 0);
    // The block may be larger than 3 bytes, so only its first 3 are compared.
    EXPECT_EQ(GlobalSize(h) >= 3, true);
    EXPECT_EQ(Bytes(h, 3), std::string("\x05\x06\x07", 3));
    ASSERT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, AvailabilityOrderAndOwnerFollowTheLastCopy)
{
    const UINT priv = RegisterClipboardFormat("PelmClass");
    const UINT native = RegisterClipboardFormat("Native");
    ASSERT_TRUE(OpenClipboard(hwnd));
    // A second OpenClipboard fails while the clipboard is open, even from the same window.
    EXPECT_FALSE(OpenClipboard(hwnd));                   // open once at a time
    ASSERT_TRUE(EmptyClipboard());
    SetClipboardData(priv, Block("a"));
    SetClipboardData(native, Block("b"));
    SetClipboardData(CF_TEXT, Block(std::string("t\0", 2)));
    // Enumeration starts from 0 and follows the order in which the formats were set; after the
    // last format it returns 0.
    EXPECT_EQ(EnumClipboardFormats(0), priv);
    EXPECT_EQ(EnumClipboardFormats(priv), native);
    EXPECT_EQ(EnumClipboardFormats(native), (UINT)CF_TEXT);
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), 0);
    ASSERT_TRUE(CloseClipboard());

    // After closing, the window that emptied and filled the clipboard is its owner.
    EXPECT_EQ(GetClipboardOwner(), hwnd);
    for (UINT f : {priv, native, (UINT)CF_TEXT})
        EXPECT_TRUE(IsClipboardFormatAvailable(f));
    EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormat("ObjectLink")));
    EXPECT_EQ(EnumClipboardFormats(0), 0);                // only while open

    // Another program copies text: our formats are gone.
    QGuiApplication::clipboard()->setText("theirs");
    // Text copied elsewhere replaces everything: our registered format is gone, CF_TEXT is
    // available, and the owner is 0.
    EXPECT_FALSE(IsClipboardFormatAvailable(priv));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GetClipboardOwner(), 0);

    // Emptying leaves nothing, for us and for the desktop.
    ASSERT_TRUE(OpenClipboard(hwnd));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(CloseClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    // Emptying also clears the desktop clipboard, so Qt sees no text.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST_F(ClipboardTest, CallsThatNeedAnOpenClipboardFail)
{
    HGLOBAL h = Block("x");
    // Without OpenClipboard each call fails; the block was not taken, so it is freed here.
    EXPECT_EQ(SetClipboardData(CF_TEXT, h), 0);
    EXPECT_EQ(GetClipboardData(CF_TEXT), 0);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    GlobalFree(h);
}

TEST_F(ClipboardTest, ReplacingAFormatKeepsOneBlock)
{
    ASSERT_TRUE(OpenClipboard(hwnd));
    ASSERT_TRUE(EmptyClipboard());
    SetClipboardData(CF_TEXT, Block(std::string("one\0", 4)));
    HGLOBAL second = Block(std::string("two\0", 4));
    SetClipboardData(CF_TEXT, second);
    // A second SetClipboardData for the same format replaces the first handle, and the format is
    // listed once, so enumeration after it gives 0.
    EXPECT_EQ(GetClipboardData(CF_TEXT), second);
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), 0);
    ASSERT_TRUE(CloseClipboard());
    // The desktop sees the later text once the clipboard is closed.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("two"));
}

} // namespace
