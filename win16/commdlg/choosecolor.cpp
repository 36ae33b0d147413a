// ChooseColor: the 48 basic colours, the 16 custom colours (the caller's own array) and, behind
// "Define Custom Colors >>", the part that defines a colour: the hue and saturation spectrum,
// the luminosity bar, the sample and the six fields, all kept in step. Drawn by the layer's
// dialog manager like every window.
#include "win16/commdlg/commdlg_internal.h"

#include <algorithm>
#include <cstdio>

// Six rows of eight: light tints, pure hues, two darker shades, a muted row and the greys.
const COLORREF commdlgBasicColours[48] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
    RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
    RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
    RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
    RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
    RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

// ---- The colour model ----

namespace {

constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;
constexpr WORD kGreyHue = kHlsMax * 2 / 3;

// One channel of a colour from the two bounds of its luminosity and a hue (a sixth of the
// circle rising, half of it at the top, a sixth falling).
int ChannelOfHue(int low, int high, int hue)
{
    if (hue < 0)
        hue += kHlsMax;
    if (hue > kHlsMax)
        hue -= kHlsMax;
    if (hue < kHlsMax / 6)
        return low + ((high - low) * hue + kHlsMax / 12) / (kHlsMax / 6);
    if (hue < kHlsMax / 2)
        return high;
    if (hue < kHlsMax * 2 / 3)
        return low + ((high - low) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
    return low;
}

BYTE ChannelToRgb(int value)
{
    return static_cast<BYTE>(std::clamp((value * kRgbMax + kHlsMax / 2) / kHlsMax, 0, kRgbMax));
}

}  // namespace

COLORHLS CommdlgRgbToHls(COLORREF rgb)
{
    const int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
    const int top = std::max({r, g, b}), bottom = std::min({r, g, b});
    const int sum = top + bottom, span = top - bottom;
    COLORHLS hls{kGreyHue, 0, static_cast<WORD>((sum * kHlsMax + kRgbMax) / (2 * kRgbMax))};
    if (span == 0)
        return hls;
    const int rest = hls.lum <= kHlsMax / 2 ? sum : 2 * kRgbMax - sum;
    hls.sat = static_cast<WORD>((span * kHlsMax + rest / 2) / rest);
    // How far each channel is below the top, in sixths of the circle.
    auto below = [&](int c) { return ((top - c) * (kHlsMax / 6) + span / 2) / span; };
    int hue;
    if (r == top)
        hue = below(b) - below(g);
    else if (g == top)
        hue = kHlsMax / 3 + below(r) - below(b);
    else
        hue = kHlsMax * 2 / 3 + below(g) - below(r);
    if (hue < 0)
        hue += kHlsMax;
    if (hue > kHlsMax)
        hue -= kHlsMax;
    hls.hue = static_cast<WORD>(hue);
    return hls;
}

COLORREF CommdlgHlsToRgb(COLORHLS hls)
{
    const int hue = std::min<int>(hls.hue, kHlsMax), sat = std::min<int>(hls.sat, kHlsMax),
              lum = std::min<int>(hls.lum, kHlsMax);
    if (sat == 0) {
        const BYTE grey = ChannelToRgb(lum);
        return RGB(grey, grey, grey);
    }
    const int high = lum <= kHlsMax / 2 ? (lum * (kHlsMax + sat) + kHlsMax / 2) / kHlsMax
                                        : lum + sat - (lum * sat + kHlsMax / 2) / kHlsMax;
    const int low = 2 * lum - high;
    return RGB(ChannelToRgb(ChannelOfHue(low, high, hue + kHlsMax / 3)), ChannelToRgb(ChannelOfHue(low, high, hue)),
               ChannelToRgb(ChannelOfHue(low, high, hue - kHlsMax / 3)));
}

namespace {

constexpr DWORD kChooseColorSize = 32;   // the classic record
constexpr int kCustomColours = 16;
constexpr const char* kSwatchClass = "ComDlgSwatches";
constexpr const char* kScaleClass = "ComDlgColorScale";
constexpr INT16 kClosedWidth = 150;      // dialog units: the left part alone
constexpr INT16 kFullWidth = 300;        // ... and with the defining part

// What a swatch control shows, in the low bits of its style.
enum : DWORD { SWATCH_BASIC = 0, SWATCH_CUSTOM = 1, SWATCH_SAMPLE = 2 };
// What a scale shows: hue across and saturation up, or the luminosity up.
enum : DWORD { SCALE_SPECTRUM = 0, SCALE_LUM = 1 };
constexpr INT16 WORD_SELECTED = 0;   // a swatch's chosen cell, -1 for none

struct COLORSTATE {
    CHOOSECOLOR* cc = nullptr;
    COLORREF current = 0;
    COLORHLS hls{kGreyHue, 0, 0};      // kept beside the colour: a grey or black keeps its hue
    COLORREF* custom = nullptr;        // the caller's sixteen, or `ownCustom`
    COLORREF ownCustom[kCustomColours] = {};
    bool settingFields = false;        // the fields are being filled in by the dialog
    bool open = false;                 // the defining part is shown
    bool wide = true;                  // the window has the defining part's width
    HBITMAP spectrum = 0;              // the spectrum's picture, made at its first painting
    INT16 spectrumWidth = 0, spectrumHeight = 0;
};

CommdlgStates<COLORSTATE> states;

COLORSTATE* StateOfControl(HWND hwnd)
{
    return states.Of(GetParent(hwnd));
}

DWORD KindOf(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & 0x0F;
}

void FillWith(HDC hdc, const RECT& r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
}

void FrameWith(HDC hdc, RECT r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(hdc, &r, brush);
    DeleteObject(brush);
}

// A sunken well: shadow above and left, highlight below and right; `r` becomes its inside.
void SunkenWell(HDC hdc, RECT* r)
{
    FrameWith(hdc, *r, GetSysColor(COLOR_BTNSHADOW));
    RECT inner = *r;
    inner.left = static_cast<INT16>(inner.left + 1);
    inner.top = static_cast<INT16>(inner.top + 1);
    FrameWith(hdc, inner, GetSysColor(COLOR_BTNHIGHLIGHT));
    InflateRect(&inner, -1, -1);
    inner.right = static_cast<INT16>(inner.right + 1);
    inner.bottom = static_cast<INT16>(inner.bottom + 1);
    *r = inner;
}

// A colour as a screen reader says it.
std::string ColourWords(COLORREF c)
{
    char words[64];
    std::snprintf(words, sizeof words, "Red %d, Green %d, Blue %d", GetRValue(c), GetGValue(c), GetBValue(c));
    return words;
}

LRESULT AnswerWords(const std::string& words, WPARAM size, LPARAM buffer)
{
    if (!buffer || size == 0)
        return 0;
    const size_t n = std::min<size_t>(words.size(), static_cast<size_t>(size) - 1);
    char* out = reinterpret_cast<char*>(buffer);
    std::copy(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(n), out);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

// ---- The swatches: basic and custom grids, and the sample ----

INT16 Columns(DWORD kind)
{
    return kind == SWATCH_SAMPLE ? 2 : 8;
}

INT16 Rows(DWORD kind)
{
    return kind == SWATCH_BASIC ? 6 : 1 + (kind == SWATCH_CUSTOM);
}

INT16 CellCount(DWORD kind)
{
    return static_cast<INT16>(Columns(kind) * Rows(kind));
}

RECT CellRect(HWND hwnd, INT16 index)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const DWORD kind = KindOf(hwnd);
    const INT16 w = static_cast<INT16>(rc.right / Columns(kind)), h = static_cast<INT16>(rc.bottom / Rows(kind));
    const INT16 col = static_cast<INT16>(index % Columns(kind)), row = static_cast<INT16>(index / Columns(kind));
    return RECT{static_cast<INT16>(col * w), static_cast<INT16>(row * h), static_cast<INT16>(col * w + w),
                static_cast<INT16>(row * h + h)};
}

COLORREF CellColour(HWND hwnd, INT16 index)
{
    const COLORSTATE* s = StateOfControl(hwnd);
    switch (KindOf(hwnd)) {
    case SWATCH_BASIC: return commdlgBasicColours[index];
    case SWATCH_CUSTOM: return s ? s->custom[index] : RGB(255, 255, 255);
    default: return s ? s->current : 0;   // colour and solid alike on a screen of true colours
    }
}

// The sample: one sunken well, the colour on the left and its solid on the right.
void PaintSample(HWND hwnd, HDC hdc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillWith(hdc, rc, GetSysColor(COLOR_BTNFACE));
    SunkenWell(hdc, &rc);
    RECT left = rc, right = rc;
    left.right = right.left = static_cast<INT16>(rc.left + (rc.right - rc.left) / 2);
    FillWith(hdc, left, CellColour(hwnd, 0));
    FillWith(hdc, right, CellColour(hwnd, 1));
}

// Each cell: a sunken well with the colour; the chosen one framed in black, with the dotted
// focus rectangle while the control has the keyboard.
void PaintSwatches(HWND hwnd, HDC hdc)
{
    const DWORD kind = KindOf(hwnd);
    if (kind == SWATCH_SAMPLE) {
        PaintSample(hwnd, hdc);
        return;
    }
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillWith(hdc, rc, GetSysColor(COLOR_BTNFACE));
    const INT16 selected = static_cast<INT16>(GetWindowWord(hwnd, WORD_SELECTED));
    for (INT16 i = 0; i < CellCount(kind); ++i) {
        RECT cell = CellRect(hwnd, i);
        InflateRect(&cell, -2, -2);
        if (i == selected) {
            RECT mark = cell;
            InflateRect(&mark, 2, 2);
            FrameWith(hdc, mark, RGB(0, 0, 0));
            if (GetFocus() == hwnd) {
                InflateRect(&mark, 2, 2);
                DrawFocusRect(hdc, &mark);
            }
        }
        SunkenWell(hdc, &cell);
        FillWith(hdc, cell, CellColour(hwnd, i));
    }
}

void Choose(HWND hwnd, INT16 index)
{
    const INT16 count = CellCount(KindOf(hwnd));
    if (index < 0 || index >= count)
        return;
    SetWindowWord(hwnd, WORD_SELECTED, static_cast<WORD>(index));
    InvalidateRect(hwnd, nullptr, FALSE);
    SendMessage(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), MAKELPARAM(hwnd, BN_CLICKED));
}

std::string SwatchValue(HWND hwnd)
{
    const DWORD kind = KindOf(hwnd);
    if (kind == SWATCH_SAMPLE)
        return ColourWords(CellColour(hwnd, 0));
    const INT16 at = static_cast<INT16>(GetWindowWord(hwnd, WORD_SELECTED));
    if (at < 0)
        return "None";
    char place[32];
    std::snprintf(place, sizeof place, ", %d of %d", at + 1, CellCount(kind));
    return ColourWords(CellColour(hwnd, at)) + place;
}

LRESULT SwatchWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE: SetWindowWord(hwnd, WORD_SELECTED, static_cast<WORD>(-1)); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        PaintSwatches(hwnd, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_GETACCVALUE: return AnswerWords(SwatchValue(hwnd), wParam, lParam);
    case WM_GETDLGCODE: return KindOf(hwnd) == SWATCH_SAMPLE ? DLGC_STATIC : DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN: {
        if (KindOf(hwnd) == SWATCH_SAMPLE)
            return 0;
        SetFocus(hwnd);
        POINT p = {static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
        for (INT16 i = 0; i < CellCount(KindOf(hwnd)); ++i) {
            RECT cell = CellRect(hwnd, i);
            if (PtInRect(&cell, p)) {
                Choose(hwnd, i);
                break;
            }
        }
        return 0;
    }
    case WM_KEYDOWN: {
        const DWORD kind = KindOf(hwnd);
        if (kind == SWATCH_SAMPLE)
            return 0;
        INT16 at = static_cast<INT16>(GetWindowWord(hwnd, WORD_SELECTED));
        if (at < 0)
            at = 0;
        const INT16 cols = Columns(kind), count = CellCount(kind);
        switch (wParam) {
        case VK_LEFT: Choose(hwnd, static_cast<INT16>((at + count - 1) % count)); break;
        case VK_RIGHT: Choose(hwnd, static_cast<INT16>((at + 1) % count)); break;
        case VK_UP: Choose(hwnd, static_cast<INT16>((at + count - cols) % count)); break;
        case VK_DOWN: Choose(hwnd, static_cast<INT16>((at + cols) % count)); break;
        default: break;
        }
        return 0;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// ---- The scales: the spectrum and the luminosity bar ----

// The part of a scale that shows colours, inside its sunken well; the luminosity bar keeps
// room on its right for the arrow.
constexpr INT16 kArrowRoom = 8;

RECT ScaleArea(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (KindOf(hwnd) == SCALE_LUM)
        rc.right = static_cast<INT16>(std::max<int>(rc.left + 4, rc.right - kArrowRoom));
    InflateRect(&rc, -2, -2);
    return rc;
}

// A value 0..240 from a place along `length` pixels, and back; `upwards` runs from the bottom.
WORD ValueAt(int at, int length, bool upwards)
{
    if (length <= 1)
        return 0;
    at = std::clamp(at, 0, length - 1);
    if (upwards)
        at = length - 1 - at;
    return static_cast<WORD>((at * kHlsMax + (length - 1) / 2) / (length - 1));
}

int PlaceOf(WORD value, int length, bool upwards)
{
    if (length <= 1)
        return 0;
    const int at = (std::min<int>(value, kHlsMax) * (length - 1) + kHlsMax / 2) / kHlsMax;
    return upwards ? length - 1 - at : at;
}

// The spectrum at luminosity 120, made once per size into a bitmap of the window's dots.
HBITMAP SpectrumPicture(COLORSTATE* s, HDC hdc, INT16 w, INT16 h)
{
    if (s->spectrum && s->spectrumWidth == w && s->spectrumHeight == h)
        return s->spectrum;
    if (s->spectrum)
        DeleteObject(s->spectrum);
    s->spectrum = CreateCompatibleBitmap(hdc, w, h);
    s->spectrumWidth = w;
    s->spectrumHeight = h;
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, s->spectrum);
    for (INT16 y = 0; y < h; ++y) {
        const WORD sat = ValueAt(y, h, true);
        for (INT16 x = 0; x < w; ++x)
            SetPixel(mem, x, y, CommdlgHlsToRgb({ValueAt(x, w + 1, false), sat, kHlsMax / 2}));
    }
    SelectObject(mem, old);
    DeleteDC(mem);
    return s->spectrum;
}

void Line(HDC hdc, int x0, int y0, int x1, int y1)
{
    MoveTo(hdc, static_cast<INT16>(x0), static_cast<INT16>(y0));
    LineTo(hdc, static_cast<INT16>(x1), static_cast<INT16>(y1));
}

// The cross-hair: four black arms around the chosen point, the point itself left clear.
void PaintCrossHair(HDC hdc, const RECT& area, const COLORHLS& hls)
{
    const int w = area.right - area.left, h = area.bottom - area.top;
    const int x = area.left + PlaceOf(hls.hue, w, false), y = area.top + PlaceOf(hls.sat, h, true);
    constexpr int gap = 3, arm = 6;
    HGDIOBJ old = SelectObject(hdc, GetStockObject(BLACK_PEN));
    for (int thick = -1; thick <= 0; ++thick) {
        Line(hdc, x - gap - arm, y + thick, x - gap, y + thick);
        Line(hdc, x + gap + 1, y + thick, x + gap + 1 + arm, y + thick);
        Line(hdc, x + thick, y - gap - arm, x + thick, y - gap);
        Line(hdc, x + thick, y + gap + 1, x + thick, y + gap + 1 + arm);
    }
    SelectObject(hdc, old);
}

// The arrow beside the luminosity bar: a black triangle pointing at the chosen level.
void PaintArrow(HDC hdc, const RECT& area, WORD lum)
{
    const int y = area.top + PlaceOf(lum, area.bottom - area.top, true);
    const int x = area.right + 3;
    HGDIOBJ old = SelectObject(hdc, GetStockObject(BLACK_PEN));
    for (int i = 0; i <= 4; ++i)
        Line(hdc, x + i, y - i, x + i, y + i + 1);
    SelectObject(hdc, old);
}

void PaintScale(HWND hwnd, HDC hdc)
{
    COLORSTATE* s = StateOfControl(hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillWith(hdc, rc, GetSysColor(COLOR_BTNFACE));
    const RECT area = ScaleArea(hwnd);
    RECT well = area;
    InflateRect(&well, 2, 2);
    SunkenWell(hdc, &well);
    if (!s)
        return;
    const INT16 w = static_cast<INT16>(area.right - area.left), h = static_cast<INT16>(area.bottom - area.top);
    if (KindOf(hwnd) == SCALE_SPECTRUM) {
        HDC mem = CreateCompatibleDC(hdc);
        HGDIOBJ old = SelectObject(mem, SpectrumPicture(s, hdc, w, h));
        BitBlt(hdc, area.left, area.top, w, h, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        PaintCrossHair(hdc, area, s->hls);
    } else {
        // Pixel by pixel: a row one pixel high is an area here, not a line.
        for (INT16 y = 0; y < h; ++y) {
            const COLORREF c = CommdlgHlsToRgb({s->hls.hue, s->hls.sat, ValueAt(y, h, true)});
            for (INT16 x = 0; x < w; ++x)
                SetPixel(hdc, static_cast<INT16>(area.left + x), static_cast<INT16>(area.top + y), c);
        }
        PaintArrow(hdc, area, s->hls.lum);
    }
    if (GetFocus() == hwnd) {
        RECT focus = rc;
        if (KindOf(hwnd) == SCALE_LUM)
            focus.right = static_cast<INT16>(area.right + 2);
        DrawFocusRect(hdc, &focus);
    }
}

// The dialog hears of a new place on a scale as of a click on it.
void MoveScale(HWND hwnd, COLORHLS hls)
{
    COLORSTATE* s = StateOfControl(hwnd);
    if (!s)
        return;
    s->hls = hls;
    InvalidateRect(hwnd, nullptr, FALSE);
    SendMessage(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), MAKELPARAM(hwnd, BN_CLICKED));
}

void ScaleFollowMouse(HWND hwnd, LPARAM lParam)
{
    COLORSTATE* s = StateOfControl(hwnd);
    if (!s)
        return;
    const RECT area = ScaleArea(hwnd);
    const int x = static_cast<INT16>(LOWORD(lParam)) - area.left, y = static_cast<INT16>(HIWORD(lParam)) - area.top;
    COLORHLS hls = s->hls;
    if (KindOf(hwnd) == SCALE_SPECTRUM) {
        hls.hue = std::min<WORD>(ValueAt(x, area.right - area.left + 1, false), kHlsMax - 1);
        hls.sat = ValueAt(y, area.bottom - area.top, true);
    } else {
        hls.lum = ValueAt(y, area.bottom - area.top, true);
    }
    MoveScale(hwnd, hls);
}

WORD Step(WORD value, int by, int top)
{
    return static_cast<WORD>(std::clamp(int(value) + by, 0, top));
}

void ScaleKey(HWND hwnd, WPARAM key)
{
    COLORSTATE* s = StateOfControl(hwnd);
    if (!s)
        return;
    COLORHLS hls = s->hls;
    const bool spectrum = KindOf(hwnd) == SCALE_SPECTRUM;
    WORD& upDown = spectrum ? hls.sat : hls.lum;
    switch (key) {
    case VK_LEFT:
        if (spectrum)
            hls.hue = Step(hls.hue, -1, kHlsMax - 1);
        break;
    case VK_RIGHT:
        if (spectrum)
            hls.hue = Step(hls.hue, 1, kHlsMax - 1);
        break;
    case VK_UP: upDown = Step(upDown, 1, kHlsMax); break;
    case VK_DOWN: upDown = Step(upDown, -1, kHlsMax); break;
    case VK_PRIOR: upDown = Step(upDown, kHlsMax / 10, kHlsMax); break;
    case VK_NEXT: upDown = Step(upDown, -kHlsMax / 10, kHlsMax); break;
    case VK_HOME: upDown = kHlsMax; break;
    case VK_END: upDown = 0; break;
    default: return;
    }
    MoveScale(hwnd, hls);
}

std::string ScaleValue(HWND hwnd)
{
    const COLORSTATE* s = StateOfControl(hwnd);
    if (!s)
        return std::string();
    char words[48];
    if (KindOf(hwnd) == SCALE_SPECTRUM)
        std::snprintf(words, sizeof words, "Hue %u, Sat %u", s->hls.hue, s->hls.sat);
    else
        std::snprintf(words, sizeof words, "Lum %u", s->hls.lum);
    return words;
}

LRESULT ScaleWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        PaintScale(hwnd, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_GETACCVALUE: return AnswerWords(ScaleValue(hwnd), wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        SetCapture(hwnd);
        ScaleFollowMouse(hwnd, lParam);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == hwnd && (wParam & MK_LBUTTON))
            ScaleFollowMouse(hwnd, lParam);
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_KEYDOWN: ScaleKey(hwnd, wParam); return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void RegisterControls()
{
    // Already there after the first dialog: nothing to do.
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = SwatchWndProc;
    wc.cbWndExtra = 2;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = kSwatchClass;
    RegisterClass(&wc);
    wc.lpfnWndProc = ScaleWndProc;
    wc.cbWndExtra = 0;
    wc.hCursor = LoadCursor(0, IDC_CROSS);
    wc.lpszClassName = kScaleClass;
    RegisterClass(&wc);
}

// ---- The dialog ----

struct FIELD {
    INT16 id;
    int top;
};
const FIELD kFields[] = {
    {IDC_CC_HUE, kHlsMax}, {IDC_CC_SAT, kHlsMax}, {IDC_CC_LUM, kHlsMax},
    {IDC_CC_RED, kRgbMax}, {IDC_CC_GREEN, kRgbMax}, {IDC_CC_BLUE, kRgbMax},
};

int FieldNumber(const COLORSTATE* s, INT16 id)
{
    switch (id) {
    case IDC_CC_HUE: return s->hls.hue;
    case IDC_CC_SAT: return s->hls.sat;
    case IDC_CC_LUM: return s->hls.lum;
    case IDC_CC_RED: return GetRValue(s->current);
    case IDC_CC_GREEN: return GetGValue(s->current);
    default: return GetBValue(s->current);
    }
}

// Every field, the sample and the scales from the state; `typing` is the field being typed
// in, left as it is so the caret stays.
void ShowColour(HWND dlg, COLORSTATE* s, INT16 typing = 0)
{
    s->settingFields = true;
    for (const FIELD& f : kFields)
        if (f.id != typing)
            SetDlgItemInt(dlg, f.id, static_cast<UINT>(FieldNumber(s, f.id)), FALSE);
    s->settingFields = false;
    for (INT16 id : {IDC_CC_SAMPLE, IDC_CC_SPECTRUM, IDC_CC_LUMBAR})
        InvalidateRect(GetDlgItem(dlg, id), nullptr, FALSE);
    // A basic colour is marked while it is the colour.
    HWND basic = GetDlgItem(dlg, IDC_CC_BASIC);
    const INT16 at = static_cast<INT16>(GetWindowWord(basic, WORD_SELECTED));
    if (at >= 0 && commdlgBasicColours[at] == s->current)
        return;
    const COLORREF* end = commdlgBasicColours + 48;
    const COLORREF* found = std::find(commdlgBasicColours, end, s->current);
    SetWindowWord(basic, WORD_SELECTED, static_cast<WORD>(found == end ? -1 : found - commdlgBasicColours));
    InvalidateRect(basic, nullptr, FALSE);
}

void SetRgb(HWND dlg, COLORSTATE* s, COLORREF rgb, INT16 typing = 0)
{
    s->current = rgb & 0x00FFFFFF;
    const COLORHLS hls = CommdlgRgbToHls(s->current);
    // A grey keeps the hue it had, so the spectrum's cross-hair does not jump.
    s->hls = {hls.sat ? hls.hue : s->hls.hue, hls.sat, hls.lum};
    ShowColour(dlg, s, typing);
}

void SetHls(HWND dlg, COLORSTATE* s, COLORHLS hls, INT16 typing = 0)
{
    s->hls = hls;
    s->current = CommdlgHlsToRgb(hls);
    ShowColour(dlg, s, typing);
}

// A field read within its range; what cannot be read counts as 0.
WORD FieldValue(HWND dlg, INT16 id, int top)
{
    BOOL ok = FALSE;
    UINT v = GetDlgItemInt(dlg, id, &ok, FALSE);
    return static_cast<WORD>(ok ? std::min<UINT>(v, static_cast<UINT>(top)) : 0);
}

void FieldTyped(HWND dlg, COLORSTATE* s, INT16 id)
{
    if (id == IDC_CC_HUE || id == IDC_CC_SAT || id == IDC_CC_LUM) {
        SetHls(dlg, s,
               {std::min<WORD>(FieldValue(dlg, IDC_CC_HUE, kHlsMax), kHlsMax - 1), FieldValue(dlg, IDC_CC_SAT, kHlsMax),
                FieldValue(dlg, IDC_CC_LUM, kHlsMax)},
               id);
    } else {
        SetRgb(dlg, s,
               RGB(FieldValue(dlg, IDC_CC_RED, kRgbMax), FieldValue(dlg, IDC_CC_GREEN, kRgbMax),
                   FieldValue(dlg, IDC_CC_BLUE, kRgbMax)),
               id);
    }
}

// The defining part is every control right of the left part's edge.
INT16 LeftPartWidth(HWND dlg)
{
    RECT r{0, 0, kClosedWidth, 0};
    MapDialogRect(dlg, &r);
    return r.right;
}

void ShowDefiningPart(HWND dlg, COLORSTATE* s, bool show)
{
    s->open = show;
    const INT16 edge = LeftPartWidth(dlg);
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(c, &r);
        POINT p{r.left, r.top};
        ScreenToClient(dlg, &p);
        if (p.x >= edge)
            ShowWindow(c, show ? SW_SHOWNA : SW_HIDE);
    }
    if (s->wide == show)
        return;
    // The window grows or shrinks by the defining part's width, its left edge kept.
    RECT full{0, 0, kFullWidth, 0};
    MapDialogRect(dlg, &full);
    RECT w;
    GetWindowRect(dlg, &w);
    const INT16 by = static_cast<INT16>(full.right - edge);
    SetWindowPos(dlg, 0, 0, 0, static_cast<INT16>(w.right - w.left + (show ? by : -by)),
                 static_cast<INT16>(w.bottom - w.top), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    s->wide = show;
}

void OpenDefiningPart(HWND dlg, COLORSTATE* s)
{
    if (s->open)
        return;
    ShowDefiningPart(dlg, s, true);
    HWND define = GetDlgItem(dlg, IDC_CC_DEFINE);
    if (GetFocus() == define)
        SendMessage(dlg, WM_NEXTDLGCTL, GetDlgItem(dlg, IDC_CC_SPECTRUM), TRUE);
    EnableWindow(define, FALSE);
}

void AddToCustom(HWND dlg, COLORSTATE* s)
{
    HWND grid = GetDlgItem(dlg, IDC_CC_CUSTOM);
    INT16 at = static_cast<INT16>(GetWindowWord(grid, WORD_SELECTED));
    if (at < 0)
        at = 0;
    s->custom[at] = s->current;
    // The next Add fills the next box.
    SetWindowWord(grid, WORD_SELECTED, static_cast<WORD>((at + 1) % kCustomColours));
    InvalidateRect(grid, nullptr, FALSE);
}

void InitColorDialog(HWND dlg, COLORSTATE* s)
{
    SetWindowWord(GetDlgItem(dlg, IDC_CC_CUSTOM), WORD_SELECTED, 0);   // where Add puts a colour
    for (const FIELD& f : kFields)
        SendDlgItemMessage(dlg, f.id, EM_LIMITTEXT, 3, 0);
    const DWORD flags = s->cc->Flags;
    if (!(flags & CC_SHOWHELP))
        ShowWindow(GetDlgItem(dlg, IDC_CC_HELP), SW_HIDE);
    const bool full = (flags & CC_FULLOPEN) != 0;
    ShowDefiningPart(dlg, s, full);
    if (full || (flags & CC_PREVENTFULLOPEN))
        EnableWindow(GetDlgItem(dlg, IDC_CC_DEFINE), FALSE);
    SetRgb(dlg, s, s->current);
}

BOOL ColorDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        auto* s = reinterpret_cast<COLORSTATE*>(lParam);
        states.Attach(dlg, s);
        InitColorDialog(dlg, s);
        return TRUE;
    }
    case WM_COMMAND: {
        COLORSTATE* s = states.Of(dlg);
        if (!s)
            return FALSE;
        const INT16 id = static_cast<INT16>(wParam);
        switch (id) {
        case IDC_CC_BASIC:
        case IDC_CC_CUSTOM: {
            HWND grid = GetDlgItem(dlg, id);
            const INT16 at = static_cast<INT16>(GetWindowWord(grid, WORD_SELECTED));
            if (at >= 0)
                SetRgb(dlg, s, CellColour(grid, at));
            return TRUE;
        }
        case IDC_CC_SPECTRUM:
        case IDC_CC_LUMBAR: SetHls(dlg, s, s->hls); return TRUE;
        case IDC_CC_HUE:
        case IDC_CC_SAT:
        case IDC_CC_LUM:
        case IDC_CC_RED:
        case IDC_CC_GREEN:
        case IDC_CC_BLUE:
            if (HIWORD(lParam) == EN_CHANGE && !s->settingFields)
                FieldTyped(dlg, s, id);
            else if (HIWORD(lParam) == EN_KILLFOCUS)
                ShowColour(dlg, s);   // a number beyond the range shows as the one taken
            return TRUE;
        case IDC_CC_DEFINE: OpenDefiningPart(dlg, s); return TRUE;
        case IDC_CC_ADD: AddToCustom(dlg, s); return TRUE;
        case IDC_CC_HELP:
            if (s->cc->hwndOwner)
                SendMessage(s->cc->hwndOwner, WM_COMMAND, IDC_CC_HELP, MAKELPARAM(dlg, BN_CLICKED));
            return TRUE;
        case IDOK:
            s->cc->rgbResult = s->current & 0x00FFFFFF;
            EndDialog(dlg, IDOK);
            return TRUE;
        case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
        default: return FALSE;
        }
    }
    case WM_NCDESTROY:
        if (COLORSTATE* s = states.Of(dlg); s && s->spectrum) {
            DeleteObject(s->spectrum);
            s->spectrum = 0;
        }
        states.Detach(dlg);
        return FALSE;
    default: return FALSE;
    }
}

#define LABEL (SS_LEFT)
#define FIELD_STYLE (ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP)
#define TABBED (WS_TABSTOP | WS_GROUP)

// The left part (x below kClosedWidth) is always there; the defining part to its right shows
// when the dialog opens wide. The order is the Tab order.
const DLGITEMRESOURCE colorItems[] = {
    {4, 4, 140, 9, -1, LABEL, "STATIC", "&Basic Colors:"},
    {4, 14, 140, 86, IDC_CC_BASIC, TABBED | SWATCH_BASIC, kSwatchClass, ""},
    {4, 106, 140, 9, -1, LABEL, "STATIC", "&Custom Colors:"},
    {4, 116, 140, 28, IDC_CC_CUSTOM, TABBED | SWATCH_CUSTOM, kSwatchClass, ""},
    {4, 150, 140, 14, IDC_CC_DEFINE, BS_PUSHBUTTON | TABBED, "BUTTON", "&Define Custom Colors >>"},
    {4, 168, 44, 14, IDOK, BS_DEFPUSHBUTTON | TABBED, "BUTTON", "OK"},
    {52, 168, 44, 14, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, "BUTTON", "Cancel"},
    {100, 168, 44, 14, IDC_CC_HELP, BS_PUSHBUTTON | WS_TABSTOP, "BUTTON", "&Help"},
    {152, 4, 118, 116, IDC_CC_SPECTRUM, TABBED | SCALE_SPECTRUM, kScaleClass, "Hue and saturation"},
    {274, 4, 22, 116, IDC_CC_LUMBAR, TABBED | SCALE_LUM, kScaleClass, "Luminosity"},
    {152, 152, 40, 9, -1, LABEL | SS_CENTER, "STATIC", "Color|Solid"},
    {152, 124, 40, 26, IDC_CC_SAMPLE, SWATCH_SAMPLE, kSwatchClass, ""},
    {196, 126, 22, 9, -1, LABEL, "STATIC", "Hu&e:"},
    {220, 124, 20, 12, IDC_CC_HUE, FIELD_STYLE, "EDIT", ""},
    {196, 140, 22, 9, -1, LABEL, "STATIC", "&Sat:"},
    {220, 138, 20, 12, IDC_CC_SAT, FIELD_STYLE, "EDIT", ""},
    {196, 154, 22, 9, -1, LABEL, "STATIC", "&Lum:"},
    {220, 152, 20, 12, IDC_CC_LUM, FIELD_STYLE, "EDIT", ""},
    {246, 126, 26, 9, -1, LABEL, "STATIC", "&Red:"},
    {274, 124, 20, 12, IDC_CC_RED, FIELD_STYLE, "EDIT", ""},
    {246, 140, 26, 9, -1, LABEL, "STATIC", "&Green:"},
    {274, 138, 20, 12, IDC_CC_GREEN, FIELD_STYLE, "EDIT", ""},
    {246, 154, 26, 9, -1, LABEL, "STATIC", "Bl&ue:"},
    {274, 152, 20, 12, IDC_CC_BLUE, FIELD_STYLE, "EDIT", ""},
    {152, 168, 144, 14, IDC_CC_ADD, BS_PUSHBUTTON | TABBED, "BUTTON", "&Add to Custom Colors"},
};

const DLGRESOURCE colorDialog = {
    nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 20, 20, kFullWidth, 186, "Color", 8, "Helv",
    colorItems, static_cast<INT16>(std::size(colorItems)),
};

void PrepareState(COLORSTATE* s, CHOOSECOLOR* cc)
{
    RegisterControls();
    s->cc = cc;
    s->current = (cc->Flags & CC_RGBINIT) ? (cc->rgbResult & 0x00FFFFFF) : RGB(0, 0, 0);
    // The custom colours the dialog edits are the caller's array itself.
    s->custom = cc->lpCustColors ? cc->lpCustColors : s->ownCustom;
}

}  // namespace

HWND CommdlgCreateColorDialog(CHOOSECOLOR* cc)
{
    static COLORSTATE state;   // one at a time, for tests
    state = COLORSTATE();
    PrepareState(&state, cc);
    return CreateDialogIndirectParam(0, &colorDialog, cc->hwndOwner, ColorDlgProc, reinterpret_cast<LPARAM>(&state));
}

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

    COLORSTATE state;
    PrepareState(&state, cc);
    return CommdlgRunDialog(&colorDialog, cc->hwndOwner, ColorDlgProc, reinterpret_cast<LPARAM>(&state)) == IDOK;
}
