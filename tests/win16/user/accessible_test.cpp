// The layer's windows as a screen reader sees them through Qt's accessibility interfaces:
// role, name, state, children and actions of each control class, menus and list items, the
// words of a window that draws its own text, and the events that tell about changes.
#include "test_dialog_support.h"
#include "win16/user/accessible.h"
#include "win16/user/dialog_internal.h"
#include "win16/user/menu_internal.h"
#include "win16/user/user_internal.h"

#include <QAccessible>
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QWidget>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// One accessibility event as Spy records it: its type, the unique id of the object it concerns,
// and the payload of the text events. Any field the event's kind doesn't carry is left at -1 or
// empty.
struct SEENEVENT {
    QAccessible::Event type;
    QAccessible::Id id;
    int caret = -1;               // of a caret's move
    int start = -1, end = -1;     // of a selection's
    int position = -1;            // of a text's change: where, what went and what came
    QString removed, inserted;
};
// A shared log that Spy appends to. Each test clears it before the step it checks, and EventsOf
// filters it by object id.
std::vector<SEENEVENT> events;

// Installed through QtAccSetEventSpy, Spy copies each event's type and object id. Depending on the
// type, it also copies the caret position, the selection bounds, or the change position with the
// removed and inserted text, so that tests can check them afterwards.
void Spy(QAccessibleEvent* e)
{
    QAccessibleInterface* iface = e->accessibleInterface();
    SEENEVENT seen;
    seen.type = e->type();
    // An event that comes without an interface is logged under id 0.
    seen.id = iface ? QAccessible::uniqueId(iface) : 0;
    if (e->type() == QAccessible::TextCaretMoved)
        seen.caret = static_cast<QAccessibleTextCursorEvent*>(e)->cursorPosition();
    if (e->type() == QAccessible::TextSelectionChanged) {
        seen.start = static_cast<QAccessibleTextSelectionEvent*>(e)->selectionStart();
        seen.end = static_cast<QAccessibleTextSelectionEvent*>(e)->selectionEnd();
    }
    if (e->type() == QAccessible::TextInserted) {
        seen.position = static_cast<QAccessibleTextInsertEvent*>(e)->changePosition();
        seen.inserted = static_cast<QAccessibleTextInsertEvent*>(e)->textInserted();
    }
    if (e->type() == QAccessible::TextRemoved) {
        seen.position = static_cast<QAccessibleTextRemoveEvent*>(e)->changePosition();
        seen.removed = static_cast<QAccessibleTextRemoveEvent*>(e)->textRemoved();
    }
    if (e->type() == QAccessible::TextUpdated) {
        seen.position = static_cast<QAccessibleTextUpdateEvent*>(e)->changePosition();
        seen.removed = static_cast<QAccessibleTextUpdateEvent*>(e)->textRemoved();
        seen.inserted = static_cast<QAccessibleTextUpdateEvent*>(e)->textInserted();
    }
    events.push_back(seen);
}

// Finds a window's accessible interface the way a screen reader would reach it. A window that
// isn't a child of its parent maps straight to its top-level widget's interface. A child is found
// by walking down from that top interface one level of the window chain at a time.
QAccessibleInterface* Of(HWND hwnd)
{
    if (!GetParent(hwnd) || !IsChild(GetParent(hwnd), hwnd))
        return QAccessible::queryAccessibleInterface(Win16TopLevelWidget(hwnd));
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(Win16TopLevelWidget(hwnd));
    // Down the tree as a screen reader walks it, so that the test sees what it sees.
    std::vector<HWND> chain;
    // Collects hwnd and each ancestor that is still a child of its own parent, inserting at the
    // front so the chain runs top-down. For example, a control in a dialog gives the one-element
    // chain [control].
    for (HWND h = hwnd; h && IsChild(GetParent(h), h); h = GetParent(h))
        chain.insert(chain.begin(), h);
    QAccessibleInterface* at = top;
    for (HWND h : chain) {
        QAccessibleInterface* found = nullptr;
        // At each level the first child whose rectangle equals the window's screen rectangle is
        // taken, and menu bars and list items are passed over even when they match. If no child
        // matches, at becomes null and stays null, so Of returns nullptr.
        for (int i = 0; at && i < at->childCount() && !found; ++i)
            if (QAccessibleInterface* c = at->child(i); c && c->rect() == [h] {
                    RECT r{};
                    GetWindowRect(h, &r);
                    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
                }() && c->role() != QAccessible::MenuBar && c->role() != QAccessible::ListItem)
                found = c;
        at = found;
    }
    return at;
}

// Returns the first direct child of iface with the given role, or nullptr when iface is null or
// has no such child.
QAccessibleInterface* ChildWithRole(QAccessibleInterface* iface, QAccessible::Role role)
{
    for (int i = 0; iface && i < iface->childCount(); ++i)
        if (QAccessibleInterface* c = iface->child(i); c && c->role() == role)
            return c;
    return nullptr;
}

// Deferred actions run once Qt's queue is served.
void RunLater()
{
    // Makes three passes over the queue, so that work posted while one pass is served is still
    // handled by a later pass.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A dialog fixture with the layer's accessibility installed. SetUp clears the event log. TearDown
// removes the spy before the dialog fixture's own teardown, so nothing that happens during
// teardown is logged.
class AccessibleTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        Win16InstallAccessibility();
        events.clear();
    }
    void TearDown() override
    {
        QtAccSetEventSpy(nullptr);
        DialogFixture::TearDown();
    }
    // Returns the types of the logged events whose id is iface's unique id, in the order they
    // arrived. A null iface gives an empty list.
    std::vector<QAccessible::Event> EventsOf(QAccessibleInterface* iface) const
    {
        std::vector<QAccessible::Event> out;
        for (const SEENEVENT& e : events)
            if (iface && e.id == QAccessible::uniqueId(iface))
                out.push_back(e.type);
        return out;
    }
};

// One expected control: its dialog item id, role, name, accelerator text, the checked,
// default-button and multi-line state bits, and its action names in order.
struct CONTROLCASE {
    INT16 id;
    QAccessible::Role role;
    const char* name;
    bool checked, defaultButton, multiLine;
    const char* accelerator;
    QStringList actions;
};

TEST_F(AccessibleTest, ControlsOfADialogByClass)
{
    HWND dlg = OpenModeless("TESTDLG", CreateOwner());
    ASSERT_TRUE(dlg);
    // Sets the states the table expects: the auto check box is checked, and Two is chosen among
    // the three radio buttons.
    CheckDlgButton(dlg, IDC_AUTOCHECK, BST_CHECKED);
    CheckRadioButton(dlg, IDC_RADIO1, IDC_RADIO3, IDC_RADIO2);

    const CONTROLCASE cases[] = {
        {IDC_NAME, QAccessible::EditableText, "Name:", false, false, false, "Alt+N",
         {QAccessibleActionInterface::setFocusAction()}},
        {IDC_AUTOCHECK, QAccessible::CheckBox, "Check", true, false, false, "Alt+C",
         {QAccessibleActionInterface::toggleAction()}},
        {IDC_PLAINCHECK, QAccessible::CheckBox, "Plain", false, false, false, "",
         {QAccessibleActionInterface::toggleAction()}},
        {IDC_GROUP, QAccessible::Grouping, "Group", false, false, false, "Alt+G", {}},
        {IDC_RADIO1, QAccessible::RadioButton, "One", false, false, false, "Alt+O",
         {QAccessibleActionInterface::pressAction()}},
        {IDC_RADIO2, QAccessible::RadioButton, "Two", true, false, false, "Alt+T",
         {QAccessibleActionInterface::pressAction()}},
        // No static text just before it: no name.
        {IDC_NOTES, QAccessible::EditableText, "", false, false, true, "",
         {QAccessibleActionInterface::setFocusAction()}},
        {IDC_SPIN, QAccessible::ScrollBar, "", false, false, false, "",
         {QAccessibleActionInterface::scrollUpAction(), QAccessibleActionInterface::scrollDownAction()}},
        {IDC_LINE, QAccessible::Separator, "", false, false, false, "", {}},
        {IDOK, QAccessible::PushButton, "OK", false, true, false, "Alt+O", {QAccessibleActionInterface::pressAction()}},
        {IDCANCEL, QAccessible::PushButton, "Cancel", false, false, false, "",
         {QAccessibleActionInterface::pressAction()}},
    };
    // For each control, the role, name, accelerator, state bits and action names must match.
    // Checkable must be set exactly for check boxes and radio buttons, and the parent must be the
    // dialog's interface.
    for (const CONTROLCASE& c : cases) {
        SCOPED_TRACE(c.id);
        QAccessibleInterface* iface = Of(GetDlgItem(dlg, c.id));
        ASSERT_TRUE(iface);
        EXPECT_EQ(iface->role(), c.role);
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromLatin1(c.name));
        EXPECT_EQ(iface->text(QAccessible::Accelerator), QString::fromLatin1(c.accelerator));
        const QAccessible::State s = iface->state();
        EXPECT_EQ(bool(s.checked), c.checked);
        EXPECT_EQ(bool(s.defaultButton), c.defaultButton);
        EXPECT_EQ(bool(s.multiLine), c.multiLine);
        EXPECT_EQ(bool(s.checkable), c.role == QAccessible::CheckBox || c.role == QAccessible::RadioButton);
        QAccessibleActionInterface* actions = iface->actionInterface();
        ASSERT_TRUE(actions);
        EXPECT_EQ(actions->actionNames(), c.actions);
        EXPECT_EQ(iface->parent(), Of(dlg));
    }

    // The dialog: its caption bar, then every control as a child in the template's order.
    QAccessibleInterface* dialog = Of(dlg);
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    EXPECT_EQ(dialog->text(QAccessible::Name), QStringLiteral("Test Dialog"));
    // Index 0 is the caption bar, so each control sits one past its place in the template: the
    // label is at 1, its edit at 2 and OK at 13.
    ASSERT_EQ(dialog->childCount(), 16);
    EXPECT_EQ(dialog->child(0)->role(), QAccessible::TitleBar);
    EXPECT_EQ(dialog->child(1)->role(), QAccessible::StaticText);
    EXPECT_EQ(dialog->child(1)->text(QAccessible::Name), QStringLiteral("Name:"));
    EXPECT_EQ(dialog->child(2), Of(GetDlgItem(dlg, IDC_NAME)));
    EXPECT_EQ(dialog->indexOfChild(Of(GetDlgItem(dlg, IDOK))), 13);
    // The label and the field know each other.
    const auto labels = Of(GetDlgItem(dlg, IDC_NAME))->relations(QAccessible::Label);
    // There is exactly one Label relation, and it points at the static text just before the edit.
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].first, dialog->child(1));
}

// Which static text names which control, in the patterns the program's dialogs use.
TEST_F(AccessibleTest, LabelsNameTheControlsThatFollowThem)
{
    // Seventeen items built in code, one pattern of labelling after another. Item 213 is hidden
    // once the dialog exists, so that 214 has a hidden label before it.
    const DLGITEMRESOURCE items[] = {
        {4, 4, 60, 9, 201, SS_LEFT, "STATIC", "&Folders:"},
        {4, 14, 60, 9, 202, SS_LEFT | SS_NOPREFIX, "STATIC", "/home/a&b"},
        {4, 24, 60, 40, 203, LBS_NOTIFY | WS_BORDER | WS_TABSTOP, "LISTBOX", ""},
        {70, 4, 60, 9, 204, SS_LEFT, "STATIC", "File &Name:"},
        {70, 14, 60, 12, 205, WS_BORDER | WS_TABSTOP, "EDIT", ""},
        {70, 28, 60, 40, 206, LBS_NOTIFY | WS_BORDER | WS_TABSTOP, "LISTBOX", ""},
        {4, 70, 60, 9, 207, SS_LEFT, "STATIC", "Find In..."},
        {4, 80, 60, 2, 208, SS_ETCHEDHORZ, "STATIC", ""},
        {4, 84, 60, 10, 209, BS_AUTORADIOBUTTON | WS_TABSTOP, "BUTTON", "&Quotes"},
        {70, 70, 60, 9, 210, SS_LEFT, "STATIC", "(Ctrl+Enter breaks a line.)"},
        {70, 80, 60, 9, 211, SS_LEFT, "STATIC", "&Byline:"},
        {70, 90, 60, 12, 212, WS_BORDER | WS_TABSTOP, "EDIT", ""},
        {4, 100, 60, 9, 213, SS_LEFT, "STATIC", "&Hidden:"},
        {4, 110, 60, 12, 214, WS_BORDER | WS_TABSTOP, "EDIT", ""},
        {70, 104, 60, 9, 215, SS_LEFT, "STATIC", "Ctrl+A. . . . . . ."},
        {70, 114, 60, 9, 216, SS_LEFT, "STATIC", "Open..."},
        {70, 124, 60, 9, 217, SS_LEFT, "STATIC", "Wait. . ."},
    };
    // A captioned popup dialog in 8-point Helv. The item count comes from the array itself.
    const DLGRESOURCE labels = {nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 10, 10, 140, 140,
                                "Labels", 8, "Helv", items, static_cast<INT16>(std::size(items))};
    HWND dlg = CreateDialogIndirectParam(hInstance, &labels, CreateOwner(), RecordingDlgProc, 0);
    ASSERT_TRUE(dlg);
    // Hiding 213 after the dialog is built checks that a hidden static text is passed over when
    // 214's name is read.
    ShowWindow(GetDlgItem(dlg, 213), SW_HIDE);

    struct LABELCASE {
        INT16 id;
        const char* name;
        const char* accelerator;
        INT16 label;   // the static text of its Label relation, 0: none
    };
    // For 203 the name joins caption 201, with its '&' dropped, to the SS_NOPREFIX text 202, with
    // its '&' kept: "Folders:" plus "/home/a&b". The key comes from the caption.
    const LABELCASE cases[] = {
        {203, "Folders: /home/a&b", "Alt+F", 202},   // a value under a caption: both, caption's key
        {205, "File Name:", "Alt+N", 204},
        {206, "File Name:", "", 0},                  // the list under a named field
        {208, "", "", 0},                            // a line is not labelled
        {209, "Quotes", "Alt+Q", 0},                 // a button has words of its own
        {212, "Byline:", "Alt+B", 211},              // only the text just before counts
        {214, "", "", 0},                            // a hidden text names nothing
        {215, "Ctrl+A", "", 0},                      // leader dots are not read
        {216, "Open...", "", 0},                     // an ellipsis is
        {217, "Wait. . .", "", 0},
    };
    for (const LABELCASE& c : cases) {
        SCOPED_TRACE(c.id);
        QAccessibleInterface* iface = Of(GetDlgItem(dlg, c.id));
        ASSERT_TRUE(iface);
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromLatin1(c.name));
        EXPECT_EQ(iface->text(QAccessible::Accelerator), QString::fromLatin1(c.accelerator));
        const auto relations = iface->relations(QAccessible::Label);
        // A case whose label is 0 must have no Label relation at all. Otherwise it has exactly
        // one, and that static text must point back with a Labelled relation.
        ASSERT_EQ(relations.size(), c.label ? 1 : 0);
        if (c.label) {
            EXPECT_EQ(relations[0].first, Of(GetDlgItem(dlg, c.label)));
            EXPECT_EQ(Of(GetDlgItem(dlg, c.label))->relations(QAccessible::Labelled)[0].first, iface);
        }
    }
    EXPECT_TRUE(Of(GetDlgItem(dlg, 207))->relations(QAccessible::Labelled).isEmpty());
}

TEST_F(AccessibleTest, StateFollowsTheControls)
{
    HWND dlg = OpenModeless("TESTDLG", CreateOwner());
    ShowWindow(dlg, SW_SHOWNORMAL);
    HWND name = GetDlgItem(dlg, IDC_NAME);
    HWND apply = GetDlgItem(dlg, IDC_APPLY);
    SetFocus(name);
    // Focus, enabled and visible state follow SetFocus, EnableWindow and ShowWindow at once, with
    // no pumping in between.
    EXPECT_TRUE(Of(name)->state().focused);
    EXPECT_FALSE(Of(apply)->state().focused);
    EXPECT_FALSE(Of(apply)->state().disabled);
    EXPECT_FALSE(Of(apply)->state().invisible);
    EnableWindow(apply, FALSE);
    EXPECT_TRUE(Of(apply)->state().disabled);
    ShowWindow(apply, SW_HIDE);
    EXPECT_TRUE(Of(apply)->state().invisible);

    // An edit's text, caret and selection.
    SetWindowText(name, "Pelm quotes");
    // MAKELPARAM(5, 11) selects from 5 to 11 of the 11-character text, which is the word "quotes".
    // The text interface reports the same bounds.
    SendMessage(name, EM_SETSEL, 0, MAKELPARAM(5, 11));
    QAccessibleTextInterface* text = Of(name)->textInterface();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->characterCount(), 11);
    EXPECT_EQ(text->text(0, 4), QStringLiteral("Pelm"));
    ASSERT_EQ(text->selectionCount(), 1);
    int start = 0, end = 0;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 11);
    // Moving the caret through the text interface drops the selection and moves the edit's own
    // caret, as the low word 2 of EM_GETSEL shows.
    text->setCursorPosition(2);
    EXPECT_EQ(text->selectionCount(), 0);
    EXPECT_EQ(LOWORD(SendMessage(name, EM_GETSEL, 0, 0)), 2);
    EXPECT_EQ(Of(name)->text(QAccessible::Value), QStringLiteral("Pelm quotes"));
}

TEST_F(AccessibleTest, ActionsActAsClicks)
{
    HWND dlg = OpenModeless("TESTDLG", CreateOwner());
    HWND check = GetDlgItem(dlg, IDC_AUTOCHECK);
    HWND apply = GetDlgItem(dlg, IDC_APPLY);

    // doAction only queues the click. The check change and the BN_CLICKED notification arrive once
    // RunLater has served Qt's queue.
    Of(check)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(CodesFrom(IDC_AUTOCHECK).empty()) << "the action waits for the reader's answer";
    RunLater();
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(CodesFrom(IDC_AUTOCHECK), std::vector<WORD>{BN_CLICKED});

    Of(apply)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    RunLater();
    EXPECT_EQ(CodesFrom(IDC_APPLY), std::vector<WORD>{BN_CLICKED});

    // A disabled button is not pressed; an unknown action does nothing.
    EnableWindow(apply, FALSE);
    Of(apply)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    Of(check)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    RunLater();
    // There is still one notification each. The disabled Apply was not pressed, and the check box
    // offers only toggle, not press.
    EXPECT_EQ(CodesFrom(IDC_APPLY).size(), 1u);
    EXPECT_EQ(CodesFrom(IDC_AUTOCHECK).size(), 1u);

    // The arrows of a scroll bar.
    Of(GetDlgItem(dlg, IDC_SPIN))->actionInterface()->doAction(QAccessibleActionInterface::scrollUpAction());
    RunLater();
    std::vector<WORD> codes;
    // The scroll-up action yields SB_LINEUP followed by SB_ENDSCROLL, read from the notification
    // code in each WM_VSCROLL's wParam.
    for (const DLGMSG& m : SeenOf(WM_VSCROLL))
        codes.push_back(static_cast<WORD>(m.wParam));
    EXPECT_EQ(codes, (std::vector<WORD>{SB_LINEUP, SB_ENDSCROLL}));
}

// A scroll bar tells its position within its range, is moved as a drag of its thumb would move
// it, and tells each move; it takes the keyboard only as a tab stop.
TEST_F(AccessibleTest, ScrollBarValueAndItsMoves)
{
    // The spy is on before the dialog is created, so building and showing the dialog are logged
    // too, until the later clear.
    QtAccSetEventSpy(Spy);
    HWND dlg = OpenModeless("TESTDLG", CreateOwner());
    ShowWindow(dlg, SW_SHOWNORMAL);
    HWND spin = GetDlgItem(dlg, IDC_SPIN);
    // Sets a range of 0 to 50 with the thumb at 20. The value interface must report those three
    // numbers.
    SetScrollRange(spin, SB_CTL, 0, 50, FALSE);
    SetScrollPos(spin, SB_CTL, 20, TRUE);
    UpdateWindow(spin);
    QAccessibleValueInterface* value = Of(spin)->valueInterface();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->currentValue().toInt(), 20);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 50);
    // The edit has no value interface; of these two controls, only the scroll bar has one.
    EXPECT_EQ(Of(GetDlgItem(dlg, IDC_NAME))->valueInterface(), nullptr);

    // Set beyond the range: the thumb goes to the end, as far as a drag goes.
    struct Row { int to; WORD expected; } const rows[] = {{35, 35}, {80, 50}, {-5, 0}};
    // Each set sends SB_THUMBPOSITION with the clamped position in its low word, then
    // SB_ENDSCROLL. For example, 80 is clamped to the maximum 50 and -5 to the minimum 0.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.to);
        // Counting from the previous total keeps earlier rows' messages out of this row's check.
        const size_t before = SeenOf(WM_VSCROLL).size();
        value->setCurrentValue(r.to);
        RunLater();
        const std::vector<DLGMSG> seen = SeenOf(WM_VSCROLL);
        ASSERT_EQ(seen.size(), before + 2);
        EXPECT_EQ(seen[before].wParam, SB_THUMBPOSITION);
        EXPECT_EQ(seen[before].lo, r.expected);
        EXPECT_EQ(seen[before + 1].wParam, SB_ENDSCROLL);
    }

    // A move is told once, when the bar shows it; a repaint at the same place tells nothing.
    UpdateWindow(spin);
    events.clear();
    SetScrollPos(spin, SB_CTL, 30, TRUE);
    UpdateWindow(spin);
    // A second paint at the same position must add nothing, leaving exactly one ValueChanged.
    InvalidateRect(spin, nullptr, TRUE);
    UpdateWindow(spin);
    EXPECT_EQ(EventsOf(Of(spin)), std::vector<QAccessible::Event>{QAccessible::ValueChanged});
    EXPECT_EQ(value->currentValue().toInt(), 30);

    EXPECT_FALSE(Of(spin)->state().focusable) << "a spin arrow never takes the keyboard";
    // A scroll bar created with WS_TABSTOP is focusable, unlike IDC_SPIN. Its control id is 150.
    HWND stop = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_HORZ, 0, 0, 60, 12, dlg,
                             (HMENU)150, hInstance, nullptr);
    EXPECT_TRUE(Of(stop)->state().focusable);
}

TEST_F(AccessibleTest, ListItemsAndTheirSelection)
{
    HWND dlg = OpenModeless("LISTDLG", CreateOwner());
    HWND list = GetDlgItem(dlg, IDC_LIST);
    // The fruits are added out of order into a sorted list, so they come back as Apple, Banana,
    // Cherry, and index 1 is Banana.
    for (const char* fruit : {"Cherry", "Apple", "Banana"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fruit));
    SendMessage(list, LB_SETCURSEL, 1, 0);

    QAccessibleInterface* iface = Of(list);
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->role(), QAccessible::List);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Fruit:"));
    ASSERT_EQ(iface->childCount(), 3);
    EXPECT_EQ(iface->child(0)->text(QAccessible::Name), QStringLiteral("Apple"));   // sorted
    EXPECT_EQ(iface->child(0)->role(), QAccessible::ListItem);
    EXPECT_TRUE(iface->child(1)->state().selected);
    EXPECT_FALSE(iface->child(2)->state().selected);
    EXPECT_EQ(iface->child(2)->parent(), iface);

    Seen().clear();
    // Pressing the third item selects it as a click would. LB_GETCURSEL becomes 2, and
    // LBN_SELCHANGE follows once the queue is served.
    iface->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    RunLater();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(CodesFrom(IDC_LIST), std::vector<WORD>{LBN_SELCHANGE});

    // A combo box: its chosen text as value, its list among its children.
    HWND combo = GetDlgItem(dlg, IDC_DROP);
    for (const char* size : {"Small", "Large"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(size));
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    QAccessibleInterface* box = Of(combo);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->role(), QAccessible::ComboBox);
    EXPECT_EQ(box->text(QAccessible::Value), QStringLiteral("Large"));
    EXPECT_TRUE(box->state().hasPopup);
    // The drop-down list is found by its role and its two items rather than by its index.
    bool listInside = false;
    for (int i = 0; i < box->childCount(); ++i)
        listInside |= box->child(i)->role() == QAccessible::List && box->child(i)->childCount() == 2;
    EXPECT_TRUE(listInside);

    // Items that went away are no longer valid.
    QAccessibleInterface* last = iface->child(2);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    // An interface taken before LB_RESETCONTENT reports itself invalid afterwards, and the list's
    // first child, if there is one, is no longer a list item.
    EXPECT_FALSE(last->isValid());
    EXPECT_NE(iface->child(0) ? iface->child(0)->role() : QAccessible::NoRole, QAccessible::ListItem);
}

// A frame with a menu bar whose procedure grays "Save" when the File menu opens.
LRESULT CALLBACK MenuOwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // wParam is the popup being opened, and the low word of lParam is its index on the bar. Only
    // the File menu, at index 0, therefore has item 12 grayed, addressed by its command id.
    if (msg == WM_INITMENUPOPUP && LOWORD(lParam) == 0)
        EnableMenuItem(static_cast<HMENU>(wParam), 12, MF_GRAYED);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(AccessibleTest, MenuBarItemsWithTheirStatesAndKeys)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = MenuOwnerProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = "AccMenuOwner";
    ASSERT_NE(RegisterClass(&wc), 0);
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 11, "&Open...\tCtrl+O");
    AppendMenu(file, MF_STRING, 12, "&Save");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    // '&&' is a literal ampersand and '&P' is the mnemonic, so the item reads "Salt & Pepper" and
    // its key is p.
    AppendMenu(file, MF_STRING | MF_CHECKED, 13, "Salt && &Pepper");
    AppendMenu(file, MF_STRING | MF_GRAYED, 14, "E&xit");
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_POPUP, file, "&File");
    AppendMenu(bar, MF_STRING, 20, "&Now");
    HWND frame = CreateWindow("AccMenuOwner", "Frame", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, 0, bar,
                              hInstance, nullptr);
    ShowWindow(frame, SW_SHOWNORMAL);

    // The frame reads as a Window. ChildWithRole finds its menu bar wherever the bar sits among
    // the frame's children.
    QAccessibleInterface* top = Of(frame);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->role(), QAccessible::Window);
    EXPECT_EQ(top->text(QAccessible::Name), QStringLiteral("Frame"));
    QAccessibleInterface* menuBar = ChildWithRole(top, QAccessible::MenuBar);
    ASSERT_TRUE(menuBar);
    EXPECT_EQ(menuBar->role(), QAccessible::MenuBar);
    ASSERT_EQ(menuBar->childCount(), 2);
    QAccessibleInterface* fileItem = menuBar->child(0);
    EXPECT_EQ(fileItem->text(QAccessible::Name), QStringLiteral("File"));
    EXPECT_TRUE(fileItem->state().hasPopup);
    EXPECT_EQ(fileItem->parent(), menuBar);
    // A bar item with a popup has that popup as its single child. The popup holds the five File
    // items, the separator counted.
    ASSERT_EQ(fileItem->childCount(), 1);
    QAccessibleInterface* popup = fileItem->child(0);
    EXPECT_EQ(popup->role(), QAccessible::PopupMenu);
    EXPECT_EQ(popup->parent(), fileItem);
    ASSERT_EQ(popup->childCount(), 5);

    struct ITEMCASE {
        int index;
        QAccessible::Role role;
        const char* name;
        const char* accelerator;
        bool disabled, checked;
    };
    const ITEMCASE items[] = {
        {0, QAccessible::MenuItem, "Open...", "Ctrl+O", false, false},
        {1, QAccessible::MenuItem, "Save", "", false, false},
        {2, QAccessible::Separator, "", "", false, false},
        {3, QAccessible::MenuItem, "Salt & Pepper", "", false, true},
        {4, QAccessible::MenuItem, "Exit", "", true, false},
    };
    for (const ITEMCASE& c : items) {
        SCOPED_TRACE(c.index);
        QAccessibleInterface* item = popup->child(c.index);
        EXPECT_EQ(item->role(), c.role);
        EXPECT_EQ(item->text(QAccessible::Name), QString::fromLatin1(c.name));
        EXPECT_EQ(item->text(QAccessible::Accelerator), QString::fromLatin1(c.accelerator));
        EXPECT_EQ(bool(item->state().disabled), c.disabled);
        EXPECT_EQ(bool(item->state().checked), c.checked);
        EXPECT_EQ(item->parent(), popup);
    }
    QAccessibleActionInterface* open = popup->child(0)->actionInterface();
    // The key bindings are the mnemonic, an empty slot, then the text after the tab. For example,
    // "&Open...\tCtrl+O" gives o, an empty string, and Ctrl+O.
    EXPECT_EQ(open->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
              (QStringList{QStringLiteral("o"), QString(), QStringLiteral("Ctrl+O")}));
    EXPECT_EQ(popup->child(3)->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction())[0],
              QStringLiteral("p"));

    // Choosing an item posts its command, as the menu does; the menu is set up first, so an
    // item its owner grays then is not chosen; nor is a grayed one.
    auto choose = [&](int index) {
        // Presses the item and serves the queue, then drains every WM_COMMAND posted to the frame,
        // so each call sees only the commands its own press caused.
        popup->child(index)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        RunLater();
        MSG m{};
        std::vector<WPARAM> commands;
        while (PeekMessage(&m, frame, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            commands.push_back(m.wParam);
        return commands;
    };
    EXPECT_EQ(choose(0), std::vector<WPARAM>{11});
    // Save was enabled in the popup's definition, but the press first sets the menu up.
    // MenuOwnerProc grays Save then, so no command is posted and the item now reads as disabled.
    EXPECT_TRUE(choose(1).empty());
    EXPECT_TRUE(popup->child(1)->state().disabled);
    EXPECT_TRUE(choose(4).empty());
    // Index 2 is the separator, and pressing it posts nothing.
    EXPECT_TRUE(choose(2).empty());

    // Menus go with their window.
    const QAccessible::Id itemId = QAccessible::uniqueId(popup->child(0));
    DestroyWindow(frame);
    // Once the frame is destroyed, the item's id no longer resolves to an interface.
    EXPECT_EQ(QAccessible::accessibleInterface(itemId), nullptr);
}

// Registers the menu-owning class once per test. Frame creates and shows a 300 by 200 window of
// that class. Posted removes every queued message of one type for a window and returns their
// wParams.
class MenuOwnerTest : public AccessibleTest {
protected:
    void SetUp() override
    {
        AccessibleTest::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = MenuOwnerProc;
        wc.hInstance = hInstance;
        wc.lpszClassName = "AccMenuOwner";
        ASSERT_NE(RegisterClass(&wc), 0);
    }
    HWND Frame(DWORD style, HMENU bar = 0)
    {
        HWND frame = CreateWindow("AccMenuOwner", "Frame", style, 10, 10, 300, 200, 0, bar, hInstance, nullptr);
        ShowWindow(frame, SW_SHOWNORMAL);
        return frame;
    }
    std::vector<WPARAM> Posted(HWND hwnd, UINT msg)
    {
        MSG m{};
        std::vector<WPARAM> out;
        while (PeekMessage(&m, hwnd, msg, msg, PM_REMOVE))
            out.push_back(m.wParam);
        return out;
    }
};

// An open popup is a Qt menu; its items read as the layer's: the words without '&' and key
// hint, the hint as the accelerator, the mnemonic first among the key bindings.
TEST_F(MenuOwnerTest, OpenPopupItemsReadAsTheLayersItems)
{
    HMENU recent = CreatePopupMenu();
    AppendMenu(recent, MF_STRING, 31, "&1 Wise.pel");
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 11, "&Delete Quote...\tCtrl+D");
    AppendMenu(file, MF_STRING | MF_GRAYED, 12, "&Save");
    AppendMenu(file, MF_STRING | MF_CHECKED, 13, "Salt && &Pepper");
    AppendMenu(file, MF_POPUP, recent, "&Recent");
    HWND frame = Frame(WS_OVERLAPPEDWINDOW);

    QMenu qmenu(Win16TopLevelWidget(frame));
    // Builds Qt actions from the layer's popup for the frame. Each action's data holds the command
    // id, which the triggered handler stores in chosen.
    MenuFillQtMenu(&qmenu, file, frame);
    UINT chosen = 0;
    QObject::connect(&qmenu, &QMenu::triggered, [&](QAction* a) { chosen = a->data().toUInt(); });
    qmenu.popup(QPoint(20, 20));
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(&qmenu);
    ASSERT_TRUE(menu);
    // There are four items: three commands and the Recent submenu.
    ASSERT_EQ(menu->childCount(), 4);

    struct POPUPCASE {
        const char* name;
        const char* accelerator;
        QStringList keys;
        bool disabled, checked, hasPopup;
    };
    const POPUPCASE cases[] = {
        {"Delete Quote...", "Ctrl+D", {"d", "", "Ctrl+D"}, false, false, false},
        {"Save", "", {}, true, false, false},   // grayed: nothing to press
        {"Salt & Pepper", "", {"p", "", ""}, false, true, false},
        {"Recent", "", {"r", "", ""}, false, false, true},
    };
    for (int i = 0; i < 4; ++i) {
        const POPUPCASE& c = cases[i];
        SCOPED_TRACE(c.name);
        QAccessibleInterface* item = menu->child(i);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->role(), QAccessible::MenuItem);
        EXPECT_EQ(item->text(QAccessible::Name), QString::fromLatin1(c.name));
        EXPECT_EQ(item->text(QAccessible::Accelerator), QString::fromLatin1(c.accelerator));
        EXPECT_EQ(bool(item->state().disabled), c.disabled);
        EXPECT_EQ(bool(item->state().checked), c.checked);
        EXPECT_EQ(bool(item->state().hasPopup), c.hasPopup);
        // Only the submenu item has a child, which is the nested menu.
        EXPECT_EQ(item->childCount(), c.hasPopup ? 1 : 0);
        EXPECT_EQ(item->parent(), menu);
        EXPECT_EQ(menu->indexOfChild(item), i);
        QAccessibleActionInterface* actions = item->actionInterface();
        ASSERT_TRUE(actions);
        const QStringList names = actions->actionNames();
        // A grayed item offers no action at all, so its key list is taken as empty.
        EXPECT_EQ(names.isEmpty(), c.disabled);
        EXPECT_EQ(names.isEmpty() ? QStringList() : actions->keyBindingsForAction(names[0]), c.keys);
    }
    // The submenu item's only action shows its menu rather than pressing it.
    EXPECT_EQ(menu->child(3)->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::showMenuAction()});
    EXPECT_EQ(menu->child(3)->child(0)->text(QAccessible::Name), QStringLiteral("Recent"))
        << "a nested menu is called by its item's words";

    // Pressing chooses the command and closes the menu, as a click does; a grayed one is not.
    menu->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    RunLater();
    // The press on the grayed Save chooses nothing and leaves the menu open.
    EXPECT_EQ(chosen, 0u);
    EXPECT_TRUE(qmenu.isVisible());
    menu->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(chosen, 0u) << "the action waits for the reader's answer";
    RunLater();
    EXPECT_EQ(chosen, 11u);
    EXPECT_FALSE(qmenu.isVisible());
}

// Leaving menu mode gives the reader's focus back to the window with the keyboard, whichever
// key leaves it; a window without the keyboard is not told.
TEST_F(MenuOwnerTest, LeavingMenuModeTellsWhereTheKeyboardIs)
{
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 11, "&Open");
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_POPUP, file, "&File");
    AppendMenu(bar, MF_STRING, 20, "&Now");
    HWND frame = Frame(WS_OVERLAPPEDWINDOW, bar);
    HWND field = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE, 4, 4, 80, 14, frame, (HMENU)5, hInstance, nullptr);
    // The spy starts after the frame and the field exist, so their creation is not logged.
    QtAccSetEventSpy(Spy);
    // fileTitle is the File item on the frame's menu bar. Entering menu mode must give it exactly
    // one Focus event.
    QAccessibleInterface* fileTitle = ChildWithRole(Of(frame), QAccessible::MenuBar)->child(0);
    // Each row enters and leaves menu mode by keys, either F10 then Esc or Alt twice. The keyboard
    // starts on the frame in one row and on its edit field in the other.
    struct Row {
        const char* how;
        HWND focus;
        std::vector<WORD> keys;
    } const rows[] = {
        {"F10 and Esc, the frame has the keyboard", frame, {VK_F10, VK_ESCAPE}},
        {"Alt and Alt, a field has it", field, {VK_MENU, VK_MENU}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.how);
        SetFocus(r.focus);
        events.clear();
        for (WORD k : r.keys)
            Win16TestKey(k);
        // A single pump after all the keys lets the layer handle them in the order they were sent.
        Win16TestPump();
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(EventsOf(fileTitle), std::vector<QAccessible::Event>{QAccessible::Focus}) << "menu mode was not entered";
        // The last event must be the Focus that returns the reader to the window that held the
        // keyboard, and the bar item must no longer read as focused.
        EXPECT_EQ(events.back().type, QAccessible::Focus);
        EXPECT_EQ(events.back().id, QAccessible::uniqueId(Of(r.focus)));
        EXPECT_FALSE(fileTitle->state().focused);
    }
}

// The caption is an object with the window's title and its boxes; the system box holds the
// system menu, its items enabled as the window's state allows them.
TEST_F(MenuOwnerTest, FrameCaptionBoxesAndSystemMenu)
{
    HWND frame = Frame(WS_OVERLAPPEDWINDOW);
    QAccessibleInterface* top = Of(frame);
    ASSERT_TRUE(top);
    // The caption is the top window's first child, and its rectangle lies within the window's
    // rectangle.
    QAccessibleInterface* caption = top->child(0);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->role(), QAccessible::TitleBar);
    EXPECT_EQ(caption->text(QAccessible::Name), QStringLiteral("Frame"));
    EXPECT_EQ(caption->parent(), top);
    RECT window{};
    GetWindowRect(frame, &window);
    EXPECT_TRUE(QRect(window.left, window.top, window.right - window.left, window.bottom - window.top)
                    .contains(caption->rect()));
    auto boxes = [&] {
        QStringList out;
        for (int i = 0; i < caption->childCount(); ++i)
            out << caption->child(i)->text(QAccessible::Name);
        return out;
    };
    // WS_OVERLAPPEDWINDOW shows three boxes, named in the order the caption lists them.
    EXPECT_EQ(boxes(), (QStringList{"System Menu", "Minimize", "Maximize"}));
    QAccessibleInterface* systemBox = caption->child(0);
    EXPECT_EQ(systemBox->role(), QAccessible::ButtonMenu);
    EXPECT_EQ(caption->child(1)->role(), QAccessible::PushButton);
    EXPECT_EQ(caption->child(2)->parent(), caption);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(caption->rect().contains(caption->child(i)->rect())) << i;
    ASSERT_EQ(systemBox->childCount(), 1);
    QAccessibleInterface* systemMenu = systemBox->child(0);
    EXPECT_EQ(systemMenu->role(), QAccessible::PopupMenu);
    EXPECT_EQ(systemMenu->parent(), systemBox);

    struct SYSCASE {
        const char* name;
        UINT command;
        bool grayedNormal, grayedZoomed;
    };
    // The six commands in menu order, with the expected graying in each window state. Restore is
    // grayed when the window is normal; Move, Size and Maximize are grayed when it is maximised.
    const SYSCASE items[] = {
        {"Restore", SC_RESTORE, true, false}, {"Move", SC_MOVE, false, true},
        {"Size", SC_SIZE, false, true},       {"Minimize", SC_MINIMIZE, false, false},
        {"Maximize", SC_MAXIMIZE, false, true}, {"Close", SC_CLOSE, false, false},
    };
    // Matches menu items to the table while skipping separators, and needs exactly six. It then
    // presses each item and checks what was posted.
    auto check = [&](bool zoomed) {
        QStringList names;
        for (int i = 0; i < systemMenu->childCount(); ++i)
            if (systemMenu->child(i)->role() == QAccessible::MenuItem)
                names << systemMenu->child(i)->text(QAccessible::Name);
        ASSERT_EQ(names.size(), 6);
        for (int i = 0, n = 0; i < systemMenu->childCount(); ++i) {
            QAccessibleInterface* item = systemMenu->child(i);
            if (item->role() != QAccessible::MenuItem)
                continue;
            const SYSCASE& c = items[n++];
            SCOPED_TRACE(c.name);
            EXPECT_EQ(item->text(QAccessible::Name), QString::fromLatin1(c.name));
            EXPECT_EQ(bool(item->state().disabled), zoomed ? c.grayedZoomed : c.grayedNormal);
            item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            RunLater();
            const bool grayed = zoomed ? c.grayedZoomed : c.grayedNormal;
            // An enabled item posts its SC_ command as WM_SYSCOMMAND, and a grayed one posts
            // nothing. Posted removes the message again, so even pressing Close leaves the frame
            // for the next check.
            EXPECT_EQ(Posted(frame, WM_SYSCOMMAND), grayed ? std::vector<WPARAM>{} : std::vector<WPARAM>{c.command});
            EXPECT_TRUE(Posted(frame, WM_COMMAND).empty());
        }
        // With one separator among the seven children, index 6 is Close, and its accelerator text
        // is Alt+F4.
        EXPECT_EQ(systemMenu->child(6)->text(QAccessible::Accelerator), QStringLiteral("Alt+F4"));
    };
    check(false);

    // Maximised: the maximise box restores, and says so.
    caption->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    RunLater();
    ASSERT_TRUE(IsZoomed(frame));
    // Once the frame is maximised, the third box is named Restore.
    EXPECT_EQ(boxes(), (QStringList{"System Menu", "Minimize", "Restore"}));
    check(true);
    caption->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    RunLater();
    EXPECT_FALSE(IsZoomed(frame));

    // The boxes a window has are the ones it shows; no caption, no caption object.
    HWND dialogLike = Frame(WS_POPUP | WS_CAPTION | WS_SYSMENU);
    QAccessibleInterface* dialogCaption = ChildWithRole(Of(dialogLike), QAccessible::TitleBar);
    ASSERT_TRUE(dialogCaption);
    // A popup with a caption and a system menu but no minimise or maximise boxes has only the
    // system box on its caption.
    EXPECT_EQ(dialogCaption->childCount(), 1);
    // A window with WS_BORDER and no WS_CAPTION gives no TitleBar child.
    EXPECT_EQ(ChildWithRole(Of(Frame(WS_POPUP | WS_BORDER)), QAccessible::TitleBar), nullptr);

    // They go with their window.
    const QAccessible::Id itemId = QAccessible::uniqueId(systemMenu->child(0));
    const QAccessible::Id captionId = QAccessible::uniqueId(caption);
    // AccSystemMenuOf gives the menu behind the system box. Six commands and a separator make
    // seven items, and once the window is gone GetMenuItemCount returns -1.
    const HMENU menuOfBox = AccSystemMenuOf(frame);
    ASSERT_EQ(GetMenuItemCount(menuOfBox), 7);
    DestroyWindow(frame);
    EXPECT_EQ(GetMenuItemCount(menuOfBox), -1) << "the system menu goes with its window";
    EXPECT_EQ(QAccessible::accessibleInterface(itemId), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(captionId), nullptr);
}

// A window or control that draws words of its own answers WM_GETACCTEXT or WM_GETACCVALUE
// with them, as far as the buffer goes, and paints nothing else.
LRESULT DrawnWordsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT askedBy, const std::string& words)
{
    if (msg == askedBy) {
        // Copies at most wParam - 1 bytes, adds the terminator and returns the count. For example,
        // with 20 bytes of room the 22-character "First line\nSecond line" yields 19 bytes.
        const size_t n = std::min(words.size(), static_cast<size_t>(wParam) - 1);
        memcpy(reinterpret_cast<char*>(lParam), words.data(), n);
        reinterpret_cast<char*>(lParam)[n] = 0;
        return static_cast<LRESULT>(n);
    }
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A window that draws words of its own, as the quote window does.
std::string shownWords = "First line\nSecond line";

LRESULT CALLBACK WordsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DrawnWordsProc(hwnd, msg, wParam, lParam, WM_GETACCTEXT, shownWords);
}

TEST_F(AccessibleTest, OwnWordsAreReadAndTheirChangeIsTold)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = WordsProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = "AccWords";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND owner = CreateOwner();
    HWND words = CreateWindow("AccWords", "WordsClass", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, owner,
                              (HMENU)10, hInstance, nullptr);
    // A child of the owner's class, which the test expects to be read as a Client named by its
    // window text.
    HWND plain = CreateWindow("DialogTestOwner", "Plain title", WS_CHILD | WS_VISIBLE, 0, 60, 100, 20, owner,
                              (HMENU)11, hInstance, nullptr);
    QtAccSetEventSpy(Spy);
    // shownWords is shared by every window of this class across tests, so it is reset before the
    // first paint.
    shownWords = "First line\nSecond line";
    UpdateWindow(words);

    QAccessibleInterface* iface = Of(words);
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->role(), QAccessible::StaticText);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("First line\nSecond line"));
    ASSERT_TRUE(iface->textInterface());
    EXPECT_EQ(iface->textInterface()->text(0, 5), QStringLiteral("First"));
    // A window without words of its own is named by its window text.
    EXPECT_EQ(Of(plain)->role(), QAccessible::Client);
    EXPECT_EQ(Of(plain)->text(QAccessible::Name), QStringLiteral("Plain title"));

    // A repaint with the same words tells nothing; new words are told once.
    events.clear();
    InvalidateRect(words, nullptr, TRUE);
    UpdateWindow(words);
    EXPECT_TRUE(EventsOf(iface).empty());
    shownWords = "Another quotation";
    InvalidateRect(words, nullptr, TRUE);
    UpdateWindow(words);
    // A second repaint with the same new words must not tell them again, which leaves one
    // NameChanged.
    InvalidateRect(words, nullptr, TRUE);
    UpdateWindow(words);
    EXPECT_EQ(EventsOf(iface), std::vector<QAccessible::Event>{QAccessible::NameChanged});
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Another quotation"));
}

// A window with the keyboard whose one child shows the words it reads (the main window and its
// quotation): the reader's focus is on those words, so that a reader tells their change. With
// another child beside them the window itself has it.
TEST_F(AccessibleTest, TheWordsAWindowShowsHaveTheReadersFocus)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = WordsProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = "AccWords";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND owner = CreateOwner();
    ShowWindow(owner, SW_SHOWNORMAL);
    HWND words = CreateWindow("AccWords", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, owner, (HMENU)10, hInstance,
                              nullptr);
    shownWords = "A quotation";
    QtAccSetEventSpy(Spy);
    // The focus goes to the words first, so the later SetFocus(owner) is a real change that the
    // cleared log catches.
    SetFocus(words);
    events.clear();
    SetFocus(owner);
    ASSERT_EQ(GetFocus(), owner);
    EXPECT_EQ(EventsOf(Of(words)), std::vector<QAccessible::Event>{QAccessible::Focus});
    EXPECT_TRUE(EventsOf(Of(owner)).empty());
    EXPECT_TRUE(Of(words)->state().focused);
    EXPECT_TRUE(Of(words)->state().focusable);
    EXPECT_FALSE(Of(owner)->state().focused);
    // While the keyboard is on the owner itself, the owner's focus child is the words object.
    EXPECT_EQ(Of(owner)->focusChild(), Of(words));

    // A new quotation is then a change of the focused object's name.
    events.clear();
    // Any pending paint of the old words happens before they change, so the one NameChanged
    // counted comes from the new quotation.
    UpdateWindow(words);
    shownWords = "Another quotation";
    InvalidateRect(words, nullptr, TRUE);
    UpdateWindow(words);
    EXPECT_EQ(EventsOf(Of(words)), std::vector<QAccessible::Event>{QAccessible::NameChanged});

    // With a second child beside the words, the reader's focus stays with the owner.
    HWND button = CreateWindow("BUTTON", "Go", WS_CHILD | WS_VISIBLE, 0, 60, 40, 14, owner, (HMENU)11, hInstance,
                               nullptr);
    ASSERT_TRUE(button);
    SetFocus(words);
    events.clear();
    SetFocus(owner);
    EXPECT_EQ(EventsOf(Of(owner)), std::vector<QAccessible::Event>{QAccessible::Focus});
    EXPECT_FALSE(Of(words)->state().focused);
    EXPECT_TRUE(Of(owner)->state().focused);
}

// A control that draws a value in words, as the colour chooser's grids do.
std::string drawnValue = "Red";

LRESULT CALLBACK ValueProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DrawnWordsProc(hwnd, msg, wParam, lParam, WM_GETACCVALUE, drawnValue);
}

// AT-SPI carries only numbers as values: the words reach the reader as the description, and
// their change is told as a change of it.
TEST_F(AccessibleTest, ADrawnValueInWordsIsTheDescription)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = ValueProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = "AccValue";
    ASSERT_NE(RegisterClass(&wc), 0);
    QtAccSetEventSpy(Spy);
    HWND owner = CreateOwner();
    // The static text just before the grid names it, with the '&' dropped.
    CreateWindow("STATIC", "&Colors:", WS_CHILD | WS_VISIBLE, 0, 0, 60, 10, owner, (HMENU)9, hInstance, nullptr);
    HWND grid = CreateWindow("AccValue", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 10, 100, 50, owner, (HMENU)10,
                             hInstance, nullptr);
    HWND edit = CreateWindow("EDIT", "typed", WS_CHILD | WS_VISIBLE, 0, 70, 100, 12, owner, (HMENU)11, hInstance,
                             nullptr);
    drawnValue = "Red";
    UpdateWindow(grid);
    EXPECT_EQ(Of(grid)->text(QAccessible::Name), QStringLiteral("Colors:"));
    EXPECT_EQ(Of(grid)->text(QAccessible::Description), QStringLiteral("Red"));
    EXPECT_EQ(Of(edit)->text(QAccessible::Description), QString()) << "an edit's value is its text";

    events.clear();
    drawnValue = "Blue";
    InvalidateRect(grid, nullptr, TRUE);
    UpdateWindow(grid);
    // A new value tells ValueChanged and then DescriptionChanged on the grid, in that order.
    EXPECT_EQ(EventsOf(Of(grid)),
              (std::vector<QAccessible::Event>{QAccessible::ValueChanged, QAccessible::DescriptionChanged}));
    EXPECT_EQ(Of(grid)->text(QAccessible::Description), QStringLiteral("Blue"));
}

TEST_F(AccessibleTest, FocusChecksAndTypingAreTold)
{
    HWND dlg = OpenModeless("TESTDLG", CreateOwner());
    ShowWindow(dlg, SW_SHOWNORMAL);
    QtAccSetEventSpy(Spy);
    HWND name = GetDlgItem(dlg, IDC_NAME);
    HWND check = GetDlgItem(dlg, IDC_AUTOCHECK);
    HWND radio1 = GetDlgItem(dlg, IDC_RADIO1);
    HWND radio2 = GetDlgItem(dlg, IDC_RADIO2);
    CheckRadioButton(dlg, IDC_RADIO1, IDC_RADIO3, IDC_RADIO1);
    events.clear();

    SetFocus(check);
    EXPECT_EQ(EventsOf(Of(check)), std::vector<QAccessible::Event>{QAccessible::Focus});
    // A press and release inside the check box click it, which adds StateChanged after the Focus
    // that SetFocus told.
    SendMessage(check, WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));
    SendMessage(check, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(EventsOf(Of(check)), (std::vector<QAccessible::Event>{QAccessible::Focus, QAccessible::StateChanged}));

    // A radio button's click tells its group, whose other button was cleared.
    events.clear();
    Of(radio2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    RunLater();
    // Only radio1's events are compared here: the press on radio2 must tell radio1 exactly one
    // StateChanged.
    EXPECT_EQ(EventsOf(Of(radio1)), std::vector<QAccessible::Event>{QAccessible::StateChanged});
    EXPECT_FALSE(Of(radio1)->state().checked);
    EXPECT_TRUE(Of(radio2)->state().checked);

    events.clear();
    SetFocus(name);
    // After the Focus from SetFocus, each typed letter gives TextInserted and then TextCaretMoved,
    // so two letters give two such pairs.
    Type(name, "ab");
    EXPECT_EQ(EventsOf(Of(name)),
              (std::vector<QAccessible::Event>{QAccessible::Focus, QAccessible::TextInserted, QAccessible::TextCaretMoved,
                                               QAccessible::TextInserted, QAccessible::TextCaretMoved}));
}

// Only the part of an edit's text that changed is told, so that a reader echoes a typed
// letter rather than the whole field; the text it had before focus counts.
TEST_F(AccessibleTest, EditChangesAreToldByTheirPart)
{
    HWND dlg = OpenModeless("TESTDLG", CreateOwner());
    ShowWindow(dlg, SW_SHOWNORMAL);
    HWND name = GetDlgItem(dlg, IDC_NAME);
    SetWindowText(name, "less is more");
    QtAccSetEventSpy(Spy);
    SetFocus(name);
    // The id is taken once, and the same interface must report every change below.
    const QAccessible::Id id = QAccessible::uniqueId(Of(name));

    struct CHANGECASE {
        const char* what;
        std::function<void()> act;
        QAccessible::Event type;
        int position;
        const char* removed;
        const char* inserted;
    };
    // The text "less is more" has 12 characters. Only the first logged event with a change
    // position is checked in each case. For the last case, that event must replace "less" with
    // "more" at 0.
    const CHANGECASE cases[] = {
        {"a letter typed at the end",
         [&] {
             // A caret at 12 is the end of the text, so "!" is inserted at 12, and the following
             // Backspace removes it at 12.
             SendMessage(name, EM_SETSEL, 0, MAKELPARAM(12, 12));
             Type(name, "!");
         },
         QAccessible::TextInserted, 12, "", "!"},
        {"Backspace", [&] { Type(name, "\b"); }, QAccessible::TextRemoved, 12, "!", ""},
        {"a word typed over a selection",
         [&] {
             // Selecting 8 to 12 covers "more". The first change is the typed "l" replacing it at
             // 8.
             SendMessage(name, EM_SETSEL, 0, MAKELPARAM(8, 12));
             Type(name, "less");
         },
         QAccessible::TextUpdated, 8, "more", "l"},
        {"the program's new text", [&] { SetWindowText(name, "more is less"); }, QAccessible::TextUpdated, 0,
         "less", "more"},
    };
    for (const CHANGECASE& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        c.act();
        const SEENEVENT* first = nullptr;
        // Takes the first event for this edit that carries a change position; caret and focus
        // events, whose position is -1, are passed over.
        for (const SEENEVENT& e : events)
            if (e.id == id && e.position >= 0 && !first)
                first = &e;
        ASSERT_TRUE(first);
        EXPECT_EQ(first->type, c.type);
        EXPECT_EQ(first->position, c.position);
        EXPECT_EQ(first->removed, QString::fromLatin1(c.removed));
        EXPECT_EQ(first->inserted, QString::fromLatin1(c.inserted));
    }
}

// A reader follows the caret and the selection of an edit as the keys and the program move them.
TEST_F(AccessibleTest, CaretAndSelectionMovesAreTold)
{
    HWND dlg = OpenModeless("TESTDLG", CreateOwner());
    ShowWindow(dlg, SW_SHOWNORMAL);
    HWND name = GetDlgItem(dlg, IDC_NAME);
    SetFocus(name);
    // The five letters typed before the spy is on leave the caret at 5, so Left moves it to 4.
    Type(name, "quote");
    QtAccSetEventSpy(Spy);
    const QAccessible::Id id = QAccessible::uniqueId(Of(name));

    struct CARETCASE {
        const char* what;
        std::function<void()> act;
        int caret;              // -1: no caret event
        int start, end;         // of the selection event, -1: none
    };
    const CARETCASE cases[] = {
        {"Left", [&] { Key(dlg, VK_LEFT); }, 4, -1, -1},
        {"Home", [&] { Key(dlg, VK_HOME); }, 0, -1, -1},
        {"Home again moves nothing", [&] { Key(dlg, VK_HOME); }, -1, -1, -1},
        {"EM_SETSEL selects", [&] { SendMessage(name, EM_SETSEL, 0, MAKELPARAM(1, 3)); }, 3, 1, 3},
        {"the same selection again", [&] { SendMessage(name, EM_SETSEL, 0, MAKELPARAM(1, 3)); }, -1, -1, -1},
        {"Shift+Left selects back from the caret",
         [&] {
             // Puts the caret at 2 with no selection. Shift+Left then selects 1 to 2 and leaves
             // the caret at 1.
             SendMessage(name, EM_SETSEL, 0, MAKELPARAM(2, 2));
             events.clear();
             Win16TestKey(VK_LEFT, TRUE);
             Win16TestPump();
         },
         1, 1, 2},
        {"typing over it", [&] { Type(name, "x"); }, 2, -1, -1},
    };
    for (const CARETCASE& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        c.act();
        // Keeps only the last caret event and the last selection event of each step, with -1
        // standing for none.
        int caret = -1, start = -1, end = -1;
        for (const SEENEVENT& e : events) {
            if (e.id == id && e.type == QAccessible::TextCaretMoved)
                caret = e.caret;
            if (e.id == id && e.type == QAccessible::TextSelectionChanged) {
                start = e.start;
                end = e.end;
            }
        }
        EXPECT_EQ(caret, c.caret);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
    // Typing x over the selection 1 to 2 replaces the 'u' of "quote", which leaves the caret at 2
    // and the text "qxote".
    EXPECT_EQ(Text(name), "qxote");
}

TEST_F(AccessibleTest, DestroyedWindowsLeaveTheTree)
{
    HWND owner = CreateOwner();
    HWND dlg = OpenModeless("TESTDLG", owner);
    const QAccessible::Id edit = QAccessible::uniqueId(Of(GetDlgItem(dlg, IDC_NAME)));
    const QAccessible::Id dialog = QAccessible::uniqueId(Of(dlg));
    ASSERT_TRUE(QAccessible::accessibleInterface(edit));
    // Destroying the dialog drops the interfaces of the dialog and its controls, so both ids
    // resolve to nullptr.
    DestroyWindow(dlg);
    EXPECT_EQ(QAccessible::accessibleInterface(edit), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(dialog), nullptr);
    // The same handle made again is a new window with a new interface.
    HWND again = OpenModeless("TESTDLG", owner);
    EXPECT_EQ(Of(GetDlgItem(again, IDC_NAME))->text(QAccessible::Name), QStringLiteral("Name:"));
}

TEST_F(AccessibleTest, MessageBoxIsAnAlertWithItsTextAndButtons)
{
    HWND owner = CreateOwner();
    HWND box = MsgBoxCreate(owner, "Really delete?", "Question", MB_YESNO | MB_ICONQUESTION);
    ASSERT_TRUE(box);
    QAccessibleInterface* iface = Of(box);
    ASSERT_TRUE(iface);
    QStringList buttons;
    QString text;
    // Sorts the box's children by role: push buttons are collected by name in order, and the last
    // static text is kept as the message.
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* c = iface->child(i);
        if (c->role() == QAccessible::PushButton)
            buttons << c->text(QAccessible::Name);
        if (c->role() == QAccessible::StaticText)
            text = c->text(QAccessible::Name);
    }
    EXPECT_EQ(iface->role(), QAccessible::AlertMessage);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Question"));
    EXPECT_EQ(text, QStringLiteral("Really delete?"));
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    // The message text also serves as the alert's description.
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("Really delete?"));
}

}  // namespace
