// The Qt parent of a chooser: the owner's top-level window, so the chooser stays above it.
#include "win16/commdlg/commdlg_internal.h"
#include "win16/user/user_internal.h"

QWidget* CommdlgOwnerWidget(HWND owner)
{
    return owner ? Win16TopLevelWidget(owner) : nullptr;
}

int CommdlgRunModal(QDialog& dialog, HWND owner)
{
    // Served by the program's own loop, as the layer's dialogs are: the program's timers keep
    // running, and the end of the session (WM_QUIT) ends the chooser as it ends a dialog box.
    const MODALSTATE modal = Win16ModalBegin(owner);
    int result = QDialog::Rejected;
    bool finished = false;
    const QMetaObject::Connection done = QObject::connect(&dialog, &QDialog::finished, [&](int r) {
        result = r;
        finished = true;
    });
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    Win16RunModalLoop([&] { return !finished && dialog.isVisible(); });
    QObject::disconnect(done);
    dialog.hide();
    Win16ModalEnd(modal);
    return finished ? result : int(QDialog::Rejected);
}

INT16 CommdlgRunDialog(const DLGRESOURCE* t, HWND owner, DLGPROC proc, LPARAM param)
{
    const MODALSTATE modal = Win16ModalBegin(owner);
    const INT16 result = DialogBoxIndirectParam(0, t, owner, proc, param);
    Win16ModalEnd(modal);
    return result;
}
