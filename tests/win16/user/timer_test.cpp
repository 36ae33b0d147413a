// Timers: coalescing, the classic limit of 16, procedures and the end of a window.
#include "test_window_support.h"

namespace {

// These are the ids TestTimerProc received with WM_TIMER, in call order. The test that checks them
// clears them first.
std::vector<UINT> timerProcCalls;
void CALLBACK TestTimerProc(HWND, UINT msg, UINT id, DWORD)
{
    if (msg == WM_TIMER)
        timerProcCalls.push_back(id);
}

}  // namespace

// Timers run on a test clock that Win16TestAdvanceTimers moves. After 2500 ms on a 1000 ms timer,
// two periods are due but only one WM_TIMER arrives. The next one is due a whole period after that
// delivery, at 3500: 999 ms more gives nothing, and 1 ms more gives one.
TEST_F(UserTest, ElapsedPeriodsCoalesceIntoOneTimerMessage)
{
    HWND hwnd = CreateTop();
    ASSERT_EQ(SetTimer(hwnd, 7, 1000, nullptr), 7);
    ClearLog();
    Win16TestPump();
    EXPECT_TRUE(Of(WM_TIMER).empty()) << "not due yet";
    Win16TestAdvanceTimers(2500);   // two and a half periods
    Win16TestPump();
    ASSERT_EQ(Of(WM_TIMER).size(), 1u);
    EXPECT_EQ(Of(WM_TIMER)[0].wParam, 7);
    ClearLog();
    Win16TestAdvanceTimers(999);
    Win16TestPump();
    EXPECT_TRUE(Of(WM_TIMER).empty()) << "the next one is a whole period after the last";
    Win16TestAdvanceTimers(1);
    Win16TestPump();
    EXPECT_EQ(Of(WM_TIMER).size(), 1u);
}

// WM_TIMER is made only when nothing else is queued. The timer is due (20 ms on a 10 ms period)
// before WM_USER is posted, yet GetMessage returns WM_USER first.
TEST_F(UserTest, TimerMessagesWaitForEverythingElse)
{
    HWND hwnd = CreateTop();
    SetTimer(hwnd, 1, 10, nullptr);
    Win16TestAdvanceTimers(20);
    PostMessage(hwnd, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.hwnd, hwnd);
}

// At most 16 timers exist at once, and a procedure timer counts too. Setting an existing id again
// (5) takes no new slot. Killing one frees a slot, and killing the same id twice returns FALSE the
// second time.
TEST_F(UserTest, SixteenTimersAtMost)
{
    HWND hwnd = CreateTop();
    for (UINT i = 1; i <= 16; i++)
        ASSERT_EQ(SetTimer(hwnd, i, 1000, nullptr), i);
    EXPECT_EQ(SetTimer(hwnd, 17, 1000, nullptr), 0) << "no more system timers";
    EXPECT_EQ(SetTimer(0, 0, 1000, TestTimerProc), 0);
    EXPECT_EQ(SetTimer(hwnd, 5, 500, nullptr), 5) << "setting one again takes no new timer";
    EXPECT_TRUE(KillTimer(hwnd, 16));
    EXPECT_FALSE(KillTimer(hwnd, 16));
    EXPECT_EQ(SetTimer(hwnd, 17, 1000, nullptr), 17);
}

TEST_F(UserTest, WindowTimerWithIdZero)
{
    // The program asks for event id 0 and keeps what SetTimer returns to kill it later.
    HWND hwnd = CreateTop();
    // The returned value is nonzero although the requested id is 0, so it does not read as
    // failure. WM_TIMER still carries 0, and KillTimer accepts the returned value.
    UINT id = SetTimer(hwnd, 0, 60000, nullptr);
    ASSERT_NE(id, 0u);
    ClearLog();
    Win16TestFireTimers();
    ASSERT_EQ(Of(WM_TIMER).size(), 1u);
    EXPECT_EQ(Of(WM_TIMER)[0].wParam, 0) << "WM_TIMER carries the event id";
    EXPECT_TRUE(KillTimer(hwnd, id));
    ClearLog();
    Win16TestFireTimers();
    EXPECT_TRUE(Of(WM_TIMER).empty());
}

// A timer without a window gets an id from SetTimer that differs on each call. On firing,
// DispatchMessage calls the procedure with that id, in the order the timers were set.
TEST_F(UserTest, TimerProceduresAreCalledByDispatch)
{
    timerProcCalls.clear();
    UINT id = SetTimer(0, 0, 100, TestTimerProc);
    ASSERT_NE(id, 0u);
    UINT second = SetTimer(0, 0, 100, TestTimerProc);
    EXPECT_NE(second, id) << "timers without a window get ids of their own";
    Win16TestFireTimers();
    EXPECT_EQ(timerProcCalls, (std::vector<UINT>{id, second}));
    KillTimer(0, id);
    KillTimer(0, second);

    // A forged WM_TIMER does not call an address that no timer was given.
    timerProcCalls.clear();
    HWND hwnd = CreateTop();
    // lParam holds the procedure's address, but no timer with id 1 was set on hwnd, so dispatching
    // must not call it.
    MSG msg{hwnd, WM_TIMER, 1, (LPARAM)&TestTimerProc, 0, {0, 0}};
    DispatchMessage(&msg);
    EXPECT_TRUE(timerProcCalls.empty());
}

// Destroying a window frees all of its timers, so a new window can take a slot after 16 were used.
// 0x7777 is no window here, so SetTimer on it returns 0.
TEST_F(UserTest, TimersEndWithTheirWindow)
{
    HWND hwnd = CreateTop();
    for (UINT i = 1; i <= 16; i++)
        SetTimer(hwnd, i, 100, nullptr);
    DestroyWindow(hwnd);
    HWND next = CreateTop();
    EXPECT_EQ(SetTimer(next, 1, 100, nullptr), 1u) << "all 16 are free again";
    EXPECT_EQ(SetTimer(0x7777, 1, 100, nullptr), 0u) << "not for a window that does not exist";
}
