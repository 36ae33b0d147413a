// Conformance of the font and colour choosers: what a confirmed choice returns, what cancel
// and failure leave, and the font dialog's own mapping between a LOGFONT and its fields.
#include "win16/commdlg/commdlg_internal.h"
#include "win16/user/accessible.h"
#include "win16/testing/win16test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class Choosers : public ::testing::Test {
protected:
    void SetUp() override { Win16TestReset(); }
    void TearDown() override { Win16TestReset(); }
};

LOGFONT MakeLogFont(const char* face, INT16 height, INT16 weight)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

CHOOSEFONT MakeChooseFont(DWORD flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS)
{
    CHOOSEFONT cf{};
    cf.lStructSize = 46;
    cf.lpLogFont = 0x12345678;   // an opaque far pointer: never followed
    cf.Flags = flags;
    cf.rgbColors = RGB(0, 0, 128);
    cf.nFontType = SCREEN_FONTTYPE;
    return cf;
}

}  // namespace

// ---- ChooseFont ----

TEST_F(Choosers, ChooseFontRoundTripOfALogFontAndColour)
{
    LOGFONT lf = MakeLogFont("Tms Rmn", -16, FW_NORMAL);
    CHOOSEFONT cf = MakeChooseFont();
    LOGFONT seen{};
    COLORREF seenColour = 0;
    Win16TestAnswerChooseFont([&](CHOOSEFONT* c, LOGFONT* l) {
        seen = *l;
        seenColour = c->rgbColors;
        *l = MakeLogFont("Liberation Sans", -21, FW_BOLD);
        l->lfItalic = 1;
        l->lfUnderline = 1;
        l->lfStrikeOut = 1;
        c->rgbColors = RGB(255, 0, 0);
        return TRUE;
    });
    ASSERT_TRUE(ChooseFont(&cf, &lf));
    // The dialog opened on the caller's font and colour.
    EXPECT_STREQ(seen.lfFaceName, "Tms Rmn");
    EXPECT_EQ(seen.lfHeight, -16);
    EXPECT_EQ(seenColour, RGB(0, 0, 128));
    // And gave back the choice.
    EXPECT_STREQ(lf.lfFaceName, "Liberation Sans");
    EXPECT_EQ(lf.lfHeight, -21);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_EQ(COLORREF(cf.rgbColors), RGB(255, 0, 0));
    EXPECT_EQ(cf.iPointSize, 160);   // 21 pixels at 96 dots per inch
    EXPECT_EQ(cf.nFontType, SCREEN_FONTTYPE | BOLD_FONTTYPE | ITALIC_FONTTYPE);
    EXPECT_EQ(cf.lpLogFont, 0x12345678u);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(Choosers, ChooseFontCancelLeavesEverythingAsItWas)
{
    struct {
        const char* what;
        bool answer;            // an answer that changes things, then cancels
        DWORD failure;          // 0: none
        DWORD expectedError;
    } const cases[] = {
        {"cancel after changes", true, 0, 0},
        {"no answer", false, 0, 0},
        {"failure", false, CDERR_MEMALLOCFAILURE, CDERR_MEMALLOCFAILURE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LOGFONT lf = MakeLogFont("Helv", -13, FW_BOLD);
        CHOOSEFONT cf = MakeChooseFont();
        const LOGFONT lfBefore = lf;
        const CHOOSEFONT cfBefore = cf;
        if (c.answer) {
            Win16TestAnswerChooseFont([](CHOOSEFONT* cc, LOGFONT* l) {
                l->lfHeight = -40;
                std::strcpy(l->lfFaceName, "Courier");
                cc->rgbColors = RGB(1, 2, 3);
                return FALSE;
            });
        }
        if (c.failure)
            Win16TestFailCommonDialog(c.failure);
        EXPECT_FALSE(ChooseFont(&cf, &lf));
        EXPECT_EQ(std::memcmp(&lf, &lfBefore, sizeof lf), 0);
        EXPECT_EQ(std::memcmp(&cf, &cfBefore, sizeof cf), 0);
        EXPECT_EQ(CommDlgExtendedError(), c.expectedError);
    }
}

TEST_F(Choosers, ChooseFontChecksTheRecordSize)
{
    LOGFONT lf = MakeLogFont("Helv", -13, FW_NORMAL);
    CHOOSEFONT cf = MakeChooseFont();
    cf.lStructSize = 60;
    Win16TestAnswerChooseFont([](CHOOSEFONT*, LOGFONT*) { return TRUE; });
    EXPECT_FALSE(ChooseFont(&cf, &lf));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
    // A later good call clears the error.
    cf.lStructSize = 46;
    Win16TestAnswerChooseFont([](CHOOSEFONT*, LOGFONT*) { return TRUE; });
    EXPECT_TRUE(ChooseFont(&cf, &lf));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(Choosers, ChooseFontOpensOnTheCallersFontOnlyWhenAsked)
{
    LOGFONT lf = MakeLogFont("Courier", -30, FW_BOLD);
    CHOOSEFONT cf = MakeChooseFont(CF_SCREENFONTS);
    LOGFONT seen{};
    Win16TestAnswerChooseFont([&](CHOOSEFONT* c, LOGFONT* l) {
        seen = *l;
        c->rgbColors = RGB(255, 255, 0);
        return TRUE;
    });
    ASSERT_TRUE(ChooseFont(&cf, &lf));
    EXPECT_STRNE(seen.lfFaceName, "Courier");
    EXPECT_NE(seen.lfHeight, -30);
    // Without effects the colour is not the dialog's to change.
    EXPECT_EQ(COLORREF(cf.rgbColors), RGB(0, 0, 128));
}

TEST_F(Choosers, StandardColoursAreTheSixteenOfThePalette)
{
    EXPECT_EQ(commdlgStandardColours[0].rgb, RGB(0, 0, 0));
    EXPECT_EQ(commdlgStandardColours[15].rgb, RGB(255, 255, 255));
    for (int i = 0; i < 16; ++i)
        for (int j = i + 1; j < 16; ++j)
            EXPECT_NE(commdlgStandardColours[i].rgb, commdlgStandardColours[j].rgb);
}

// ---- ChooseColor ----

TEST_F(Choosers, ChooseColorReturnsTheChoiceAndKeepsCustomColours)
{
    COLORREF custom[16] = {};
    custom[3] = RGB(10, 20, 30);
    CHOOSECOLOR cc{};
    cc.lStructSize = 32;
    cc.rgbResult = RGB(200, 100, 50);
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT;
    COLORREF opened = 0, customSeen = 0;
    Win16TestAnswerChooseColor([&](CHOOSECOLOR* c) {
        opened = c->rgbResult;
        customSeen = c->lpCustColors[3];
        c->lpCustColors[0] = RGB(1, 1, 1);
        c->rgbResult = RGB(0, 255, 0);
        return TRUE;
    });
    ASSERT_TRUE(ChooseColor(&cc));
    EXPECT_EQ(opened, RGB(200, 100, 50));
    EXPECT_EQ(customSeen, RGB(10, 20, 30));
    EXPECT_EQ(cc.rgbResult, RGB(0, 255, 0));
    EXPECT_EQ(custom[0], RGB(1, 1, 1));
    EXPECT_EQ(custom[3], RGB(10, 20, 30));
}

TEST_F(Choosers, ChooseColorCancelKeepsTheColourButNotTheCustomEdits)
{
    COLORREF custom[16] = {};
    CHOOSECOLOR cc{};
    cc.lStructSize = 32;
    cc.rgbResult = RGB(200, 100, 50);
    cc.lpCustColors = custom;
    cc.Flags = 0;
    COLORREF opened = 1;
    Win16TestAnswerChooseColor([&](CHOOSECOLOR* c) {
        opened = c->rgbResult;
        c->lpCustColors[5] = RGB(5, 5, 5);
        c->rgbResult = RGB(9, 9, 9);
        return FALSE;
    });
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(opened, RGB(0, 0, 0));   // without CC_RGBINIT the dialog starts on black
    EXPECT_EQ(cc.rgbResult, RGB(200, 100, 50));
    EXPECT_EQ(custom[5], RGB(5, 5, 5));   // custom colours are the caller's array itself
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(Choosers, ChooseColorErrors)
{
    CHOOSECOLOR cc{};
    cc.lStructSize = 40;
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
    cc.lStructSize = 32;
    Win16TestFailCommonDialog(CDERR_INITIALIZATION);
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
    EXPECT_FALSE(ChooseColor(&cc));   // the failure was for one call; now it is a cancel
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

// ---- The font dialog itself ----

namespace {

std::string ItemText(HWND dlg, INT16 id)
{
    char text[64] = "";
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
}

void Choose(HWND dlg, INT16 id, INT16 index)
{
    // As the user's choice in the list: the owner hears of it.
    SendDlgItemMessage(dlg, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessage(dlg, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(GetDlgItem(dlg, id), CBN_SELCHANGE));
}

// Pixels of the sample drawn in one colour.
int SamplePixels(HWND dlg, COLORREF colour)
{
    HWND sample = GetDlgItem(dlg, IDC_CF_SAMPLE);
    InvalidateRect(sample, nullptr, FALSE);
    UpdateWindow(dlg);
    RECT rc;
    GetClientRect(sample, &rc);
    HDC hdc = GetDC(sample);
    int n = 0;
    for (INT16 y = 0; y < rc.bottom; ++y)
        for (INT16 x = 0; x < rc.right; ++x)
            n += GetPixel(hdc, x, y) == colour;
    ReleaseDC(sample, hdc);
    return n;
}

}  // namespace

TEST_F(Choosers, FontDialogShowsAndReturnsTheLogFont)
{
    LOGFONT lf = MakeLogFont("Liberation Serif", -16, FW_BOLD);
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    CHOOSEFONT cf = MakeChooseFont();
    cf.rgbColors = RGB(128, 0, 0);
    HWND dlg = CommdlgCreateFontDialog(&cf, &lf);
    ASSERT_TRUE(dlg);
    ShowWindow(dlg, SW_SHOWNORMAL);
    EXPECT_EQ(ItemText(dlg, IDC_CF_FACE), "Liberation Serif");
    EXPECT_EQ(ItemText(dlg, IDC_CF_STYLE), "Bold Italic");
    EXPECT_EQ(ItemText(dlg, IDC_CF_SIZE), "12");
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_CF_UNDERLINE), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_CF_STRIKEOUT), 0u);
    EXPECT_EQ(ItemText(dlg, IDC_CF_COLOR), "Maroon");
    EXPECT_EQ(SendDlgItemMessage(dlg, IDC_CF_COLOR, CB_GETCOUNT, 0, 0), 16);

    // Changed fields come back as the LOGFONT's; the sample follows each change.
    Choose(dlg, IDC_CF_STYLE, 0);
    Win16TestSetText(dlg, IDC_CF_SIZE, "24");
    Win16TestClickControl(dlg, IDC_CF_STRIKEOUT);
    EXPECT_EQ(SamplePixels(dlg, RGB(0, 0, 255)), 0);
    Choose(dlg, IDC_CF_COLOR, 12);
    EXPECT_GT(SamplePixels(dlg, RGB(0, 0, 255)), 20);
    EXPECT_EQ(SamplePixels(dlg, RGB(128, 0, 0)), 0);
    Win16TestClickControl(dlg, IDOK);
    EXPECT_STREQ(lf.lfFaceName, "Liberation Serif");
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfHeight, -32);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_EQ(COLORREF(cf.rgbColors), RGB(0, 0, 255));
    EXPECT_EQ(cf.iPointSize, 240);
    EXPECT_EQ(cf.nFontType, static_cast<UINT>(SCREEN_FONTTYPE | REGULAR_FONTTYPE));
    EXPECT_EQ(cf.lpLogFont, 0x12345678u);
    if (IsWindow(dlg))
        DestroyWindow(dlg);
}

TEST_F(Choosers, FontDialogLeftUntouchedChangesNothing)
{
    // A stored face name that is mapped to an installed family, a weight the styles cannot
    // name, and a text colour that is none of the sixteen: OK on the untouched dialog gives
    // back exactly what came in.
    struct CASE { const char* face; BYTE pitchAndFamily; INT16 weight; COLORREF colour; };
    const CASE cases[] = {
        {"MS Serif", VARIABLE_PITCH | FF_ROMAN, FW_BOLD, RGB(12, 34, 56)},
        {"Helv", VARIABLE_PITCH | FF_SWISS, FW_SEMIBOLD, RGB(255, 128, 0)},
        {"Courier", FIXED_PITCH | FF_MODERN, FW_NORMAL, RGB(0, 0, 128)},
        {"tms rmn", VARIABLE_PITCH | FF_ROMAN, FW_NORMAL, RGB(0, 0, 0)},   // spelt otherwise than the list
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.face);
        LOGFONT lf = MakeLogFont(c.face, -21, c.weight);
        lf.lfPitchAndFamily = c.pitchAndFamily;
        lf.lfCharSet = 0;
        const LOGFONT before = lf;
        CHOOSEFONT cf = MakeChooseFont();
        cf.rgbColors = c.colour;
        HWND dlg = CommdlgCreateFontDialog(&cf, &lf);
        ASSERT_TRUE(dlg);
        // The face list offers the names programs store.
        EXPECT_GE(SendDlgItemMessage(dlg, IDC_CF_FACE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>("MS Serif")), 0);
        // Installed families by their names alone, never "Name [foundry]".
        const LRESULT faces = SendDlgItemMessage(dlg, IDC_CF_FACE, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < faces; i++) {
            char face[LF_FACESIZE + 16] = "";
            SendDlgItemMessage(dlg, IDC_CF_FACE, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(face));
            EXPECT_EQ(std::strchr(face, '['), nullptr) << face;
        }
        Win16TestClickControl(dlg, IDOK);
        EXPECT_EQ(std::memcmp(&lf, &before, sizeof lf), 0) << lf.lfFaceName << " " << lf.lfWeight;
        EXPECT_EQ(COLORREF(cf.rgbColors), c.colour);
        if (IsWindow(dlg))
            DestroyWindow(dlg);
    }

    // The colour outside the sixteen is offered as its own entry, after them.
    LOGFONT lf = MakeLogFont("MS Serif", -21, FW_SEMIBOLD);
    CHOOSEFONT cf = MakeChooseFont();
    cf.rgbColors = RGB(12, 34, 56);
    HWND dlg = CommdlgCreateFontDialog(&cf, &lf);
    EXPECT_EQ(SendDlgItemMessage(dlg, IDC_CF_COLOR, CB_GETCOUNT, 0, 0), 17);
    EXPECT_EQ(SendDlgItemMessage(dlg, IDC_CF_COLOR, CB_GETCURSEL, 0, 0), 16);
    // Regular from semibold: the weight becomes normal.
    Choose(dlg, IDC_CF_STYLE, 0);
    // Another face typed in renames the face, with that family's pitch.
    Win16TestSetText(dlg, IDC_CF_FACE, "Liberation Mono");
    Win16TestClickControl(dlg, IDOK);
    EXPECT_STREQ(lf.lfFaceName, "Liberation Mono");
    EXPECT_EQ(lf.lfPitchAndFamily & 3, FIXED_PITCH);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    if (IsWindow(dlg))
        DestroyWindow(dlg);
}

TEST_F(Choosers, FontDialogRefusesAFaceItDoesNotOffer)
{
    LOGFONT lf = MakeLogFont("Helv", -13, FW_NORMAL);
    const LOGFONT before = lf;
    CHOOSEFONT cf = MakeChooseFont();
    HWND dlg = CommdlgCreateFontDialog(&cf, &lf);
    ASSERT_TRUE(dlg);
    Win16TestClearRecords();
    Win16TestSetText(dlg, IDC_CF_FACE, "No Such Face");
    Win16TestClickControl(dlg, IDOK);
    ASSERT_EQ(Win16TestMessageBoxes().size(), 1u);
    EXPECT_EQ(Win16TestMessageBoxes()[0].text.rfind("There is no font with that name.", 0), 0u);
    EXPECT_TRUE(IsWindow(dlg));
    EXPECT_EQ(std::memcmp(&lf, &before, sizeof lf), 0);
    // Typed in another case, a face on offer is taken as the list spells it.
    Win16TestSetText(dlg, IDC_CF_FACE, "ms serif");
    Win16TestClickControl(dlg, IDOK);
    EXPECT_STREQ(lf.lfFaceName, "MS Serif");
    if (IsWindow(dlg))
        DestroyWindow(dlg);
}

TEST_F(Choosers, FontDialogSampleDrawsTheStoredNameInItsMappedFont)
{
    // "MS Serif" in the list; the sample the same as the family it stands for, not another.
    auto sampleOf = [](const char* face) {
        LOGFONT lf = MakeLogFont(face, -24, FW_NORMAL);
        CHOOSEFONT cf = MakeChooseFont();
        cf.rgbColors = RGB(0, 0, 0);
        HWND dlg = CommdlgCreateFontDialog(&cf, &lf);
        ShowWindow(dlg, SW_SHOWNORMAL);
        UpdateWindow(dlg);
        HWND sample = GetDlgItem(dlg, IDC_CF_SAMPLE);
        RECT rc;
        GetClientRect(sample, &rc);
        HDC hdc = GetDC(sample);
        std::vector<bool> ink;
        for (INT16 y = 0; y < rc.bottom; ++y)
            for (INT16 x = 0; x < rc.right; ++x)
                ink.push_back(GetPixel(hdc, x, y) == RGB(0, 0, 0));
        ReleaseDC(sample, hdc);
        DestroyWindow(dlg);
        return ink;
    };
    const auto stored = sampleOf("MS Serif");
    EXPECT_GT(std::count(stored.begin(), stored.end(), true), 50);
    EXPECT_EQ(stored, sampleOf("Liberation Serif"));
    EXPECT_NE(stored, sampleOf("Liberation Mono"));
}

TEST_F(Choosers, FontDialogWithoutEffectsHidesThemAndKeepsTheColour)
{
    LOGFONT lf = MakeLogFont("Helv", -13, FW_NORMAL);
    lf.lfUnderline = 1;
    CHOOSEFONT cf = MakeChooseFont(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT);
    HWND dlg = CommdlgCreateFontDialog(&cf, &lf);
    ASSERT_TRUE(dlg);
    for (INT16 id : {IDC_CF_STRIKEOUT, IDC_CF_UNDERLINE, IDC_CF_COLOR})
        EXPECT_FALSE(GetWindowLong(GetDlgItem(dlg, id), GWL_STYLE) & WS_VISIBLE) << id;
    Win16TestClickControl(dlg, IDOK);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(COLORREF(cf.rgbColors), RGB(0, 0, 128));
    if (IsWindow(dlg))
        DestroyWindow(dlg);
}

TEST_F(Choosers, FontDialogTheKeyboardReachesEveryList)
{
    LOGFONT lf = MakeLogFont("Helv", -13, FW_NORMAL);
    CHOOSEFONT cf = MakeChooseFont();
    HWND dlg = CommdlgCreateFontDialog(&cf, &lf);
    ASSERT_TRUE(dlg);
    ShowWindow(dlg, SW_SHOWNORMAL);
    auto sysChar = [&](char c) {
        MSG m{};
        m.hwnd = GetFocus();
        m.message = WM_SYSCHAR;
        m.wParam = static_cast<WPARAM>(c);
        IsDialogMessage(dlg, &m);
    };
    auto key = [&](WORD vk) {
        MSG m{};
        m.hwnd = GetFocus();
        m.message = WM_KEYDOWN;
        m.wParam = vk;
        IsDialogMessage(dlg, &m);
    };
    // Alt+Y reaches the styles; Down there moves the choice, as Alt+S and Down do the size.
    sysChar('y');
    EXPECT_TRUE(IsChild(GetDlgItem(dlg, IDC_CF_STYLE), GetFocus()));
    key(VK_DOWN);
    EXPECT_EQ(ItemText(dlg, IDC_CF_STYLE), "Italic");
    sysChar('s');
    key(VK_DOWN);
    EXPECT_EQ(ItemText(dlg, IDC_CF_SIZE), "11");
    // Alt+C reaches the colours, where Down takes the next.
    sysChar('c');
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_CF_COLOR));
    key(VK_DOWN);
    EXPECT_EQ(ItemText(dlg, IDC_CF_COLOR), "Purple");
    key(VK_RETURN);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfHeight, CommdlgHeightFromPoints(11));
    EXPECT_EQ(COLORREF(cf.rgbColors), RGB(128, 0, 128));
    if (IsWindow(dlg))
        DestroyWindow(dlg);
}

// ---- The colour dialog itself ----

namespace {

COLORREF SampleColour(HWND dlg)
{
    // The middle of the sample well.
    HWND sample = GetDlgItem(dlg, IDC_CC_SAMPLE);
    RECT rc;
    GetClientRect(sample, &rc);
    UpdateWindow(dlg);
    HDC hdc = GetDC(sample);
    COLORREF c = GetPixel(hdc, static_cast<INT16>(rc.right / 2), static_cast<INT16>(rc.bottom / 2));
    ReleaseDC(sample, hdc);
    return c;
}

}  // namespace

TEST_F(Choosers, ColorDialogPicksDefinesAndAddsColours)
{
    COLORREF custom[16] = {};
    custom[1] = RGB(10, 20, 30);
    custom[12] = RGB(40, 50, 60);
    CHOOSECOLOR cc{};
    cc.lStructSize = 32;
    cc.rgbResult = RGB(255, 0, 0);
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    HWND dlg = CommdlgCreateColorDialog(&cc);
    ASSERT_TRUE(dlg);
    ShowWindow(dlg, SW_SHOWNORMAL);
    char title[32];
    GetWindowText(dlg, title, sizeof title);
    EXPECT_STREQ(title, "Color");
    EXPECT_EQ(GetDlgItemInt(dlg, IDC_CC_RED, nullptr, FALSE), 255u);   // opens on the caller's colour
    EXPECT_EQ(SampleColour(dlg), RGB(255, 0, 0));

    struct Step { const char* what; std::function<void()> act; COLORREF expected; };
    const Step steps[] = {
        {"a basic colour by click (the middle cell)", [&] { Win16TestClickControl(dlg, IDC_CC_BASIC); },
         commdlgBasicColours[3 * 8 + 4]},
        {"a custom colour by click (the second row's fifth)", [&] { Win16TestClickControl(dlg, IDC_CC_CUSTOM); },
         RGB(40, 50, 60)},
        {"the arrow keys move over the basic colours",
         [&] {
             HWND basic = GetDlgItem(dlg, IDC_CC_BASIC);
             Win16TestClickControl(dlg, IDC_CC_BASIC);
             SendMessage(basic, WM_KEYDOWN, VK_RIGHT, 0);
             SendMessage(basic, WM_KEYDOWN, VK_DOWN, 0);
         },
         commdlgBasicColours[4 * 8 + 5]},
        {"typed red, green and blue", [&] {
             Win16TestSetText(dlg, IDC_CC_RED, "12");
             Win16TestSetText(dlg, IDC_CC_GREEN, "300");   // beyond 255 counts as 255
             Win16TestSetText(dlg, IDC_CC_BLUE, "x");      // unreadable counts as 0
         },
         RGB(12, 255, 0)},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(SampleColour(dlg), s.expected);
    }

    // Add puts the defined colour into the custom box last chosen, then moves on.
    Win16TestClickControl(dlg, IDC_CC_CUSTOM);   // box 12
    Win16TestSetText(dlg, IDC_CC_RED, "1");
    Win16TestSetText(dlg, IDC_CC_GREEN, "2");
    Win16TestSetText(dlg, IDC_CC_BLUE, "3");
    EXPECT_EQ(SampleColour(dlg), RGB(1, 2, 3));
    Win16TestClickControl(dlg, IDC_CC_ADD);
    Win16TestClickControl(dlg, IDC_CC_ADD);
    EXPECT_EQ(custom[12], RGB(1, 2, 3));
    EXPECT_EQ(custom[13], RGB(1, 2, 3));
    EXPECT_EQ(custom[1], RGB(10, 20, 30));

    // Enter presses the focused Add again; OK takes the colour.
    Win16TestPressEnter(dlg);
    EXPECT_EQ(custom[14], RGB(1, 2, 3));
    EXPECT_EQ(cc.rgbResult, RGB(255, 0, 0));
    Win16TestClickControl(dlg, IDOK);
    EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
    DestroyWindow(dlg);
}

TEST_F(Choosers, ColorDialogCancelLeavesTheColour)
{
    CHOOSECOLOR cc{};
    cc.lStructSize = 32;
    cc.rgbResult = RGB(1, 2, 3);
    HWND dlg = CommdlgCreateColorDialog(&cc);   // no custom array of the caller's: its own
    ASSERT_TRUE(dlg);
    EXPECT_EQ(GetDlgItemInt(dlg, IDC_CC_RED, nullptr, FALSE), 0u);   // without CC_RGBINIT: black
    Win16TestClickControl(dlg, IDC_CC_BASIC);
    Win16TestClickControl(dlg, IDC_CC_ADD);
    Win16TestPressEscape(dlg);
    EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
    DestroyWindow(dlg);
}

// ---- The colour model ----

TEST_F(Choosers, HueSaturationAndLuminosityOfTheClassicColours)
{
    struct {
        COLORREF rgb;
        WORD hue, sat, lum;
    } const cases[] = {
        {RGB(255, 0, 0), 0, 240, 120},     {RGB(255, 255, 0), 40, 240, 120},   {RGB(0, 255, 0), 80, 240, 120},
        {RGB(0, 255, 255), 120, 240, 120}, {RGB(0, 0, 255), 160, 240, 120},    {RGB(255, 0, 255), 200, 240, 120},
        {RGB(128, 0, 0), 0, 240, 60},      {RGB(0, 0, 128), 160, 240, 60},     {RGB(64, 0, 128), 180, 240, 60},
        {RGB(0, 128, 255), 140, 240, 120}, {RGB(255, 128, 128), 0, 240, 180},  {RGB(128, 128, 64), 40, 80, 90},
        // Greys have no hue: they read as 160, and their luminosity is rounded to the nearest.
        {RGB(0, 0, 0), 160, 0, 0},         {RGB(128, 128, 128), 160, 0, 120},  {RGB(192, 192, 192), 160, 0, 181},
        {RGB(255, 255, 255), 160, 0, 240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.rgb);
        const COLORHLS hls = CommdlgRgbToHls(c.rgb);
        EXPECT_EQ(hls.hue, c.hue);
        EXPECT_EQ(hls.sat, c.sat);
        EXPECT_EQ(hls.lum, c.lum);
        EXPECT_EQ(CommdlgHlsToRgb(hls), c.rgb) << "back to the same colour";
    }
    // From the fields to a colour: values between the classic ones round to the nearest, and
    // the ends of the scales are black and white whatever the hue.
    struct {
        WORD hue, sat, lum;
        COLORREF rgb;
    } const back[] = {
        {20, 240, 120, RGB(255, 128, 0)}, {80, 120, 60, RGB(32, 96, 32)}, {239, 240, 120, RGB(255, 0, 6)},
        {0, 0, 120, RGB(128, 128, 128)},  {140, 240, 240, RGB(255, 255, 255)}, {140, 240, 0, RGB(0, 0, 0)},
        {240, 240, 120, RGB(255, 0, 0)},  {999, 999, 999, RGB(255, 255, 255)},   // beyond the range: its end
    };
    for (const auto& c : back) {
        SCOPED_TRACE(testing::Message() << c.hue << "," << c.sat << "," << c.lum);
        EXPECT_EQ(CommdlgHlsToRgb({c.hue, c.sat, c.lum}), c.rgb);
    }
}

TEST_F(Choosers, EveryColourComesBackNearlyWhole)
{
    // 241 steps cannot hold 256 levels, but a colour taken apart and put together again is
    // never more than a few levels off on any channel.
    int worst = 0;
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; b += 5) {
                const COLORREF c = RGB(r, g, b), back = CommdlgHlsToRgb(CommdlgRgbToHls(c));
                worst = std::max({worst, std::abs(GetRValue(back) - r), std::abs(GetGValue(back) - g),
                                  std::abs(GetBValue(back) - b)});
            }
    EXPECT_LE(worst, 4);
}

// ---- The defining part ----

namespace {

struct ColorDialog {
    explicit ColorDialog(DWORD flags, COLORREF initial = RGB(0, 0, 0))
    {
        cc.lStructSize = 32;
        cc.rgbResult = initial;
        cc.lpCustColors = custom;
        cc.Flags = flags;
        dlg = CommdlgCreateColorDialog(&cc);
        ShowWindow(dlg, SW_SHOWNORMAL);
    }
    ~ColorDialog()
    {
        if (IsWindow(dlg))
            DestroyWindow(dlg);
    }
    UINT Field(INT16 id) const { return GetDlgItemInt(dlg, id, nullptr, FALSE); }
    std::vector<UINT> Hls() const { return {Field(IDC_CC_HUE), Field(IDC_CC_SAT), Field(IDC_CC_LUM)}; }
    std::vector<UINT> Rgb() const { return {Field(IDC_CC_RED), Field(IDC_CC_GREEN), Field(IDC_CC_BLUE)}; }
    bool Shown(INT16 id) const { return (GetWindowLong(GetDlgItem(dlg, id), GWL_STYLE) & WS_VISIBLE) != 0; }
    INT16 Width() const
    {
        RECT r;
        GetWindowRect(dlg, &r);
        return static_cast<INT16>(r.right - r.left);
    }
    void Key(UINT message, WPARAM key) const
    {
        MSG m{};
        m.hwnd = GetFocus();
        m.message = message;
        m.wParam = key;
        if (!IsDialogMessage(dlg, &m))
            SendMessage(m.hwnd, message, key, 0);
    }
    INT16 Focused() const { return GetDlgCtrlID(GetFocus()); }

    COLORREF custom[16] = {};
    CHOOSECOLOR cc{};
    HWND dlg = 0;
};

}  // namespace

TEST_F(Choosers, ColorDialogOpensWideOnlyWhenAskedOrDefined)
{
    struct {
        const char* what;
        DWORD flags;
        bool wide;          // the defining part shows at once
        bool canDefine;     // Define Custom Colors >> can be pressed
        bool help;
    } const cases[] = {
        {"closed", 0, false, true, false},
        {"full open", CC_FULLOPEN, true, false, false},
        {"full open prevented", CC_PREVENTFULLOPEN, false, false, false},
        {"with help", CC_SHOWHELP, false, true, true},
    };
    INT16 closedWidth = 0, fullWidth = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ColorDialog d(c.flags | CC_RGBINIT, RGB(255, 0, 0));
        ASSERT_TRUE(d.dlg);
        for (INT16 id : {IDC_CC_SPECTRUM, IDC_CC_LUMBAR, IDC_CC_SAMPLE, IDC_CC_HUE, IDC_CC_BLUE, IDC_CC_ADD})
            EXPECT_EQ(d.Shown(id), c.wide) << id;
        EXPECT_TRUE(d.Shown(IDC_CC_BASIC));
        EXPECT_EQ(d.Shown(IDC_CC_HELP), c.help);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(d.dlg, IDC_CC_DEFINE)) != 0, c.canDefine);
        (c.wide ? fullWidth : closedWidth) = d.Width();

        // Define widens the dialog by the defining part and cannot be pressed again.
        Win16TestClickControl(d.dlg, IDC_CC_DEFINE);
        const bool wide = c.wide || c.canDefine;
        EXPECT_EQ(d.Shown(IDC_CC_SPECTRUM), wide);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d.dlg, IDC_CC_DEFINE)));
        if (wide && fullWidth) {
            EXPECT_EQ(d.Width(), fullWidth);
        }
        // The fields were kept in step while hidden.
        EXPECT_EQ(d.Rgb(), (std::vector<UINT>{255, 0, 0}));
        EXPECT_EQ(d.Hls(), (std::vector<UINT>{0, 240, 120}));
    }
    EXPECT_GT(fullWidth, closedWidth + 150) << "the defining part is as wide as the rest";
}

TEST_F(Choosers, ColorDialogKeepsTheSixFieldsAndTheSampleInStep)
{
    ColorDialog d(CC_FULLOPEN | CC_RGBINIT, RGB(255, 0, 0));
    ASSERT_TRUE(d.dlg);
    struct Step {
        const char* what;
        INT16 id;
        const char* typed;
        std::vector<UINT> hls, rgb;
    };
    const Step steps[] = {
        {"red, green, blue to hue, sat, lum", IDC_CC_GREEN, "128", {20, 240, 120}, {255, 128, 0}},
        {"a hue of a colour", IDC_CC_HUE, "140", {140, 240, 120}, {0, 128, 255}},
        {"a paler one", IDC_CC_SAT, "120", {140, 120, 120}, {64, 128, 191}},
        {"black keeps the hue and saturation", IDC_CC_LUM, "0", {140, 120, 0}, {0, 0, 0}},
        {"so the colour comes back", IDC_CC_LUM, "120", {140, 120, 120}, {64, 128, 191}},
        {"a grey", IDC_CC_SAT, "0", {140, 0, 120}, {128, 128, 128}},
        {"a typed grey keeps the hue too", IDC_CC_RED, "128", {140, 0, 120}, {128, 128, 128}},
        {"beyond 255 counts as 255", IDC_CC_BLUE, "300", {160, 240, 180}, {128, 128, 255}},
        {"an unreadable number as 0", IDC_CC_RED, "x", {140, 240, 120}, {0, 128, 255}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Win16TestSetText(d.dlg, s.id, s.typed);
        EXPECT_EQ(d.Hls(), s.hls);
        // The field typed in keeps what was typed ("300", "x"); the others show the colour.
        std::vector<UINT> rgb = d.Rgb();
        if (s.id >= IDC_CC_RED)
            rgb[size_t(s.id - IDC_CC_RED)] = s.rgb[size_t(s.id - IDC_CC_RED)];
        EXPECT_EQ(rgb, s.rgb);
        EXPECT_EQ(SampleColour(d.dlg), RGB(s.rgb[0], s.rgb[1], s.rgb[2]));
    }
    EXPECT_EQ(d.Hls(), (std::vector<UINT>{140, 240, 120}));
    // Leaving a field shows the number that was taken.
    Win16TestSetText(d.dlg, IDC_CC_RED, "999");
    SendMessage(d.dlg, WM_COMMAND, IDC_CC_RED, MAKELPARAM(GetDlgItem(d.dlg, IDC_CC_RED), EN_KILLFOCUS));
    EXPECT_EQ(d.Field(IDC_CC_RED), 255u);
    // A colour that is a basic one is marked there.
    Win16TestSetText(d.dlg, IDC_CC_RED, "0");
    EXPECT_EQ(static_cast<INT16>(GetWindowWord(GetDlgItem(d.dlg, IDC_CC_BASIC), 0)), 5);
    Win16TestClickControl(d.dlg, IDOK);
    EXPECT_EQ(d.cc.rgbResult, RGB(0, 128, 255));
}

TEST_F(Choosers, ColorDialogSpectrumAndLuminosityFollowMouseAndKeys)
{
    ColorDialog d(CC_FULLOPEN | CC_RGBINIT, RGB(255, 0, 0));
    ASSERT_TRUE(d.dlg);
    HWND spectrum = GetDlgItem(d.dlg, IDC_CC_SPECTRUM), bar = GetDlgItem(d.dlg, IDC_CC_LUMBAR);
    RECT rc;
    GetClientRect(spectrum, &rc);
    // The top left is red at full saturation; the middle of the bottom is a grey.
    auto click = [](HWND hwnd, int x, int y) {
        SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessage(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    };
    click(spectrum, 2, 2);
    EXPECT_EQ(d.Hls(), (std::vector<UINT>{0, 240, 120}));
    EXPECT_EQ(GetFocus(), spectrum);
    // A drag with the button held moves the cross-hair; the lifted button ends it.
    SendMessage(spectrum, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessage(spectrum, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(rc.right / 2, rc.bottom - 3));
    SendMessage(spectrum, WM_LBUTTONUP, 0, MAKELPARAM(rc.right / 2, rc.bottom - 3));
    EXPECT_EQ(d.Field(IDC_CC_SAT), 0u);
    EXPECT_NEAR(double(d.Field(IDC_CC_HUE)), 120.0, 2.0);
    EXPECT_EQ(d.Rgb(), (std::vector<UINT>{128, 128, 128}));
    SendMessage(spectrum, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_EQ(d.Field(IDC_CC_SAT), 0u) << "no drag without the capture";

    // Keys: arrows step the hue across and the saturation up; Home and End the ends.
    struct {
        HWND control;
        WPARAM key;
        std::vector<UINT> hls;
    } const keys[] = {
        {spectrum, VK_UP, {d.Field(IDC_CC_HUE), 1, 120}},
        {spectrum, VK_RIGHT, {static_cast<UINT>(d.Field(IDC_CC_HUE) + 1), 1, 120}},
        {spectrum, VK_HOME, {static_cast<UINT>(d.Field(IDC_CC_HUE) + 1), 240, 120}},
        {bar, VK_DOWN, {static_cast<UINT>(d.Field(IDC_CC_HUE) + 1), 240, 119}},
        {bar, VK_PRIOR, {static_cast<UINT>(d.Field(IDC_CC_HUE) + 1), 240, 143}},
        {bar, VK_HOME, {static_cast<UINT>(d.Field(IDC_CC_HUE) + 1), 240, 240}},
        {bar, VK_UP, {static_cast<UINT>(d.Field(IDC_CC_HUE) + 1), 240, 240}},   // no further than the end
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        SetFocus(k.control);
        d.Key(WM_KEYDOWN, k.key);
        EXPECT_EQ(d.Hls(), k.hls);
    }
    EXPECT_EQ(d.Rgb(), (std::vector<UINT>{255, 255, 255}));
    // The bar's bottom is black whatever the hue.
    GetClientRect(bar, &rc);
    click(bar, 4, rc.bottom - 3);
    EXPECT_EQ(d.Field(IDC_CC_LUM), 0u);
    EXPECT_EQ(SampleColour(d.dlg), RGB(0, 0, 0));
}

TEST_F(Choosers, ColorDialogDefinesAndAddsACustomColourByKeyboard)
{
    ColorDialog d(CC_RGBINIT, RGB(192, 192, 192));
    ASSERT_TRUE(d.dlg);
    d.custom[0] = RGB(1, 1, 1);
    d.custom[2] = RGB(2, 2, 2);
    // Closed, Tab goes round the left part only.
    std::vector<INT16> order;
    SetFocus(GetDlgItem(d.dlg, IDC_CC_BASIC));
    for (int i = 0; i < 5; ++i) {
        order.push_back(d.Focused());
        d.Key(WM_KEYDOWN, VK_TAB);
    }
    EXPECT_EQ(order, (std::vector<INT16>{IDC_CC_BASIC, IDC_CC_CUSTOM, IDC_CC_DEFINE, IDOK, IDCANCEL}));
    EXPECT_EQ(d.Focused(), IDC_CC_BASIC);

    // Alt+C and Right choose the third custom box; Alt+D opens the defining part.
    d.Key(WM_SYSCHAR, 'c');
    d.Key(WM_KEYDOWN, VK_RIGHT);
    d.Key(WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(d.Rgb(), (std::vector<UINT>{2, 2, 2}));
    d.Key(WM_SYSCHAR, 'd');
    ASSERT_TRUE(d.Shown(IDC_CC_RED));
    // Opened, Tab goes on from Cancel through the defining part.
    SetFocus(GetDlgItem(d.dlg, IDCANCEL));
    order.clear();
    for (int i = 0; i < 10; ++i) {
        d.Key(WM_KEYDOWN, VK_TAB);
        order.push_back(d.Focused());
    }
    EXPECT_EQ(order, (std::vector<INT16>{IDC_CC_SPECTRUM, IDC_CC_LUMBAR, IDC_CC_HUE, IDC_CC_SAT, IDC_CC_LUM,
                                         IDC_CC_RED, IDC_CC_GREEN, IDC_CC_BLUE, IDC_CC_ADD, IDC_CC_BASIC}));

    // Alt+R, Alt+G, Alt+U reach the fields with their text selected, so typing replaces it.
    const std::pair<char, const char*> typed[] = {{'r', "0"}, {'g', "128"}, {'u', "64"}};
    for (const auto& [letter, text] : typed) {
        d.Key(WM_SYSCHAR, static_cast<WPARAM>(letter));
        for (const char* c = text; *c; ++c)
            d.Key(WM_CHAR, static_cast<WPARAM>(*c));
    }
    EXPECT_EQ(d.Rgb(), (std::vector<UINT>{0, 128, 64}));
    // Alt+A adds the colour to the chosen box and moves on to the next; OK takes the colour.
    d.Key(WM_SYSCHAR, 'a');
    d.Key(WM_SYSCHAR, 'a');
    EXPECT_EQ(d.custom[2], RGB(0, 128, 64));
    EXPECT_EQ(d.custom[3], RGB(0, 128, 64));
    EXPECT_EQ(d.custom[0], RGB(1, 1, 1));
    EXPECT_EQ(d.custom[4], RGB(0, 0, 0));
    d.Key(WM_KEYDOWN, VK_RETURN);
    EXPECT_FALSE(IsWindow(d.dlg) && IsWindowVisible(d.dlg));
    EXPECT_EQ(d.cc.rgbResult, RGB(0, 128, 64));
}

TEST_F(Choosers, ColorDialogDrawnControlsHaveANameAndAValue)
{
    ColorDialog d(CC_FULLOPEN | CC_RGBINIT, RGB(255, 0, 0));
    ASSERT_TRUE(d.dlg);
    d.custom[0] = RGB(1, 2, 3);
    struct {
        INT16 id;
        const char* name;
        const char* value;
        char mnemonic;
    } const cases[] = {
        {IDC_CC_BASIC, "Basic Colors:", "Red 255, Green 0, Blue 0, 9 of 48", 'B'},
        {IDC_CC_CUSTOM, "Custom Colors:", "Red 1, Green 2, Blue 3, 1 of 16", 'C'},
        {IDC_CC_SPECTRUM, "Hue and saturation", "Hue 0, Sat 240", 0},
        {IDC_CC_LUMBAR, "Luminosity", "Lum 120", 0},
        {IDC_CC_SAMPLE, "Color|Solid", "Red 255, Green 0, Blue 0", 0},
        {IDC_CC_HUE, "Hue:", "0", 'E'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND hwnd = GetDlgItem(d.dlg, c.id);
        EXPECT_EQ(AccNameOf(hwnd), c.name);
        EXPECT_EQ(AccValueOf(hwnd), c.value);
        EXPECT_EQ(AccMnemonicOf(hwnd), c.mnemonic);
    }
    EXPECT_TRUE(AccStateOf(GetDlgItem(d.dlg, IDC_CC_SPECTRUM)) & ACCS_FOCUSABLE);
    // The value follows the colour.
    Win16TestSetText(d.dlg, IDC_CC_LUM, "60");
    EXPECT_EQ(AccValueOf(GetDlgItem(d.dlg, IDC_CC_LUMBAR)), "Lum 60");
    EXPECT_EQ(AccValueOf(GetDlgItem(d.dlg, IDC_CC_BASIC)), "Red 128, Green 0, Blue 0, 25 of 48");
    Win16TestSetText(d.dlg, IDC_CC_LUM, "50");
    EXPECT_EQ(AccValueOf(GetDlgItem(d.dlg, IDC_CC_BASIC)), "None");
}
