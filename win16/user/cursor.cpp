// Cursors: the system cursors by their classic ids, SetCursor on the Qt windows, the wait
// cursor over the whole program while the mouse is captured.
#include "win16/user/user_internal.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// Pairs a system cursor id with the Qt shape shown for it.
struct SYSCURSOR {
    WORD id;
    Qt::CursorShape shape;
};
// A handle is kFirstCursor plus the index in this table, so moving an entry changes which shape a
// handle means.
const SYSCURSOR kCursors[] = {
    {32512, Qt::ArrowCursor},    {32513, Qt::IBeamCursor},    {32514, Qt::WaitCursor},
    {32515, Qt::CrossCursor},    {32516, Qt::UpArrowCursor},  {32642, Qt::SizeFDiagCursor},
    {32643, Qt::SizeBDiagCursor}, {32644, Qt::SizeHorCursor}, {32645, Qt::SizeVerCursor},
    {32646, Qt::SizeAllCursor},
};
const HCURSOR kFirstCursor = 0x7F01;

// The handle from the last SetCursor; 0 shows a blank cursor.
HCURSOR current = 0;
// Whether this code has pushed Qt's override cursor, so each push is paired with exactly one
// restore.
bool overrideSet = false;
// The ShowCursor counter, starting at 0; it can go negative.
INT16 showCount = 0;
// The position GetCursorPos reports outside real mode.
POINT testPos{0, 0};

HCURSOR WaitCursor()
{
    // The handle of table entry 2, the wait shape.
    return kFirstCursor + 2;
}

}  // namespace

HCURSOR LoadCursor(HINSTANCE hInst, LPCSTR name)
{
    // Only a system cursor, given by an integer id with no instance, gets a handle.
    if (hInst || !IS_INTRESOURCE(name))
        return 0;   // the program brings no cursors of its own
    WORD id = (WORD)(uintptr_t)name;
    for (size_t i = 0; i < std::size(kCursors); i++)
        if (kCursors[i].id == id)
            return (HCURSOR)(kFirstCursor + i);
    return 0;
}

int Win16CursorShape(HCURSOR cursor)
{
    if (!cursor)
        return Qt::BlankCursor;
    // A handle below kFirstCursor gives a huge unsigned index, so it falls to the arrow like any
    // other unknown handle.
    size_t i = cursor - kFirstCursor;
    return i < std::size(kCursors) ? kCursors[i].shape : Qt::ArrowCursor;
}

HCURSOR Win16CurrentCursor()
{
    return current;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old = current;
    current = cursor;
    // Always applied: the frame's sizing shapes are set without a handle.
    int shape = Win16CursorShape(cursor);
    // The shape goes to the Qt side of every top-level window.
    for (HWND h : Win16TopLevelList())
        if (WND* w = WndFromHandle(h))
            QtSetCursorShape(w, shape);
    CursorCaptureChanged();
    return old;
}

void CursorCaptureChanged()
{
    // The override is wanted only while the mouse is captured and the wait cursor is current; it
    // is pushed when this first becomes true and popped when it stops being true.
    bool want = GetCapture() && current == WaitCursor();
    // Without a Qt application nothing changes, and overrideSet stays as it was so the next call
    // tries again.
    if (want == overrideSet || !qGuiApp)
        return;
    if (want)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
    overrideSet = want;
}

INT16 ShowCursor(BOOL show)
{
    showCount += show ? 1 : -1;
    return showCount;
}

void GetCursorPos(POINT* pt)
{
    if (!pt)
        return;
    // Qt's coordinates are cut to 16 bits.
    if (QtRealMode() && qGuiApp) {
        QPoint p = QCursor::pos();
        *pt = POINT{(INT16)p.x(), (INT16)p.y()};
        return;
    }
    *pt = testPos;
}

void CursorSetTestPos(POINT screen)
{
    testPos = screen;
}

void CursorResetForTests()
{
    // The override is popped only if it was pushed.
    if (overrideSet && qGuiApp)
        QGuiApplication::restoreOverrideCursor();
    overrideSet = false;
    current = 0;
    showCount = 0;
    testPos = POINT{0, 0};
}
