// Every change of what a document holds counts as a change, the look included: Exit then asks
// before a named document's new colours, fonts or frame options are lost. A dialog that
// changes nothing is no change.
#include "document_fixture.h"

#include <functional>

namespace {

// Controls of the options dialog.
constexpr INT16 kShadowWidth = 306;
constexpr INT16 kScaleableQuotes = 330;
constexpr INT16 kScribeLine = 333;
constexpr INT16 kSizingBorder = 334;

struct LookCase {
    const char* name;
    std::function<void()> arrange;    // answers the dialog the command opens
    UINT command;
    bool changed;
};

void AnswerFont(std::function<void(CHOOSEFONT*, LOGFONT*)> change)
{
    Win16TestAnswerChooseFont([change](CHOOSEFONT* cf, LOGFONT* lf) {
        change(cf, lf);
        return TRUE;
    });
}

void AnswerOptions(std::function<void(HWND)> change)
{
    Win16TestAnswerDialog("IDL_OPTIONS", [change](HWND dlg) { change(dlg); });
}

const LookCase lookCases[] = {
    {"QuoteColour", [] { AnswerFont([](CHOOSEFONT* cf, LOGFONT*) { cf->rgbColors = RGB(0, 128, 0); }); },
     IDM_QUOTEFONT, true},
    {"BylineItalic", [] { AnswerFont([](CHOOSEFONT*, LOGFONT* lf) { lf->lfItalic = 1; }); }, IDM_BYLINEFONT, true},
    {"QuoteFace", [] { AnswerFont([](CHOOSEFONT*, LOGFONT* lf) { std::strcpy(lf->lfFaceName, "Liberation Mono"); }); },
     IDM_QUOTEFONT, true},
    {"Background", [] { Win16TestAnswerChooseColor([](CHOOSECOLOR* cc) { cc->rgbResult = RGB(1, 2, 3); return TRUE; }); },
     IDM_BACKCOLOR, true},
    {"ScribeLine", [] { AnswerOptions([](HWND dlg) { Win16TestClickControl(dlg, kScribeLine); Win16TestClickControl(dlg, IDOK); }); },
     IDM_OPTIONS, true},
    {"SizingBorder", [] { AnswerOptions([](HWND dlg) { Win16TestClickControl(dlg, kSizingBorder); Win16TestClickControl(dlg, IDOK); }); },
     IDM_OPTIONS, true},
    {"ScaleableQuotes", [] { AnswerOptions([](HWND dlg) { Win16TestClickControl(dlg, kScaleableQuotes); Win16TestClickControl(dlg, IDOK); }); },
     IDM_OPTIONS, true},
    // Cancel leaves the values typed in effect.
    {"RingsThenCancel", [] { AnswerOptions([](HWND dlg) { Win16TestSetText(dlg, kShadowWidth, "5"); Win16TestClickControl(dlg, IDCANCEL); }); },
     IDM_OPTIONS, true},
    {"SameFontConfirmed", [] { AnswerFont([](CHOOSEFONT*, LOGFONT*) {}); }, IDM_BYLINEFONT, false},
    {"FontCancelled", [] { Win16TestAnswerChooseFont([](CHOOSEFONT* cf, LOGFONT*) { cf->rgbColors = RGB(9, 9, 9); return FALSE; }); },
     IDM_QUOTEFONT, false},
    {"SameColourConfirmed", [] { Win16TestAnswerChooseColor([](CHOOSECOLOR*) { return TRUE; }); }, IDM_BACKCOLOR, false},
    {"OptionsCancelled", [] { AnswerOptions([](HWND dlg) { Win16TestClickControl(dlg, IDCANCEL); }); }, IDM_OPTIONS, false},
};

std::ostream& operator<<(std::ostream& out, const LookCase& c)
{
    return out << c.name;
}

class LookChange : public DocumentTest, public ::testing::WithParamInterface<LookCase> {};

} // namespace

TEST_P(LookChange, OfANamedDocumentIsAChange)
{
    const LookCase& c = GetParam();
    StartShown();
    AnswerFileDialog(DocPath("mine.pel"));
    ASSERT_EQ(SaveDocumentAs(&appState), 1);
    ASSERT_EQ(appState.fChanged, 0);
    Win16TestPump();
    appState.fChanged = 0;

    c.arrange();
    SendMessage(Main(), WM_COMMAND, c.command, 0);
    Win16TestPump();
    EXPECT_EQ(appState.fChanged, c.changed ? 1 : 0);

    // Exit asks before a changed document is given up; No lets it go unsaved.
    Win16TestClearRecords();
    Win16TestAnswerMessageBox(IDNO);
    SendMessage(Main(), WM_CHAR, 27, 0);
    Win16TestPump();
    EXPECT_EQ(Win16TestMessageBoxes().size(), c.changed ? 1u : 0u);
    EXPECT_FALSE(IsWindow(Main()));
}

INSTANTIATE_TEST_SUITE_P(Cases, LookChange, ::testing::ValuesIn(lookCases),
    [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });
