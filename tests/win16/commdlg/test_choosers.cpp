// Conformance of the font and colour choosers: what a confirmed choice returns, what cancel
// and failure leave, and the font dialog's own mapping between a LOGFONT and its fields.
#include "win16/commdlg/commdlg_internal.h"
#include "win16/win16test.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>

#include <cstring>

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
    EXPECT_EQ(cf.rgbColors, RGB(255, 0, 0));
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
    EXPECT_EQ(cf.rgbColors, RGB(0, 0, 128));
}

TEST_F(Choosers, FontDialogShowsAndReturnsTheLogFont)
{
    LOGFONT lf = MakeLogFont("Liberation Serif", -16, FW_BOLD);
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    CHOOSEFONT cf = MakeChooseFont();
    cf.rgbColors = RGB(128, 0, 0);
    FontChooserDialog dialog(cf, lf, nullptr);
    EXPECT_EQ(dialog.faceBox->currentFont().family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(dialog.styleBox->currentText(), QStringLiteral("Bold Italic"));
    EXPECT_EQ(dialog.sizeBox->currentText(), QStringLiteral("12"));
    EXPECT_TRUE(dialog.underlineBox->isChecked());
    EXPECT_FALSE(dialog.strikeOutBox->isChecked());
    EXPECT_EQ(dialog.colourBox->currentText(), QStringLiteral("Maroon"));

    // Unchanged, it gives the same font back.
    LOGFONT out{};
    CHOOSEFONT cfOut = cf;
    dialog.Result(&cfOut, &out);
    EXPECT_STREQ(out.lfFaceName, "Liberation Serif");
    EXPECT_EQ(out.lfHeight, -16);
    EXPECT_EQ(out.lfWeight, FW_BOLD);
    EXPECT_EQ(out.lfItalic, 1);
    EXPECT_EQ(out.lfUnderline, 1);
    EXPECT_EQ(out.lfStrikeOut, 0);
    EXPECT_EQ(cfOut.rgbColors, RGB(128, 0, 0));

    // Changed fields come back as the LOGFONT's.
    dialog.styleBox->setCurrentIndex(0);
    dialog.sizeBox->setCurrentText(QStringLiteral("24"));
    dialog.strikeOutBox->setChecked(true);
    dialog.colourBox->setCurrentIndex(12);
    dialog.Result(&cfOut, &out);
    EXPECT_EQ(out.lfWeight, FW_NORMAL);
    EXPECT_EQ(out.lfItalic, 0);
    EXPECT_EQ(out.lfHeight, -32);
    EXPECT_EQ(out.lfStrikeOut, 1);
    EXPECT_EQ(cfOut.rgbColors, RGB(0, 0, 255));
    EXPECT_EQ(cfOut.iPointSize, 240);
}

TEST_F(Choosers, FontDialogKeepsAWeightItCannotNameWhileItsBoldnessStays)
{
    LOGFONT lf = MakeLogFont("Liberation Sans", -13, FW_SEMIBOLD);
    CHOOSEFONT cf = MakeChooseFont();
    FontChooserDialog dialog(cf, lf, nullptr);
    LOGFONT out{};
    dialog.Result(&cf, &out);
    EXPECT_EQ(out.lfWeight, FW_SEMIBOLD);
    dialog.styleBox->setCurrentIndex(0);
    dialog.Result(&cf, &out);
    EXPECT_EQ(out.lfWeight, FW_NORMAL);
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
