// The message queue: posted messages first, then WM_QUIT, then input, then WM_PAINT for
// invalid windows (parents before children), then WM_TIMER. In the real program an empty
// queue waits in Qt's event loop; in tests it never waits.
#include "win16/user/user_internal.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

#include <deque>

namespace {

struct InputMsg {
    MSG msg;
    BYTE shift;
    QString text;
};

std::deque<MSG> posted;
std::deque<InputMsg> input;
bool quitPending = false;
INT16 quitCode = 0;
MSG lastMsg{};
const size_t kMaxPosted = 4096;   // a program posting in a loop stops growing the queue here
const int kTestLoopLimit = 20000; // test loops never spin for ever

bool InRange(UINT m, UINT first, UINT last)
{
    return (first == 0 && last == 0) || (m >= first && m <= last);
}

bool ForWindow(HWND msgHwnd, HWND filter)
{
    return !filter || msgHwnd == filter || IsChild(filter, msgHwnd);
}

MSG Stamp(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG m{hwnd, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
    GetCursorPos(&m.pt);
    return m;
}

void PumpQt(bool wait)
{
    // Nested loops (a modal dialog, waiting for an embedding client inside a callback that Qt
    // delivered) run Qt's loop again from within an event: Qt allows that.
    if (!QtRealMode() || !QCoreApplication::instance())
        return;
    if (wait) {
        int32_t ms = TimerMsUntilNext();
        QTimer wake;
        wake.setSingleShot(true);
        if (ms >= 0) {
            QObject::connect(&wake, &QTimer::timeout, [] {});
            wake.start(std::max<int32_t>(ms, 1));
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } else {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool PeekCore(MSG* out, HWND filter, UINT first, UINT last, bool remove)
{
    for (auto it = posted.begin(); it != posted.end(); ++it) {
        if (!InRange(it->message, first, last) || !ForWindow(it->hwnd, filter))
            continue;
        *out = *it;
        if (remove)
            posted.erase(it);
        return true;
    }
    if (quitPending && InRange(WM_QUIT, first, last)) {
        *out = Stamp(0, WM_QUIT, (WPARAM)quitCode, 0);
        if (remove)
            quitPending = false;
        return true;
    }
    for (auto it = input.begin(); it != input.end(); ++it) {
        // A key goes to the window that has the keyboard when it is taken, as typed-ahead keys
        // did: one typed just before a dialog opened belongs to the dialog, not to its owner.
        if (it->msg.message >= WM_KEYDOWN && it->msg.message <= WM_SYSCHAR)
            if (HWND now = InputKeyboardTarget())
                it->msg.hwnd = now;
        if (!InRange(it->msg.message, first, last) || !ForWindow(it->msg.hwnd, filter))
            continue;
        *out = it->msg;
        if (remove) {
            InputMsg taken = std::move(*it);
            input.erase(it);
            InputApplyKeyState(taken.msg, taken.shift, taken.text);
        }
        return true;
    }
    if (InRange(WM_PAINT, first, last))
        if (HWND h = PaintFindWindow(filter)) {
            *out = Stamp(h, WM_PAINT, 0, 0);
            return true;
        }
    if (TimerTakeDue(filter, first, last, out, remove))
        return true;
    return false;
}

bool Peek(MSG* msg, HWND filter, UINT first, UINT last, bool remove)
{
    if (!msg)
        return false;
    if (PeekCore(msg, filter, first, last, remove))
        return true;
    PumpQt(false);
    return PeekCore(msg, filter, first, last, remove);
}

}  // namespace

void QueueInput(const MSG& msg, BYTE shiftState, const QString& text)
{
    input.push_back(InputMsg{msg, shiftState, text});
    QueueWake();
}

void QueuePostFront(const MSG& msg)
{
    posted.push_front(msg);
}

void QueueRemoveWindow(HWND hwnd)
{
    std::erase_if(posted, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
    std::erase_if(input, [hwnd](const InputMsg& m) { return m.msg.hwnd == hwnd; });
}

void QueueResetForTests()
{
    posted.clear();
    input.clear();
    quitPending = false;
    quitCode = 0;
    lastMsg = MSG{};
}

void QueueWake()
{
    if (QtRealMode() && QCoreApplication::instance())
        if (auto* d = QAbstractEventDispatcher::instance())
            d->wakeUp();
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (hwnd == 0xFFFF) {
        for (HWND h : Win16TopLevelList())
            PostMessage(h, msg, wParam, lParam);
        return TRUE;
    }
    if (hwnd && !IsWindow(hwnd))
        return FALSE;
    if (posted.size() >= kMaxPosted)
        return FALSE;
    posted.push_back(Stamp(hwnd, msg, wParam, lParam));
    QueueWake();
    return TRUE;
}

void PostQuitMessage(INT16 exitCode)
{
    quitPending = true;
    quitCode = exitCode;
    QueueWake();
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last)
{
    if (!msg)
        return FALSE;
    for (;;) {
        if (Peek(msg, hwnd, first, last, true)) {
            lastMsg = *msg;
            return msg->message != WM_QUIT;
        }
        if (!QtRealMode()) {
            // Nothing will ever arrive in a test: end the caller's loop as WM_QUIT would.
            *msg = Stamp(0, WM_QUIT, 0, 0);
            return FALSE;
        }
        PumpQt(true);
    }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove)
{
    if (!Peek(msg, hwnd, first, last, remove & PM_REMOVE))
        return FALSE;
    if (remove & PM_REMOVE)
        lastMsg = *msg;
    return TRUE;
}

void WaitMessage()
{
    MSG m;
    if (Peek(&m, 0, 0, 0, false) || !QtRealMode())
        return;
    PumpQt(true);
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        if (TimerProcIsLive(proc))   // only procedures handed to SetTimer are called
            proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    WND* w = WndFromHandle(msg->hwnd);
    if (!w)
        return 0;
    LRESULT r = WndSend(w, msg->message, msg->wParam, msg->lParam);
    if (msg->message == WM_PAINT) {
        // A procedure that did not validate would get WM_PAINT for ever.
        if ((w = WndFromHandle(msg->hwnd))) {
            w->update = QRegion();
            w->erase = false;
            w->ncDirty = false;
        }
    }
    return r;
}

DWORD GetMessagePos()
{
    return (DWORD)MAKELONG(lastMsg.pt.x, lastMsg.pt.y);
}

LONG GetMessageTime()
{
    return (LONG)lastMsg.time;
}

void Win16RunModalLoop(const std::function<bool()>& keepRunning)
{
    int spins = 0;
    while (keepRunning()) {
        MSG m;
        if (Peek(&m, 0, 0, 0, true)) {
            if (m.message == WM_QUIT) {
                PostQuitMessage((INT16)m.wParam);   // for the outer loop
                break;
            }
            lastMsg = m;
            TranslateMessage(&m);
            DispatchMessage(&m);
            if (!QtRealMode() && ++spins > kTestLoopLimit)
                break;
            continue;
        }
        if (!QtRealMode())
            break;
        PumpQt(true);
    }
}
