// USER: MessageBeep.
#include "win16/user/menu_internal.h"

#include <QApplication>

void MessageBeep(UINT type)
{
    if (Win16InTestMode()) {
        BeepTestRecord(type);
        return;
    }
    QApplication::beep();
}
