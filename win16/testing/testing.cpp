// The layer's test entry points: test mode on, and a fresh layer for every test.
#include "win16/internal.h"
#include "win16/user/dialog_internal.h"
#include "win16/user/menu_internal.h"
#include "win16/win16test.h"

void Win16TestInit()
{
    Win16SetTestMode(true);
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
