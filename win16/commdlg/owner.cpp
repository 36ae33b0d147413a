// The Qt parent of a chooser: the owner's top-level window, so the chooser stays above it.
#include "win16/commdlg/commdlg_internal.h"
#include "win16/user/user_internal.h"

QWidget* CommdlgOwnerWidget(HWND owner)
{
    return owner ? Win16TopLevelWidget(owner) : nullptr;
}
