// The queue: priorities, WM_QUIT, PeekMessage filters, sending and dispatching.
#include "test_window_support.h"
#include "win16/user/user_internal.h"

TEST_F(UserTest, QueuePrioritiesPostedInputPaintTimer)
{
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Handles what creating a visible window queued, so only the messages set up below are
    // counted.
    Win16TestPump();
    SetTimer(hwnd, 1, 100, nullptr);
    // Advancing 150 ms passes the 100 ms interval once, so one WM_TIMER is due.
    Win16TestAdvanceTimers(150);
    InvalidateRect(hwnd, nullptr, FALSE);
    Win16TestKey('A');
    PostMessage(hwnd, WM_USER, 1, 0);
    PostMessage(hwnd, WM_USER, 2, 0);

    std::vector<UINT> order;
    std::vector<WPARAM> userParams;
    MSG msg;
    // The messages were produced in the order timer, paint, key, post. The loop stops after 6 so
    // that a queue which keeps refilling cannot spin for ever.
    for (int i = 0; i < 6 && PeekMessage(&msg, 0, 0, 0, PM_REMOVE); i++) {
        order.push_back(msg.message);
        if (msg.message == WM_USER)
            userParams.push_back(msg.wParam);
        DispatchMessage(&msg);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_USER, WM_KEYDOWN, WM_KEYUP, WM_PAINT, WM_TIMER}));
    EXPECT_EQ(userParams, (std::vector<WPARAM>{1, 2})) << "posted messages keep their order";
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
}

TEST_F(UserTest, QuitComesWhenNothingIsPosted)
{
    HWND hwnd = CreateTop();
    // The quit is set before the WM_USER is posted, yet it comes only after it, once nothing
    // posted is left.
    PostQuitMessage(3);
    PostMessage(hwnd, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    // The code given to PostQuitMessage comes back in wParam.
    EXPECT_EQ(msg.wParam, 3);
    // Once only; an empty queue in a test ends the loop instead of waiting for ever.
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
}

TEST_F(UserTest, QuitWaitsForPostedMessagesButNotForInput)
{
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Win16TestPump();
    Win16TestKey(VK_SPACE);
    PostQuitMessage(0);
    MSG msg;
    // A key waiting in the queue does not hold back the quit: GetMessage returns WM_QUIT straight
    // away.
    ASSERT_FALSE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    (void)hwnd;
}

TEST_F(UserTest, PeekMessageFilters)
{
    HWND top = CreateTop();
    HWND child = CreateChild(top, 1, 0, 0, 10, 10, WS_CHILD);
    HWND other = CreateTop();
    PostMessage(other, WM_USER + 1, 0, 0);
    PostMessage(child, WM_USER + 2, 0, 0);
    PostMessage(top, WM_CLOSE, 0, 0);
    MSG msg;
    // PM_NOREMOVE leaves the oldest message, the one for other, in place, so a second peek sees it
    // again.
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE)) << "still there";
    EXPECT_EQ(msg.message, WM_USER + 1);
    ASSERT_TRUE(PeekMessage(&msg, top, 0, 0, PM_REMOVE)) << "a window filter takes its children too";
    EXPECT_EQ(msg.message, WM_USER + 2);
    EXPECT_EQ(msg.hwnd, child);
    // A range of WM_CLOSE to WM_CLOSE picks the close message out of order.
    ASSERT_TRUE(PeekMessage(&msg, 0, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CLOSE);
    EXPECT_FALSE(PeekMessage(&msg, top, 0, 0, PM_REMOVE));
    // No timer is set, so a WM_TIMER-only filter finds nothing.
    EXPECT_FALSE(PeekMessage(&msg, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, other);
}

TEST_F(UserTest, PostingNeedsAWindow)
{
    // 0x7777 is not a window, so posting to it fails.
    EXPECT_FALSE(PostMessage(0x7777, WM_USER, 0, 0));
    EXPECT_TRUE(PostMessage(0, WM_USER, 5, 0)) << "a message for the program itself";
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.hwnd, 0);
    // A message with no window has no procedure, so dispatching it returns 0.
    EXPECT_EQ(DispatchMessage(&msg), 0);
}

TEST_F(UserTest, SendMessageCallsAtOnceAndReenters)
{
    HWND hwnd = CreateTop();
    // Each WM_USER sends to the same window with wParam one lower and adds 1, until wParam 0
    // returns 100. From 3 that gives 103 through four nested calls, which is why four WM_USER
    // entries are logged.
    Hook() = [](HWND h, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_USER)   // counts down by sending to itself
            return wParam == 0 ? 100 : SendMessage(h, WM_USER, wParam - 1, 0) + 1;
        return std::nullopt;
    };
    ClearLog();
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 3, 0), 103);
    EXPECT_EQ(Of(WM_USER).size(), 4u);
    // Sending to a handle that is not a window returns 0.
    EXPECT_EQ(SendMessage(0x7777, WM_USER, 0, 0), 0);
    // After the nested sends have all returned, no send is in progress.
    EXPECT_FALSE(InSendMessage());
}

TEST_F(UserTest, MessagesForADestroyedWindowAreDropped)
{
    HWND hwnd = CreateTop();
    PostMessage(hwnd, WM_USER, 0, 0);
    MSG stale{hwnd, WM_USER, 0, 0, 0, {0, 0}};
    // Destroying the window drops its posted message from the queue.
    DestroyWindow(hwnd);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    // A copy of the message held from before the destroy dispatches to nothing and returns 0.
    EXPECT_EQ(DispatchMessage(&stale), 0);
}

TEST_F(UserTest, DispatchReturnsTheProceduresResult)
{
    HWND hwnd = CreateTop();
    Hook() = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_USER)
            return 77;
        return std::nullopt;
    };
    MSG msg{hwnd, WM_USER, 0, 0, 0, {0, 0}};
    EXPECT_EQ(DispatchMessage(&msg), 77);
}

TEST_F(UserTest, APaintThatDoesNotValidateComesOnce)
{
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Win16TestPump();
    Hook() = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_PAINT)
            return 0;   // forgets BeginPaint
        return std::nullopt;
    };
    InvalidateRect(hwnd, nullptr, TRUE);
    ClearLog();
    Win16TestPump();
    EXPECT_EQ(Of(WM_PAINT).size(), 1u);
}

TEST_F(UserTest, ModalLoopRunsUntilDoneAndLeavesTheQuit)
{
    HWND hwnd = CreateTop();
    int handled = 0;
    Hook() = [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_USER)
            handled++;
        return std::nullopt;
    };
    for (int i = 0; i < 3; i++)
        PostMessage(hwnd, WM_USER, 0, 0);
    // The loop checks the condition between messages and stops once two are handled, leaving the
    // third queued.
    Win16RunModalLoop([&] { return handled < 2; });
    EXPECT_EQ(handled, 2);
    PostQuitMessage(9);
    // With a condition that is always true, only the quit ends the loop. The third WM_USER, posted
    // before the quit, is handled first, and WM_QUIT stays queued for the outer GetMessage.
    Win16RunModalLoop([] { return true; });
    EXPECT_EQ(handled, 3);
    MSG msg;
    EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 9) << "the outer loop still ends";
}
