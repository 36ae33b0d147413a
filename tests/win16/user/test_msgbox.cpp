// Message boxes and beeps: the responder and the records in test mode, and the real dialog's
// caption, owner and keys.
#include "test_menu_support.h"
#include "win16/internal.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTimer>

namespace {

using MessageBoxTest = MenuFixture;

// With no scripted answer, MessageBox in test mode returns the button picked by the MB_DEFBUTTONn
// bits and records the call. For example, MB_YESNOCANCEL | MB_DEFBUTTON3 picks the third button,
// Cancel. MB_OKCANCEL | MB_DEFBUTTON3 names a button the box lacks, so it falls back to the first,
// OK.
TEST_F(MessageBoxTest, UnscriptedBoxesTakeTheirDefaultButton)
{
    // type is the full set of MB_ flags passed to MessageBox; result is the button id the call
    // must return.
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
        // The trace prints the flags of the row that failed, since every row asks the same
        // question.
        SCOPED_TRACE(r.type);
        EXPECT_EQ(MessageBox(0, "Question?", "Title", r.type), r.result);
    }
    // There is one record per call, in call order, so record 2 belongs to the MB_YESNO |
    // MB_DEFBUTTON2 row and holds IDNO.
    ASSERT_EQ(Win16TestMessageBoxes().size(), std::size(rows));
    EXPECT_EQ(Win16TestMessageBoxes()[2].result, IDNO);
}

// Answers queued with Win16TestAnswerMessageBox are used first in, first out, one per box. Once
// the queue is empty, the next box falls back to its default button, as the third call with MB_OK
// shows.
TEST_F(MessageBoxTest, ScriptedAnswersAreUsedInOrderAndRecorded)
{
    CreateMainWindow();
    Win16TestAnswerMessageBox(IDNO);
    Win16TestAnswerMessageBox(IDCANCEL);
    // The caption is null here; the record below keeps it as an empty string.
    EXPECT_EQ(MessageBox(hwnd, "Save changes to \"Caf\xE9\"?", nullptr, MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(MessageBox(hwnd, "Again?", "Pelm", MB_YESNOCANCEL | MB_ICONQUESTION), IDCANCEL);
    EXPECT_EQ(MessageBox(hwnd, "Third", "Pelm", MB_OK), IDOK);   // the script is used up

    // Each record keeps the owner, text, caption, type and result of one call, in the order the
    // calls were made.
    const auto& boxes = Win16TestMessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].owner, hwnd);
    EXPECT_EQ(boxes[0].text, "Save changes to \"Caf\xE9\"?");
    EXPECT_EQ(boxes[0].caption, "");                 // no caption: the box reads "Error"
    EXPECT_EQ(boxes[0].type, (UINT)MB_YESNOCANCEL);
    EXPECT_EQ(boxes[0].result, IDNO);
    EXPECT_EQ(boxes[1].caption, "Pelm");
    EXPECT_EQ(boxes[1].type, (UINT)(MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(boxes[2].result, IDOK);

    // Clearing empties the box records; the beep test below shows that it also empties the beeps.
    Win16TestClearRecords();
    EXPECT_TRUE(Win16TestMessageBoxes().empty());
}

// Each MessageBeep in test mode appends its type to a list, including 0. The list compares in call
// order.
TEST_F(MessageBoxTest, BeepsAreRecordedInOrder)
{
    MessageBeep(MB_ICONHAND);
    MessageBeep(0);
    MessageBeep(MB_ICONEXCLAMATION);
    const std::vector<UINT> expected = {MB_ICONHAND, 0, MB_ICONEXCLAMATION};
    EXPECT_EQ(Win16TestBeeps(), expected);
    Win16TestClearRecords();
    EXPECT_TRUE(Win16TestBeeps().empty());
}

// The real dialog, driven by key presses as a person would press them.
class RealMessageBoxTest : public MenuFixture {
protected:
    // These are what the timer callback sees of the live box from inside the modal loop; Run's
    // caller reads them after MessageBox returns.
    struct Seen {
        QString title;
        // This starts as true, so a row whose box never appeared fails the disabled-owner check as
        // well as the stuck check.
        bool ownerEnabled = true;
        bool closedEarly = false;   // a key that must be ignored closed the box
        bool stuck = false;         // no key closed the box
    };

    // Shows a real box; `keys` are pressed one after another; all but the last must leave the
    // box open.
    INT16 Run(LPCSTR caption, UINT type, const std::vector<int>& keys, Seen* seen)
    {
        // MessageBox does not return until the box closes, so the key presses are queued first,
        // with a zero-delay single shot that runs inside the box's modal event loop. Capturing by
        // reference holds because Run stays on the stack until MessageBox returns.
        QTimer::singleShot(0, [&] {
            // If no modal dialog is active when the timer fires, nothing was shown, and the row is
            // marked stuck so that it fails.
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box) {
                seen->stuck = true;
                return;
            }
            seen->title = box->windowTitle();
            // This is read while the box is up, to check that the owner window is disabled during
            // the modal wait.
            seen->ownerEnabled = IsWindowEnabled(hwnd);
            for (size_t i = 0; i < keys.size(); ++i) {
                const int key = keys[i];
                // Each key carries text as a real keystroke would: a letter key carries its
                // lower-case letter, Escape carries the escape character, and any other key here
                // (Return) carries a carriage return. For Qt::Key_Y the text is "y".
                const QString text = key >= Qt::Key_A && key <= Qt::Key_Z
                                         ? QString(QChar(key)).toLower()
                                         : (key == Qt::Key_Escape ? QStringLiteral("\x1b")
                                                                  : QStringLiteral("\r"));
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
                // The key goes to the widget with focus inside the box, as a typed key would, or
                // to the box itself when nothing in it has focus.
                QWidget* target = box->focusWidget() ? box->focusWidget() : box;
                QApplication::sendEvent(target, &press);
                // The box is checked after each key. If it closed before the last key, a key that
                // should have been ignored ended it.
                if (!box->isVisible()) {
                    seen->closedEarly = i + 1 < keys.size();
                    return;
                }
            }
            // Every key was sent and the box is still open. It is marked stuck and closed with
            // done(-1) so that MessageBox returns and the test goes on.
            seen->stuck = true;
            box->done(-1);
        });
        // Test mode is off only around this call, so the real dialog is shown; it is turned back
        // on before Run returns.
        Win16SetTestMode(false);
        const INT16 result = MessageBox(hwnd, "Text", caption, type);
        Win16SetTestMode(true);
        return result;
    }
};

// Each row is a key sequence and the button id the box must return. Escape is ignored on boxes
// without Cancel (Yes/No, Abort/Retry/Ignore) but ends an OK box with IDOK. A letter picks the
// button it begins, Return takes the default button, and a letter that begins no button does
// nothing.
TEST_F(RealMessageBoxTest, KeysAnswerAsOnTheClassicSystem)
{
    CreateMainWindow();
    struct Row { const char* name; UINT type; std::vector<int> keys; INT16 result; };
    const Row rows[] = {
        {"Y on Yes/No", MB_YESNO, {Qt::Key_Y}, IDYES},
        {"N on Yes/No", MB_YESNO | MB_ICONQUESTION, {Qt::Key_N}, IDNO},
        {"Esc ignored on Yes/No", MB_YESNO, {Qt::Key_Escape, Qt::Key_N}, IDNO},
        {"Esc on OK", MB_OK, {Qt::Key_Escape}, IDOK},
        {"O on OK/Cancel", MB_OKCANCEL | MB_DEFBUTTON2, {Qt::Key_O}, IDOK},
        {"Esc on OK/Cancel", MB_OKCANCEL, {Qt::Key_Escape}, IDCANCEL},
        {"C on Yes/No/Cancel", MB_YESNOCANCEL, {Qt::Key_C}, IDCANCEL},
        {"Enter on the second default", MB_YESNOCANCEL | MB_DEFBUTTON2, {Qt::Key_Return}, IDNO},
        {"Enter on the first default", MB_YESNOCANCEL | MB_ICONHAND, {Qt::Key_Return}, IDYES},
        {"R on Abort/Retry/Ignore", MB_ABORTRETRYIGNORE, {Qt::Key_Escape, Qt::Key_R}, IDRETRY},
        {"I on Abort/Retry/Ignore", MB_ABORTRETRYIGNORE, {Qt::Key_I}, IDIGNORE},
        {"A on Abort/Retry/Ignore", MB_ABORTRETRYIGNORE, {Qt::Key_A}, IDABORT},
        {"Esc on Retry/Cancel", MB_RETRYCANCEL, {Qt::Key_Escape}, IDCANCEL},
        {"a letter of no button", MB_YESNO, {Qt::Key_X, Qt::Key_Y}, IDYES},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Seen seen;
        // Every row uses the same caption; only the type and keys vary.
        EXPECT_EQ(Run("Pelm", r.type, r.keys, &seen), r.result);
        EXPECT_FALSE(seen.closedEarly);
        EXPECT_FALSE(seen.stuck);
        EXPECT_FALSE(seen.ownerEnabled);             // the owner waits while the box is up
        EXPECT_TRUE(IsWindowEnabled(hwnd));          // and takes input again afterwards
    }
    EXPECT_TRUE(Win16TestMessageBoxes().empty());    // real boxes are not test records
}

// With a null caption, the real box's title reads "Error"; a caption that is given becomes the
// title, with its byte above 0x7F shown as the character compared here.
TEST_F(RealMessageBoxTest, NoCaptionReadsError)
{
    CreateMainWindow();
    Seen seen;
    EXPECT_EQ(Run(nullptr, MB_OK | MB_ICONHAND, {Qt::Key_Return}, &seen), IDOK);
    EXPECT_EQ(seen.title, QStringLiteral("Error"));
    Seen titled;
    Run("Caf\xE9", MB_OK, {Qt::Key_Return}, &titled);
    EXPECT_EQ(titled.title, QStringLiteral("Caf\u00E9"));
}

} // namespace
