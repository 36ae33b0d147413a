// The scripted responder of dialogs: a script per template name, run once when that dialog
// opens, and helpers that act on a dialog as the user would.
#include "win16/user/dialog_internal.h"
#include "win16/testing/testing_private.h"

#include <cstdio>
#include <map>

namespace {

struct RESPONDER {
    std::map<std::string, DIALOGSCRIPT> scripts;
    std::vector<std::string> shown;
};

RESPONDER& Responder()
{
    static RESPONDER responder;
    return responder;
}

void PressKey(HWND dlg, WORD vkey)
{
    HWND focus = GetFocus();
    MSG msg{};
    msg.hwnd = (focus && IsChild(dlg, focus)) ? focus : dlg;
    msg.message = WM_KEYDOWN;
    msg.wParam = vkey;
    msg.lParam = 1;
    IsDialogMessage(dlg, &msg);
}

}  // namespace

std::string DialogTemplateName(LPCSTR templateName)
{
    if (IS_INTRESOURCE(templateName)) {
        // Formatted whole: GCC 12 sees an overlap in "#" + std::to_string() that is not there.
        char number[8];
        snprintf(number, sizeof(number), "#%u", static_cast<unsigned>(reinterpret_cast<uintptr_t>(templateName) & 0xFFFF));
        return number;
    }
    return templateName;
}

void Win16TestAnswerDialog(const char* templateName, DIALOGSCRIPT script)
{
    Responder().scripts[templateName] = std::move(script);
}

const std::vector<std::string>& Win16TestDialogsShown()
{
    return Responder().shown;
}

void TestingRecordDialogShown(LPCSTR templateName)
{
    Responder().shown.push_back(DialogTemplateName(templateName));
}

void TestingRunDialogScript(HWND dlg, LPCSTR templateName)
{
    auto it = Responder().scripts.find(DialogTemplateName(templateName));
    if (it == Responder().scripts.end())
        return;
    DIALOGSCRIPT script = std::move(it->second);
    Responder().scripts.erase(it);
    if (script)
        script(dlg);
}

void TestingResetDialogScripts()
{
    Responder() = RESPONDER();
}

// An edit gets the focus with its text selected, and the new text replaces it as one edit
// (as typed over the selection, or pasted): one EN_UPDATE and EN_CHANGE follow.
void Win16TestSetText(HWND dlg, INT16 id, const char* text)
{
    HWND ctl = GetDlgItem(dlg, id);
    if (!ctl)
        return;
    if (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
        DialogSetFocusTo(dlg, ctl);
        SendMessage(ctl, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    } else {
        SetWindowText(ctl, text ? text : "");
    }
}

// A press and release of the left button in the middle of the control; a disabled or hidden
// control does not receive it.
void Win16TestClickControl(HWND dlg, INT16 id)
{
    HWND ctl = GetDlgItem(dlg, id);
    if (!ctl || !IsWindowEnabled(ctl) || !(GetWindowLong(ctl, GWL_STYLE) & WS_VISIBLE))
        return;
    RECT rc;
    GetClientRect(ctl, &rc);
    LPARAM at = MAKELPARAM(rc.right / 2, rc.bottom / 2);
    SendMessage(ctl, WM_LBUTTONDOWN, MK_LBUTTON, at);
    if (IsWindow(ctl))
        SendMessage(ctl, WM_LBUTTONUP, 0, at);
}

// The arrow's middle: the top (or left) one for SB_LINEUP, the other for SB_LINEDOWN.
void Win16TestScroll(HWND dlg, INT16 id, WORD code)
{
    HWND bar = GetDlgItem(dlg, id);
    if (!bar || !IsWindowEnabled(bar))
        return;
    RECT rc;
    GetClientRect(bar, &rc);
    bool vertical = (GetWindowLong(bar, GWL_STYLE) & SBS_VERT) != 0;
    INT16 length = vertical ? rc.bottom : rc.right;
    INT16 along = static_cast<INT16>(code == SB_LINEUP ? 1 : length - 2);
    LPARAM at = vertical ? MAKELPARAM(rc.right / 2, along) : MAKELPARAM(along, rc.bottom / 2);
    SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    if (IsWindow(bar))
        SendMessage(bar, WM_LBUTTONUP, 0, at);
}

void Win16TestPressEnter(HWND dlg)
{
    PressKey(dlg, VK_RETURN);
}

void Win16TestPressEscape(HWND dlg)
{
    PressKey(dlg, VK_ESCAPE);
}
