// The window core's test module and its recording window classes.
#include "test_window_support.h"

#include <cstdio>

namespace {

// The only string, ID 1; the count 1 in the module below must match this array's length.
const STRINGRESOURCE strings[] = {{1, "User test"}};

}  // namespace

// After the name come table-and-count pairs; only the string table is set.
const RESOURCEMODULE UserTestResources = {
    "USERTEST", strings, 1, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0,
};

// Gives readable message names for failure output. An unlisted message prints as hex, e.g. 0x0401.
const char* MessageName(UINT msg)
{
    struct { UINT msg; const char* name; } static const names[] = {
        {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_MOVE, "WM_MOVE"}, {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"}, {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"}, {WM_SETTEXT, "WM_SETTEXT"}, {WM_GETTEXT, "WM_GETTEXT"},
        {WM_PAINT, "WM_PAINT"}, {WM_CLOSE, "WM_CLOSE"}, {WM_QUIT, "WM_QUIT"}, {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"}, {WM_SETCURSOR, "WM_SETCURSOR"}, {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
        {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"}, {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_NCCREATE, "WM_NCCREATE"}, {WM_NCDESTROY, "WM_NCDESTROY"}, {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
        {WM_NCHITTEST, "WM_NCHITTEST"}, {WM_NCPAINT, "WM_NCPAINT"}, {WM_NCACTIVATE, "WM_NCACTIVATE"},
        {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"}, {WM_KEYDOWN, "WM_KEYDOWN"}, {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"}, {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"}, {WM_SYSKEYUP, "WM_SYSKEYUP"},
        {WM_SYSCHAR, "WM_SYSCHAR"}, {WM_COMMAND, "WM_COMMAND"}, {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
        {WM_TIMER, "WM_TIMER"}, {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"}, {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"}, {WM_RBUTTONUP, "WM_RBUTTONUP"},
        {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"}, {WM_USER, "WM_USER"},
    };
    // Linear search; the first matching entry wins.
    for (const auto& n : names)
        if (n.msg == msg)
            return n.name;
    // The fallback text lives in one static buffer, so each call for an unlisted message
    // overwrites the previous result. Copy it before calling again.
    static char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%04x", msg);
    return buffer;
}

// Prints e.g. "WM_SIZE@" followed by the handle, leaving the handle out when it is 0.
std::ostream& operator<<(std::ostream& os, const MSGSEQ& e)
{
    os << MessageName(e.msg);
    if (e.hwnd)
        os << "@" << e.hwnd;
    return os;
}

// Field-by-field equality, so EXPECT_EQ can compare RECTs; the printer below shows them as
// (left,top,right,bottom) when a comparison fails.
bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::ostream& operator<<(std::ostream& os, const RECT& r)
{
    return os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

std::vector<MSGREC>& UserTest::Log()
{
    // A function-local static, so the log is shared by every window of both classes and lasts
    // across tests unless SetUp or ClearLog empties it.
    static std::vector<MSGREC> log;
    return log;
}

std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>& UserTest::Hook()
{
    static std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> hook;
    return hook;
}

// Every message is logged before the hook sees it, so a message the hook answers is still in the
// log. A hook that returns nullopt leaves the message to DefWindowProc.
LRESULT CALLBACK UserTest::RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Log().push_back(MSGREC{hwnd, msg, wParam, lParam});
    if (Hook())
        if (std::optional<LRESULT> r = Hook()(hwnd, msg, wParam, lParam))
            return *r;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void UserTest::SetUp()
{
    // The reset, the clear and the unhook come before registering, so the new instance starts with
    // no windows, log or hook from an earlier test.
    Win16TestReset();
    ClearLog();
    Hook() = nullptr;
    hInstance = Win16RegisterModule(&UserTestResources, "/tmp/usertest");
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = RecordingProc;
    // Top-level windows get 8 bytes of extra window data; the child class below gets 2.
    wc.cbWndExtra = 8;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    // COLOR_WINDOW + 1 is the Windows convention for a system colour used as a class brush. The
    // child class sets 0, so it has no background brush.
    wc.hbrBackground = COLOR_WINDOW + 1;
    wc.lpszClassName = kTopClass;
    ASSERT_NE(RegisterClass(&wc), 0);
    // The same WNDCLASS is reused, so the child class keeps the style, procedure, cursor and
    // instance and changes only the extra bytes, the brush and the name.
    wc.cbWndExtra = 2;
    wc.hbrBackground = 0;
    wc.lpszClassName = kChildClass;
    ASSERT_NE(RegisterClass(&wc), 0);
}

void UserTest::TearDown()
{
    Hook() = nullptr;
    Win16TestReset();
}

// Lists (message, window) pairs in arrival order and drops every message named in ignore; an empty
// list keeps them all.
std::vector<MSGSEQ> UserTest::Seq(std::initializer_list<UINT> ignore) const
{
    std::vector<MSGSEQ> out;
    for (const MSGREC& m : Log()) {
        bool skip = false;
        for (UINT i : ignore)
            skip |= m.msg == i;
        if (!skip)
            out.push_back(MSGSEQ{m.msg, m.hwnd});
    }
    return out;
}

// An hwnd of 0 matches any window, so Of(WM_PAINT) returns paints of all windows.
std::vector<MSGREC> UserTest::Of(UINT msg, HWND hwnd) const
{
    std::vector<MSGREC> out;
    for (const MSGREC& m : Log())
        if (m.msg == msg && (!hwnd || m.hwnd == hwnd))
            out.push_back(m);
    return out;
}

// An owner of 0 makes an unowned top-level window; passing a window makes an owned one.
HWND UserTest::CreateTop(DWORD style, INT16 x, INT16 y, INT16 cx, INT16 cy, HWND owner, HMENU menu)
{
    return CreateWindow(kTopClass, "Test", style, x, y, cx, cy, owner, menu, hInstance, nullptr);
}

HWND UserTest::CreateChild(HWND parent, INT16 id, INT16 x, INT16 y, INT16 cx, INT16 cy, DWORD style, DWORD exStyle)
{
    // For a child, the HMENU argument carries the control ID, hence the cast of id.
    return CreateWindowEx(exStyle, kChildClass, "", style, x, y, cx, cy, parent, (HMENU)id, hInstance, nullptr);
}
