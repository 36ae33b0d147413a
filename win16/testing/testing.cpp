// The layer's test entry points: test mode on with the testing library's answers and records
// behind USER's seams, and a fresh layer for every test.
#include "win16/commdlg/commdlg_internal.h"
#include "win16/gdi/gdi_internal.h"
#include "win16/kernel/kernel_internal.h"
#include "win16/testing/testing_private.h"
#include "win16/user/dialog_internal.h"
#include "win16/user/menu_internal.h"
#include "win16/user/testhooks.h"

static const USERTESTHOOKS testingHooks = {
    TestingTakePopupAnswer,  TestingRecordPopup,       TestingTakeMessageBoxAnswer, TestingRecordMessageBox,
    TestingRecordBeep,       TestingRecordHelp,        TestingRecordDialogShown,    TestingRunDialogScript,
    Win16TestPressEscape,    TestingResetDialogScripts,
};

void Win16TestInit()
{
    Win16SetTestMode(true);
    UserSetTestHooks(&testingHooks);
    DialogEnsureSystemClasses();
}

void Win16TestReset()
{
    // Windows go first (their destruction still reaches dialogs, fonts and memory), then
    // what was kept beside them, then the services beneath.
    Win16CommdlgResetForTests();
    Win16UserResetForTests();
    Win16DialogResetForTests();
    Win16MenusResetForTests();
    Win16GdiResetForTests();
    Win16KernelResetForTests();
}
