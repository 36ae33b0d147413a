// Message boxes and beeps: the responder and the records in test mode, and the real dialog's
// layout, keys, caption and owner.
#include "test_menu_support.h"
#include "win16/user/dialog_internal.h"
#include "win16/user/user_internal.h"
#include "win16/kernel/kernel_internal.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace {

using MessageBoxTest = MenuFixture;

TEST_F(MessageBoxTest, UnscriptedBoxesTakeTheirDefaultButton)
{
    struct Row { UINT type; INT16 result; };
    const Row rows[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON2 | MB_ICONEXCLAMATION, IDNO},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_OKCANCEL | MB_DEFBUTTON3, IDOK},          // no third button: the first
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        EXPECT_EQ(MessageBox(0, "Question?", "Title", r.type), r.result);
    }
    // Every box is recorded, one record per call, in call order.
    ASSERT_EQ(Win16TestMessageBoxes().size(), std::size(rows));
    EXPECT_EQ(Win16TestMessageBoxes()[2].result, IDNO);
}

TEST_F(MessageBoxTest, ScriptedAnswersAreUsedInOrderAndRecorded)
{
    CreateMainWindow();
    // Scripted answers are used first-in, first-out, one per box.
    Win16TestAnswerMessageBox(IDNO);
    Win16TestAnswerMessageBox(IDCANCEL);
    EXPECT_EQ(MessageBox(hwnd, "Save changes to \"Caf\xE9\"?", nullptr, MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(MessageBox(hwnd, "Again?", "Pelm", MB_YESNOCANCEL | MB_ICONQUESTION), IDCANCEL);
    // Once the script is used up, the box takes its default button again.
    EXPECT_EQ(MessageBox(hwnd, "Third", "Pelm", MB_OK), IDOK);   // the script is used up

    const auto& boxes = Win16TestMessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].owner, hwnd);
    EXPECT_EQ(boxes[0].text, "Save changes to \"Caf\xE9\"?");
    // A null caption is recorded as an empty string.
    EXPECT_EQ(boxes[0].caption, "");                 // no caption: the box reads "Error"
    EXPECT_EQ(boxes[0].type, (UINT)MB_YESNOCANCEL);
    EXPECT_EQ(boxes[0].result, IDNO);
    EXPECT_EQ(boxes[1].caption, "Pelm");
    EXPECT_EQ(boxes[1].type, (UINT)(MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(boxes[2].result, IDOK);

    Win16TestClearRecords();
    EXPECT_TRUE(Win16TestMessageBoxes().empty());
}

TEST_F(MessageBoxTest, BeepsAreRecordedInOrder)
{
    MessageBeep(MB_ICONHAND);
    // A beep of type 0 is recorded like any other.
    MessageBeep(0);
    MessageBeep(MB_ICONEXCLAMATION);
    const std::vector<UINT> expected = {MB_ICONHAND, 0, MB_ICONEXCLAMATION};
    EXPECT_EQ(Win16TestBeeps(), expected);
    Win16TestClearRecords();
    EXPECT_TRUE(Win16TestBeeps().empty());
}

// The box as the dialog manager makes it, before it runs: its controls and their keys.
class MessageBoxLayoutTest : public MenuFixture {
protected:
    // Mirrors the box's DIALOGINFO ended flag and result.
    struct Answer {
        bool ended = false;
        INT16 result = 0;
    };
    // Sends a key as the dialog loop would: WM_KEYDOWN, then the character it types.
    static Answer Press(HWND box, WORD vkey, char typed)
    {
        // The key goes to the focused control when it is a child of the box, and to the box
        // otherwise. lParam 1 is a repeat count of one.
        HWND focus = GetFocus();
        MSG msg{};
        msg.hwnd = (focus && IsChild(box, focus)) ? focus : box;
        msg.message = WM_KEYDOWN;
        msg.wParam = vkey;
        msg.lParam = 1;
        // If the key-down is not a dialog key, or no character goes with it, there is no WM_CHAR
        // to send.
        if (!IsDialogMessage(box, &msg) || !typed)
            return Outcome(box);
        // A key-down that already ended the box gets no character, so the character cannot act on
        // a finished dialog.
        if (Outcome(box).ended)
            return Outcome(box);
        msg.message = WM_CHAR;
        // The cast to BYTE keeps characters above 127 from sign-extending.
        msg.wParam = static_cast<BYTE>(typed);
        IsDialogMessage(box, &msg);
        return Outcome(box);
    }
    static Answer Outcome(HWND box)
    {
        DIALOGINFO* info = DialogFromHandle(box);
        // A box whose dialog data is gone counts as ended, with result -1.
        return info ? Answer{info->ended, info->result} : Answer{true, -1};
    }
    static std::vector<HWND> Buttons(HWND box)
    {
        std::vector<HWND> buttons;
        // Children are walked in z-order from the first child, and only push buttons are kept.
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (ControlIsPushButton(c))
                buttons.push_back(c);
        return buttons;
    }
    static RECT RectIn(HWND box, HWND ctl)
    {
        RECT r;
        GetWindowRect(ctl, &r);
        // Both corners are converted from screen coordinates to the box's client coordinates.
        POINT a = {r.left, r.top}, b = {r.right, r.bottom};
        ScreenToClient(box, &a);
        ScreenToClient(box, &b);
        return {a.x, a.y, b.x, b.y};
    }
};

TEST_F(MessageBoxLayoutTest, EachKindShowsItsButtonsIconAndDefault)
{
    CreateMainWindow();
    struct Row { UINT type; std::vector<std::string> texts; INT16 defId; bool icon; };
    const Row rows[] = {
        {MB_OK, {"OK"}, IDOK, false},
        {MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, {"OK", "Cancel"}, IDCANCEL, true},
        {MB_ABORTRETRYIGNORE | MB_ICONHAND, {"&Abort", "&Retry", "&Ignore"}, IDABORT, true},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON3, {"&Yes", "&No", "Cancel"}, IDCANCEL, true},
        {MB_YESNO | MB_ICONASTERISK | MB_DEFBUTTON2, {"&Yes", "&No"}, IDNO, true},
        {MB_RETRYCANCEL, {"&Retry", "Cancel"}, IDRETRY, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        HWND box = MsgBoxCreate(hwnd, "Really Delete Quote?", "Pelm", r.type);
        ASSERT_TRUE(box);
        std::vector<std::string> texts;
        INT16 lastRight = -1, top = -1;
        for (HWND b : Buttons(box)) {
            char text[32];
            GetWindowText(b, text, sizeof text);
            texts.push_back(text);
            RECT rc = RectIn(box, b);
            // Each button must start right of the previous one's right edge, so they run left to
            // right without touching.
            EXPECT_GT(rc.left, lastRight);               // left to right, apart
            EXPECT_TRUE(top < 0 || rc.top == top);       // on one row
            lastRight = static_cast<INT16>(rc.right);
            top = static_cast<INT16>(rc.top);
        }
        EXPECT_EQ(texts, r.texts);
        // DM_GETDEFID carries the id in its low word.
        EXPECT_EQ(LOWORD(SendMessage(box, DM_GETDEFID, 0, 0)), (WORD)r.defId);
        EXPECT_EQ(GetFocus(), GetDlgItem(box, r.defId));
        HWND first = GetWindow(box, GW_CHILD);
        // STM_GETICON is nonzero only when the first child holds an icon, which happens only for
        // types with an MB_ICON flag.
        EXPECT_EQ(first && SendDlgItemMessage(box, GetDlgCtrlID(first), STM_GETICON, 0, 0) != 0, r.icon);
        DestroyWindow(box);
    }
}

TEST_F(MessageBoxLayoutTest, TextWrapsInsideTheBoxAboveTheButtons)
{
    CreateMainWindow();
    std::string longText;
    // Forty copies of a 34-character sentence make text far wider than the box allows, so it must
    // wrap.
    for (int i = 0; i < 40; ++i)
        longText += "The quote file cannot be written. ";
    struct Row { const char* text; const char* caption; bool wraps; };
    const Row rows[] = {
        {"Short.", "A rather long caption for a very short message box text", false},
        {longText.c_str(), nullptr, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.wraps);
        HWND box = MsgBoxCreate(hwnd, r.text, r.caption, MB_YESNO | MB_ICONQUESTION);
        ASSERT_TRUE(box);
        char title[128];
        GetWindowText(box, title, sizeof title);
        // With no caption, the box reads "Error".
        EXPECT_STREQ(title, r.caption ? r.caption : "Error");
        RECT client;
        GetClientRect(box, &client);
        RECT box_rc;
        GetWindowRect(box, &box_rc);
        const RECT area = Win16WorkArea();
        EXPECT_LE(box_rc.right - box_rc.left, area.right - area.left);
        std::vector<HWND> all;
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            all.push_back(c);
        for (HWND c : all) {
            RECT rc = RectIn(box, c);
            EXPECT_GE(rc.left, 0);
            EXPECT_GE(rc.top, 0);
            EXPECT_LE(rc.right, client.right);
            EXPECT_LE(rc.bottom, client.bottom);
        }
        // MB_ICONQUESTION puts the icon first, so the text is the second child.
        HWND text = all[1];   // after the icon
        RECT textRc = RectIn(box, text);
        for (HWND b : Buttons(box))
            EXPECT_LE(textRc.bottom, RectIn(box, b).top);
        HDC hdc = GetDC(text);
        SelectObject(hdc, GetStockObject(SYSTEM_FONT));
        TEXTMETRIC tm{};
        GetTextMetrics(hdc, &tm);
        ReleaseDC(text, hdc);
        // Text taller than one line of the system font means it wrapped onto more lines.
        EXPECT_EQ(textRc.bottom - textRc.top > tm.tmHeight, r.wraps);
        // The text is held to five eighths of the work area's width; for example, a
        // 1280-pixel-wide area allows 801.
        EXPECT_LE(textRc.right - textRc.left, (area.right - area.left) * 5 / 8 + 1);
        DestroyWindow(box);
    }
}

TEST_F(MessageBoxLayoutTest, KeysAnswerAsOnTheClassicSystem)
{
    CreateMainWindow();
    struct Key { WORD vkey; char typed; };
    const Key Y = {'Y', 'y'}, N = {'N', 'n'}, O = {'O', 'o'}, C = {'C', 'c'}, R = {'R', 'r'}, I = {'I', 'i'},
              A = {'A', 'a'}, X = {'X', 'x'}, Esc = {VK_ESCAPE, 0x1B}, Enter = {VK_RETURN, '\r'}, Tab = {VK_TAB, '\t'};
    struct Row { const char* name; UINT type; std::vector<Key> keys; INT16 result; };
    // Only the last key in each row may end the box. Esc does nothing on Yes/No, which has no
    // Cancel, and X matches no button.
    const Row rows[] = {
        {"Y on Yes/No", MB_YESNO, {Y}, IDYES},
        {"N on Yes/No", MB_YESNO | MB_ICONQUESTION, {N}, IDNO},
        {"Esc ignored on Yes/No", MB_YESNO, {Esc, N}, IDNO},
        {"Esc on OK", MB_OK, {Esc}, IDOK},
        {"O on OK/Cancel", MB_OKCANCEL | MB_DEFBUTTON2, {O}, IDOK},
        {"Esc on OK/Cancel", MB_OKCANCEL, {Esc}, IDCANCEL},
        {"C on Yes/No/Cancel", MB_YESNOCANCEL, {C}, IDCANCEL},
        {"Enter on the second default", MB_YESNOCANCEL | MB_DEFBUTTON2, {Enter}, IDNO},
        {"Enter on the first default", MB_YESNOCANCEL | MB_ICONHAND, {Enter}, IDYES},
        {"Enter after Tab", MB_YESNOCANCEL, {Tab, Enter}, IDNO},
        {"R on Abort/Retry/Ignore", MB_ABORTRETRYIGNORE, {Esc, R}, IDRETRY},
        {"I on Abort/Retry/Ignore", MB_ABORTRETRYIGNORE, {I}, IDIGNORE},
        {"A on Abort/Retry/Ignore", MB_ABORTRETRYIGNORE, {A}, IDABORT},
        {"Esc on Retry/Cancel", MB_RETRYCANCEL, {Esc}, IDCANCEL},
        {"a letter of no button", MB_YESNO, {X, Y}, IDYES},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        HWND box = MsgBoxCreate(hwnd, "Text", "Pelm", r.type);
        ASSERT_TRUE(box);
        for (size_t i = 0; i < r.keys.size(); ++i) {
            Answer a = Press(box, r.keys[i].vkey, r.keys[i].typed);
            // Every key but the last must leave the box open; the last must end it.
            EXPECT_EQ(a.ended, i + 1 == r.keys.size()) << "after key " << i;
            if (a.ended) {
                EXPECT_EQ(a.result, r.result);
            }
        }
        // The close box counts as Esc.
        DestroyWindow(box);
    }
    struct Close { UINT type; bool ends; INT16 result; };
    // WM_CLOSE acts like Esc: it ends OK with IDOK and Yes/No/Cancel with IDCANCEL, but leaves
    // Yes/No open.
    for (const Close& c : {Close{MB_OK, true, IDOK}, Close{MB_YESNO, false, 0}, Close{MB_YESNOCANCEL, true, IDCANCEL}}) {
        HWND box = MsgBoxCreate(hwnd, "Text", "Pelm", c.type);
        SendMessage(box, WM_CLOSE, 0, 0);
        EXPECT_EQ(Outcome(box).ended, c.ends) << c.type;
        if (c.ends) {
            EXPECT_EQ(Outcome(box).result, c.result);
        }
        DestroyWindow(box);
    }
}

// The real box, run by its own loop and answered through its window as the window system
// delivers keys.
class RealMessageBoxTest : public MenuFixture {
protected:
    // Filled in the first time a step finds the box, while it is still up.
    struct Seen {
        std::string title;
        bool ownerEnabled = true;
        bool ownerCaptionActive = true;
        bool closedEarly = false;   // a key that must be ignored closed the box
        bool stuck = false;         // no key closed the box
    };

    HWND FindBox() const
    {
        // Picks the first visible top-level window owned by the main window that has dialog data.
        for (HWND h : Win16TopLevelList())
            if (GetWindow(h, GW_OWNER) == hwnd && IsWindowVisible(h) && DialogFromHandle(h))
                return h;
        return 0;
    }

    void PressOn(HWND box, int key)
    {
        // Letters are typed as lower case and Escape as "\x1b"; any other key types "\r".
        const QString text = key >= Qt::Key_A && key <= Qt::Key_Z
                                 ? QString(QChar(key)).toLower()
                                 : (key == Qt::Key_Escape ? QStringLiteral("\x1b") : QStringLiteral("\r"));
        QWidget* widget = Win16TopLevelWidget(box);
        // Press and release both go to the box's top-level widget, the way the window system
        // delivers them.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &release);
    }

    // Shows a real box; `keys` are pressed one after another; all but the last must leave the
    // box open.
    INT16 Run(LPCSTR caption, UINT type, const std::vector<int>& keys, Seen* seen)
    {
        size_t next = 0;
        int tries = 0;
        HWND box = 0;
        // A step still queued when the box has closed must not touch this frame any more.
        const auto running = std::make_shared<bool>(true);
        std::function<void()> step = [&, running] {
            if (!*running)
                return;
            if (!box) {
                box = FindBox();
                if (!box) {
                    // The box is polled every 10 ms, up to 100 times, before the step gives up.
                    if (++tries < 100)
                        QTimer::singleShot(10, step);
                    return;
                }
                char title[128];
                GetWindowText(box, title, sizeof title);
                seen->title = title;
                seen->ownerEnabled = IsWindowEnabled(hwnd);
                // The owner's state is read while the box is up, so it shows how the owner looks
                // during the wait.
                seen->ownerCaptionActive = WndFromHandle(hwnd)->activeCaption;
            }
            if (!IsWindow(box)) {
                // If the box closed while keys were still left, a key that should have been
                // ignored closed it.
                seen->closedEarly = next < keys.size();
                return;
            }
            if (next < keys.size()) {
                PressOn(box, keys[next++]);
                // One key is pressed per step, 100 ms apart, and the next step checks whether the
                // box closed.
                QTimer::singleShot(100, step);
                return;
            }
            seen->stuck = true;
            // Every key was pressed and the box is still open, so it is ended with -1 to keep
            // MessageBox from waiting for ever.
            EndDialog(box, -1);
        };
        QTimer::singleShot(0, step);
        // Leaving test mode makes MessageBox run the real dialog and its own loop instead of the
        // responder.
        Win16SetTestMode(false);
        const INT16 result = MessageBox(hwnd, "Text", caption, type);
        Win16SetTestMode(true);
        *running = false;
        return result;
    }
};

TEST_F(RealMessageBoxTest, KeysReachTheBoxAndTheOwnerWaits)
{
    CreateMainWindow();
    ShowWindow(hwnd, SW_SHOWNORMAL);
    struct Row { const char* name; UINT type; std::vector<int> keys; INT16 result; };
    const Row rows[] = {
        {"N on Yes/No", MB_YESNO | MB_ICONQUESTION, {Qt::Key_N}, IDNO},
        {"Y on Yes/No", MB_YESNO, {Qt::Key_Y}, IDYES},
        {"Esc on OK/Cancel", MB_OKCANCEL, {Qt::Key_Escape}, IDCANCEL},
        {"Enter on the second default", MB_YESNOCANCEL | MB_DEFBUTTON2, {Qt::Key_Return}, IDNO},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Seen seen;
        EXPECT_EQ(Run("Pelm", r.type, r.keys, &seen), r.result);
        EXPECT_FALSE(seen.closedEarly);
        EXPECT_FALSE(seen.stuck);
        EXPECT_FALSE(seen.ownerEnabled);             // the owner waits while the box is up
        EXPECT_FALSE(seen.ownerCaptionActive);       // with its caption inactive
        EXPECT_TRUE(IsWindowEnabled(hwnd));          // and takes input again afterwards
    }
    // A box run with test mode off leaves no record.
    EXPECT_TRUE(Win16TestMessageBoxes().empty());    // real boxes are not test records
}

TEST_F(RealMessageBoxTest, TheKeyboardComesBackToTheWindowThatHadIt)
{
    // The box takes the keyboard from the program's windows; once answered, the window that
    // was active is active again, with the same child focused, and its caption active.
    CreateMainWindow();
    ShowWindow(hwnd, SW_SHOWNORMAL);
    // The child gets id 7 through the menu parameter, as child windows take it.
    HWND child = CreateWindow("BUTTON", "Child", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 5, 5, 60, 20, hwnd,
                              static_cast<HMENU>(7), hInstance, nullptr);
    SetFocus(child);
    ASSERT_EQ(GetFocus(), child);
    Seen seen;
    EXPECT_EQ(Run("Pelm", MB_OK, {Qt::Key_Return}, &seen), IDOK);
    EXPECT_EQ(GetActiveWindow(), hwnd);
    // The same child has the focus again once the box is answered.
    EXPECT_EQ(GetFocus(), child);
    EXPECT_NE(WndFromHandle(hwnd), nullptr);
    EXPECT_TRUE(WndFromHandle(hwnd)->activeCaption);
}

TEST_F(RealMessageBoxTest, NoCaptionReadsError)
{
    CreateMainWindow();
    ShowWindow(hwnd, SW_SHOWNORMAL);
    Seen seen;
    EXPECT_EQ(Run(nullptr, MB_OK | MB_ICONHAND, {Qt::Key_Return}, &seen), IDOK);
    EXPECT_EQ(seen.title, "Error");
    Seen titled;
    // The caption's byte above 127 comes back unchanged in the title.
    Run("Caf\xE9", MB_OK, {Qt::Key_Return}, &titled);
    EXPECT_EQ(titled.title, "Caf\xE9");
}

} // namespace
