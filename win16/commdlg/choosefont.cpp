// ChooseFont: face, style and size lists, the effects with the sixteen text colours, and a
// sample, drawn by the layer's dialog manager like every window. The faces are offered by the
// names programs store ("MS Serif"); the sample draws with the font each maps to.
#include "win16/commdlg/commdlg_internal.h"
#include "win16/gdi/gdi_internal.h"
#include "win16/user/dialog_internal.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <algorithm>
#include <cstring>
#include <string>

const StandardColour commdlgStandardColours[16] = {
    {RGB(0, 0, 0), "Black"},        {RGB(128, 0, 0), "Maroon"},   {RGB(0, 128, 0), "Green"},
    {RGB(128, 128, 0), "Olive"},    {RGB(0, 0, 128), "Navy"},     {RGB(128, 0, 128), "Purple"},
    {RGB(0, 128, 128), "Teal"},     {RGB(128, 128, 128), "Gray"}, {RGB(192, 192, 192), "Silver"},
    {RGB(255, 0, 0), "Red"},        {RGB(0, 255, 0), "Lime"},     {RGB(255, 255, 0), "Yellow"},
    {RGB(0, 0, 255), "Blue"},       {RGB(255, 0, 255), "Fuchsia"}, {RGB(0, 255, 255), "Aqua"},
    {RGB(255, 255, 255), "White"},
};

namespace {

constexpr DWORD kChooseFontSize = 46;   // the classic record
constexpr INT16 kStandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
enum { STYLE_REGULAR, STYLE_ITALIC, STYLE_BOLD, STYLE_BOLDITALIC };

INT16 ScreenPixelsPerInch()
{
    HDC hdc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    INT16 dpi = hdc ? GetDeviceCaps(hdc, LOGPIXELSY) : 0;
    if (hdc)
        DeleteDC(hdc);
    return dpi > 0 ? dpi : 96;
}

// The installed family that the layer draws a LOGFONT's face with.
QString FamilyOf(const LOGFONT& lf)
{
    HFONT font = CreateFontIndirect(&lf);
    QString family = font ? GdiQFont(font).family() : GdiSystemFont().family();
    if (font)
        DeleteObject(font);
    return family;
}

// The point size and font type the record reports beside the LOGFONT.
void DescribeChoice(CHOOSEFONT* cf, const LOGFONT& lf)
{
    cf->iPointSize = static_cast<INT16>(CommdlgPointsFromHeight(lf.lfHeight) * 10);
    UINT type = SCREEN_FONTTYPE;
    type |= lf.lfWeight >= FW_BOLD ? BOLD_FONTTYPE : REGULAR_FONTTYPE;
    if (lf.lfItalic)
        type |= ITALIC_FONTTYPE;
    cf->nFontType = type;
}

// Without effects the caller's colour is not the dialog's to change.
void Commit(CHOOSEFONT* cf, LOGFONT* lf, CHOOSEFONT record, const LOGFONT& chosen)
{
    if (!(cf->Flags & CF_EFFECTS))
        record.rgbColors = cf->rgbColors;
    *cf = record;
    *lf = chosen;
}

LOGFONT DefaultLogFont()
{
    LOGFONT lf{};
    lf.lfHeight = CommdlgHeightFromPoints(10);
    lf.lfWeight = FW_NORMAL;
    QByteArray face = Win16FromUnicode(GdiSystemFont().family()).left(LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, face.constData(), face.size());
    return lf;
}

}  // namespace

INT16 CommdlgPointsFromHeight(INT16 lfHeight)
{
    if (lfHeight == 0)
        return 10;
    INT16 pixels = lfHeight < 0 ? static_cast<INT16>(-lfHeight) : lfHeight;
    return MulDiv(pixels, 72, ScreenPixelsPerInch());
}

INT16 CommdlgHeightFromPoints(INT16 points)
{
    return static_cast<INT16>(-MulDiv(points, ScreenPixelsPerInch(), 72));
}

namespace {

constexpr const char* kSampleClass = "ComDlgFontSample";
constexpr const char* kSampleText = "AaBbYyZz";
const char* const kStyleNames[] = {"Regular", "Italic", "Bold", "Bold Italic"};

struct FONTSTATE {
    CHOOSEFONT* cf = nullptr;      // what OK fills in
    LOGFONT* lf = nullptr;
    CHOOSEFONT record{};           // as the dialog opened
    LOGFONT initial{};
    bool effects = false;
    bool filling = false;          // the fields are being filled in
};

CommdlgStates<FONTSTATE> states;

bool SameFace(const char* a, const char* b)
{
    return QString::fromLatin1(a).compare(QString::fromLatin1(b), Qt::CaseInsensitive) == 0;
}

std::string FieldText(HWND dlg, INT16 id)
{
    char text[LF_FACESIZE + 16] = "";
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
}

// The faces on offer: the classic names a program stores, then the installed families, each
// once; the caller's own face too, so that an untouched dialog gives it back as it came.
void FillFaces(HWND combo, const LOGFONT& lf)
{
    auto add = [combo](const QByteArray& face) {
        if (face.isEmpty() || face.size() >= LF_FACESIZE)
            return;
        if (SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(face.constData())) ==
            CB_ERR)
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.constData()));
    };
    for (const QByteArray& face : GdiClassicFaceNames())
        add(face);
    for (const QString& family : QFontDatabase::families())
        if (!family.startsWith(QLatin1Char('.')) && !QFontDatabase::isPrivateFamily(family)) {
            // A family that several foundries make is listed as "Name [foundry]": a face is
            // chosen by its name, so each is offered once, under its name alone.
            const qsizetype foundry = family.indexOf(QLatin1String(" ["));
            add(Win16FromUnicode(foundry > 0 ? family.left(foundry) : family));
        }
    add(QByteArray(lf.lfFaceName, static_cast<int>(strnlen(lf.lfFaceName, LF_FACESIZE))));
}

void FillColours(HWND combo, COLORREF colour)
{
    INT16 current = -1;
    for (INT16 i = 0; i < 16; ++i) {
        LRESULT at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(commdlgStandardColours[i].name));
        SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(commdlgStandardColours[i].rgb));
        if (commdlgStandardColours[i].rgb == colour)
            current = i;
    }
    // A colour of the caller's that is none of the sixteen stays on offer as it is.
    if (current < 0) {
        current = static_cast<INT16>(SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Custom")));
        SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(current), static_cast<LPARAM>(colour));
    }
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(current), 0);
}

void Fill(HWND dlg, FONTSTATE* s)
{
    s->filling = true;
    const LOGFONT& lf = s->initial;
    HWND faces = GetDlgItem(dlg, IDC_CF_FACE);
    FillFaces(faces, lf);
    SendMessage(faces, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(lf.lfFaceName));
    SetDlgItemText(dlg, IDC_CF_FACE, lf.lfFaceName);

    HWND styles = GetDlgItem(dlg, IDC_CF_STYLE);
    for (const char* name : kStyleNames)
        SendMessage(styles, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    const bool bold = lf.lfWeight >= FW_SEMIBOLD;
    SendMessage(styles, CB_SETCURSEL, static_cast<WPARAM>((bold ? STYLE_BOLD : STYLE_REGULAR) + (lf.lfItalic ? 1 : 0)), 0);

    HWND sizes = GetDlgItem(dlg, IDC_CF_SIZE);
    for (INT16 size : kStandardSizes) {
        char text[8];
        wsprintf(text, "%d", size);
        SendMessage(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    char points[8];
    wsprintf(points, "%d", CommdlgPointsFromHeight(lf.lfHeight));
    SendMessage(sizes, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(points));
    SetDlgItemText(dlg, IDC_CF_SIZE, points);

    CheckDlgButton(dlg, IDC_CF_STRIKEOUT, lf.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, IDC_CF_UNDERLINE, lf.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    FillColours(GetDlgItem(dlg, IDC_CF_COLOR), s->record.rgbColors & 0x00FFFFFF);
    // Without effects there is nothing to choose there.
    for (INT16 id : {IDC_CF_EFFECTS, IDC_CF_STRIKEOUT, IDC_CF_UNDERLINE, IDC_CF_COLORLABEL, IDC_CF_COLOR})
        ShowWindow(GetDlgItem(dlg, id), s->effects ? SW_SHOWNA : SW_HIDE);
    s->filling = false;
}

COLORREF ChosenColour(HWND dlg)
{
    HWND colours = GetDlgItem(dlg, IDC_CF_COLOR);
    LRESULT at = SendMessage(colours, CB_GETCURSEL, 0, 0);
    return at < 0 ? RGB(0, 0, 0) : static_cast<COLORREF>(SendMessage(colours, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}

// What the dialog holds now, as the LOGFONT and record it gives back on OK. The face keeps
// the caller's spelling ("MS Serif") unless another face was chosen; a weight the styles
// cannot name (light, semibold) survives while its boldness is kept.
void Current(HWND dlg, const FONTSTATE& s, CHOOSEFONT* cf, LOGFONT* out)
{
    *out = s.initial;
    *cf = s.record;
    const std::string face = FieldText(dlg, IDC_CF_FACE);
    if (!face.empty() && !SameFace(face.c_str(), s.initial.lfFaceName)) {
        std::memset(out->lfFaceName, 0, sizeof out->lfFaceName);
        std::memcpy(out->lfFaceName, face.data(), std::min<size_t>(face.size(), LF_FACESIZE - 1));
        const QString family = FamilyOf(*out);
        const QFontInfo info{QFont(family)};
        out->lfPitchAndFamily = info.fixedPitch() ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_DONTCARE);
        out->lfCharSet = ANSI_CHARSET;
    }
    BOOL ok = FALSE;
    const INT16 points = static_cast<INT16>(GetDlgItemInt(dlg, IDC_CF_SIZE, &ok, FALSE));
    if (ok && points > 0 && points != CommdlgPointsFromHeight(s.initial.lfHeight))
        out->lfHeight = CommdlgHeightFromPoints(points);
    out->lfWidth = 0;
    const INT16 style = static_cast<INT16>(SendDlgItemMessage(dlg, IDC_CF_STYLE, CB_GETCURSEL, 0, 0));
    const bool bold = style == STYLE_BOLD || style == STYLE_BOLDITALIC;
    const bool wasBold = s.initial.lfWeight >= FW_SEMIBOLD;
    if (bold != wasBold || s.initial.lfWeight == 0)
        out->lfWeight = bold ? FW_BOLD : FW_NORMAL;
    out->lfItalic = (style == STYLE_ITALIC || style == STYLE_BOLDITALIC) ? 1 : 0;
    if (s.effects) {
        out->lfUnderline = IsDlgButtonChecked(dlg, IDC_CF_UNDERLINE) ? 1 : 0;
        out->lfStrikeOut = IsDlgButtonChecked(dlg, IDC_CF_STRIKEOUT) ? 1 : 0;
        cf->rgbColors = ChosenColour(dlg);
    }
    DescribeChoice(cf, *out);
}

// The sample: the text in the font and colour as they stand, drawn with the font the face
// maps to, on the dialog's face in a sunken well.
void PaintSample(HWND hwnd, HDC hdc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    ControlFill(hdc, rc, COLOR_BTNFACE);
    HWND dlg = GetParent(hwnd);
    const FONTSTATE* s = states.Of(dlg);
    if (!s)
        return;
    CHOOSEFONT cf;
    LOGFONT lf;
    Current(dlg, *s, &cf, &lf);
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, s->effects ? cf.rgbColors : RGB(0, 0, 0));
    RECT text = rc;
    InflateRect(&text, -2, -2);
    DrawText(hdc, kSampleText, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(hdc, old);
    DeleteObject(font);
}

LRESULT SampleWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        PaintSample(hwnd, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void RegisterSample()
{
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = SampleWndProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = kSampleClass;
    RegisterClass(&wc);   // already there after the first dialog: nothing to do
}

// A colour item: its swatch, then its name.
void DrawColourItem(const DRAWITEMSTRUCT* dis)
{
    HDC hdc = dis->hDC;
    RECT r = dis->rcItem;
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    HBRUSH back = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    FillRect(hdc, &r, back);
    DeleteObject(back);
    if (static_cast<INT16>(dis->itemID) < 0)
        return;
    const INT16 h = static_cast<INT16>(r.bottom - r.top);
    RECT swatch = {static_cast<INT16>(r.left + 2), static_cast<INT16>(r.top + 2),
                   static_cast<INT16>(r.left + 2 + 2 * h - 4), static_cast<INT16>(r.bottom - 2)};
    HBRUSH fill = CreateSolidBrush(static_cast<COLORREF>(dis->itemData));
    FillRect(hdc, &swatch, fill);
    DeleteObject(fill);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
    FrameRect(hdc, &swatch, frame);
    DeleteObject(frame);
    char name[32] = "";
    SendMessage(dis->hwndItem, CB_GETLBTEXT, dis->itemID, reinterpret_cast<LPARAM>(name));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT text = r;
    text.left = static_cast<INT16>(swatch.right + 4);
    // In the dialog's font, like the other lists.
    HGDIOBJ oldFont = SelectObject(hdc, ControlFont(static_cast<HFONT>(SendMessage(dis->hwndItem, WM_GETFONT, 0, 0))));
    DrawText(hdc, name, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(hdc, oldFont);
    if (dis->itemState & ODS_FOCUS)
        DrawFocusRect(hdc, &r);
}

// OK: a face that is not on offer is refused, as the classic dialog does.
bool Accept(HWND dlg, FONTSTATE* s)
{
    const std::string face = FieldText(dlg, IDC_CF_FACE);
    HWND faces = GetDlgItem(dlg, IDC_CF_FACE);
    const LRESULT at = SendMessage(faces, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(face.c_str()));
    if (face.empty() || at == CB_ERR) {
        MessageBox(dlg, "There is no font with that name.\nChoose a font from the list of fonts.", "Font",
                   MB_OK | MB_ICONINFORMATION);
        SetFocus(faces);
        return false;
    }
    // The face as the list spells it.
    char listed[LF_FACESIZE] = "";
    SendMessage(faces, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(listed));
    if (!SameFace(face.c_str(), s->initial.lfFaceName))
        SetDlgItemText(dlg, IDC_CF_FACE, listed);
    CHOOSEFONT record;
    LOGFONT chosen;
    Current(dlg, *s, &record, &chosen);
    Commit(s->cf, s->lf, record, chosen);
    return true;
}

BOOL FontDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        auto* s = reinterpret_cast<FONTSTATE*>(lParam);
        states.Attach(dlg, s);
        Fill(dlg, s);
        return TRUE;
    }
    case WM_DRAWITEM:
        if (wParam == static_cast<WPARAM>(IDC_CF_COLOR)) {
            DrawColourItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND: {
        FONTSTATE* s = states.Of(dlg);
        if (!s)
            return FALSE;
        switch (static_cast<INT16>(wParam)) {
        case IDOK:
            if (Accept(dlg, s))
                EndDialog(dlg, IDOK);
            return TRUE;
        case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
        case IDC_CF_FACE:
        case IDC_CF_STYLE:
        case IDC_CF_SIZE:
        case IDC_CF_COLOR:
        case IDC_CF_STRIKEOUT:
        case IDC_CF_UNDERLINE:
            // Every change shows at once in the sample.
            if (!s->filling)
                InvalidateRect(GetDlgItem(dlg, IDC_CF_SAMPLE), nullptr, FALSE);
            return TRUE;
        default: return FALSE;
        }
    }
    case WM_NCDESTROY: states.Detach(dlg); return FALSE;
    default: return FALSE;
    }
}

#define LABEL (SS_LEFT)
#define LIST (CBS_SIMPLE | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP | WS_GROUP)

const DLGITEMRESOURCE fontItems[] = {
    {6, 3, 40, 9, -1, LABEL, "STATIC", "&Font:"},
    {6, 13, 94, 54, IDC_CF_FACE, LIST | CBS_SORT, "COMBOBOX", ""},
    {108, 3, 44, 9, -1, LABEL, "STATIC", "Font St&yle:"},
    {108, 13, 64, 54, IDC_CF_STYLE, LIST, "COMBOBOX", ""},
    {179, 3, 30, 9, -1, LABEL, "STATIC", "&Size:"},
    {179, 13, 32, 54, IDC_CF_SIZE, LIST, "COMBOBOX", ""},
    {218, 6, 40, 14, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, "BUTTON", "OK"},
    {218, 23, 40, 14, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, "BUTTON", "Cancel"},
    {6, 72, 84, 64, IDC_CF_EFFECTS, BS_GROUPBOX | WS_GROUP, "BUTTON", "Effects"},
    {10, 82, 50, 10, IDC_CF_STRIKEOUT, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, "BUTTON", "Stri&keout"},
    {10, 94, 50, 10, IDC_CF_UNDERLINE, BS_AUTOCHECKBOX | WS_TABSTOP, "BUTTON", "&Underline"},
    {10, 108, 30, 9, IDC_CF_COLORLABEL, LABEL, "STATIC", "&Color:"},
    {10, 118, 74, 100, IDC_CF_COLOR,
     CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP | WS_GROUP, "COMBOBOX", ""},
    {98, 72, 160, 49, -1, BS_GROUPBOX, "BUTTON", "Sample"},
    {104, 82, 148, 34, IDC_CF_SAMPLE, 0, kSampleClass, ""},
};

const DLGRESOURCE fontDialog = {
    nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 13, 54, 264, 142, "Font", 8, "Helv",
    fontItems, static_cast<INT16>(std::size(fontItems)),
};

void PrepareState(FONTSTATE* s, CHOOSEFONT* cf, LOGFONT* lf, const CHOOSEFONT& record, const LOGFONT& shown)
{
    RegisterSample();
    s->cf = cf;
    s->lf = lf;
    s->record = record;
    s->initial = shown;
    s->effects = (cf->Flags & CF_EFFECTS) != 0;
}

}  // namespace

HWND CommdlgCreateFontDialog(CHOOSEFONT* cf, LOGFONT* lf)
{
    static FONTSTATE state;   // one at a time, for tests
    state = FONTSTATE();
    CHOOSEFONT record = *cf;
    if (!(cf->Flags & CF_EFFECTS))
        record.rgbColors = RGB(0, 0, 0);
    PrepareState(&state, cf, lf, record, (cf->Flags & CF_INITTOLOGFONTSTRUCT) ? *lf : DefaultLogFont());
    return CreateDialogIndirectParam(0, &fontDialog, cf->hwndOwner, FontDlgProc, reinterpret_cast<LPARAM>(&state));
}

BOOL ChooseFont(CHOOSEFONT* cf, LOGFONT* lf)
{
    CommdlgSetError(0);
    if (!cf || !lf) {
        CommdlgSetError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if (cf->lStructSize != kChooseFontSize) {
        CommdlgSetError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    DWORD failure = 0;
    if (CommdlgTakeFailure(&failure)) {
        CommdlgSetError(failure);
        return FALSE;
    }

    // The dialog opens on the caller's font only when asked to; its colour only with effects.
    LOGFONT shown = (cf->Flags & CF_INITTOLOGFONTSTRUCT) ? *lf : DefaultLogFont();
    CHOOSEFONT record = *cf;
    if (!(cf->Flags & CF_EFFECTS))
        record.rgbColors = RGB(0, 0, 0);

    if (Win16InTestMode()) {
        auto answer = CommdlgTakeFontAnswer();
        if (!answer || !answer(&record, &shown))
            return FALSE;
        // The answer stands for the person: what it left in the copies is the choice.
        DescribeChoice(&record, shown);
        Commit(cf, lf, record, shown);
        return TRUE;
    }

    FONTSTATE state;
    PrepareState(&state, cf, lf, record, shown);
    return CommdlgRunDialog(&fontDialog, cf->hwndOwner, FontDlgProc, reinterpret_cast<LPARAM>(&state)) == IDOK;
}
