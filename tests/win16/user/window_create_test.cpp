// CreateWindow, DestroyWindow, classes, window words and the window tree.
#include "test_window_support.h"
#include "win16/user/user_internal.h"

#include <algorithm>
#include <cstring>

namespace {

// This is one row of the creation table: whether the window is a child of a fresh top-level
// window, its styles, the messages the new window must receive in order, and whether the parent
// gets WM_PARENTNOTIFY.
struct CREATECASE {
    const char* name;
    bool child;
    DWORD style;
    DWORD exStyle;
    std::vector<UINT> toWindow;     // what the new window gets, in order
    bool parentNotified;
};

}  // namespace

// Only an overlapped top-level window gets WM_GETMINMAXINFO. A hidden popup or child gets WM_SIZE
// and WM_MOVE at creation, and a hidden overlapped window gets neither. A visible overlapped
// window gets them only after it is shown, activated and focused; a visible child gets them before
// being shown, without activation.
TEST_F(UserTest, CreateWindowSendsTheClassicSequence)
{
    const CREATECASE cases[] = {
        {"top-level, hidden", false, WS_OVERLAPPEDWINDOW, 0,
         {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE}, false},
        {"top-level, visible", false, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
         {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING,
          WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE},
         false},
        {"popup, hidden", false, WS_POPUP | WS_CAPTION, 0,
         {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}, false},
        {"child, hidden", true, WS_CHILD, 0, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}, true},
        {"child, visible", true, WS_CHILD | WS_VISIBLE, 0,
         {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING,
          WM_WINDOWPOSCHANGED},
         true},
        {"child, no parent notify", true, WS_CHILD | WS_VISIBLE, WS_EX_NOPARENTNOTIFY,
         {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING,
          WM_WINDOWPOSCHANGED},
         false},
    };
    for (const CREATECASE& c : cases) {
        SCOPED_TRACE(c.name);
        // The parent is made before ClearLog, so its own creation messages are not counted.
        HWND parent = c.child ? CreateTop() : 0;
        ClearLog();
        HWND hwnd = c.child ? CreateChild(parent, 7, 10, 10, 50, 40, c.style, c.exStyle)
                            : CreateWindowEx(c.exStyle, kTopClass, "T", c.style, 10, 10, 300, 200, 0, 0, hInstance, nullptr);
        ASSERT_NE(hwnd, 0);
        std::vector<MSGSEQ> expected;
        for (UINT m : c.toWindow)
            expected.push_back(MSGSEQ{m, hwnd});
        // Only messages to the new window are compared; what the parent receives is checked
        // separately through WM_PARENTNOTIFY.
        std::vector<MSGSEQ> seen;
        for (const MSGREC& m : Log())
            if (m.hwnd == hwnd)
                seen.push_back(MSGSEQ{m.msg, hwnd});
        EXPECT_EQ(seen, expected);
        std::vector<MSGREC> notes = Of(WM_PARENTNOTIFY, parent);
        // The notice carries WM_CREATE in wParam and the child's handle and id (7) in the low and
        // high words of lParam. WS_EX_NOPARENTNOTIFY suppresses it.
        if (c.parentNotified) {
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_EQ(notes[0].wParam, WM_CREATE);
            EXPECT_EQ(LOWORD(notes[0].lParam), hwnd);
            EXPECT_EQ(HIWORD(notes[0].lParam), 7);
        } else {
            EXPECT_TRUE(notes.empty());
        }
        // Win16TestReset forgets the program's classes (see SystemClassesSurviveTheReset), so
        // SetUp runs again to register them before the next row.
        Win16TestReset();
        SetUp();
    }
}

// WM_CREATE's lParam points to a CREATESTRUCT filled from CreateWindowEx's arguments, including
// the creation parameter pointer. For a child, the menu argument becomes its id.
TEST_F(UserTest, CreateStructCarriesTheArguments)
{
    CREATESTRUCT seen{};
    std::string title;
    Hook() = [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (msg == WM_CREATE) {
            // The struct and title are copied during the message so that they can be checked after
            // CreateWindowEx returns.
            seen = *reinterpret_cast<CREATESTRUCT*>(lParam);
            title = seen.lpszName;
        }
        return std::nullopt;
    };
    int data = 42;
    HWND parent = CreateTop();
    // WS_EX_NOPARENTNOTIFY keeps the parent's notice out of the way, and (HMENU)10 is the child's
    // id.
    HWND child = CreateWindowEx(WS_EX_NOPARENTNOTIFY, kChildClass, "Quote", WS_CHILD, 3, 4, 50, 60, parent,
                                (HMENU)10, hInstance, &data);
    ASSERT_NE(child, 0);
    EXPECT_EQ(seen.lpCreateParams, &data);
    EXPECT_EQ(seen.hwndParent, parent);
    EXPECT_EQ(seen.hMenu, 10);
    EXPECT_EQ(seen.x, 3);
    EXPECT_EQ(seen.y, 4);
    EXPECT_EQ(seen.cx, 50);
    EXPECT_EQ(seen.cy, 60);
    EXPECT_EQ(seen.dwExStyle, (DWORD)WS_EX_NOPARENTNOTIFY);
    EXPECT_EQ(title, "Quote");
    EXPECT_EQ(GetWindowWord(child, GWW_ID), 10);
    char buffer[16];
    // GetWindowText returns the number of characters copied, without the terminator: 5 for
    // "Quote".
    EXPECT_EQ(GetWindowText(child, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "Quote");
}

// A window is refused when WM_NCCREATE returns 0 or WM_CREATE returns -1. It is then destroyed
// before CreateWindow returns 0, and it gets WM_NCDESTROY but never WM_DESTROY. A refusal at
// WM_NCCREATE also skips WM_NCCALCSIZE and WM_CREATE.
TEST_F(UserTest, RefusedCreationLeavesNoWindow)
{
    struct FAILCASE {
        const char* name;
        UINT msg;
        LRESULT answer;
        std::vector<UINT> expected;
    } const cases[] = {
        {"WM_NCCREATE returns 0", WM_NCCREATE, 0, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCDESTROY}},
        {"WM_CREATE returns -1", WM_CREATE, -1,
         {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_NCDESTROY}},
    };
    for (const FAILCASE& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLog();
        HWND inner = 0;
        Hook() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (msg == c.msg) {
                if (msg == WM_CREATE)   // a child made before the refusal goes too
                    inner = CreateChild(hwnd, 1, 0, 0, 10, 10);
                return c.answer;
            }
            return std::nullopt;
        };
        EXPECT_EQ(CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE), 0);
        // The hook is removed here, so no window made after this point is refused.
        Hook() = nullptr;
        std::vector<UINT> seen;
        // The refused window's handle is never returned, so it is taken from the first logged
        // message. The log was cleared just before, so that message is the new window's
        // WM_GETMINMAXINFO.
        HWND first = Log().empty() ? 0 : Log().front().hwnd;
        for (const MSGREC& m : Log())
            if (m.hwnd == first)
                seen.push_back(m.msg);
        EXPECT_EQ(seen, c.expected);
        EXPECT_FALSE(IsWindow(first));
        // Only the WM_CREATE row makes an inner child. Unlike its refused parent, the child goes
        // through a full destruction with both WM_DESTROY and WM_NCDESTROY.
        if (inner) {
            EXPECT_FALSE(IsWindow(inner));
            EXPECT_EQ(Of(WM_DESTROY, inner).size(), 1u);
            EXPECT_EQ(Of(WM_NCDESTROY, inner).size(), 1u);
        }
        int count = 0;
        // Counting top-level windows shows that none is left, and no window is left active or
        // focused.
        EnumWindows([](HWND, LPARAM p) -> BOOL { ++*reinterpret_cast<int*>(p); return TRUE; }, (LPARAM)&count);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(GetActiveWindow(), 0);
        EXPECT_EQ(GetFocus(), 0);
    }
}

// CreateWindow fails for an unknown class, for a WS_CHILD window with no parent, and for a parent
// handle (0x7777) that is no window. Class names match in any case.
TEST_F(UserTest, CreationNeedsAClassAndAParentForChildren)
{
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, hInstance, nullptr), 0);
    EXPECT_EQ(CreateWindow(kChildClass, "", WS_CHILD, 0, 0, 10, 10, 0, 0, hInstance, nullptr), 0);
    EXPECT_EQ(CreateWindow(kChildClass, "", WS_CHILD, 0, 0, 10, 10, 0x7777, 0, hInstance, nullptr), 0);
    // Class names do not care about case.
    EXPECT_NE(CreateWindow("usertestframe", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, hInstance, nullptr), 0);
}

// A class name may be used once per instance, compared without case, so "USERTESTFRAME" clashes
// with the fixture's frame class but is accepted for another instance handle. A CS_GLOBALCLASS
// class registered with instance 0 is found from any instance, and it cannot be unregistered while
// a window uses it.
TEST_F(UserTest, ClassesArePerInstanceAndGlobalOnesServeEveryone)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = "USERTESTFRAME";
    EXPECT_EQ(RegisterClass(&wc), 0) << "the same name twice in one instance";
    // Adding 100 gives an instance handle that differs from hInstance.
    HINSTANCE other = (HINSTANCE)(hInstance + 100);   // a second copy of the program
    wc.hInstance = other;
    EXPECT_NE(RegisterClass(&wc), 0) << "another instance may use the name";

    wc.hInstance = 0;
    wc.style = CS_GLOBALCLASS;
    wc.lpszClassName = "SharedThing";
    EXPECT_NE(RegisterClass(&wc), 0);
    WNDCLASS info{};
    EXPECT_TRUE(GetClassInfo(hInstance, "sharedthing", &info));
    EXPECT_EQ(info.lpfnWndProc, &RecordingProc);
    HWND w = CreateWindow("SharedThing", "", WS_POPUP, 0, 0, 10, 10, 0, 0, hInstance, nullptr);
    ASSERT_NE(w, 0);
    char name[32];
    // 11 is the length of "SharedThing". The name comes back in the case it was registered with,
    // although lookups ignore case.
    EXPECT_EQ(GetClassName(w, name, sizeof name), 11);
    EXPECT_STREQ(name, "SharedThing");
    EXPECT_FALSE(UnregisterClass("SharedThing", 0)) << "a window still uses it";
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClass("SharedThing", 0));
    EXPECT_FALSE(GetClassInfo(hInstance, "SharedThing", &info));
}

namespace {
// This counts the registrar's calls, so the test can see Win16TestReset run it again.
int registrarCalls = 0;
// The registrar runs as soon as it is added (its class exists straight after) and again on every
// Win16TestReset.
void RegisterTestSystemClass()
{
    registrarCalls++;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "TESTSYSCLASS";
    RegisterClass(&wc);
}
}  // namespace

// The reset calls the registrar exactly once more, so its class comes back, while the classes the
// fixture registered are gone. The closing SetUp restores them.
TEST_F(UserTest, SystemClassesSurviveTheReset)
{
    Win16AddSystemClassRegistrar(RegisterTestSystemClass);
    int before = registrarCalls;
    WNDCLASS info{};
    EXPECT_TRUE(GetClassInfo(hInstance, "TestSysClass", &info));
    Win16TestReset();
    EXPECT_EQ(registrarCalls, before + 1);
    EXPECT_TRUE(GetClassInfo(hInstance, "TestSysClass", &info));
    EXPECT_FALSE(GetClassInfo(hInstance, kTopClass, &info)) << "the program's classes are forgotten";
    SetUp();
}

// The frame class has 8 extra bytes and the child class 2; offsets are in bytes. Words 0x1234 at 0
// and 0x5678 at 2 make the long at 0 read 0x56781234, low word first. A read that would pass the
// end returns 0: a word at 7 needs bytes 7 to 8, and a long at 6 needs bytes 6 to 9.
TEST_F(UserTest, WindowWordsStylesAndExtraBytes)
{
    HWND hwnd = CreateTop(WS_OVERLAPPEDWINDOW);
    HWND child = CreateChild(hwnd, 10, 0, 0, 10, 10, WS_CHILD, WS_EX_NOPARENTNOTIFY);
    EXPECT_EQ(SetWindowWord(hwnd, 0, 0x1234), 0);
    EXPECT_EQ(SetWindowWord(hwnd, 2, 0x5678), 0);
    EXPECT_EQ(GetWindowWord(hwnd, 0), 0x1234);
    EXPECT_EQ(GetWindowLong(hwnd, 0), 0x56781234) << "words are little-endian in the extra bytes";
    EXPECT_EQ(SetWindowLong(hwnd, 4, 0x0badf00d), 0);
    EXPECT_EQ(GetWindowLong(hwnd, 4), 0x0badf00d);
    EXPECT_EQ(GetWindowWord(hwnd, 7), 0) << "past the 8 extra bytes";
    EXPECT_EQ(GetWindowLong(hwnd, 6), 0);
    EXPECT_EQ(GetWindowWord(child, 0), 0);
    EXPECT_EQ(GetWindowWord(child, 2), 0) << "the child class has 2 extra bytes";

    // The stored style gains WS_CLIPSIBLINGS beyond the style CreateTop asked for.
    EXPECT_EQ((DWORD)GetWindowLong(hwnd, GWL_STYLE), (DWORD)(WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS));
    EXPECT_EQ((DWORD)GetWindowLong(child, GWL_EXSTYLE), (DWORD)WS_EX_NOPARENTNOTIFY);
    EXPECT_EQ(GetWindowWord(child, GWW_ID), 10);
    // SetWindowWord returns the previous value, here the old id 10.
    EXPECT_EQ(SetWindowWord(child, GWW_ID, 11), 10);
    EXPECT_EQ(GetWindowWord(child, GWW_ID), 11);
    EXPECT_EQ(GetWindowWord(child, GWW_HWNDPARENT), hwnd);
    EXPECT_EQ(GetWindowWord(hwnd, GWW_HINSTANCE), hInstance);
    EXPECT_EQ(GetWindowProc(hwnd), &RecordingProc);
    // For a handle that is no window, GetWindowLong returns 0.
    EXPECT_EQ(GetWindowLong(0x7777, GWL_STYLE), 0);
}

// SetWindowText goes through WM_SETTEXT, so the procedure sees the change. GetWindowText with a
// 5-byte buffer copies 4 characters plus the terminator, "Pelm". FindWindow ignores case, and a
// null class or title matches any. No kChildClass window exists here, so that search returns 0.
TEST_F(UserTest, TitlesGoThroughTheWindowProcedure)
{
    HWND hwnd = CreateTop();
    ClearLog();
    SetWindowText(hwnd, "Pelm - QUOTE.PEL");
    EXPECT_EQ(Of(WM_SETTEXT).size(), 1u);
    EXPECT_EQ(GetWindowTextLength(hwnd), 16);
    char small[5];
    EXPECT_EQ(GetWindowText(hwnd, small, sizeof small), 4);
    EXPECT_STREQ(small, "Pelm");
    EXPECT_EQ(FindWindow(kTopClass, "pelm - quote.pel"), hwnd);
    EXPECT_EQ(FindWindow(nullptr, "Pelm - QUOTE.PEL"), hwnd);
    EXPECT_EQ(FindWindow(kChildClass, nullptr), 0);
}

// WM_DESTROY goes top-down, parent before child, and WM_NCDESTROY goes bottom-up. These children
// are hidden, so no hiding messages come before them. A second DestroyWindow on the dead handle
// returns FALSE.
TEST_F(UserTest, DestroyWindowGoesParentFirstThenChildrenFirst)
{
    HWND top = CreateTop();
    HWND child = CreateChild(top, 1, 0, 0, 100, 100, WS_CHILD);
    HWND grand = CreateChild(child, 2, 0, 0, 10, 10, WS_CHILD);
    ClearLog();
    EXPECT_TRUE(DestroyWindow(top));
    std::vector<MSGSEQ> expected = {
        {WM_DESTROY, top},      {WM_DESTROY, child},      {WM_DESTROY, grand},
        {WM_NCDESTROY, grand},  {WM_NCDESTROY, child},    {WM_NCDESTROY, top},
    };
    EXPECT_EQ(Seq(), expected);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(grand));
    EXPECT_FALSE(DestroyWindow(top));
}

// For a visible child, the parent hears of it first through WM_PARENTNOTIFY with WM_DESTROY in
// wParam and the child in the low word of lParam. The child is then hidden, destroyed and
// unlinked, so the parent has no child left.
TEST_F(UserTest, DestroyingAChildTellsItsParentAndHidesIt)
{
    HWND top = CreateTop();
    HWND child = CreateChild(top, 5, 0, 0, 100, 100);
    ClearLog();
    DestroyWindow(child);
    std::vector<MSGSEQ> expected = {
        {WM_PARENTNOTIFY, top},   {WM_SHOWWINDOW, child}, {WM_WINDOWPOSCHANGING, child},
        {WM_WINDOWPOSCHANGED, child}, {WM_DESTROY, child}, {WM_NCDESTROY, child},
    };
    EXPECT_EQ(Seq(), expected);
    EXPECT_EQ(Log()[0].wParam, WM_DESTROY);
    EXPECT_EQ(LOWORD(Log()[0].lParam), child);
    EXPECT_EQ(GetWindow(top, GW_CHILD), 0);
}

// Destroying a window clears the state pointing at it: capture is released, its timers and posted
// messages are dropped, and the focus moves to its parent.
TEST_F(UserTest, DestroyWindowReleasesFocusCaptureTimersAndQueuedMessages)
{
    HWND top = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND child = CreateChild(top, 1, 0, 0, 100, 100);
    SetFocus(child);
    SetCapture(child);
    SetTimer(child, 1, 100, nullptr);
    PostMessage(child, WM_USER, 0, 0);
    ClearLog();
    DestroyWindow(child);
    EXPECT_EQ(GetFocus(), top) << "the focus goes back to the parent";
    EXPECT_EQ(GetCapture(), 0);
    Win16TestFireTimers();
    EXPECT_TRUE(Of(WM_TIMER).empty());
    EXPECT_TRUE(Of(WM_USER).empty());
    // The focus leaves through WM_KILLFOCUS, whose wParam names the window that gains it, here
    // top.
    std::vector<MSGREC> kill = Of(WM_KILLFOCUS, child);
    ASSERT_EQ(kill.size(), 1u);
    EXPECT_EQ(kill[0].wParam, top);

    // The active window goes: nobody is active, nobody has the focus.
    DestroyWindow(top);
    EXPECT_EQ(GetActiveWindow(), 0);
    EXPECT_EQ(GetFocus(), 0);
}

// A visible owned popup becomes active on creation, and GetParent reports its owner. Destroying
// the owner destroys the popup too.
TEST_F(UserTest, DestroyingAnOwnerDestroysWhatItOwns)
{
    HWND owner = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND owned = CreateTop(WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 100, 100, owner);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    EXPECT_EQ(GetParent(owned), owner) << "a popup's parent is its owner";
    EXPECT_EQ(GetActiveWindow(), owned);
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(owned));
}

// When the active owned window closes, activation goes to its owner, not to other, which was
// created after the owner and sits above it.
TEST_F(UserTest, ClosingActivatesTheOwner)
{
    HWND owner = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND other = CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND dialog = CreateTop(WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 100, 100, owner);
    ASSERT_EQ(GetActiveWindow(), dialog);
    SendMessage(dialog, WM_CLOSE, 0, 0);   // the default: DestroyWindow
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(GetActiveWindow(), owner) << "not " << other;
    EXPECT_EQ(GetFocus(), owner);
}

// EnumWindows lists top-level windows only, newest first. Activating a with SW_SHOWNORMAL moves it
// to the top, giving a, c, b, which GW_HWNDNEXT, GW_HWNDPREV, GW_HWNDFIRST and GW_HWNDLAST walk. A
// callback that returns FALSE stops the walk after one call, and EnumWindows then returns FALSE.
TEST_F(UserTest, EnumWindowsFollowsTheZOrder)
{
    HWND a = CreateTop(), b = CreateTop(), c = CreateTop();
    CreateChild(a, 1, 0, 0, 10, 10);
    auto order = [] {
        std::vector<HWND> seen;
        EnumWindows([](HWND h, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        }, (LPARAM)&seen);
        return seen;
    };
    EXPECT_EQ(order(), (std::vector<HWND>{c, b, a})) << "newest on top, children not listed";
    ShowWindow(a, SW_SHOWNORMAL);   // activation brings it to the top
    EXPECT_EQ(order(), (std::vector<HWND>{a, c, b}));
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), c);
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), c);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), 0);
    EXPECT_EQ(GetWindow(c, GW_HWNDFIRST), a);
    EXPECT_EQ(GetWindow(c, GW_HWNDLAST), b);

    // Stopping early: EnumWindows says so.
    int calls = 0;
    EXPECT_FALSE(EnumWindows([](HWND, LPARAM p) -> BOOL { ++*reinterpret_cast<int*>(p); return FALSE; },
                             (LPARAM)&calls));
    EXPECT_EQ(calls, 1);
}

// Children stay in creation order. EnumChildWindows goes depth-first, visiting a child's own
// children before its next sibling, so inner comes between first and second.
TEST_F(UserTest, ChildrenKeepTheirCreationOrder)
{
    HWND top = CreateTop();
    HWND first = CreateChild(top, 1, 0, 0, 10, 10);
    HWND second = CreateChild(top, 2, 0, 0, 10, 10);
    HWND inner = CreateChild(first, 3, 0, 0, 5, 5);
    EXPECT_EQ(GetWindow(top, GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    std::vector<HWND> seen;
    EXPECT_TRUE(EnumChildWindows(top, [](HWND h, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
    }, (LPARAM)&seen));
    EXPECT_EQ(seen, (std::vector<HWND>{first, inner, second}));
    EXPECT_TRUE(IsChild(top, inner));
    EXPECT_FALSE(IsChild(inner, top));
    EXPECT_FALSE(IsChild(second, inner));
    EXPECT_EQ(GetParent(inner), first);
    EXPECT_EQ(GetParent(top), 0);
}

// Each level adds its position and its frame. x = 100 (top) + 4 (frame) + 10 (child) + 1 (border)
// + 5 (inner) + 1 = 121. y = 50 + 4 + 20 (caption) + 20 (child) + 1 + 6 + 2 = 103. ScreenToClient
// takes the same amounts back off.
TEST_F(UserTest, ClientToScreenAddsEveryOffset)
{
    HWND top = CreateTop(WS_OVERLAPPEDWINDOW, 100, 50, 400, 300);
    HWND child = CreateChild(top, 1, 10, 20, 200, 100, WS_CHILD | WS_VISIBLE | WS_BORDER);
    HWND inner = CreateChild(child, 2, 5, 6, 50, 50);
    POINT pt{1, 2};
    ClientToScreen(inner, &pt);
    // frame 4, caption 20; the child's border 1
    EXPECT_EQ(pt.x, 100 + 4 + 10 + 1 + 5 + 1);
    EXPECT_EQ(pt.y, 50 + 4 + 20 + 20 + 1 + 6 + 2);
    ScreenToClient(inner, &pt);
    EXPECT_EQ(pt.x, 1);
    EXPECT_EQ(pt.y, 2);
    RECT r;
    GetWindowRect(child, &r);
    // The child's window sits at 100 + 4 + 10 = 114 and 50 + 4 + 20 + 20 = 94, and its 200 by 100
    // size gives 314 and 194. Its 1-pixel border on each side leaves a client area of 198 by 98.
    EXPECT_EQ(r, Rect(114, 94, 314, 194));
    GetClientRect(child, &r);
    EXPECT_EQ(r, Rect(0, 0, 198, 98));
}

// A CW_USEDEFAULT x puts the first window at the work area's top-left (0, 30), and the y given
// with it is not used. Each later default window is placed down and to the right of the last. A
// CW_USEDEFAULT width picks a default size, 600 by 427 on this 800 by 600 screen.
TEST_F(UserTest, DefaultPlacesCascadeOnTheWorkArea)
{
    Win16TestSetScreenSize(800, 600);
    Win16TestSetWorkArea(Rect(0, 30, 800, 600));
    HWND a = CreateWindow(kTopClass, "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 400, 200, 0, 0,
                          hInstance, nullptr);
    HWND b = CreateWindow(kTopClass, "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, 0, 0,
                          hInstance, nullptr);
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    EXPECT_EQ(ra, Rect(0, 30, 400, 230));
    EXPECT_GT(rb.left, ra.left);
    EXPECT_GT(rb.top, ra.top);
    EXPECT_EQ(rb.right - rb.left, 600);
    EXPECT_EQ(rb.bottom - rb.top, 427);
}
