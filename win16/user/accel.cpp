// USER: accelerator tables and their translation into WM_COMMAND.
#include "win16/user/menu_internal.h"

#include <unordered_map>

namespace {

std::unordered_map<HACCEL, std::vector<ACCELRESOURCEENTRY>> tables;
HACCEL lastHandle = 0;

bool KeyDown(INT16 vkey)
{
    return (GetKeyState(vkey) & 0x8000) != 0;
}

// Whether one entry stands for this key message with the keyboard as it is now.
bool Matches(const ACCELRESOURCEENTRY& entry, const MSG& msg)
{
    const BYTE f = entry.fFlags;
    if (f & FVIRTKEY) {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
            return false;
        if (entry.key != msg.wParam)
            return false;
        // Alt is down while a system key comes with the context bit (bit 29) set.
        const bool alt = KeyDown(VK_MENU) ||
                         (msg.message == WM_SYSKEYDOWN && (msg.lParam & 0x20000000));
        return KeyDown(VK_SHIFT) == bool(f & FSHIFT) && KeyDown(VK_CONTROL) == bool(f & FCONTROL) &&
               alt == bool(f & FALT);
    }
    // A character entry: WM_CHAR, or WM_SYSCHAR for one that wants Alt.
    const UINT wanted = (f & FALT) ? WM_SYSCHAR : WM_CHAR;
    return msg.message == wanted && entry.key == msg.wParam;
}

} // namespace

void AccelResetForTests()
{
    tables.clear();
    lastHandle = 0;
}

HACCEL LoadAccelerators(HINSTANCE hInst, LPCSTR name)
{
    const ACCELRESOURCE* res = Win16FindAccelResource(hInst, name);
    if (!res || !res->entries || res->count <= 0 || tables.size() >= 0xFFFE)
        return 0;
    do {
        lastHandle = static_cast<HACCEL>(lastHandle + 1);
    } while (lastHandle == 0 || tables.count(lastHandle));
    tables[lastHandle].assign(res->entries, res->entries + res->count);
    return lastHandle;
}

INT16 TranslateAccelerator(HWND hwnd, HACCEL accel, MSG* msg)
{
    auto it = tables.find(accel);
    if (!hwnd || !msg || it == tables.end())
        return 0;
    switch (msg->message) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_CHAR: case WM_SYSCHAR:
        break;
    default:
        return 0;
    }
    for (const ACCELRESOURCEENTRY& entry : it->second) {
        if (Matches(entry, *msg)) {
            // The window may destroy the table in its handler; the entry is not used after this.
            SendMessage(hwnd, WM_COMMAND, entry.cmd, MAKELPARAM(0, 1));
            return 1;
        }
    }
    return 0;
}
