// The dialog tests' resource module and fixture.
#include "test_dialog_support.h"

namespace {

// Each dialog below shares these styles, and VISIBLE adds WS_VISIBLE to them.
constexpr DWORD kTestDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// Each item gives x, y, width and height in dialog units, then id, style, class and text. WS_GROUP
// starts a new group, so One, Two and Three form one radio group and Other starts the next.
const DLGITEMRESOURCE kTestItems[] = {
    {4, 4, 30, 8, -1, SS_LEFT | WS_GROUP, "STATIC", "&Name:"},
    {36, 2, 60, 12, IDC_NAME, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, "EDIT", ""},
    {4, 18, 60, 12, IDC_AUTOCHECK, BS_AUTOCHECKBOX | WS_TABSTOP, "BUTTON", "&Check"},
    {70, 18, 60, 12, IDC_PLAINCHECK, BS_CHECKBOX | WS_TABSTOP, "BUTTON", "Plain"},
    {2, 32, 130, 40, IDC_GROUP, BS_GROUPBOX, "BUTTON", "&Group"},
    {8, 42, 36, 12, IDC_RADIO1, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "BUTTON", "&One"},
    {48, 42, 36, 12, IDC_RADIO2, BS_AUTORADIOBUTTON, "BUTTON", "&Two"},
    {88, 42, 40, 12, IDC_RADIO3, BS_AUTORADIOBUTTON, "BUTTON", "T&hree"},
    {8, 56, 50, 12, IDC_OTHERRADIO, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "BUTTON", "Other"},
    {4, 76, 100, 30, IDC_NOTES, ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP,
     "EDIT", ""},
    {108, 76, 10, 20, IDC_SPIN, SBS_VERT, "SCROLLBAR", ""},
    {4, 110, 120, 2, IDC_LINE, SS_ETCHEDHORZ, "STATIC", ""},
    {140, 4, 50, 14, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, "BUTTON", "&OK"},
    {140, 22, 50, 14, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, "BUTTON", "Cancel"},
    {140, 40, 50, 14, IDC_APPLY, BS_PUSHBUTTON | WS_TABSTOP, "BUTTON", "&Apply"},
};

// No default push button: Enter falls back to IDOK.
const DLGITEMRESOURCE kNoDefaultItems[] = {
    {4, 4, 60, 12, IDC_NAME, WS_BORDER | WS_TABSTOP, "EDIT", ""},
    {70, 4, 50, 14, IDC_APPLY, BS_PUSHBUTTON | WS_TABSTOP, "BUTTON", "&Apply"},
};

// Used twice: by VISIBLE and by the dialog found by number.
const DLGITEMRESOURCE kVisibleItems[] = {
    {4, 4, 60, 12, IDC_NAME, WS_BORDER | WS_TABSTOP, "EDIT", ""},
    {70, 4, 50, 14, IDCANCEL, BS_DEFPUSHBUTTON | WS_TABSTOP, "BUTTON", "Cancel"},
};

// A list, a simple combo and a drop-down list; the drop-down sits low, with no room below it.
const DLGITEMRESOURCE kListItems[] = {
    {4, 4, 40, 8, -1, SS_LEFT, "STATIC", "&Fruit:"},
    {4, 14, 60, 40, IDC_LIST, LBS_STANDARD | WS_TABSTOP, "LISTBOX", ""},
    {70, 4, 60, 60, IDC_SIMPLE, CBS_SIMPLE | CBS_SORT | WS_TABSTOP, "COMBOBOX", ""},
    {4, 70, 60, 60, IDC_DROP, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, "COMBOBOX", ""},
    {70, 140, 60, 60, IDC_DROPLOW, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_TABSTOP, "COMBOBOX", ""},
    {140, 4, 50, 14, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, "BUTTON", "OK"},
    {140, 22, 50, 14, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, "BUTTON", "Cancel"},
};

// Four dialogs are found by name. The fifth has the integer id 7, to test loading by
// MAKEINTRESOURCE.
const DLGRESOURCE kDialogs[] = {
    {"TESTDLG", kTestDialogStyle, 10, 10, 200, 120, "Test Dialog", 8, "Helv", kTestItems,
     static_cast<INT16>(std::size(kTestItems))},
    {"NODEFAULT", kTestDialogStyle, 10, 10, 130, 30, "No Default", 8, "Helv", kNoDefaultItems,
     static_cast<INT16>(std::size(kNoDefaultItems))},
    {"VISIBLE", kTestDialogStyle | WS_VISIBLE, 10, 10, 130, 30, "Visible", 8, "Helv", kVisibleItems,
     static_cast<INT16>(std::size(kVisibleItems))},
    {"LISTDLG", kTestDialogStyle, 10, 10, 200, 160, "Lists", 8, "Helv", kListItems,
     static_cast<INT16>(std::size(kListItems))},
    {MAKEINTRESOURCE(7), kTestDialogStyle, 0, 0, 130, 30, "By Number", 8, "Helv", kVisibleItems,
     static_cast<INT16>(std::size(kVisibleItems))},
};

const char kOwnerClass[] = "DialogTestOwner";

// The state shared by the static dialog procedure and the fixture's accessors. SetUp resets all
// three.
std::vector<DLGMSG> seen;
std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> hook;
BOOL initResult = TRUE;

}  // namespace

// The module fills only the dialog table, and every other table is null with a count of 0.
const RESOURCEMODULE DialogTestResources = {
    "DLGTEST", nullptr, 0, nullptr, 0, nullptr, 0, kDialogs, static_cast<INT16>(std::size(kDialogs)), nullptr, 0,
};

// The message is recorded before the hook runs, so a message the hook handles is still in seen. A
// TRUE from the hook skips the default handling below.
BOOL DialogFixture::RecordingDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG || msg == WM_COMMAND || msg == WM_VSCROLL)
        seen.push_back(DLGMSG{msg, wParam, LOWORD(lParam), HIWORD(lParam)});
    if (hook && hook(dlg, msg, wParam, lParam))
        return TRUE;
    switch (msg) {
    // WM_INITDIALOG returns whatever a test set through InitResult, TRUE unless a test changed it.
    case WM_INITDIALOG: return initResult;
    case WM_COMMAND:
        if (wParam == IDOK) {
            // IDOK and IDCANCEL end the dialog with different result codes, so a test can tell
            // which button closed it.
            EndDialog(dlg, RESULT_OK);
            return TRUE;
        }
        if (wParam == IDCANCEL) {
            EndDialog(dlg, RESULT_CANCEL);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

std::vector<DLGMSG>& DialogFixture::Seen()
{
    return seen;
}

std::vector<DLGMSG> DialogFixture::SeenOf(UINT msg)
{
    std::vector<DLGMSG> out;
    for (const DLGMSG& m : seen)
        if (m.msg == msg)
            out.push_back(m);
    return out;
}

std::vector<DLGMSG> DialogFixture::Commands()
{
    std::vector<DLGMSG> out;
    for (const DLGMSG& m : seen) {
        // Edit focus and change notifications are dropped, so only the commands a test triggers
        // remain, in the order they came.
        bool editNews = m.hi == EN_SETFOCUS || m.hi == EN_KILLFOCUS || m.hi == EN_UPDATE || m.hi == EN_CHANGE;
        if (m.msg == WM_COMMAND && !editNews)
            out.push_back(m);
    }
    return out;
}

// Gives the notification codes sent with WM_COMMAND for one control id, in arrival order.
std::vector<WORD> DialogFixture::CodesFrom(WORD id)
{
    std::vector<WORD> out;
    for (const DLGMSG& m : seen)
        if (m.msg == WM_COMMAND && m.wParam == id)
            out.push_back(m.hi);
    return out;
}

std::function<BOOL(HWND, UINT, WPARAM, LPARAM)>& DialogFixture::Hook()
{
    return hook;
}

BOOL& DialogFixture::InitResult()
{
    return initResult;
}

void DialogFixture::SetUp()
{
    Win16TestReset();
    seen.clear();
    hook = nullptr;
    initResult = TRUE;
    // The fixed character width is set before the module is registered and its dialogs are
    // created. TearDown sets it back to 0.
    Win16TestSetFixedPitch(TEST_CHAR_WIDTH);
    // The returned instance is used both for registering the owner class and for every
    // CreateDialog.
    hInstance = Win16RegisterModule(&DialogTestResources, "/tmp/dialogtest/prog/dlgtest");
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = kOwnerClass;
    ASSERT_NE(RegisterClass(&wc), 0);
}

void DialogFixture::TearDown()
{
    hook = nullptr;
    Win16TestReset();
    Win16TestSetFixedPitch(0);
}

HWND DialogFixture::CreateOwner()
{
    // The owner is created without WS_VISIBLE and shown in a separate step.
    HWND owner = CreateWindow(kOwnerClass, "Owner", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, 0, 0, hInstance, nullptr);
    ShowWindow(owner, SW_SHOWNORMAL);
    return owner;
}

HWND DialogFixture::OpenModeless(LPCSTR name, HWND owner)
{
    return CreateDialog(hInstance, name, owner, RecordingDlgProc);
}

void DialogFixture::Type(HWND hwnd, const char* text)
{
    for (const char* p = text; *p; ++p)
        SendMessage(hwnd, WM_CHAR, static_cast<BYTE>(*p), 1);
}

void DialogFixture::Key(HWND dlg, WORD vkey)
{
    // The key is routed through IsDialogMessage as if aimed at the focused control, or at the
    // dialog when nothing has focus. Only WM_KEYDOWN is sent, with no key-up.
    HWND focus = GetFocus();
    MSG msg{};
    msg.hwnd = focus ? focus : dlg;
    msg.message = WM_KEYDOWN;
    msg.wParam = vkey;
    IsDialogMessage(dlg, &msg);
}

std::string DialogFixture::Text(HWND hwnd)
{
    char buffer[1024];
    // Text longer than the 1023 characters that fit in the buffer comes back cut short.
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
}
