// USER's test-mode seams, forwarded to the hooks of the testing library when it is there.
#include "win16/user/dialog_internal.h"
#include "win16/user/menu_internal.h"
#include "win16/user/testhooks.h"

// Zero-initialised as a static, so until a table is installed every seam below answers false or
// does nothing.
static const USERTESTHOOKS* testHooks;

// Only the pointer is kept, so the table must outlive its use; the seams call each member without
// a null check, so a table installed here needs every member set.
void UserSetTestHooks(const USERTESTHOOKS* hooks)
{
    testHooks = hooks;
}

// Without hooks this answers false and leaves command untouched; with them, the hook alone decides
// and fills it.
bool MenuTestTakePopupAnswer(UINT* command)
{
    return testHooks && testHooks->takePopupAnswer(command);
}

void MenuTestRecordPopup(HMENU menu, INT16 x, INT16 y, UINT flags, HWND owner)
{
    if (testHooks)
        testHooks->recordPopup(menu, x, y, flags, owner);
}

bool MsgBoxTestTakeAnswer(INT16* result)
{
    return testHooks && testHooks->takeMessageBoxAnswer(result);
}

void MsgBoxTestRecord(HWND owner, LPCSTR text, LPCSTR caption, UINT type, INT16 result)
{
    if (testHooks)
        testHooks->recordMessageBox(owner, text, caption, type, result);
}

void BeepTestRecord(UINT type)
{
    if (testHooks)
        testHooks->recordBeep(type);
}

void HelpTestRecord(HWND hwnd, LPCSTR file, UINT command, LPARAM data, LPCSTR key)
{
    if (testHooks)
        testHooks->recordHelp(hwnd, file, command, data, key);
}

void DialogTestRecordShown(LPCSTR templateName)
{
    if (testHooks)
        testHooks->recordDialogShown(templateName);
}

// Hands the open dialog and its template name to the hook, which acts on the dialog through its
// own script.
void DialogTestRunScript(HWND dlg, LPCSTR templateName)
{
    if (testHooks)
        testHooks->runDialogScript(dlg, templateName);
}

void DialogTestPressEscape(HWND dlg)
{
    if (testHooks)
        testHooks->pressEscape(dlg);
}

void DialogTestResetScripts()
{
    if (testHooks)
        testHooks->resetDialogScripts();
}
