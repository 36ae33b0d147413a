// Runs a chooser drawn by the layer's dialog manager modal to its owner.
#include "win16/commdlg/commdlg_internal.h"
#include "win16/user/user_internal.h"

INT16 CommdlgRunDialog(const DLGRESOURCE* t, HWND owner, DLGPROC proc, LPARAM param)
{
    const MODALSTATE modal = Win16ModalBegin(owner);
    const INT16 result = DialogBoxIndirectParam(0, t, owner, proc, param);
    Win16ModalEnd(modal);
    return result;
}
