// Timers: at most 16 for the program, as on the classic system; WM_TIMER is made by the
// queue when nothing else is waiting, at most one pending per timer however many periods
// have passed.
#include "win16/user/user_internal.h"

#include <chrono>

namespace {

struct TIMER {
    HWND hwnd;
    UINT id;            // the event id (WM_TIMER's wParam)
    UINT handle;        // what SetTimer returned
    UINT period;
    TIMERPROC proc;
    DWORD nextDue;
    bool pending;
};

const size_t kMaxTimers = 16;
std::vector<TIMER> timers;
DWORD clockOffset = 0;
UINT nextSystemId = 1;

bool Due(const TIMER& t, DWORD now)
{
    return (int32_t)(now - t.nextDue) >= 0;   // wraps like the tick count
}

void Refresh()
{
    DWORD now = TimerNow();
    for (TIMER& t : timers)
        if (Due(t, now)) {
            t.pending = true;
            t.nextDue = now + t.period;
        }
}

}  // namespace

DWORD TimerNow()
{
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return (DWORD)duration_cast<milliseconds>(steady_clock::now() - start).count() + clockOffset;
}

UINT SetTimer(HWND hwnd, UINT idEvent, UINT elapse, TIMERPROC proc)
{
    if (hwnd && !IsWindow(hwnd))
        return 0;
    UINT period = elapse ? elapse : 1;
    if (hwnd) {
        for (TIMER& t : timers)
            if (t.hwnd == hwnd && t.id == idEvent) {
                // Setting an existing timer again starts its period anew.
                t.period = period;
                t.proc = proc;
                t.nextDue = TimerNow() + period;
                t.pending = false;
                return t.handle;
            }
    }
    if (timers.size() >= kMaxTimers)
        return 0;
    TIMER t{hwnd, idEvent, 0, period, proc, TimerNow() + period, false};
    if (hwnd) {
        // A window timer with event id 0 still reports success; KillTimer knows it by either.
        t.handle = idEvent ? idEvent : 1;
    } else {
        for (bool taken = true; taken;) {
            t.handle = nextSystemId++;
            if (nextSystemId == 0)
                nextSystemId = 1;
            taken = false;
            for (const TIMER& o : timers)
                taken |= !o.hwnd && o.handle == t.handle;
        }
        t.id = t.handle;
    }
    timers.push_back(t);
    QueueWake();
    return t.handle;
}

BOOL KillTimer(HWND hwnd, UINT idEvent)
{
    // The exact event id first, then what SetTimer returned.
    for (int pass = 0; pass < 2; pass++)
        for (auto it = timers.begin(); it != timers.end(); ++it)
            if (it->hwnd == hwnd && (pass == 0 ? it->id == idEvent : it->handle == idEvent)) {
                timers.erase(it);
                return TRUE;
            }
    return FALSE;
}

bool TimerTakeDue(HWND filter, UINT first, UINT last, MSG* msg, bool remove)
{
    if (!((first == 0 && last == 0) || (WM_TIMER >= first && WM_TIMER <= last)))
        return false;
    Refresh();
    for (TIMER& t : timers) {
        if (!t.pending)
            continue;
        if (filter && t.hwnd != filter && !IsChild(filter, t.hwnd))
            continue;
        *msg = MSG{t.hwnd, WM_TIMER, (WPARAM)t.id, (LPARAM)t.proc, GetTickCount(), POINT{0, 0}};
        GetCursorPos(&msg->pt);
        if (remove)
            t.pending = false;
        return true;
    }
    return false;
}

int32_t TimerMsUntilNext()
{
    if (timers.empty())
        return -1;
    DWORD now = TimerNow();
    int32_t best = INT32_MAX;
    for (const TIMER& t : timers) {
        if (t.pending)
            return 0;
        int32_t left = (int32_t)(t.nextDue - now);
        best = std::min(best, std::max<int32_t>(left, 0));
    }
    return best;
}

void TimerKillWindow(HWND hwnd)
{
    std::erase_if(timers, [hwnd](const TIMER& t) { return t.hwnd == hwnd; });
}

void TimerMakeAllDue()
{
    DWORD now = TimerNow();
    for (TIMER& t : timers) {
        t.pending = true;
        t.nextDue = now + t.period;
    }
}

void TimerAdvanceClock(DWORD ms)
{
    clockOffset += ms;
}

bool TimerProcIsLive(TIMERPROC proc)
{
    for (const TIMER& t : timers)
        if (t.proc == proc)
            return true;
    return false;
}

void TimerResetForTests()
{
    timers.clear();
    nextSystemId = 1;
}
