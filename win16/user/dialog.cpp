// The dialog manager: dialogs from templates (dialog units scaled by the dialog font), modal
// (DialogBox: the owner disabled, a nested loop until EndDialog) and modeless (CreateDialog),
// and DefDlgProc, the window procedure of every dialog, which calls the dialog procedure first.
#include "win16/user/dialog_internal.h"
#include "win16/user/user_internal.h"
#include "win16/user/testhooks.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace {

// The map owns every dialog's record, keyed by its window; an entry is added after the window is
// made and erased in WM_NCDESTROY.
std::unordered_map<HWND, std::unique_ptr<DIALOGINFO>>& Dialogs()
{
    static std::unordered_map<HWND, std::unique_ptr<DIALOGINFO>> dialogs;
    return dialogs;
}

// The platform's base units: the average width of the letters (rounded to a whole pixel)
// and the height of the font's character cell.
void MeasureBaseUnits(HFONT font, INT16* baseX, INT16* baseY)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    HDC hdc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(hdc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    // Only the low word of the extent is the width. width / 26 is twice the average letter width
    // and (x + 1) / 2 rounds it: 364 px gives 14 and then 7, and 390 px gives 15 and then 8; each
    // unit is kept at 1 or more.
    INT16 width = static_cast<INT16>(LOWORD(GetTextExtent(hdc, letters, 52)));
    // The old font is put back before the DC is deleted.
    SelectObject(hdc, old);
    DeleteDC(hdc);
    *baseX = std::max<INT16>(1, static_cast<INT16>((width / 26 + 1) / 2));
    *baseY = std::max<INT16>(1, tm.tmHeight);
}

HFONT CreateDialogFont(const DLGRESOURCE& t)
{
    // Without DS_SETFONT, a face name or a positive size, the dialog has no font of its own and is
    // measured with the system font.
    if (!(t.style & DS_SETFONT) || !t.faceName || t.pointSize <= 0)
        return 0;
    HDC hdc = CreateCompatibleDC(0);
    INT16 dpi = GetDeviceCaps(hdc, LOGPIXELSY);
    DeleteDC(hdc);
    if (dpi <= 0)
        dpi = 96;
    // A negative height asks for the character height in pixels: 8 points at 96 dpi is MulDiv(8,
    // 96, 72) = 11, so the height passed is -11.
    return CreateFont(static_cast<INT16>(-MulDiv(t.pointSize, dpi, 72)), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0,
                      0, 0, VARIABLE_PITCH | FF_SWISS, t.faceName);
}

INT16 ScaleX(INT16 units, INT16 baseX)
{
    // A horizontal dialog unit is a quarter of baseX: 40 units with baseX 7 is 70 pixels.
    return MulDiv(units, baseX, 4);
}

INT16 ScaleY(INT16 units, INT16 baseY)
{
    // A vertical dialog unit is an eighth of baseY: 14 units with baseY 16 is 28 pixels.
    return MulDiv(units, baseY, 8);
}

bool IsButtonClass(LPCSTR name)
{
    // A class given by integer resource never counts as a button.
    return name && !IS_INTRESOURCE(name) && lstrcmpi(name, "BUTTON") == 0;
}

// Windows for each control of the template, in order; false when one cannot be made.
bool CreateControls(HWND dlg, DIALOGINFO& info, const DLGRESOURCE& t, HINSTANCE hInst)
{
    for (INT16 i = 0; i < t.count; ++i) {
        const DLGITEMRESOURCE& item = t.items[i];
        // Every control is made a visible child, whatever its template style says.
        DWORD style = item.style | WS_CHILD | WS_VISIBLE;
        HWND ctl = CreateWindowEx(0, item.className, item.text ? item.text : "", style, ScaleX(item.x, info.baseX),
                                  ScaleY(item.y, info.baseY), ScaleX(item.cx, info.baseX), ScaleY(item.cy, info.baseY),
                                  dlg, static_cast<HMENU>(static_cast<WORD>(item.id)), hInst, nullptr);
        // Controls made before a failure are left in place; the caller destroys the whole dialog.
        if (!ctl)
            return false;
        // Only a template font is sent; controls without one draw with the system font.
        if (info.font)
            SendMessage(ctl, WM_SETFONT, info.font, 0);
        // The first button whose low four style bits are BS_DEFPUSHBUTTON becomes the default id;
        // later ones do not change it.
        if (!info.hasDefId && IsButtonClass(item.className) && (item.style & 0x0F) == BS_DEFPUSHBUTTON) {
            info.defId = static_cast<WORD>(item.id);
            info.hasDefId = true;
        }
    }
    return true;
}

// The client area stands at the template's place relative to the owner's client area, and
// the whole window on the screen.
RECT DialogWindowRect(const DLGRESOURCE& t, const DIALOGINFO& info, HWND owner, DWORD exStyle)
{
    // The client size in pixels is grown to the window size; WS_VISIBLE is removed to match the
    // style the window is created with.
    RECT r = {0, 0, ScaleX(t.cx, info.baseX), ScaleY(t.cy, info.baseY)};
    AdjustWindowRectEx(&r, t.style & ~WS_VISIBLE, FALSE, exStyle);
    POINT origin = {ScaleX(t.x, info.baseX), ScaleY(t.y, info.baseY)};
    // With DS_ABSALIGN or no owner, the template position is taken as screen coordinates.
    if (owner && !(t.style & DS_ABSALIGN))
        ClientToScreen(owner, &origin);
    OffsetRect(&r, origin.x, origin.y);
    RECT area = Win16WorkArea();
    INT16 dx = 0, dy = 0;
    // Right overflow moves the window left, then a left edge off the area wins: with an area from
    // 0 to 640 and r from 600 to 700, dx is -60 and r becomes 540 to 640. The top edge wins over
    // the bottom the same way.
    if (r.right > area.right)
        dx = static_cast<INT16>(area.right - r.right);
    if (r.left + dx < area.left)
        dx = static_cast<INT16>(area.left - r.left);
    if (r.bottom > area.bottom)
        dy = static_cast<INT16>(area.bottom - r.bottom);
    if (r.top + dy < area.top)
        dy = static_cast<INT16>(area.top - r.top);
    OffsetRect(&r, dx, dy);
    return r;
}

// templateName: the name the responder knows the dialog by; nullptr for the layer's own boxes.
HWND CreateFromTemplate(HINSTANCE hInst, const DLGRESOURCE* t, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM param, bool modal)
{
    // The classes must exist before the dialog or any control is created.
    DialogEnsureSystemClasses();
    if (!t)
        return 0;
    if (Win16InTestMode() && templateName)
        DialogTestRecordShown(templateName);

    auto info = std::make_unique<DIALOGINFO>();
    info->proc = proc;
    info->modal = modal;
    info->font = CreateDialogFont(*t);
    // The base units come from the template font, else from the system font; every later ScaleX
    // and ScaleY uses them.
    MeasureBaseUnits(info->font ? info->font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), &info->baseX,
                     &info->baseY);

    DWORD exStyle = (t->style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
    RECT r = DialogWindowRect(*t, *info, owner, exStyle);
    // The dialog is created hidden; callers show it afterwards.
    HWND dlg = CreateWindowEx(exStyle, DIALOG_CLASS, t->caption ? t->caption : "", t->style & ~WS_VISIBLE, r.left,
                              r.top, static_cast<INT16>(r.right - r.left), static_cast<INT16>(r.bottom - r.top), owner,
                              0, hInst, nullptr);
    if (!dlg) {
        // The record has not been stored yet, so the font is freed here rather than in
        // WM_NCDESTROY.
        if (info->font)
            DeleteObject(info->font);
        return 0;
    }
    // The reference stays valid after the move, because moving the unique_ptr does not move the
    // record.
    DIALOGINFO& record = *info;
    // Until this line DefDlgProc finds no record, so messages sent during CreateWindowEx go to
    // DefWindowProc and never reach the dialog procedure.
    Dialogs()[dlg] = std::move(info);

    if (record.font)
        SendMessage(dlg, WM_SETFONT, record.font, 0);
    if (!CreateControls(dlg, record, *t, hInst)) {
        // WM_NCDESTROY erases the record and deletes the font.
        DestroyWindow(dlg);
        return 0;
    }

    HWND first = GetNextDlgTabItem(dlg, 0, FALSE);
    // The dialog procedure may destroy the dialog while it handles WM_INITDIALOG, so the window is
    // checked before the focus is set.
    if (SendMessage(dlg, WM_INITDIALOG, first, param) && IsWindow(dlg)) {
        // TRUE: the system gives the focus to the first tab stop.
        if (first && IsWindow(first))
            DialogSetFocusTo(dlg, first);
    }
    // 0 when the dialog was destroyed during its initialization.
    return IsWindow(dlg) ? dlg : 0;
}

// Messages for the dialog (keys through IsDialogMessage) until it has ended. In test mode
// nobody adds input, so the loop stops when the queue is empty.
void RunDialogLoop(HWND dlg)
{
    const int kTestLimit = 20000;   // a dialog that keeps itself busy for ever stops here
    MSG msg;
    for (int n = 0;; ++n) {
        // The record is looked up on every turn, because a dispatched message can end the dialog
        // or destroy it and erase its record.
        DIALOGINFO* info = DialogFromHandle(dlg);
        if (!info || info->ended)
            return;
        if (Win16InTestMode()) {
            if (n >= kTestLimit || !PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
                return;
            if (msg.message == WM_QUIT) {
                // WM_QUIT is posted again, so the loop outside the dialog also sees it.
                PostQuitMessage(static_cast<INT16>(msg.wParam));
                return;
            }
        } else if (!GetMessage(&msg, 0, 0, 0)) {
            // GetMessage returns 0 only for WM_QUIT, whose wParam is the exit code.
            PostQuitMessage(static_cast<INT16>(msg.wParam));   // for the outer loop
            return;
        }
        // IsDialogMessage handles the dialog's keys first; everything else is dispatched normally.
        if (!IsDialogMessage(dlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

bool Ended(HWND dlg)
{
    DIALOGINFO* info = DialogFromHandle(dlg);
    // A destroyed dialog, which has no record, counts as ended.
    return !info || info->ended;
}

}  // namespace

DIALOGINFO* DialogFromHandle(HWND dlg)
{
    auto it = Dialogs().find(dlg);
    return it == Dialogs().end() ? nullptr : it->second.get();
}

HWND DialogOfControl(HWND hwnd)
{
    HWND parent = hwnd ? GetParent(hwnd) : 0;
    // Only a direct parent that has a dialog record counts.
    return DialogFromHandle(parent) ? parent : 0;
}

HWND CreateDialog(HINSTANCE hInst, LPCSTR templateName, HWND owner, DLGPROC proc)
{
    return CreateDialogParam(hInst, templateName, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE hInst, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    HWND dlg = CreateFromTemplate(hInst, Win16FindDialogResource(hInst, templateName), templateName, owner, proc,
                                  param, false);
    if (!dlg)
        return 0;
    const DLGRESOURCE* t = Win16FindDialogResource(hInst, templateName);
    // The dialog is shown only when its template asks to be visible and it did not end during
    // WM_INITDIALOG.
    if (t && (t->style & WS_VISIBLE) && !Ended(dlg)) {
        ShowWindow(dlg, SW_SHOWNORMAL);
        UpdateWindow(dlg);
    }
    if (Win16InTestMode())
        DialogTestRunScript(dlg, templateName);
    // A test script may have destroyed the dialog.
    return IsWindow(dlg) ? dlg : 0;
}

INT16 DialogBox(HINSTANCE hInst, LPCSTR templateName, HWND owner, DLGPROC proc)
{
    return DialogBoxParam(hInst, templateName, owner, proc, 0);
}

INT16 DialogBoxParam(HINSTANCE hInst, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    return DialogRunTemplate(hInst, Win16FindDialogResource(hInst, templateName), templateName, owner, proc, param);
}

INT16 DialogRunTemplate(HINSTANCE hInst, const DLGRESOURCE* t, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM param)
{
    HWND dlg = CreateFromTemplate(hInst, t, templateName, owner, proc, param, true);
    // -1 when there is no template or the dialog cannot be made.
    if (!dlg)
        return -1;

    // The owner takes no input while the dialog runs; it is enabled again before the dialog
    // goes, so that it becomes the active window again.
    HWND top = owner ? Win16GetTopLevel(owner) : 0;
    bool disabledOwner = false;
    // Only an owner this code disabled is enabled again, so an owner that was already disabled
    // stays disabled.
    if (top && IsWindowEnabled(top)) {
        EnableWindow(top, FALSE);
        disabledOwner = true;
    }
    if (!Ended(dlg)) {
        ShowWindow(dlg, SW_SHOWNORMAL);
        UpdateWindow(dlg);
    }

    if (Win16InTestMode()) {
        // In order: the script, the queued messages, an Esc, then a forced IDCANCEL; test mode
        // always gets a result.
        if (!Ended(dlg) && templateName)
            DialogTestRunScript(dlg, templateName);
        RunDialogLoop(dlg);
        if (!Ended(dlg)) {
            DialogTestPressEscape(dlg);
            RunDialogLoop(dlg);
        }
        // A dialog that does not end on Esc would wait for a person forever.
        if (!Ended(dlg))
            EndDialog(dlg, IDCANCEL);
    } else {
        RunDialogLoop(dlg);
    }

    // The result is read before DestroyWindow, since WM_NCDESTROY erases the record; a dialog
    // already destroyed by its procedure gives -1.
    DIALOGINFO* info = DialogFromHandle(dlg);
    INT16 result = info ? info->result : -1;
    if (disabledOwner && IsWindow(top))
        EnableWindow(top, TRUE);
    // The dialog procedure may already have destroyed the dialog.
    if (IsWindow(dlg))
        DestroyWindow(dlg);
    return result;
}

INT16 DialogBoxIndirectParam(HINSTANCE hInst, const DLGRESOURCE* t, HWND owner, DLGPROC proc, LPARAM param)
{
    return DialogRunTemplate(hInst, t, nullptr, owner, proc, param);
}

HWND CreateDialogIndirectParam(HINSTANCE hInst, const DLGRESOURCE* t, HWND owner, DLGPROC proc, LPARAM param)
{
    HWND dlg = CreateFromTemplate(hInst, t, nullptr, owner, proc, param, false);
    // t is not null here, because CreateFromTemplate returns 0 for a null template.
    if (dlg && (t->style & WS_VISIBLE) && !Ended(dlg)) {
        ShowWindow(dlg, SW_SHOWNORMAL);
        UpdateWindow(dlg);
    }
    return dlg;
}

HWND DialogCreateTemplate(HINSTANCE hInst, const DLGRESOURCE* t, HWND owner, DLGPROC proc, LPARAM param)
{
    // The dialog is neither shown nor scripted.
    return CreateFromTemplate(hInst, t, nullptr, owner, proc, param, false);
}

void EndDialog(HWND dlg, INT16 result)
{
    DIALOGINFO* info = DialogFromHandle(dlg);
    if (!info)
        return;
    // EndDialog only marks the record: the modal loop sees the mark and DialogRunTemplate destroys
    // the window, while a modeless dialog is only hidden here.
    info->ended = true;
    info->result = result;
    if (info->modal)
        PostMessage(dlg, WM_NULL, 0, 0);   // wakes the dialog's loop
    else
        ShowWindow(dlg, SW_HIDE);
}

void DialogSetFocusTo(HWND dlg, HWND ctl)
{
    if (!ctl)
        return;
    SetFocus(ctl);
    // A control that reports DLGC_HASSETSEL gets its whole text selected, from 0 to 0xFFFF.
    if (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessage(ctl, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    // The control is remembered so that WM_SETFOCUS and reactivation can return to it.
    if (DIALOGINFO* info = DialogFromHandle(dlg))
        info->focus = ctl;
}

void DialogPressDefault(HWND dlg)
{
    HWND focus = GetFocus();
    HWND ctl = 0;
    WORD id = IDOK;
    // A focused push button of this dialog is pressed itself; otherwise the default id, or IDOK
    // when there is none, is used.
    if (focus && GetParent(focus) == dlg && ControlIsPushButton(focus)) {
        ctl = focus;
        id = static_cast<WORD>(GetDlgCtrlID(focus));
    } else {
        DWORD def = static_cast<DWORD>(SendMessage(dlg, DM_GETDEFID, 0, 0));
        if (HIWORD(def) == DC_HASDEFID)
            id = LOWORD(def);
        ctl = GetDlgItem(dlg, static_cast<INT16>(id));
    }
    // A disabled target beeps and sends no command; a missing control still sends the command with
    // a 0 handle.
    if (ctl && !IsWindowEnabled(ctl)) {
        MessageBeep(0);
        return;
    }
    // Packed as Win16 does: wParam the id, lParam the control in the low word and the code in the
    // high word.
    SendMessage(dlg, WM_COMMAND, id, MAKELPARAM(ctl, BN_CLICKED));
}

void DialogPressCancel(HWND dlg)
{
    // IDCANCEL is sent even when no control has that id, so the dialog procedure still gets Esc
    // and the close box.
    HWND ctl = GetDlgItem(dlg, IDCANCEL);
    if (ctl && !IsWindowEnabled(ctl)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dlg, WM_COMMAND, IDCANCEL, MAKELPARAM(ctl, BN_CLICKED));
}

LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    DIALOGINFO* info = DialogFromHandle(dlg);
    if (info && info->proc) {
        // A nonzero answer from the dialog procedure ends the handling, and that answer is
        // returned.
        BOOL handled = info->proc(dlg, msg, wParam, lParam);
        // The dialog procedure may have destroyed the dialog, erasing its record.
        info = DialogFromHandle(dlg);
        // WM_NCDESTROY always goes on below, so the record and font are freed even when the dialog
        // procedure handles it.
        if (handled && msg != WM_NCDESTROY)
            return handled;
    }
    if (!info)
        return DefWindowProc(dlg, msg, wParam, lParam);

    switch (msg) {
    case WM_ERASEBKGND: {
        RECT rc;
        GetClientRect(dlg, &rc);
        ControlFill(static_cast<HDC>(wParam), rc, COLOR_BTNFACE);
        return 1;
    }
    case WM_CLOSE: DialogPressCancel(dlg); return 0;
    case WM_SETFOCUS: {
        // The last focused control is used if it is still a child, else the first tab stop.
        HWND ctl = (info->focus && IsChild(dlg, info->focus)) ? info->focus : GetNextDlgTabItem(dlg, 0, FALSE);
        if (ctl && IsWindow(ctl))
            SetFocus(ctl);
        return 0;
    }
    case WM_ACTIVATE:
        // wParam 0 means deactivation: the focus is saved there and given back on activation.
        if (wParam == 0) {
            HWND focus = GetFocus();
            if (focus && IsChild(dlg, focus))
                info->focus = focus;
        } else if (info->focus && IsChild(dlg, info->focus)) {
            SetFocus(info->focus);
        }
        return 0;
    // The id is in the low word and DC_HASDEFID in the high word; 0 when no default is set.
    case DM_GETDEFID: return info->hasDefId ? MAKELONG(info->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID: {
        // The old default button goes back to a plain push button and the new one gets the default
        // style, each redrawn.
        HWND old = info->hasDefId ? GetDlgItem(dlg, static_cast<INT16>(info->defId)) : 0;
        if (old && ControlIsPushButton(old))
            SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        HWND now = GetDlgItem(dlg, static_cast<INT16>(wParam));
        if (now && ControlIsPushButton(now))
            SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        info->defId = wParam;
        info->hasDefId = true;
        return TRUE;
    }
    case WM_NEXTDLGCTL: {
        // A nonzero low word of lParam means wParam is the control itself; otherwise a nonzero
        // wParam moves to the previous tab stop and 0 to the next.
        HWND ctl = LOWORD(lParam) ? static_cast<HWND>(wParam) : GetNextDlgTabItem(dlg, GetFocus(), wParam != 0);
        DialogSetFocusTo(dlg, ctl);
        return 0;
    }
    case WM_GETFONT: return info->font;
    // This is reached only when there is no dialog procedure or it returned 0; TRUE with no
    // procedure makes CreateFromTemplate focus the first tab stop.
    case WM_INITDIALOG: return info->proc ? 0 : TRUE;
    case WM_NCDESTROY: {
        // The font is saved before erase, which frees the record.
        HFONT font = info->font;
        Dialogs().erase(dlg);
        if (font)
            DeleteObject(font);
        return DefWindowProc(dlg, msg, wParam, lParam);
    }
    default: return DefWindowProc(dlg, msg, wParam, lParam);
    }
}

DWORD GetDialogBaseUnits()
{
    INT16 x, y;
    MeasureBaseUnits(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), &x, &y);
    // Width units in the low word, height units in the high word.
    return static_cast<DWORD>(MAKELONG(x, y));
}

void MapDialogRect(HWND dlg, RECT* rect)
{
    if (!rect)
        return;
    INT16 x, y;
    // A dialog's own base units are used, else those of the system font.
    if (DIALOGINFO* info = DialogFromHandle(dlg)) {
        x = info->baseX;
        y = info->baseY;
    } else {
        DWORD units = GetDialogBaseUnits();
        x = static_cast<INT16>(LOWORD(units));
        y = static_cast<INT16>(HIWORD(units));
    }
    // Example: {0, 0, 40, 14} with baseX 7 and baseY 16 becomes {0, 0, 70, 28}.
    rect->left = ScaleX(rect->left, x);
    rect->right = ScaleX(rect->right, x);
    rect->top = ScaleY(rect->top, y);
    rect->bottom = ScaleY(rect->bottom, y);
}

void Win16DialogResetForTests()
{
    for (auto& [dlg, info] : Dialogs()) {
        // No WM_NCDESTROY runs for these records, so their fonts are deleted here.
        if (info->font)
            DeleteObject(info->font);
    }
    Dialogs().clear();
    ControlsResetForTests();
    DialogTestResetScripts();
}
