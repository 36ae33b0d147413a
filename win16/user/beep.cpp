// USER: MessageBeep.
#include "win16/qt/options.h"
#include "win16/user/menu_internal.h"

#include <QApplication>

void MessageBeep(UINT type)
{
    if (Win16InTestMode()) {
        BeepTestRecord(type);
        return;
    }
    if (!Win16IsUnattended())   // nobody hears it, and a print has no toolkit to beep with
        QApplication::beep();
}
