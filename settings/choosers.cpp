// The font and colour choosers: the common font dialog for the quote text and the byline, the
// common colour dialog for the background.
#include "settings/settings.h"

// The classic CHOOSECOLOR record's size, which the colour dialog expects.
#define CHOOSECOLOR_SIZE 32

// After a dialog ended without a choice: Cancel says nothing, a real failure says its number.
static void ReportChooserFailure(LPCSTR format)
{
    DWORD error = CommDlgExtendedError();
    if (!error)
        return;
    char text[64];
    wsprintf(text, format, static_cast<int>(error));   // %d: the 16-bit value, as classically shown
    MessageBeep(MB_ICONHAND);
    MessageBox(GetFocus(), text, nullptr, MB_ICONHAND);
}

void ChooseTextFont(HWND owner, FontChoice* font)
{
    FontChoice before = *font;

    font->chooseFont.hwndOwner = owner;
    font->logFont.lfWeight = font->bold ? FW_BOLD : FW_NORMAL;
    if (ChooseFont(&font->chooseFont, &font->logFont)) {
        // Only the bold flag is kept: any other weight comes back as normal.
        font->bold = font->logFont.lfWeight == FW_BOLD ? 1 : 0;
        return;
    }

    // The byline's dialog reports with the same words.
    ReportChooserFailure("Error %d setting quote font");
    *font = before;
    font->chooseFont.lpLogFont = 0;   // the LOGFONT is the one beside it
}

void ChooseBackgroundColour(HWND owner, COLORREF* colour)
{
    CHOOSECOLOR cc;
    cc.lStructSize = CHOOSECOLOR_SIZE;
    cc.hwndOwner = owner;
    cc.hInstance = 0;
    cc.rgbResult = *colour;
    cc.lpCustColors = appState.customColours;   // edited in place, saved with the Colors group
    cc.Flags = CC_RGBINIT;
    cc.lCustData = 0;
    cc.lpfnHook = nullptr;
    cc.lpTemplateName = nullptr;
    if (ChooseColor(&cc)) {
        *colour = cc.rgbResult;
        return;
    }
    ReportChooserFailure("Error %d setting background colors");
}
