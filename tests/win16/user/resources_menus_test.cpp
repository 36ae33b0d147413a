// The resource module of the menu tests and their fixture.
#include "test_menu_support.h"
#include "win16/user/menu_internal.h"

namespace {

// A bar in the shape of a program's: popups with separators, key hints, a nested popup, an
// initially grayed item, a literal '&'.
const MENUITEMRESOURCE kBarItems[] = {
    {MF_POPUP, 0, "&File"},
    {0, 100, "&New"},
    {0, 101, "&Open..."},
    {MF_SEPARATOR, 0, nullptr},
    {0, 104, "Add &Quote...\tCtrl+A"},
    {MF_POPUP, 0, "&Recent"},
    {0, 110, "&One"},
    {MF_CHECKED | MF_END, 111, "&Two"},
    {MF_END, 108, "E&xit\tEsc"},
    {MF_POPUP, 0, "&Browse"},
    {0, 300, "&Next Quote\tSpace"},
    {0, 0, ""},                                    // a separator as resource compilers write it
    {MF_GRAYED | MF_END, 303, "Find &Next\tCtrl+E"},
    {MF_POPUP | MF_END, 0, "&Help"},
    {0, 900, "&Contents\tF1"},
    {MF_END, 903, "&About Salt && Pepper..."},
};

// The menu table the module exposes, with the count taken from the item array itself. Items are
// flat, as in the Win16 menu resource format: MF_POPUP opens a level and MF_END closes the current
// one. So "&Two" ends Recent, "E&xit" ends File, and the last item ends Help and the bar.
const MENURESOURCE kMenus[] = {
    {MAKEINTRESOURCE(IDM_TESTBAR), kBarItems, static_cast<INT16>(std::size(kBarItems))},
};

// Each entry is flags, key and command ID; 900 is also the Contents item's ID, so F1 and the menu
// produce the same command.
const ACCELRESOURCEENTRY kKeys[] = {
    {FVIRTKEY, VK_F1, 900},
    {FVIRTKEY | FALT, VK_BACK, 200},
    {FVIRTKEY | FCONTROL, 'X', 201},
    {FVIRTKEY | FCONTROL, 'C', 202},
    {FVIRTKEY | FCONTROL, 'V', 203},
};

const ACCELRESOURCE kAccelerators[] = {
    {MAKEINTRESOURCE(IDA_TESTKEYS), kKeys, static_cast<INT16>(std::size(kKeys))},
};

const char kClassName[] = "MenuTestMain";

// Messages RecordingProc kept since the last clear, in arrival order. The fixture's accessors
// share it, and it is cleared in SetUp and after CreateMainWindow.
std::vector<SEENMSG> seen;
// An optional test callback run on WM_INITMENUPOPUP before that message is recorded; it is empty
// unless a test sets it through OnInitMenuPopup.
std::function<void(HMENU, WORD)> initMenuPopupHook;

// Window procedure of the test class. It records only WM_INITMENUPOPUP, WM_INITMENU, WM_COMMAND,
// WM_CHAR and WM_SIZE, and passes every message on to DefWindowProc so default handling still
// runs.
LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITMENUPOPUP:
        // The popup's menu handle is in wParam and its index in LOWORD(lParam); the hook gets
        // both.
        if (initMenuPopupHook)
            initMenuPopupHook(static_cast<HMENU>(wParam), LOWORD(lParam));
        // Falls through so WM_INITMENUPOPUP is also recorded, after the hook has run.
        [[fallthrough]];
    case WM_INITMENU:
    case WM_COMMAND:
    case WM_CHAR:
    case WM_SIZE:
        seen.push_back(SEENMSG{msg, wParam, lParam});
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace

// After the name come table-and-count pairs: no strings, this file's menus and accelerators, and
// two empty pairs.
const RESOURCEMODULE MenuTestResources = {
    "MENUTEST", nullptr, 0, kMenus, static_cast<INT16>(std::size(kMenus)),
    kAccelerators, static_cast<INT16>(std::size(kAccelerators)), nullptr, 0, nullptr, 0,
};

std::vector<SEENMSG>& MenuFixture::Seen()
{
    return seen;
}

std::function<void(HMENU, WORD)>& MenuFixture::OnInitMenuPopup()
{
    return initMenuPopupHook;
}

void MenuFixture::SetUp()
{
    // The resets come first, so no window, class or menu from an earlier test survives into the
    // registration below.
    Win16TestReset();
    // Until the layer's reset covers the menu service, it is reset here as well.
    Win16MenusResetForTests();
    seen.clear();
    initMenuPopupHook = nullptr;
    // Registering gives the instance handle that both the class and CreateWindow use.
    hInstance = Win16RegisterModule(&MenuTestResources, "/tmp/menutest/prog/menutest");
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = kClassName;
    // A fatal failure here ends SetUp, and gtest then skips the test body instead of running it
    // without the class.
    ASSERT_NE(RegisterClass(&wc), 0);
}

void MenuFixture::TearDown()
{
    // The hook is cleared first, so no lambda a test captured outlives the test.
    initMenuPopupHook = nullptr;
    Win16TestReset();
    Win16MenusResetForTests();
}

HWND MenuFixture::CreateMainWindow(HMENU menu)
{
    // For this top-level window the HMENU argument is its menu bar; 0 means none.
    hwnd = CreateWindow(kClassName, "Menu test", WS_OVERLAPPEDWINDOW, 10, 10, 400, 200, 0, menu,
                        hInstance, nullptr);
    // Clearing after creation drops whatever creation itself recorded, such as a WM_SIZE, so tests
    // see only what they cause.
    seen.clear();
    return hwnd;
}

// Keeps the recorded order; the result is empty when no message of that kind arrived.
std::vector<SEENMSG> MenuFixture::SeenOf(UINT msg) const
{
    std::vector<SEENMSG> out;
    for (const SEENMSG& m : seen)
        if (m.msg == msg)
            out.push_back(m);
    return out;
}
