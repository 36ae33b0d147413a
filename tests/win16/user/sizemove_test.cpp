// Moving and sizing by the layer, where no window manager does it: the system menu's Move and
// Size with the keys and the mouse, and a border or the caption dragged with the button held.
#include "test_window_support.h"

#include <optional>

namespace {

struct KEYPRESS {
    WORD vk;
    bool ctrl = false;
};

}  // namespace

class SizeMoveTest : public UserTest {
protected:
    // A shown sizing window at (100, 50), 400x200, which will not be narrower than 200 nor
    // lower than 100.
    HWND CreateShown()
    {
        Hook() = [](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (msg == WM_GETMINMAXINFO) {
                auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
                mmi->ptMinTrackSize = POINT{200, 100};
            }
            return std::nullopt;
        };
        HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW, 100, 50, 400, 200);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        Win16TestPump();
        ClearLog();
        return hwnd;
    }
    static RECT WindowRect(HWND hwnd)
    {
        RECT r;
        GetWindowRect(hwnd, &r);
        return r;
    }
};

TEST_F(SizeMoveTest, SystemMenuMoveAndSizeFollowTheKeys)
{
    const RECT start{100, 50, 500, 250};
    struct KEYCASE {
        const char* name;
        WPARAM command;
        std::vector<KEYPRESS> keys;
        RECT expected;
    } const cases[] = {
        {"an arrow moves by 8", SC_MOVE, {{VK_RIGHT}, {VK_RETURN}}, {108, 50, 508, 250}},
        {"arrows add up", SC_MOVE, {{VK_LEFT}, {VK_LEFT}, {VK_UP}, {VK_RETURN}}, {84, 42, 484, 242}},
        {"with Ctrl by one", SC_MOVE, {{VK_DOWN, true}, {VK_RIGHT, true}, {VK_RETURN}}, {101, 51, 501, 251}},
        {"Esc puts it back", SC_MOVE, {{VK_RIGHT}, {VK_DOWN}, {VK_ESCAPE}}, start},
        {"the first arrow only picks the edge", SC_SIZE, {{VK_RIGHT}, {VK_RETURN}}, start},
        {"the right edge", SC_SIZE, {{VK_RIGHT}, {VK_RIGHT}, {VK_RIGHT}, {VK_RETURN}}, {100, 50, 516, 250}},
        {"the right edge back", SC_SIZE, {{VK_RIGHT}, {VK_LEFT}, {VK_RETURN}}, {100, 50, 492, 250}},
        {"the left edge", SC_SIZE, {{VK_LEFT}, {VK_LEFT}, {VK_RETURN}}, {92, 50, 500, 250}},
        {"the top edge", SC_SIZE, {{VK_UP}, {VK_DOWN}, {VK_RETURN}}, {100, 58, 500, 250}},
        {"an arrow across adds the corner", SC_SIZE, {{VK_DOWN}, {VK_RIGHT}, {VK_DOWN}, {VK_RIGHT}, {VK_RETURN}},
         {100, 50, 508, 258}},
        {"Esc restores the size", SC_SIZE, {{VK_LEFT}, {VK_LEFT}, {VK_UP}, {VK_UP}, {VK_ESCAPE}}, start},
    };
    for (const KEYCASE& c : cases) {
        SCOPED_TRACE(c.name);
        HWND hwnd = CreateShown();
        for (const KEYPRESS& k : c.keys)
            Win16TestKey(k.vk, FALSE, k.ctrl);
        SendMessage(hwnd, WM_SYSCOMMAND, c.command, 0);
        EXPECT_EQ(WindowRect(hwnd), c.expected);
        EXPECT_EQ(GetCapture(), (HWND)0);
        DestroyWindow(hwnd);
    }
}

// The keys take the cursor, and with it the edge or the window, no further than a monitor
// reaches. Monitors of different scales leave a gap between them in desktop pixels, where the
// window system would put the cursor on the wrong monitor and the edge would jump away.
TEST_F(SizeMoveTest, TheKeysKeepTheCursorOnAMonitor)
{
    const RECT monitors[] = {{0, 0, 853, 683}, {1280, 0, 1963, 512}};   // 1.5 and 1 dots per pixel
    const double ratios[] = {1.5, 1};
    Win16TestSetMonitors(monitors, nullptr, 2, ratios);
    struct EDGECASE {
        const char* name;
        WPARAM command;
        INT16 left;          // where the window begins
        WORD first;          // the first key (picks the edge when sizing)
        RECT expected;
    } const cases[] = {
        {"a left edge at the gap", SC_SIZE, 1280, VK_LEFT, {1280, 50, 1680, 250}},
        {"a left edge at the desktop's edge", SC_SIZE, 0, VK_LEFT, {0, 50, 400, 250}},
        {"a window moved towards the gap", SC_MOVE, 1300, VK_LEFT, {1080, 50, 1480, 250}},
    };
    for (const EDGECASE& c : cases) {
        SCOPED_TRACE(c.name);
        HWND hwnd = CreateShown();
        SetWindowPos(hwnd, 0, c.left, 50, 400, 200, SWP_NOZORDER | SWP_NOACTIVATE);
        Win16TestKey(c.first);
        for (int i = 0; i < 40; i++)
            Win16TestKey(VK_LEFT);
        POINT cursor;
        GetCursorPos(&cursor);
        EXPECT_TRUE(PtInRect(&monitors[0], cursor) || PtInRect(&monitors[1], cursor))
            << cursor.x << "," << cursor.y;
        Win16TestKey(VK_RETURN);
        SendMessage(hwnd, WM_SYSCOMMAND, c.command, 0);
        EXPECT_EQ(WindowRect(hwnd), c.expected);
        DestroyWindow(hwnd);
    }
}

TEST_F(SizeMoveTest, SizingStopsAtTheWindowsLimits)
{
    HWND hwnd = CreateShown();
    Win16TestKey(VK_RIGHT);
    for (int i = 0; i < 40; i++)
        Win16TestKey(VK_LEFT);
    Win16TestKey(VK_DOWN);   // the corner: the bottom edge too
    for (int i = 0; i < 40; i++)
        Win16TestKey(VK_UP);
    Win16TestKey(VK_RETURN);
    SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE, 0);
    EXPECT_EQ(WindowRect(hwnd), (RECT{100, 50, 300, 150}));   // 200x100, the left and top kept
}

TEST_F(SizeMoveTest, TheKeyThatEndsItStaysWithTheLoop)
{
    HWND hwnd = CreateShown();
    SetFocus(hwnd);
    Win16TestKey(VK_RIGHT);
    Win16TestKey(VK_RETURN);
    Win16TestKey('A');   // after the loop: the window's again
    SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE, 0);
    Win16TestPump();
    std::vector<MSGREC> downs = Of(WM_KEYDOWN, hwnd), chars = Of(WM_CHAR, hwnd);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].wParam, (WPARAM)'A');
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].wParam, (WPARAM)'a');
}

TEST_F(SizeMoveTest, EachStepAsksTheWindowFirst)
{
    HWND hwnd = CreateShown();
    // The window keeps its width a multiple of 50 while it is sized.
    Hook() = [](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        if (msg == WM_SIZING) {
            EXPECT_EQ(wParam, (WPARAM)WMSZ_RIGHT);
            auto* r = reinterpret_cast<RECT*>(lParam);
            r->right = r->left + (r->right - r->left + 25) / 50 * 50;
        }
        return std::nullopt;
    };
    Win16TestKey(VK_RIGHT);
    for (int i = 0; i < 4; i++)
        Win16TestKey(VK_RIGHT);   // 432 wide: 450
    Win16TestKey(VK_RETURN);
    SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE, 0);
    EXPECT_EQ(WindowRect(hwnd), (RECT{100, 50, 550, 250}));
    // The steps that the window held at 400 wide move nothing.
    std::vector<MSGSEQ> seq = Seq({WM_SYSCOMMAND, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SETCURSOR});
    const std::vector<MSGSEQ> expected = {{WM_GETMINMAXINFO, hwnd}, {WM_SIZING, hwnd}, {WM_SIZING, hwnd},
                                          {WM_SIZING, hwnd},        {WM_SIZING, hwnd}, {WM_WINDOWPOSCHANGING, hwnd},
                                          {WM_SIZE, hwnd}};
    EXPECT_EQ(seq, expected);
}

// A press on the frame and the release elsewhere: the layer moves the window or its edges
// with the mouse (window coordinates of a 400x200 window with a 4-pixel sizing frame).
TEST_F(SizeMoveTest, TheHeldButtonDragsBordersAndCaption)
{
    struct DRAGCASE {
        const char* name;
        INT16 fromX, fromY, toX, toY;
        RECT expected;
    } const cases[] = {
        {"right border in", 398, 100, 348, 110, {100, 50, 450, 250}},
        {"left border in", 1, 100, 61, 90, {160, 50, 500, 250}},
        {"bottom border up", 200, 198, 190, 150, {100, 50, 500, 202}},
        {"top border down", 200, 1, 210, 41, {100, 90, 500, 250}},
        {"bottom-right corner", 398, 198, 378, 168, {100, 50, 480, 220}},
        {"right border past the limit", 398, 100, 100, 100, {100, 50, 300, 250}},
        {"caption", 200, 10, 250, 100, {150, 140, 550, 340}},
    };
    for (const DRAGCASE& c : cases) {
        SCOPED_TRACE(c.name);
        HWND hwnd = CreateShown();
        Win16TestMouse(hwnd, c.fromX, c.fromY, 0);
        Win16TestMouse(hwnd, (INT16)((c.fromX + c.toX) / 2), (INT16)((c.fromY + c.toY) / 2), 2);
        Win16TestMouse(hwnd, c.toX, c.toY, 2);
        Win16TestMouse(hwnd, c.toX, c.toY, 1);
        Win16TestPump();
        EXPECT_EQ(WindowRect(hwnd), c.expected);
        EXPECT_EQ(GetCapture(), (HWND)0);
        EXPECT_TRUE(Of(WM_LBUTTONUP).empty());   // the release ended the drag
        DestroyWindow(hwnd);
    }
}

// Move from the menu with the mouse: no button held; the mouse moves it, a click keeps it
// and is not a click on the window.
TEST_F(SizeMoveTest, MenuMoveFollowsTheMouseUntilAClick)
{
    HWND hwnd = CreateShown();
    // The cursor starts at the middle of the caption, (300, 50 + 4 + caption / 2) on the screen.
    POINT start;
    Win16TestMouse(hwnd, 0, 0, 2);   // anywhere: the loop puts the cursor where it wants
    ClearLog();
    SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE, 0);   // nothing queued: the loop ends at once
    GetCursorPos(&start);
    EXPECT_EQ(start.x, 300);
    EXPECT_EQ(WindowRect(hwnd), (RECT{100, 50, 500, 250}));

    Win16TestMouse(hwnd, (INT16)(start.x - 100 + 30), (INT16)(start.y - 50 + 40), 2);
    Win16TestMouse(hwnd, (INT16)(start.x - 100 + 30), (INT16)(start.y - 50 + 40), 0);
    Win16TestMouse(hwnd, (INT16)(start.x - 100 + 30), (INT16)(start.y - 50 + 40), 1);
    SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE, 0);
    Win16TestPump();
    EXPECT_EQ(WindowRect(hwnd), (RECT{130, 90, 530, 290}));
    EXPECT_TRUE(Of(WM_LBUTTONDOWN).empty());
}

// The window is offered the same defaults when it is made and when the layer sizes it: the
// screen with the frame beyond its edges when maximised, and the smallest frame up to that.
TEST_F(SizeMoveTest, TheWindowIsOfferedOneSetOfDefaultLimits)
{
    static std::vector<MINMAXINFO> offered;
    offered.clear();
    Hook() = [](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (msg == WM_GETMINMAXINFO)
            offered.push_back(*reinterpret_cast<MINMAXINFO*>(lParam));
        return std::nullopt;
    };
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW, 100, 50, 400, 200);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    Win16TestPump();
    Win16TestKey(VK_RIGHT);
    Win16TestKey(VK_RETURN);
    SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE, 0);
    ASSERT_EQ(offered.size(), 2u);
    const INT16 frameX = GetSystemMetrics(SM_CXFRAME), frameY = GetSystemMetrics(SM_CYFRAME);
    for (const MINMAXINFO& m : offered) {
        EXPECT_EQ(m.ptMaxSize.x, GetSystemMetrics(SM_CXSCREEN) + 2 * frameX);
        EXPECT_EQ(m.ptMaxSize.y, GetSystemMetrics(SM_CYSCREEN) + 2 * frameY);
        EXPECT_EQ(m.ptMaxPosition.x, -frameX);
        EXPECT_EQ(m.ptMaxPosition.y, -frameY);
        EXPECT_EQ(m.ptMinTrackSize.x, GetSystemMetrics(SM_CXMIN));
        EXPECT_EQ(m.ptMinTrackSize.y, GetSystemMetrics(SM_CYMIN));
        EXPECT_EQ(m.ptMaxTrackSize.x, m.ptMaxSize.x);
        EXPECT_EQ(m.ptMaxTrackSize.y, m.ptMaxSize.y);
    }
}
