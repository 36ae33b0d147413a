// The options dialog: the border, the shadow, the interval and the on/off options. Every change
// goes straight into the live values; Apply lays the quotation out with them, OK writes them
// and brings them into effect, Cancel leaves them in effect without writing them.
#include "settings/settings.h"

#include "rendering/rendering.h"

// Controls of IDL_OPTIONS
#define IDC_MINUTES 300
#define IDC_MINUTESSCROLL 301
#define IDC_BORDERWIDTH 302
#define IDC_BORDERWIDTHSCROLL 303
#define IDC_BORDERHEIGHT 304
#define IDC_BORDERHEIGHTSCROLL 305
#define IDC_SHADOWWIDTH 306
#define IDC_SHADOWWIDTHSCROLL 307
#define IDC_SCALEABLEQUOTES 330
#define IDC_SQUISHONDELETE 331
#define IDC_AVOIDICONS 332
#define IDC_SCRIBELINE 333
#define IDC_SIZINGBORDER 334
#define IDC_APPLY 335
#define IDC_OPTIONSHELP 8

#define OPTIONS_ALL_GROUPS (SETTINGS_OPTIONS | SETTINGS_COLORS | SETTINGS_VERSION | SETTINGS_MOREOPTIONS)

// Taken as the dialog opens; OK puts the background back and compares the minutes.
static COLORREF backgroundAtOpen;
static INT16 minutesAtOpen;

// A number field: an edit with a scroll bar beside it. The minutes live outside the record.
struct NumberField {
    INT16 idEdit;
    INT16 idScroll;
    INT16 minimum;
    INT16 maximum;
    INT16 QuoteWindowData::*value;   // 0: minutesToNext
};

// In the order they are shown as the dialog opens.
static const NumberField numberFields[] = {
    {IDC_MINUTES, IDC_MINUTESSCROLL, 1, MAX_MINUTES, nullptr},
    {IDC_BORDERWIDTH, IDC_BORDERWIDTHSCROLL, 0, 128, &QuoteWindowData::borderWidth},
    {IDC_BORDERHEIGHT, IDC_BORDERHEIGHTSCROLL, 0, 128, &QuoteWindowData::borderHeight},
    {IDC_SHADOWWIDTH, IDC_SHADOWWIDTHSCROLL, 0, 16, &QuoteWindowData::shadowWidth},
};

// A check box and its flag, kept either in the quotation's record or in the application's.
struct OptionFlag {
    INT16 idCheck;
    WORD QuoteWindowData::*dataFlag;
    WORD AppState::*appFlag;
};

// In the order they are set as the dialog opens.
static const OptionFlag optionFlags[] = {
    {IDC_SCALEABLEQUOTES, &QuoteWindowData::scaleableQuotes, nullptr},
    {IDC_AVOIDICONS, nullptr, &AppState::avoidIcons},
    {IDC_SQUISHONDELETE, nullptr, &AppState::squishOnDelete},
    {IDC_SCRIBELINE, &QuoteWindowData::scribeLine, nullptr},
    {IDC_SIZINGBORDER, &QuoteWindowData::sizingBorder, nullptr},
};

static INT16* FieldValue(const NumberField& field, QuoteWindowData* data)
{
    return field.value ? &(data->*field.value) : &minutesToNext;
}

static WORD* FlagOf(const OptionFlag& option, QuoteWindowData* data)
{
    return option.dataFlag ? &(data->*option.dataFlag) : &(appState.*option.appFlag);
}

static const NumberField* FieldOfEdit(WPARAM id)
{
    for (const NumberField& field : numberFields)
        if (field.idEdit == id)
            return &field;
    return nullptr;
}

static const NumberField* FieldOfScrollBar(INT16 id)
{
    for (const NumberField& field : numberFields)
        if (field.idScroll == id)
            return &field;
    return nullptr;
}

static const OptionFlag* OptionOfCheckBox(WPARAM id)
{
    for (const OptionFlag& option : optionFlags)
        if (option.idCheck == id)
            return &option;
    return nullptr;
}

// Shows a number and leaves the edit ready to be typed over. The edit reports the change, so
// the value is checked again on its way in.
static void ShowOptionField(HWND dlg, INT16 id, INT16 value)
{
    SetDlgItemInt(dlg, id, static_cast<WORD>(value), FALSE);
    SendDlgItemMessage(dlg, id, EM_SETSEL, 0, MAKELPARAM(0, 32767));
    SetFocus(GetDlgItem(dlg, id));
}

void CheckOptionField(HWND dlg, INT16* value, INT16 id, INT16 minimum, INT16 maximum)
{
    // Read unsigned and compared signed, in 16 bits: 32768 and above count as negative and
    // become the minimum; empty or unreadable text is 0.
    *value = static_cast<INT16>(GetDlgItemInt(dlg, id, nullptr, FALSE));
    if (*value >= minimum && *value <= maximum)
        return;
    MessageBeep(0);
    *value = *value > maximum ? maximum : minimum;
    ShowOptionField(dlg, id, *value);
}

static BOOL OnInitDialog(HWND dlg, QuoteWindowData* data)
{
    // The saved fonts keep their LOGFONT beside their CHOOSEFONT; the far pointer stays 0.
    appState.savedQuoteFont = data->quoteFont;
    appState.savedQuoteFont.chooseFont.lpLogFont = 0;
    appState.savedBylineFont = data->bylineFont;
    appState.savedBylineFont.chooseFont.lpLogFont = 0;
    backgroundAtOpen = data->backgroundColour;

    for (const OptionFlag& option : optionFlags)
        CheckDlgButton(dlg, option.idCheck, *FlagOf(option, data) ? 1 : 0);

    // Showing a value checks it: one out of range in the settings file is corrected, with a
    // beep, as the dialog opens. The minutes are remembered as the timer runs with them, so
    // that OK restarts the timer when the correction changed them.
    minutesAtOpen = minutesToNext;
    for (const NumberField& field : numberFields)
        SetDlgItemInt(dlg, field.idEdit, static_cast<WORD>(*FieldValue(field, data)), FALSE);
    return TRUE;
}

static BOOL OnScroll(HWND dlg, WPARAM code, LPARAM lParam, QuoteWindowData* data)
{
    const NumberField* field = FieldOfScrollBar(GetDlgCtrlID(static_cast<HWND>(HIWORD(lParam))));
    if (!field)
        return TRUE;
    INT16* value = FieldValue(*field, data);
    switch (code) {
    case SB_LINEUP:
        *value = static_cast<INT16>(*value + 1);
        break;
    case SB_LINEDOWN:
        *value = static_cast<INT16>(*value - 1);
        if (*value == -1)
            *value = 0;
        break;
    default:
        return TRUE;
    }
    ShowOptionField(dlg, field->idEdit, *value);
    return TRUE;
}

// Relays out the quotation with the live values; nothing is written.
static void OnApply(HWND dlg, QuoteWindowData* data)
{
    SendMessage(appState.hwndQuote, WM_QUOTESETDATA, 1, reinterpret_cast<LPARAM>(data));
    SetFocus(GetDlgItem(dlg, IDC_APPLY));
}

static void OnHelp()
{
    // The help program's search came with Windows 3.1. The key "Other Pelm Options" cannot
    // travel in the data word here, so the search opens without it.
    if (IsWin31OrLater())
        WinHelp(appState.hwndMain, helpPath, HELP_PARTIALKEY, reinterpret_cast<LPARAM>("Other Pelm Options"));
    else
        WinHelp(appState.hwndMain, helpPath, HELP_INDEX, 0);
}

static void OnOK(HWND dlg, QuoteWindowData* data)
{
    // The dialog changes no font and no background: this puts back the state of the opening,
    // also over whatever reached the record while the dialog was open.
    data->quoteFont = appState.savedQuoteFont;
    data->quoteFont.chooseFont.lpLogFont = 0;
    data->bylineFont = appState.savedBylineFont;
    data->bylineFont.chooseFont.lpLogFont = 0;
    data->backgroundColour = backgroundAtOpen;

    WriteSettings(OPTIONS_ALL_GROUPS);

    // The same interval needs only a new layout; a new one restarts the timer, which brings
    // a new quotation (and its layout) at once.
    if (minutesToNext == minutesAtOpen)
        PostMessage(appState.hwndMain, WM_SIZE, 0, 0);
    else
        SendMessage(appState.hwndMain, WM_RESTARTTIMER, 0, 0);
    EndDialog(dlg, 0);
}

static BOOL OnCommand(HWND dlg, WPARAM id, LPARAM lParam, QuoteWindowData* data)
{
    WORD notification = HIWORD(lParam);

    if (const NumberField* field = FieldOfEdit(id)) {
        if (notification != EN_CHANGE)
            return FALSE;
        CheckOptionField(dlg, FieldValue(*field, data), field->idEdit, field->minimum, field->maximum);
        return TRUE;
    }
    if (notification != BN_CLICKED)
        return FALSE;

    if (const OptionFlag* option = OptionOfCheckBox(id)) {
        // The automatic check box has already turned itself. Any non-zero value counts as
        // set, so the flag is turned by its meaning: a stray 2 from a document goes to 0.
        WORD* flag = FlagOf(*option, data);
        *flag = *flag ? 0 : 1;
        return FALSE;
    }

    switch (id) {
    case IDOK:
        OnOK(dlg, data);
        return TRUE;
    case IDCANCEL:
        // The changed values stay in effect; they are written with their group next time.
        EndDialog(dlg, 0);
        return TRUE;
    case IDC_APPLY:
        OnApply(dlg, data);
        return TRUE;
    case IDC_OPTIONSHELP:
        OnHelp();
        return TRUE;
    }
    return FALSE;
}

BOOL OPTIONSDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    QuoteWindowData* data = GetQuoteData();
    if (!data) {
        // Without the quotation's record there is nothing to show or change.
        if (msg == WM_INITDIALOG)
            EndDialog(dlg, 0);
        return FALSE;
    }
    switch (msg) {
    case WM_INITDIALOG:
        return OnInitDialog(dlg, data);
    case WM_COMMAND:
        return OnCommand(dlg, wParam, lParam, data);
    case WM_VSCROLL:
        return OnScroll(dlg, wParam, lParam, data);
    }
    return FALSE;
}

void ShowOptionsDialog()
{
    FARPROC instance = MakeProcInstance(reinterpret_cast<FARPROC>(OPTIONSDLGPROC), appState.hInstance);
    DialogBox(appState.hInstance, "IDL_OPTIONS", appState.hwndMain, reinterpret_cast<DLGPROC>(instance));
    FreeProcInstance(instance);
    InvalidateRect(appState.hwndMain, nullptr, TRUE);
}
