// The Qt parent of a chooser: the owner's top-level window, so the chooser stays above it.
#include "win16/commdlg/commdlg_internal.h"
#include "win16/user/user_internal.h"

QWidget* CommdlgOwnerWidget(HWND owner)
{
    return owner ? Win16TopLevelWidget(owner) : nullptr;
}

int CommdlgRunModal(QDialog& dialog, HWND owner)
{
    const MODALSTATE modal = Win16ModalBegin(owner);
    const int result = dialog.exec();
    dialog.hide();
    Win16ModalEnd(modal);
    return result;
}

INT16 CommdlgRunDialog(const DLGRESOURCE* t, HWND owner, DLGPROC proc, LPARAM param)
{
    const MODALSTATE modal = Win16ModalBegin(owner);
    const INT16 result = DialogBoxIndirectParam(0, t, owner, proc, param);
    Win16ModalEnd(modal);
    return result;
}
