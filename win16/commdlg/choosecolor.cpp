// ChooseColor on Qt's colour dialog; the sixteen custom colours live in the caller's array.
#include "win16/commdlg/commdlg_internal.h"

#include <QColorDialog>

namespace {

constexpr DWORD kChooseColorSize = 32;   // the classic record
constexpr int kCustomColours = 16;

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF FromQColor(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

}  // namespace

BOOL ChooseColor(CHOOSECOLOR* cc)
{
    CommdlgSetError(0);
    if (!cc) {
        CommdlgSetError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if (cc->lStructSize != kChooseColorSize) {
        CommdlgSetError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    DWORD failure = 0;
    if (CommdlgTakeFailure(&failure)) {
        CommdlgSetError(failure);
        return FALSE;
    }

    COLORREF initial = (cc->Flags & CC_RGBINIT) ? (cc->rgbResult & 0x00FFFFFF) : RGB(0, 0, 0);

    if (Win16InTestMode()) {
        auto answer = CommdlgTakeColorAnswer();
        if (!answer)
            return FALSE;
        // The answer works on the record as the person would on the dialog: the custom
        // colours it edits are the caller's own array, kept whatever the outcome.
        CHOOSECOLOR record = *cc;
        record.rgbResult = initial;
        if (!answer(&record))
            return FALSE;
        cc->rgbResult = record.rgbResult & 0x00FFFFFF;
        return TRUE;
    }

    // Qt keeps custom colours for the whole process: load the caller's, and give them back.
    if (cc->lpCustColors) {
        for (int i = 0; i < kCustomColours; ++i)
            QColorDialog::setCustomColor(i, ToQColor(cc->lpCustColors[i]));
    }
    QColorDialog dialog(ToQColor(initial), CommdlgOwnerWidget(cc->hwndOwner));
    dialog.setWindowTitle(QStringLiteral("Color"));
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    bool accepted = dialog.exec() == QDialog::Accepted;
    if (cc->lpCustColors) {
        for (int i = 0; i < kCustomColours; ++i)
            cc->lpCustColors[i] = FromQColor(QColorDialog::customColor(i));
    }
    if (!accepted)
        return FALSE;
    cc->rgbResult = FromQColor(dialog.selectedColor());
    return TRUE;
}
