// Conformance of the font and colour choosers: what a confirmed choice returns, what cancel
// and failure leave, and the font dialog's own mapping between a LOGFONT and its fields.
#include "win16/commdlg/commdlg_internal.h"
#include "win16/win16test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each test starts from, and leaves behind, the state Win16TestReset sets up, so an answer, an
// injected failure or a record from one test cannot reach the next.
class Choosers : public ::testing::Test {
protected:
    void SetUp() override { Win16TestReset(); }
    void TearDown() override { Win16TestReset(); }
};

// The face name is copied with strncpy capped at LF_FACESIZE - 1 into a zeroed record, so the last
// byte stays zero and a face name that is too long is cut short but still ends in a terminator.
LOGFONT MakeLogFont(const char* face, INT16 height, INT16 weight)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// By default the flags ask the dialog to open on the caller's LOGFONT and to offer effects. Tests
// that leave those flags out pass their own flags instead.
CHOOSEFONT MakeChooseFont(DWORD flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS)
{
    CHOOSEFONT cf{};
    // ChooseFont accepts a record size of 46. ChooseFontChecksTheRecordSize shows that 60 is
    // refused with CDERR_STRUCTSIZE.
    cf.lStructSize = 46;
    cf.lpLogFont = 0x12345678;   // an opaque far pointer: never followed
    cf.Flags = flags;
    // Navy is the starting colour. Tests without CF_EFFECTS check that this value comes back
    // unchanged.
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
    // The answer stands in for the user. It sees the records the dialog opened on, writes its
    // choice into them, and returns TRUE to confirm.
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
    // ASSERT rather than EXPECT, because the checks below are only meaningful after a confirmed
    // choice.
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
    // The font type is built from the choice: the screen flag is kept, weight FW_BOLD adds
    // BOLD_FONTTYPE, and lfItalic adds ITALIC_FONTTYPE.
    EXPECT_EQ(cf.nFontType, SCREEN_FONTTYPE | BOLD_FONTTYPE | ITALIC_FONTTYPE);
    // The caller's far pointer travels through the call untouched.
    EXPECT_EQ(cf.lpLogFont, 0x12345678u);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(Choosers, ChooseFontCancelLeavesEverythingAsItWas)
{
    // Three ways of ending without a choice. Each must leave both records byte for byte as they
    // were. Only an injected failure may leave an extended error.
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
        // This answer edits the font, the face and the colour, then returns FALSE. None of those
        // edits may reach the caller's records.
        if (c.answer) {
            Win16TestAnswerChooseFont([](CHOOSEFONT* cc, LOGFONT* l) {
                l->lfHeight = -40;
                std::strcpy(l->lfFaceName, "Courier");
                cc->rgbColors = RGB(1, 2, 3);
                return FALSE;
            });
        }
        // The failure is injected before the call, so ChooseFont fails with this code instead of
        // running the dialog.
        if (c.failure)
            Win16TestFailCommonDialog(c.failure);
        EXPECT_FALSE(ChooseFont(&cf, &lf));
        // memcmp compares the whole records, padding included, against copies made before the
        // call.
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
    // An answer is given so that the size check alone is what makes the call fail.
    Win16TestAnswerChooseFont([](CHOOSEFONT*, LOGFONT*) { return TRUE; });
    EXPECT_FALSE(ChooseFont(&cf, &lf));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
    // A later good call clears the error.
    cf.lStructSize = 46;
    // The answer is set again so the second call does not rely on the first answer still being
    // there.
    Win16TestAnswerChooseFont([](CHOOSEFONT*, LOGFONT*) { return TRUE; });
    EXPECT_TRUE(ChooseFont(&cf, &lf));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(Choosers, ChooseFontOpensOnTheCallersFontOnlyWhenAsked)
{
    LOGFONT lf = MakeLogFont("Courier", -30, FW_BOLD);
    // Neither CF_INITTOLOGFONTSTRUCT nor CF_EFFECTS is set: the dialog must not open on the
    // caller's font, and it must not change the colour.
    CHOOSEFONT cf = MakeChooseFont(CF_SCREENFONTS);
    LOGFONT seen{};
    Win16TestAnswerChooseFont([&](CHOOSEFONT* c, LOGFONT* l) {
        seen = *l;
        c->rgbColors = RGB(255, 255, 0);
        return TRUE;
    });
    ASSERT_TRUE(ChooseFont(&cf, &lf));
    // With the caller's font not used as the start, neither its face nor its height reaches the
    // dialog.
    EXPECT_STRNE(seen.lfFaceName, "Courier");
    EXPECT_NE(seen.lfHeight, -30);
    // Without effects the colour is not the dialog's to change.
    EXPECT_EQ(COLORREF(cf.rgbColors), RGB(0, 0, 128));
}

TEST_F(Choosers, StandardColoursAreTheSixteenOfThePalette)
{
    EXPECT_EQ(commdlgStandardColours[0].rgb, RGB(0, 0, 0));
    EXPECT_EQ(commdlgStandardColours[15].rgb, RGB(255, 255, 255));
    // All 120 pairs of the sixteen entries are compared, so any duplicate colour fails the test.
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
    // ChooseColor accepts a record size of 32. ChooseColorErrors shows that 40 is refused.
    cc.lStructSize = 32;
    cc.rgbResult = RGB(200, 100, 50);
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT;
    COLORREF opened = 0, customSeen = 0;
    Win16TestAnswerChooseColor([&](CHOOSECOLOR* c) {
        opened = c->rgbResult;
        // The answer sees the caller's custom colours as they were when the dialog opened.
        customSeen = c->lpCustColors[3];
        // The write goes straight into the caller's array, which is why custom[0] reads back
        // RGB(1, 1, 1) afterwards.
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
        // An edit to a custom colour lands in the caller's array even though the dialog is
        // cancelled. The result colour is the only thing a cancel undoes.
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
    // lStructSize is wrong here, so the call fails before any dialog starts.
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
    cc.lStructSize = 32;
    // The injected failure applies to the next call only.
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
    // The buffer starts out empty, so a control with no text gives "". Text longer than 63
    // characters is cut to fit.
    char text[64] = "";
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
}

// CB_SETCURSEL on its own does not notify the owner. So the owner is sent the WM_COMMAND a user's
// selection would bring: the control id in wParam, and the control's handle and CBN_SELCHANGE
// packed into lParam.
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
    // The sample is invalidated without erasing, and the dialog is then updated, so the pixels
    // read below are a fresh paint of the current choice.
    InvalidateRect(sample, nullptr, FALSE);
    UpdateWindow(dlg);
    RECT rc;
    GetClientRect(sample, &rc);
    HDC hdc = GetDC(sample);
    int n = 0;
    // The client rectangle starts at 0,0, so right and bottom are the width and height. Only exact
    // matches with the colour are counted.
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
    // A height of -16 pixels at 96 dots per inch is 16 * 72 / 96 = 12 points.
    EXPECT_EQ(ItemText(dlg, IDC_CF_SIZE), "12");
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_CF_UNDERLINE), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_CF_STRIKEOUT), 0u);
    // RGB(128, 0, 0) is one of the sixteen colours, and the list shows it by name.
    EXPECT_EQ(ItemText(dlg, IDC_CF_COLOR), "Maroon");
    EXPECT_EQ(SendDlgItemMessage(dlg, IDC_CF_COLOR, CB_GETCOUNT, 0, 0), 16);

    // Changed fields come back as the LOGFONT's; the sample follows each change.
    Choose(dlg, IDC_CF_STYLE, 0);
    Win16TestSetText(dlg, IDC_CF_SIZE, "24");
    Win16TestClickControl(dlg, IDC_CF_STRIKEOUT);
    // Strikeout and size have changed but the colour has not, so no blue has been drawn yet.
    EXPECT_EQ(SamplePixels(dlg, RGB(0, 0, 255)), 0);
    // Index 12 of the colour list is RGB(0, 0, 255), as the check on cf.rgbColors below confirms.
    Choose(dlg, IDC_CF_COLOR, 12);
    EXPECT_GT(SamplePixels(dlg, RGB(0, 0, 255)), 20);
    // Once blue is chosen, no maroon from the starting colour is left in the sample.
    EXPECT_EQ(SamplePixels(dlg, RGB(128, 0, 0)), 0);
    Win16TestClickControl(dlg, IDOK);
    EXPECT_STREQ(lf.lfFaceName, "Liberation Serif");
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(lf.lfItalic, 0);
    // The typed size of 24 points becomes 24 * 96 / 72 = 32 pixels, stored as the negative height
    // -32.
    EXPECT_EQ(lf.lfHeight, -32);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_EQ(COLORREF(cf.rgbColors), RGB(0, 0, 255));
    // iPointSize is in tenths of a point: 24 points gives 240.
    EXPECT_EQ(cf.iPointSize, 240);
    EXPECT_EQ(cf.nFontType, static_cast<UINT>(SCREEN_FONTTYPE | REGULAR_FONTTYPE));
    EXPECT_EQ(cf.lpLogFont, 0x12345678u);
    // The window is destroyed only if it still exists once OK has been handled.
    if (IsWindow(dlg))
        DestroyWindow(dlg);
}

TEST_F(Choosers, FontDialogLeftUntouchedChangesNothing)
{
    // A stored face name that is mapped to an installed family, a weight the styles cannot
    // name, and a text colour that is none of the sixteen: OK on the untouched dialog gives
    // back exactly what came in.
    struct CASE { const char* face; BYTE pitchAndFamily; INT16 weight; COLORREF colour; };
    // Each case must survive the untouched dialog unchanged. That covers a stored name mapped to
    // an installed family, weights between the named styles, a colour not in the list, and a face
    // typed in a different case.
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
        // Each face entry is read back, and none may carry a bracketed qualifier.
        for (LRESULT i = 0; i < faces; i++) {
            char face[LF_FACESIZE + 16] = "";
            SendDlgItemMessage(dlg, IDC_CF_FACE, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(face));
            EXPECT_EQ(std::strchr(face, '['), nullptr) << face;
        }
        Win16TestClickControl(dlg, IDOK);
        // On a failure, the message shows the face and weight that came back, so the altered field
        // can be seen.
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
    // The sixteen standard colours plus one extra entry for the caller's colour, which comes last
    // at index 16 and is selected.
    EXPECT_EQ(SendDlgItemMessage(dlg, IDC_CF_COLOR, CB_GETCOUNT, 0, 0), 17);
    EXPECT_EQ(SendDlgItemMessage(dlg, IDC_CF_COLOR, CB_GETCURSEL, 0, 0), 16);
    // Regular from semibold: the weight becomes normal.
    Choose(dlg, IDC_CF_STYLE, 0);
    // Another face typed in renames the face, with that family's pitch.
    Win16TestSetText(dlg, IDC_CF_FACE, "Liberation Mono");
    Win16TestClickControl(dlg, IDOK);
    EXPECT_STREQ(lf.lfFaceName, "Liberation Mono");
    // The low two bits of lfPitchAndFamily hold the pitch. The new face takes the pitch of its own
    // family, not the pitch of the old face.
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
    // Earlier records are cleared, so the count below sees only the message box raised by this OK.
    Win16TestClearRecords();
    Win16TestSetText(dlg, IDC_CF_FACE, "No Such Face");
    Win16TestClickControl(dlg, IDOK);
    ASSERT_EQ(Win16TestMessageBoxes().size(), 1u);
    // rfind with position 0 returns 0 only when the text begins with the expected sentence.
    EXPECT_EQ(Win16TestMessageBoxes()[0].text.rfind("There is no font with that name.", 0), 0u);
    // The refusal keeps the dialog open and leaves the caller's LOGFONT untouched.
    EXPECT_TRUE(IsWindow(dlg));
    EXPECT_EQ(std::memcmp(&lf, &before, sizeof lf), 0);
    // Typed in another case, a face on offer is taken as the list spells it.
    Win16TestSetText(dlg, IDC_CF_FACE, "ms serif");
    Win16TestClickControl(dlg, IDOK);
    // The face the list offers is written back in the list's own spelling, not in the case that
    // was typed.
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
        // One flag per pixel in row order, true where the sample is black, so two samples can be
        // compared pixel for pixel.
        std::vector<bool> ink;
        for (INT16 y = 0; y < rc.bottom; ++y)
            for (INT16 x = 0; x < rc.right; ++x)
                ink.push_back(GetPixel(hdc, x, y) == RGB(0, 0, 0));
        ReleaseDC(sample, hdc);
        DestroyWindow(dlg);
        return ink;
    };
    const auto stored = sampleOf("MS Serif");
    // At least 50 inked pixels, so the equality below is not just two blank samples matching each
    // other.
    EXPECT_GT(std::count(stored.begin(), stored.end(), true), 50);
    EXPECT_EQ(stored, sampleOf("Liberation Serif"));
    // A different family must draw differently, so the equal comparison above really does show the
    // mapping.
    EXPECT_NE(stored, sampleOf("Liberation Mono"));
}

TEST_F(Choosers, FontDialogWithoutEffectsHidesThemAndKeepsTheColour)
{
    LOGFONT lf = MakeLogFont("Helv", -13, FW_NORMAL);
    lf.lfUnderline = 1;
    CHOOSEFONT cf = MakeChooseFont(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT);
    HWND dlg = CommdlgCreateFontDialog(&cf, &lf);
    ASSERT_TRUE(dlg);
    // Without CF_EFFECTS the strikeout box, the underline box and the colour list are all hidden.
    for (INT16 id : {IDC_CF_STRIKEOUT, IDC_CF_UNDERLINE, IDC_CF_COLOR})
        EXPECT_FALSE(GetWindowLong(GetDlgItem(dlg, id), GWL_STYLE) & WS_VISIBLE) << id;
    Win16TestClickControl(dlg, IDOK);
    // Underline could not be changed, so the caller's underline comes back as it was.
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
    // Builds the message a focused control would get for Alt plus a letter, and passes it through
    // IsDialogMessage as a message loop would.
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
    // IsChild is used because the focus may be inside a child window of the styles control rather
    // than on the control itself.
    EXPECT_TRUE(IsChild(GetDlgItem(dlg, IDC_CF_STYLE), GetFocus()));
    key(VK_DOWN);
    // From Regular, the next style down is Italic.
    EXPECT_EQ(ItemText(dlg, IDC_CF_STYLE), "Italic");
    sysChar('s');
    key(VK_DOWN);
    EXPECT_EQ(ItemText(dlg, IDC_CF_SIZE), "11");
    // Alt+C reaches the colours, where Down takes the next.
    sysChar('c');
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_CF_COLOR));
    key(VK_DOWN);
    // The list opened on navy, the starting colour. The next entry down is Purple, RGB(128, 0,
    // 128).
    EXPECT_EQ(ItemText(dlg, IDC_CF_COLOR), "Purple");
    // Return acts as OK and writes back the style, size and colour reached by keyboard.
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
    // The middle pixel of the sample well is read after the dialog is updated, so it shows the
    // current colour.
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
    cc.Flags = CC_RGBINIT;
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
             // From the middle cell at row 3, column 4, Right and then Down reach row 4, column 5,
             // which is 4 * 8 + 5 = 37.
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
    // Each Add fills the current box and moves to the next: the first goes to 12, the second to
    // 13. Box 1 is not touched.
    Win16TestClickControl(dlg, IDC_CC_ADD);
    EXPECT_EQ(custom[12], RGB(1, 2, 3));
    EXPECT_EQ(custom[13], RGB(1, 2, 3));
    EXPECT_EQ(custom[1], RGB(10, 20, 30));

    // Enter presses the focused Add again; OK takes the colour.
    Win16TestPressEnter(dlg);
    EXPECT_EQ(custom[14], RGB(1, 2, 3));
    // Adding custom colours does not change the result. rgbResult stays at the opening red until
    // OK.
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
    // No lpCustColors is set, so Add has to fill the dialog's own boxes.
    HWND dlg = CommdlgCreateColorDialog(&cc);   // no custom array of the caller's: its own
    ASSERT_TRUE(dlg);
    EXPECT_EQ(GetDlgItemInt(dlg, IDC_CC_RED, nullptr, FALSE), 0u);   // without CC_RGBINIT: black
    Win16TestClickControl(dlg, IDC_CC_BASIC);
    Win16TestClickControl(dlg, IDC_CC_ADD);
    // Escape cancels, so the basic colour that was picked never reaches rgbResult.
    Win16TestPressEscape(dlg);
    EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
    DestroyWindow(dlg);
}
