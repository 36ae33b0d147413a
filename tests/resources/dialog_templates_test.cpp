// The program's dialog templates: every control inside the dialog's client area and no two
// controls on top of each other (group boxes hold others by design), both in dialog units and
// as laid out on screen with the real dialog font; every text fits its control; each dialog
// opens from its template and can be driven.
#include "resources/resources.h"
#include "win16/testing/win16test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A module carrying only the dialog table; every other table is null with a count of 0.
const RESOURCEMODULE kDialogsOnly = {
    "PELMDLG", nullptr, 0, nullptr, 0, nullptr, 0, pelmDialogs, pelmDialogCount, nullptr, 0,
};

// A linear search by name, returning nullptr when no dialog has that name.
const DLGRESOURCE* Find(const std::string& name)
{
    for (INT16 i = 0; i < pelmDialogCount; ++i)
        if (name == pelmDialogs[i].name)
            return &pelmDialogs[i];
    return nullptr;
}

bool IsGroupBox(const DLGITEMRESOURCE& item)
{
    // The low four style bits hold the button kind.
    return std::strcmp(item.className, "BUTTON") == 0 && (item.style & 0x0F) == BS_GROUPBOX;
}

bool Overlap(const RECT& a, const RECT& b)
{
    // Rectangles are half-open, so edges that only touch do not count: a right edge of 10 and a
    // left edge of 10 fail 10 < 10.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Describe(const DLGITEMRESOURCE& item)
{
    return std::to_string(item.id) + " \"" + (item.text ? item.text : "") + "\"";
}

BOOL EndOnButtons(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    // OK and Cancel end the dialog with their ID as the result. Returning TRUE for WM_INITDIALOG
    // leaves focus to the dialog manager.
    if (msg == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        EndDialog(dlg, static_cast<INT16>(wParam));
        return TRUE;
    }
    return msg == WM_INITDIALOG;
}

// The width a control's text needs: without the '&' of its mnemonic, plus a check box's box.
INT16 NeededWidth(HDC hdc, HWND ctl, const DLGITEMRESOURCE& item)
{
    std::string text;
    // A single '&' is dropped and a doubled one keeps one '&': "a&&b" keeps the first '&' because
    // '&' follows it, skips the second, and measures "a&b".
    for (const char* p = item.text; p && *p; ++p) {
        if (*p == '&' && p[1] != '&')
            continue;
        text += *p;
    }
    // In Win16, GetTextExtent packs the width in the low word and the height in the high word.
    INT16 width = static_cast<INT16>(LOWORD(GetTextExtent(hdc, text.c_str(), static_cast<INT16>(text.size()))));
    DWORD kind = item.style & 0x0F;
    bool button = std::strcmp(item.className, "BUTTON") == 0;
    if (button && (kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX || kind == BS_AUTORADIOBUTTON || kind == BS_RADIOBUTTON))
        width = static_cast<INT16>(width + 18);   // the box and the gap beside it
    if (button && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON))
        width = static_cast<INT16>(width + 8);    // the frame and edges
    return width;
}

class DialogTemplate : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        Win16TestReset();
        hInstance = Win16RegisterModule(&kDialogsOnly, "/tmp/pelmdialogs/prog/pelm");
        dialog = Find(GetParam());
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override { Win16TestReset(); }

    HINSTANCE hInstance = 0;
    const DLGRESOURCE* dialog = nullptr;
};

}  // namespace

TEST_P(DialogTemplate, ControlsInsideTheClientAreaAndApartInDialogUnits)
{
    const RECT client = {0, 0, dialog->cx, dialog->cy};
    std::vector<RECT> rects;
    // Checks are in dialog units, with the client area running from 0,0 to cx,cy and every control
    // required to have a positive size.
    for (INT16 i = 0; i < dialog->count; ++i) {
        const DLGITEMRESOURCE& item = dialog->items[i];
        RECT r = {item.x, item.y, static_cast<INT16>(item.x + item.cx), static_cast<INT16>(item.y + item.cy)};
        EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right && r.bottom <= client.bottom)
            << Describe(item);
        EXPECT_GT(item.cx, 0) << Describe(item);
        EXPECT_GT(item.cy, 0) << Describe(item);
        rects.push_back(r);
    }
    for (INT16 i = 0; i < dialog->count; ++i)
        for (INT16 j = static_cast<INT16>(i + 1); j < dialog->count; ++j) {
            // A pair is skipped when either control is a group box, since group boxes hold other
            // controls.
            if (IsGroupBox(dialog->items[i]) || IsGroupBox(dialog->items[j]))
                continue;
            EXPECT_FALSE(Overlap(rects[i], rects[j])) << Describe(dialog->items[i]) << " and " << Describe(dialog->items[j]);
        }
}

TEST_P(DialogTemplate, OpensAndLaysOutTidilyWithTheDialogFont)
{
    bool ran = false;
    // The callback sets ran, so the final check proves the dialog really opened and reached it.
    Win16TestAnswerDialog(dialog->name, [&](HWND dlg) {
        ran = true;
        RECT client;
        GetClientRect(dlg, &client);
        HDC hdc = GetDC(dlg);
        // The dialog's own font is selected, so text widths are measured as the controls draw
        // them.
        HGDIOBJ old = SelectObject(hdc, static_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0)));
        std::vector<RECT> rects;
        HWND ctl = GetWindow(dlg, GW_CHILD);
        // The child windows are walked alongside the template items. GetDlgCtrlID confirms the
        // window order matches the template order.
        for (INT16 i = 0; i < dialog->count; ++i, ctl = GetWindow(ctl, GW_HWNDNEXT)) {
            const DLGITEMRESOURCE& item = dialog->items[i];
            ASSERT_NE(ctl, 0) << Describe(item);
            EXPECT_EQ(GetDlgCtrlID(ctl), item.id);
            RECT r;
            GetWindowRect(ctl, &r);
            // The window rectangle is in screen coordinates, so both corners are converted to the
            // dialog's client area.
            POINT tl = {r.left, r.top}, br = {r.right, r.bottom};
            ScreenToClient(dlg, &tl);
            ScreenToClient(dlg, &br);
            RECT c = {tl.x, tl.y, br.x, br.y};
            EXPECT_TRUE(c.left >= 0 && c.top >= 0 && c.right <= client.right && c.bottom <= client.bottom)
                << Describe(item);
            rects.push_back(c);
            // Dot leaders run on to the edge of their box on purpose.
            bool leader = item.text && std::strstr(item.text, ". . .") != nullptr;
            // The 0x1F mask picks out static icons. Empty texts, icons and dot-leader texts are
            // not measured.
            bool text = item.text && *item.text && (item.style & 0x1F) != SS_ICON && !leader;
            if (text && !IsGroupBox(item)) {
                EXPECT_LE(NeededWidth(hdc, ctl, item), c.right - c.left) << Describe(item) << " is cut off";
            }
        }
        SelectObject(hdc, old);
        ReleaseDC(dlg, hdc);
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                if (IsGroupBox(dialog->items[i]) || IsGroupBox(dialog->items[j]))
                    continue;
                EXPECT_FALSE(Overlap(rects[i], rects[j]))
                    << Describe(dialog->items[i]) << " and " << Describe(dialog->items[j]);
            }
        // Enter ends a modal dialog with IDOK, which the DialogBox check below expects.
        Win16TestPressEnter(dlg);
    });
    // These two dialogs are opened modeless with CreateDialog and destroyed. All the others go
    // through DialogBox and must return IDOK.
    bool modeless = std::string(dialog->name) == "IDL_SQUISH" || std::string(dialog->name) == "IDL_IMPORT";
    if (modeless) {
        HWND dlg = CreateDialog(hInstance, dialog->name, 0, EndOnButtons);
        ASSERT_NE(dlg, 0);
        DestroyWindow(dlg);
    } else {
        EXPECT_EQ(DialogBox(hInstance, dialog->name, 0, EndOnButtons), IDOK);
    }
    EXPECT_TRUE(ran);
}

INSTANTIATE_TEST_SUITE_P(ProgramDialogs, DialogTemplate,
                         ::testing::Values("IDL_QHELP", "IDL_ABOUT", "IDL_OPTIONS", "IDL_FIND", "IDL_ADD", "IDL_SQUISH",
                                           "IDL_IMPORT"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(DialogTemplates, SevenDialogsByTheirNames)
{
    // Together with the parameter list above, this ensures every dialog in the table is exercised.
    EXPECT_EQ(pelmDialogCount, 7);
    for (const char* name : {"IDL_QHELP", "IDL_ABOUT", "IDL_OPTIONS", "IDL_FIND", "IDL_ADD", "IDL_SQUISH", "IDL_IMPORT"})
        EXPECT_NE(Find(name), nullptr) << name;
}
