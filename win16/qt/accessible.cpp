// The layer's windows through Qt's accessibility interfaces, so that AT-SPI (and a screen
// reader) sees each top-level window with its menu bar, menus, controls and list items.
// A top-level window is a Qt widget and gets its interface from our factory; children,
// menus and items are not QObjects: their interfaces are keyed by window, menu and position,
// registered once in Qt's cache and deleted from it when their window goes.
#include "win16/qt/toplevel.h"
#include "win16/user/accessible.h"
#include "win16/user/menu_internal.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <compare>
#include <functional>
#include <map>
#include <vector>

namespace {

// Every name, value, accelerator and item text from the layer goes through this helper, which
// turns a string in the program's character set into a QString with Win16ToUnicode.
QString U(const std::string& text)
{
    return Win16ToUnicode(text.c_str());
}

// ---- Roles and states ----

struct ROLEOF {
    // The layer's kind of window, as AccKindOf reports it.
    ACCKIND kind;
    // The Qt role given to windows of that kind.
    QAccessible::Role role;
};
// ACCK_READ and ACCK_TEXT both map to StaticText. A kind that is missing from the table is
// reported as Client by RoleOf.
const ROLEOF kRoles[] = {
    {ACCK_CLIENT, QAccessible::Client},          {ACCK_READ, QAccessible::StaticText},
    {ACCK_WINDOW, QAccessible::Window},          {ACCK_DIALOG, QAccessible::Dialog},
    {ACCK_ALERT, QAccessible::AlertMessage},     {ACCK_PUSHBUTTON, QAccessible::PushButton},
    {ACCK_CHECKBOX, QAccessible::CheckBox},      {ACCK_RADIOBUTTON, QAccessible::RadioButton},
    {ACCK_GROUPBOX, QAccessible::Grouping},      {ACCK_TEXT, QAccessible::StaticText},
    {ACCK_GRAPHIC, QAccessible::Graphic},        {ACCK_SEPARATOR, QAccessible::Separator},
    {ACCK_EDIT, QAccessible::EditableText},      {ACCK_LIST, QAccessible::List},
    {ACCK_COMBOBOX, QAccessible::ComboBox},      {ACCK_SCROLLBAR, QAccessible::ScrollBar},
};

// A linear search of kRoles for the window's kind, where the first match wins. For example, a
// window of kind ACCK_LIST gives QAccessible::List, and any kind not listed falls through to
// Client.
QAccessible::Role RoleOf(HWND hwnd)
{
    const ACCKIND kind = AccKindOf(hwnd);
    for (const ROLEOF& r : kRoles)
        if (r.kind == kind)
            return r.role;
    return QAccessible::Client;
}

// Each ACCS_ bit the layer reports sets one of Qt's state flags. The window's kind is read as
// well, for the two flags the bits do not carry.
QAccessible::State StateOf(HWND hwnd)
{
    QAccessible::State s;
    const DWORD a = AccStateOf(hwnd);
    s.disabled = (a & ACCS_DISABLED) != 0;
    s.invisible = (a & ACCS_INVISIBLE) != 0;
    s.focusable = (a & ACCS_FOCUSABLE) != 0;
    s.focused = (a & ACCS_FOCUSED) != 0;
    s.checkable = (a & ACCS_CHECKABLE) != 0;
    s.checked = (a & ACCS_CHECKED) != 0;
    s.checkStateMixed = (a & ACCS_MIXED) != 0;
    s.defaultButton = (a & ACCS_DEFAULT) != 0;
    s.pressed = (a & ACCS_PRESSED) != 0;
    s.readOnly = (a & ACCS_READONLY) != 0;
    s.multiLine = (a & ACCS_MULTILINE) != 0;
    s.passwordEdit = (a & ACCS_PASSWORD) != 0;
    s.expanded = (a & ACCS_EXPANDED) != 0;
    // A popup that is not open counts as collapsed. With ACCS_HASPOPUP alone, a closed combo box
    // reads as expandable, hasPopup and collapsed. With ACCS_EXPANDED added, it reads as expanded
    // and not collapsed.
    s.collapsed = (a & ACCS_HASPOPUP) && !(a & ACCS_EXPANDED);
    s.expandable = (a & ACCS_HASPOPUP) != 0;
    s.hasPopup = (a & ACCS_HASPOPUP) != 0;
    s.active = (a & ACCS_ACTIVE) != 0;
    s.modal = (a & ACCS_MODAL) != 0;
    const ACCKIND kind = AccKindOf(hwnd);
    // Only an edit that is not read-only is editable. Selectable text covers edits and ACCK_READ
    // windows, the same two kinds for which WindowNode::interface_cast offers the text interface.
    s.editable = kind == ACCK_EDIT && !s.readOnly;
    s.selectableText = kind == ACCK_EDIT || kind == ACCK_READ;
    return s;
}

// GetWindowRect gives edges, and Qt wants origin and size. For example, left 10 and right 110
// become x 10 and width 100. The RECT starts zeroed, so if the call fills nothing the result is an
// empty rectangle.
QRect ScreenRectOf(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// A mnemonic of 0 means none and gives an empty string, which callers test for. Any other
// character c becomes "Alt+c".
QString KeyOfMnemonic(char mnemonic)
{
    return mnemonic ? QStringLiteral("Alt+") + QChar(mnemonic) : QString();
}

// Actions are carried out once the screen reader has had its answer: a button may open a
// dialog whose loop would hold the reply back.
void Later(std::function<void()> action)
{
    // A zero-delay single shot on qApp runs the action from Qt's event loop after the current
    // accessibility request has returned. The function is moved in, so whatever it captured lives
    // until then.
    QTimer::singleShot(0, qApp, std::move(action));
}

// ---- The registry of interfaces that are not QObjects ----

enum class NODE { Window, MenuBar, Menu, MenuItem, ListItem, TitleBar, FramePart, Part };
// Identifies one interface that has no QObject behind it. The defaulted three-way comparison
// orders keys by kind, then window, menu and index, which lets the key serve in std::map. Fields a
// kind does not use are 0 or -1, so the same object always yields the same key.
struct NODEKEY {
    NODE kind;
    HWND hwnd;        // the window, or the menu's owner
    HMENU menu;
    // The item's, part's or list entry's position, or -1 for a node that is not one of a series.
    // For a frame part it holds the ACCFRAMEPART value.
    INT16 index;
    auto operator<=>(const NODEKEY&) const = default;
};
// Maps each key to the id Qt's cache gave its interface. QtAccForget removes every entry of a
// window and deletes those interfaces from the cache.
std::map<NODEKEY, QAccessible::Id> nodes;
// Set by a focus event that carries an item on a top-level window. Erased at the end of menu mode
// and when the window is forgotten.
std::map<HWND, INT16> selectedTitle;   // the bar title selected in menu mode
std::map<HWND, QString> editText;      // an edit's text as last told
// When set, the spy sees every event before Qt does. It also makes QtAccActive report true, so
// events are built even when no assistive technology listens.
void (*eventSpy)(QAccessibleEvent*) = nullptr;

// Every event this file raises passes through here: first to the spy, if any, then to Qt.
void Tell(QAccessibleEvent* e)
{
    if (eventSpy)
        eventSpy(e);
    QAccessible::updateAccessibility(e);
}

// Returns the cached interface while Qt still resolves its id. Otherwise it calls make, registers
// the new interface in Qt's cache and stores the new id, overwriting a stale one. So repeated
// lookups of one key yield the same pointer, and callers may compare interfaces by address.
template <class MAKE>
QAccessibleInterface* Node(const NODEKEY& key, MAKE make)
{
    if (auto it = nodes.find(key); it != nodes.end())
        if (QAccessibleInterface* iface = QAccessible::accessibleInterface(it->second))
            return iface;
    QAccessibleInterface* iface = make();
    nodes[key] = QAccessible::registerAccessibleInterface(iface);
    return iface;
}

// Declared ahead because ChildrenOf and the node classes return each other's interfaces. They are
// defined after the classes.
QAccessibleInterface* WindowInterface(HWND hwnd);
QAccessibleInterface* MenuBarInterface(HWND hwnd);
QAccessibleInterface* MenuItemInterface(HWND owner, HMENU menu, INT16 index, const NODEKEY& parent);
QAccessibleInterface* ListItemInterface(HWND list, INT16 index);
QAccessibleInterface* TitleBarInterface(HWND hwnd);
void KnowEditText(HWND hwnd);
QAccessibleInterface* FramePartInterface(HWND hwnd, INT16 part);
QAccessibleInterface* PartInterface(HWND hwnd, INT16 index);

// Children of a window: the caption and menu bar of a top-level window, the items of a list
// box, the parts a window draws (the links of a help topic), then the child windows in their
// order.
std::vector<QAccessibleInterface*> ChildrenOf(HWND hwnd)
{
    // Rebuilt on every call to child, childCount and indexOfChild, so indices always follow the
    // window's present state rather than a snapshot.
    std::vector<QAccessibleInterface*> out;
    WND* w = WndFromHandle(hwnd);
    if (!w)
        return out;
    RECT caption;
    // Only a top-level window gets a caption node, and only when AccCaptionRect reports a caption;
    // the rectangle itself is not used here.
    if (!WndIsChild(w) && AccCaptionRect(hwnd, &caption))
        out.push_back(TitleBarInterface(hwnd));
    if (!WndIsChild(w) && WndHasMenuBar(w))
        out.push_back(MenuBarInterface(hwnd));
    // A list box exposes one node per item, indexed 0 to AccItemCount minus 1, ahead of its drawn
    // parts and child windows.
    if (AccKindOf(hwnd) == ACCK_LIST)
        for (INT16 i = 0, n = AccItemCount(hwnd); i < n; ++i)
            out.push_back(ListItemInterface(hwnd, i));
    for (INT16 i = 0, n = AccPartCount(hwnd); i < n; ++i)
        out.push_back(PartInterface(hwnd, i));
    // The loop walks a copy of the child list, so it does not rely on w->children staying the same
    // while interfaces are being made.
    const std::vector<HWND> kids = w->children;
    // A child that yields no interface is left out, so positions count only the children that have
    // one.
    for (HWND c : kids)
        if (QAccessibleInterface* iface = WindowInterface(c))
            out.push_back(iface);
    return out;
}

// Compares by pointer, which works because Node hands out one interface per key. Returns -1 when
// the child is not among the list.
int IndexIn(const std::vector<QAccessibleInterface*>& list, QAccessibleInterface* child)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == child)
            return static_cast<int>(i);
    return -1;
}

// Returns the first direct child, in ChildrenOf's order, whose screen rectangle holds the point
// and that is neither invisible nor offscreen. It does not descend further; returns null when
// nothing matches.
QAccessibleInterface* ChildAtPoint(HWND hwnd, int x, int y)
{
    for (QAccessibleInterface* c : ChildrenOf(hwnd))
        if (c->rect().contains(x, y) && !c->state().invisible && !c->state().offscreen)
            return c;
    return nullptr;
}

// Label yields the window that labels this one, and Labelled the window this one labels. Each is
// added only when match asks for it and the other window has an interface.
QList<QPair<QAccessibleInterface*, QAccessible::Relation>> RelationsOf(HWND hwnd,
                                                                       QAccessible::Relation match)
{
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> out;
    if (match & QAccessible::Label)
        if (HWND label = AccLabelOf(hwnd))
            if (QAccessibleInterface* iface = WindowInterface(label))
                out.append({iface, QAccessible::Label});
    if (match & QAccessible::Labelled)
        if (HWND target = AccLabelled(hwnd))
            if (QAccessibleInterface* iface = WindowInterface(target))
                out.append({iface, QAccessible::Labelled});
    return out;
}

// An edit's and a combo box's value is their text, which AT-SPI carries itself.
bool HasTextValue(HWND hwnd)
{
    // Other kinds report their value as a description, in TextOf and again in QtAccNotify's
    // value-change case.
    const ACCKIND kind = AccKindOf(hwnd);
    return kind == ACCK_EDIT || kind == ACCK_COMBOBOX;
}

// Only four kinds of text are answered, all read live from the layer; any other request gives an
// empty string.
QString TextOf(HWND hwnd, QAccessible::Text t)
{
    switch (t) {
    case QAccessible::Name:
        return U(AccNameOf(hwnd));
    case QAccessible::Value:
        return U(AccValueOf(hwnd));
    case QAccessible::Accelerator:
        return KeyOfMnemonic(AccMnemonicOf(hwnd));
    // Three cases: an alert's message, a value shown in words, or nothing for edits and combo
    // boxes.
    case QAccessible::Description:
        // A message box is described by its message.
        if (AccKindOf(hwnd) == ACCK_ALERT) {
            QStringList parts;
            // The message box's ACCK_TEXT children are walked in window order and joined with
            // newlines. So a box with two static lines reads as "line one\nline two".
            for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                if (AccKindOf(c) == ACCK_TEXT)
                    parts << U(AccNameOf(c));
            return parts.join(QLatin1Char('\n'));
        }
        // A value a control draws in words (a colour of a grid): AT-SPI carries no value
        // that is not a number, and a reader reads the description with the name.
        if (!HasTextValue(hwnd))
            return U(AccValueOf(hwnd));
        return QString();
    default:
        return QString();
    }
}

// ---- Actions of a window ----

QStringList ActionsOf(HWND hwnd)
{
    // The actions depend only on the window's kind. Kinds not listed, such as static text or group
    // boxes, have none.
    switch (AccKindOf(hwnd)) {
    case ACCK_PUSHBUTTON:
        return {QAccessibleActionInterface::pressAction()};
    case ACCK_CHECKBOX:
        return {QAccessibleActionInterface::toggleAction()};
    case ACCK_RADIOBUTTON:
        return {QAccessibleActionInterface::pressAction()};
    case ACCK_EDIT:
    case ACCK_LIST:
    case ACCK_COMBOBOX:
        return {QAccessibleActionInterface::setFocusAction()};
    case ACCK_SCROLLBAR:
        // A vertical bar (SBS_VERT set) offers up and down, and any other bar left and right.
        if (GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT)
            return {QAccessibleActionInterface::scrollUpAction(), QAccessibleActionInterface::scrollDownAction()};
        return {QAccessibleActionInterface::scrollLeftAction(), QAccessibleActionInterface::scrollRightAction()};
    default:
        return {};
    }
}

// A name that is not among the window's actions is ignored. The handle is copied into the deferred
// step, so that step never touches this interface object.
void DoAction(HWND hwnd, const QString& name)
{
    if (!ActionsOf(hwnd).contains(name))
        return;
    if (AccKindOf(hwnd) == ACCK_SCROLLBAR) {
        // Up and left scroll by -1, down and right by +1.
        const int direction = (name == QAccessibleActionInterface::scrollUpAction() ||
                               name == QAccessibleActionInterface::scrollLeftAction()) ? -1 : 1;
        Later([hwnd, direction] { AccScroll(hwnd, direction); });
        return;
    }
    Later([hwnd] { AccDoDefaultAction(hwnd); });
}

// ---- Text of an edit, and of a window read as text ----

class WindowText : public QAccessibleTextInterface {
public:
    // Holds only the handle. Every answer is read from the window when asked, so nothing here goes
    // stale.
    explicit WindowText(HWND hwnd) : hwnd_(hwnd) {}

    QString Whole() const
    {
        // For an edit this is its value. For other windows, such as ACCK_READ text, it is the
        // window's name.
        return AccKindOf(hwnd_) == ACCK_EDIT ? U(AccValueOf(hwnd_)) : U(AccNameOf(hwnd_));
    }
    bool IsEdit() const { return AccKindOf(hwnd_) == ACCK_EDIT; }
    // EM_GETSEL packs the selection start into the low word and the end into the high word. A
    // window that is not an edit reports 0, an empty selection at offset 0.
    DWORD Sel() const { return IsEdit() ? static_cast<DWORD>(SendMessage(hwnd_, EM_GETSEL, 0, 0)) : 0; }

    void selection(int index, int* start, int* end) const override
    {
        const DWORD sel = Sel();
        *start = *end = 0;
        // There is only selection 0, and only when start and end differ. For example, EM_GETSEL
        // returning start 2 in the low word and end 5 in the high word gives start 2, end 5.
        if (index == 0 && LOWORD(sel) != HIWORD(sel)) {
            *start = LOWORD(sel);
            *end = HIWORD(sel);
        }
    }
    int selectionCount() const override
    {
        const DWORD sel = Sel();
        // Zero or one, since an edit has at most one selection.
        return LOWORD(sel) != HIWORD(sel) ? 1 : 0;
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // Dropping the selection collapses it onto the caret: start and end are both set to the cursor
    // position.
    void removeSelection(int) override
    {
        if (IsEdit())
            setCursorPosition(cursorPosition());
    }
    // The selection index is ignored. Offsets are cut to 16 bits and packed start-low, end-high
    // for EM_SETSEL. Windows that are not edits ignore the request.
    void setSelection(int, int start, int end) override
    {
        if (IsEdit())
            SendMessage(hwnd_, EM_SETSEL, 0, MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end)));
    }
    // Only an edit has a caret here; for anything else the cursor sits at 0.
    int cursorPosition() const override { return IsEdit() ? AccCaretOf(hwnd_) : 0; }
    void setCursorPosition(int position) override { setSelection(0, position, position); }
    // Start is inclusive and end exclusive. For example, a whole text of "Hello" with start 1 and
    // end 3 gives "el".
    QString text(int start, int end) const override { return Whole().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Whole().size()); }
    // No geometry per character: the rectangle is empty and no offset is found at a point.
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // One run of the whole text with no attributes, so a reader asking at any offset gets 0 to
    // characterCount.
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        (void)offset;
        return QString();
    }

private:
    HWND hwnd_;
};

// ---- A child window ----

// What the layer's own accessible objects share: no Qt object behind them, the Qt window of the
// layer window they belong to (`host`), and a point falls on one of their children or on none.
class LayerNode : public QAccessibleInterface {
public:
    // The shared base of the layer's own nodes. host is the layer window whose top-level Qt widget
    // gives them a QWindow.
    explicit LayerNode(HWND host) : host_(host) {}
    QObject* object() const override { return nullptr; }
    // The native window of the Qt widget that hosts the node's layer window. Null when there is no
    // such widget yet, or it has no native handle.
    QWindow* window() const override
    {
        QWidget* top = Win16TopLevelWidget(host_);
        return top ? top->windowHandle() : nullptr;
    }
    // Tries the children in index order and returns the first whose rectangle holds the point;
    // nodes without children always answer null.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }
    // The names of these nodes come from the layer and cannot be set through accessibility.
    void setText(QAccessible::Text, const QString&) override {}

private:
    HWND host_;
};

// ---- The position of a scroll bar ----

class ScrollValue : public QAccessibleValueInterface {
public:
    // The value of an ACCK_SCROLLBAR window. It is offered only for that kind, and it is read live
    // from AccScrollValue.
    explicit ScrollValue(HWND hwnd) : hwnd_(hwnd) {}

    // Selector 0 is the position, 1 the minimum and 2 the maximum. The two range ends are ordered,
    // so a range given as 10 and 0 still reports minimum 0 and maximum 10. When AccScrollValue
    // fails, the result is an empty QVariant.
    static QVariant Part(HWND hwnd, int which)
    {
        INT16 values[3] = {};
        if (!AccScrollValue(hwnd, &values[0], &values[1], &values[2]))
            return QVariant();
        const INT16 v = which == 1 ? std::min(values[1], values[2]) : which == 2 ? std::max(values[1], values[2]) : values[0];
        return QVariant(static_cast<int>(v));
    }
    QVariant currentValue() const override { return Part(hwnd_, 0); }
    QVariant minimumValue() const override { return Part(hwnd_, 1); }
    QVariant maximumValue() const override { return Part(hwnd_, 2); }
    // The scroll position moves in whole units.
    QVariant minimumStepSize() const override { return 1; }
    void setCurrentValue(const QVariant& value) override
    {
        const HWND hwnd = hwnd_;
        // The requested value is clamped to the 16-bit range before the deferred set. For example,
        // 40000 becomes 32767.
        const INT16 pos = static_cast<INT16>(std::clamp(value.toInt(), -32768, 32767));
        Later([hwnd, pos] { AccSetScrollValue(hwnd, pos); });
    }

private:
    HWND hwnd_;
};

// A child window. One object carries the node, action, text and value interfaces, and
// interface_cast decides which of them a given kind shows.
class WindowNode : public LayerNode, public QAccessibleActionInterface, public WindowText, public ScrollValue {
public:
    // Each base class keeps its own copy of the handle; all of them name the same window.
    explicit WindowNode(HWND hwnd) : LayerNode(hwnd), WindowText(hwnd), ScrollValue(hwnd), hwnd_(hwnd) {}
    using WindowText::text;  // the text interface's ranges beside the node's named texts

    // Valid only while the window exists. QtAccForget deletes the interface when the window goes.
    bool isValid() const override { return IsWindow(hwnd_); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        return RelationsOf(hwnd_, match);
    }
    QAccessibleInterface* childAt(int x, int y) const override { return ChildAtPoint(hwnd_, x, y); }
    // For a child of a top-level window, the parent is that window's TopLevelNode, through
    // WindowInterface.
    QAccessibleInterface* parent() const override { return WindowInterface(GetParent(hwnd_)); }
    QAccessibleInterface* child(int index) const override
    {
        // The list is rebuilt per call. An index outside it gives null.
        const auto kids = ChildrenOf(hwnd_);
        return index >= 0 && index < static_cast<int>(kids.size()) ? kids[static_cast<size_t>(index)] : nullptr;
    }
    int childCount() const override { return static_cast<int>(ChildrenOf(hwnd_).size()); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return IndexIn(ChildrenOf(hwnd_), const_cast<QAccessibleInterface*>(child));
    }
    QString text(QAccessible::Text t) const override { return TextOf(hwnd_, t); }
    // Only the Value of an edit that is not read-only can be set. The text is converted to the
    // program's character set, then set as the window text; anything else is ignored.
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t == QAccessible::Value && AccKindOf(hwnd_) == ACCK_EDIT && !(AccStateOf(hwnd_) & ACCS_READONLY))
            SetWindowText(hwnd_, Win16FromUnicode(text).constData());
    }
    QRect rect() const override { return ScreenRectOf(hwnd_); }
    QAccessible::Role role() const override { return RoleOf(hwnd_); }
    QAccessible::State state() const override { return StateOf(hwnd_); }
    // The action interface is always offered, even for kinds whose action list is empty. Text is
    // offered for edits and ACCK_READ, value for scroll bars, and nothing else.
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        const ACCKIND kind = AccKindOf(hwnd_);
        if (t == QAccessible::TextInterface && (kind == ACCK_EDIT || kind == ACCK_READ))
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::ValueInterface && kind == ACCK_SCROLLBAR)
            return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return ActionsOf(hwnd_); }
    void doAction(const QString& name) override { DoAction(hwnd_, name); }
    // Any action the window has is bound to its mnemonic key. For example, a push button with
    // mnemonic 'O' gives "Alt+O" for press.
    QStringList keyBindingsForAction(const QString& name) const override
    {
        const QString key = KeyOfMnemonic(AccMnemonicOf(hwnd_));
        return key.isEmpty() || !ActionsOf(hwnd_).contains(name) ? QStringList() : QStringList{key};
    }

private:
    HWND hwnd_;
};

// ---- A part a window draws: a link of a help topic ----

class PartNode : public LayerNode, public QAccessibleActionInterface {
public:
    // One drawn part (a link) of hwnd, at position index. Its name, rectangle and flags are
    // fetched anew on each call through AccPartAt.
    PartNode(HWND hwnd, INT16 index) : LayerNode(hwnd), hwnd_(hwnd), index_(index) {}

    bool Part(ACCPART* part) const { return AccPartAt(hwnd_, index_, part); }

    // The node turns invalid once the window has fewer parts than its index, for example after the
    // topic changed.
    bool isValid() const override { return IsWindow(hwnd_) && index_ < AccPartCount(hwnd_); }
    QAccessibleInterface* parent() const override { return WindowInterface(hwnd_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        ACCPART part;
        return t == QAccessible::Name && Part(&part) ? Win16ToUnicode(part.name) : QString();
    }
    QRect rect() const override
    {
        ACCPART part;
        return Part(&part) ? QRect(part.rc.left, part.rc.top, part.rc.right - part.rc.left, part.rc.bottom - part.rc.top)
                           : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Link; }
    // A part that AccPartAt can no longer find reads as invisible, with no other flags. Otherwise
    // the part is focused only when it has the focus flag and its window has the keyboard.
    QAccessible::State state() const override
    {
        QAccessible::State s;
        ACCPART part;
        if (!Part(&part)) {
            s.invisible = true;
            return s;
        }
        s.focusable = true;
        s.linked = true;
        s.focused = (part.state & ACCPART_FOCUSED) && GetFocus() == hwnd_;
        s.invisible = !IsWindowVisible(hwnd_);
        s.disabled = !IsWindowEnabled(hwnd_);
        // Scrolled out of the window: there, but not on the screen.
        s.offscreen = !rect().intersects(ScreenRectOf(hwnd_));
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    // Pressing is deferred and goes through AccPressPart with copies of the handle and index.
    void doAction(const QString& name) override
    {
        if (name != QAccessibleActionInterface::pressAction())
            return;
        const HWND hwnd = hwnd_;
        const INT16 index = index_;
        Later([hwnd, index] { AccPressPart(hwnd, index); });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    HWND hwnd_;
    INT16 index_;
};

// The object with the keyboard: a window (or the one it reads, AccReaderFocus), or the part of
// it that has the keyboard.
QAccessibleInterface* FocusedInterface(HWND hwnd)
{
    // When the window has the keyboard, the window it reads for (AccReaderFocus) takes its place.
    if (hwnd == GetFocus())
        hwnd = AccReaderFocus();
    // A part index of 0 or more means a drawn part holds the keyboard. A negative one means the
    // window itself does.
    const INT16 part = AccFocusedPart(hwnd);
    return part >= 0 ? PartInterface(hwnd, part) : WindowInterface(hwnd);
}

// ---- A top-level window: the Qt widget's own interface ----

class TopLevelNode : public QAccessibleWidget {
public:
    // Qt's own widget interface for a top-level Win16Window. Its children, text, role and state
    // come from the layer window behind the widget.
    explicit TopLevelNode(Win16Window* widget) : QAccessibleWidget(widget, QAccessible::Window) {}

    // The layer window behind the widget. It can be 0, and the overrides below handle that case.
    HWND Hwnd() const { return static_cast<Win16Window*>(widget())->hwnd(); }

    // A top-level window hangs directly under the application's interface.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
    QAccessibleInterface* child(int index) const override
    {
        const auto kids = ChildrenOf(Hwnd());
        return index >= 0 && index < static_cast<int>(kids.size()) ? kids[static_cast<size_t>(index)] : nullptr;
    }
    int childCount() const override { return static_cast<int>(ChildrenOf(Hwnd()).size()); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return IndexIn(ChildrenOf(Hwnd()), const_cast<QAccessibleInterface*>(child));
    }
    QAccessibleInterface* childAt(int x, int y) const override { return ChildAtPoint(Hwnd(), x, y); }
    QAccessibleInterface* focusChild() const override
    {
        // Answers only when the keyboard is in this window or one of its descendants. It never
        // returns this same node, so a reader is not pointed back at the window itself.
        HWND focus = GetFocus();
        if (!focus || (focus != Hwnd() && !IsChild(Hwnd(), focus)))
            return nullptr;
        QAccessibleInterface* inner = FocusedInterface(focus);
        return inner != this ? inner : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        // With no layer window behind the widget, the node reads as an empty Window.
        return Hwnd() ? TextOf(Hwnd(), t) : QString();
    }
    QAccessible::Role role() const override { return Hwnd() ? RoleOf(Hwnd()) : QAccessible::Window; }
    QAccessible::State state() const override
    {
        if (!Hwnd()) {
            QAccessible::State s;
            s.invisible = true;
            return s;
        }
        return StateOf(Hwnd());
    }
};

// ---- Menus: the bar of a window, its popups and their items ----

QAccessible::State MenuItemState(const ACCMENUITEM& item, bool selected)
{
    // Builds Qt's state for a menu item, shared by the layer's own items and the items of an open
    // Qt popup.
    QAccessible::State s;
    s.disabled = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    s.checkable = (item.flags & MF_CHECKED) != 0;
    s.checked = (item.flags & MF_CHECKED) != 0;
    s.hasPopup = item.popup != 0;
    // Separators can be neither focused nor selected. The item the menu has selected reads as both
    // focused and selected.
    s.focusable = !(item.flags & MF_SEPARATOR);
    s.selectable = s.focusable;
    s.focused = selected;
    s.selected = selected;
    return s;
}

// A menu bar or a popup of the layer. Its items are made through MenuItemInterface with this
// node's key as their parent.
class MenuNode : public LayerNode {
public:
    // A popup (`parent` the item that opens it) or, with menu 0, the bar of `owner`.
    MenuNode(HWND owner, HMENU menu, const NODEKEY& parent) : LayerNode(owner), owner_(owner), menu_(menu), parent_(parent) {}

    // A menu_ of 0 means the owner's bar. That handle is looked up on each call, so the node
    // follows whatever menu the window holds now.
    HMENU Menu() const { return menu_ ? menu_ : Win16GetWindowMenu(owner_); }
    // The same key this node is stored under, so an item can name its parent and be found again.
    NODEKEY Key() const { return menu_ ? NODEKEY{NODE::Menu, owner_, menu_, -1} : NODEKEY{NODE::MenuBar, owner_, 0, -1}; }

    // Invalid once the owner is gone or the menu handle no longer resolves.
    bool isValid() const override { return IsWindow(owner_) && MenuFromHandle(Menu()); }
    // Three cases: the bar's parent is its window, the system menu's parent is the frame box that
    // holds it, and any other popup's parent is the item that opens it.
    QAccessibleInterface* parent() const override
    {
        if (!menu_)
            return WindowInterface(owner_);
        if (parent_.kind == NODE::FramePart)
            return FramePartInterface(owner_, parent_.index);
        // The item's own parent key is left empty. It is used only if the item node has to be made
        // again.
        return MenuItemInterface(parent_.hwnd, parent_.menu, parent_.index, NODEKEY{});
    }
    // Items are made with this node's key as their parent. An index outside the count gives null.
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return MenuItemInterface(owner_, Menu(), static_cast<INT16>(index), Key());
    }
    // The count of items comes from the layer's menu on each call.
    int childCount() const override { return AccMenuCount(Menu()); }
    // Pointer comparison works because child(i) returns the cached node for each position.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }
    QString text(QAccessible::Text) const override { return QString(); }
    // The bar's rectangle is relative to the window and is shifted by the window's screen
    // position. For example, a window at (100,50) with a bar from (4,22) to (196,40) gives x 104,
    // y 72, width 192, height 18.
    QRect rect() const override
    {
        if (menu_)
            return QRect();   // a popup shows only while it is open (then as a menu of Qt's)
        RECT bar = Win16MenuBarRect(owner_);
        RECT win{};
        GetWindowRect(owner_, &win);
        return QRect(win.left + bar.left, win.top + bar.top, bar.right - bar.left, bar.bottom - bar.top);
    }
    QAccessible::Role role() const override { return menu_ ? QAccessible::PopupMenu : QAccessible::MenuBar; }
    // A popup of the layer reads as invisible. While it is open, Qt's menu and PopupItemNode carry
    // its items.
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = menu_ != 0;
        return s;
    }

private:
    HWND owner_;
    HMENU menu_;
    NODEKEY parent_;
};

// One item of the layer's bar or popup menu, read live through AccMenuItemAt. The parent key
// records which node it was reached from.
class MenuItemNode : public LayerNode, public QAccessibleActionInterface {
public:
    MenuItemNode(HWND owner, HMENU menu, INT16 index, const NODEKEY& parent)
        : LayerNode(owner), owner_(owner), menu_(menu), index_(index), parent_(parent) {}

    // Fails once the menu no longer has an item at this index.
    bool Item(ACCMENUITEM* item) const { return AccMenuItemAt(menu_, index_, item, owner_); }
    // An item is on the bar exactly when its menu is the owner's current menu.
    bool OnBar() const { return Win16GetWindowMenu(owner_) == menu_; }

    bool isValid() const override
    {
        ACCMENUITEM item;
        return IsWindow(owner_) && Item(&item);
    }
    // A bar item answers with the bar. Any other item answers with the node of the popup it sits
    // in, which is made with this item's recorded parent key if it is not cached.
    QAccessibleInterface* parent() const override
    {
        if (parent_.kind == NODE::MenuBar || OnBar())
            return MenuBarInterface(owner_);
        return Node(NODEKEY{NODE::Menu, owner_, menu_, -1}, [&] { return new MenuNode(owner_, menu_, parent_); });
    }
    // The only child is the popup the item opens. It is keyed by that popup's handle, so this path
    // and the popup's own lookup reach the same node.
    QAccessibleInterface* child(int index) const override
    {
        ACCMENUITEM item;
        if (index != 0 || !Item(&item) || !item.popup)
            return nullptr;
        const NODEKEY self{NODE::MenuItem, owner_, menu_, index_};
        return Node(NODEKEY{NODE::Menu, owner_, item.popup, -1},
                    [&] { return new MenuNode(owner_, item.popup, self); });
    }
    int childCount() const override
    {
        ACCMENUITEM item;
        return Item(&item) && item.popup ? 1 : 0;
    }
    int indexOfChild(const QAccessibleInterface* c) const override { return c && c == child(0) ? 0 : -1; }
    QString text(QAccessible::Text t) const override
    {
        ACCMENUITEM item;
        if (!Item(&item))
            return QString();
        if (t == QAccessible::Name)
            return U(item.text);
        if (t == QAccessible::Accelerator)
            return U(item.accelerator);
        return QString();
    }
    QRect rect() const override
    {
        // Only bar titles have a rectangle. MenuBarLayout lays the titles out in window
        // coordinates, and the result is moved to the screen; an index past the layout gives an
        // empty rectangle.
        if (!OnBar())
            return QRect();
        RECT bar = Win16MenuBarRect(owner_);
        RECT win{};
        GetWindowRect(owner_, &win);
        const std::vector<QRect> titles =
            MenuBarLayout(menu_, QRect(bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top));
        if (index_ < 0 || static_cast<size_t>(index_) >= titles.size())
            return QRect();
        return titles[static_cast<size_t>(index_)].translated(win.left, win.top);
    }
    QAccessible::Role role() const override
    {
        ACCMENUITEM item;
        return Item(&item) && (item.flags & MF_SEPARATOR) ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        ACCMENUITEM item;
        if (!Item(&item)) {
            QAccessible::State s;
            s.invisible = true;
            return s;
        }
        auto it = selectedTitle.find(owner_);
        // Selected only for a bar title whose index matches the one recorded at the last menu-mode
        // focus.
        const bool selected = OnBar() && it != selectedTitle.end() && it->second == index_;
        QAccessible::State s = MenuItemState(item, selected);
        s.invisible = !OnBar();   // a popup's items show while it is open
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // Separators have no action. A popup item shows its menu only from the bar, so a nested popup
    // item has none. A command is pressed.
    QStringList actionNames() const override
    {
        ACCMENUITEM item;
        if (!Item(&item) || (item.flags & MF_SEPARATOR))
            return {};
        if (item.popup)
            return OnBar() ? QStringList{QAccessibleActionInterface::showMenuAction()} : QStringList{};
        return {QAccessibleActionInterface::pressAction()};
    }
    void doAction(const QString& name) override
    {
        if (!actionNames().contains(name))
            return;
        const HWND owner = owner_;
        const HMENU menu = menu_;
        const INT16 index = index_;
        // Choosing runs later through AccChooseMenuItem, with copies of owner, menu and index.
        Later([owner, menu, index] { AccChooseMenuItem(owner, menu, index); });
    }
    // The mnemonic, no path, and the key hint, in the order AT-SPI expects them.
    QStringList keyBindingsForAction(const QString& name) const override
    {
        ACCMENUITEM item;
        if (!Item(&item) || !actionNames().contains(name))
            return {};
        // The three entries are the mnemonic in lower case, an empty path and the accelerator
        // text. For example, "&Open\tCtrl+O" would read as "o", "", "Ctrl+O".
        const QString mnemonic = item.mnemonic ? QString(QChar(item.mnemonic)).toLower() : QString();
        return {mnemonic, QString(), U(item.accelerator)};
    }

private:
    HWND owner_;
    HMENU menu_;
    INT16 index_;
    NODEKEY parent_;
};

// ---- The frame: the caption bar and its boxes ----

QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The caption of a top-level window. Its children are the frame's boxes, such as the system box.
class TitleBarNode : public LayerNode {
public:
    explicit TitleBarNode(HWND hwnd) : LayerNode(hwnd), hwnd_(hwnd) {}

    // Tries every frame part from 0 up to ACCF_PARTS and keeps the ones AccFramePartRect reports.
    // Child indices therefore skip absent boxes: if part 1 is missing, child 1 is part 2.
    std::vector<INT16> Parts() const
    {
        std::vector<INT16> out;
        RECT r;
        for (INT16 p = 0; p < ACCF_PARTS; ++p)
            if (AccFramePartRect(hwnd_, static_cast<ACCFRAMEPART>(p), &r))
                out.push_back(p);
        return out;
    }

    // Valid while the window exists and still reports a caption.
    bool isValid() const override
    {
        RECT r;
        return IsWindow(hwnd_) && AccCaptionRect(hwnd_, &r);
    }
    QAccessibleInterface* parent() const override { return WindowInterface(hwnd_); }
    QAccessibleInterface* child(int index) const override
    {
        const std::vector<INT16> parts = Parts();
        return index >= 0 && index < static_cast<int>(parts.size())
                   ? FramePartInterface(hwnd_, parts[static_cast<size_t>(index)])
                   : nullptr;
    }
    // Counted by enumerating the parts again, so the count follows the frame's current boxes.
    int childCount() const override { return static_cast<int>(Parts().size()); }
    int indexOfChild(const QAccessibleInterface* c) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (child(i) == c)
                return i;
        return -1;
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? U(AccNameOf(hwnd_)) : QString();
    }
    QRect rect() const override
    {
        RECT r;
        AccCaptionRect(hwnd_, &r);
        return ToQRect(r);
    }
    QAccessible::Role role() const override { return QAccessible::TitleBar; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !IsWindowVisible(hwnd_);
        // The caption reads as active when its window is the active window.
        s.active = GetActiveWindow() == hwnd_;
        return s;
    }

private:
    HWND hwnd_;
};

// One box of the frame. The system box opens the system menu; other boxes are pressed.
class FramePartNode : public LayerNode, public QAccessibleActionInterface {
public:
    // The part is kept as an ACCFRAMEPART. Its INT16 form goes into keys, as NODEKEY's index.
    FramePartNode(HWND hwnd, INT16 part) : LayerNode(hwnd), hwnd_(hwnd), part_(static_cast<ACCFRAMEPART>(part)) {}

    bool IsSystemBox() const { return part_ == ACCF_SYSMENU; }
    // Only the system box has a menu; any other box gives 0.
    HMENU SystemMenu() const { return IsSystemBox() ? AccSystemMenuOf(hwnd_) : 0; }

    bool isValid() const override
    {
        RECT r;
        return IsWindow(hwnd_) && AccFramePartRect(hwnd_, part_, &r);
    }
    QAccessibleInterface* parent() const override { return TitleBarInterface(hwnd_); }
    // The system box holds the system menu with its items.
    QAccessibleInterface* child(int index) const override
    {
        // The system menu is keyed by its handle. This box's key is its parent, so
        // MenuNode::parent leads back here.
        const HMENU menu = SystemMenu();
        if (index != 0 || !menu)
            return nullptr;
        const NODEKEY self{NODE::FramePart, hwnd_, 0, static_cast<INT16>(part_)};
        const HWND owner = hwnd_;
        return Node(NODEKEY{NODE::Menu, owner, menu, -1}, [&] { return new MenuNode(owner, menu, self); });
    }
    int childCount() const override { return SystemMenu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* c) const override { return c && c == child(0) ? 0 : -1; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return U(AccFramePartName(hwnd_, part_));
        if (t == QAccessible::Accelerator && IsSystemBox())
            return QStringLiteral("Alt+Space");
        return QString();
    }
    QRect rect() const override
    {
        RECT r;
        AccFramePartRect(hwnd_, part_, &r);
        return ToQRect(r);
    }
    // The system box is a menu button and the other boxes are push buttons.
    QAccessible::Role role() const override { return IsSystemBox() ? QAccessible::ButtonMenu : QAccessible::PushButton; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !IsWindowVisible(hwnd_);
        s.disabled = !IsWindowEnabled(hwnd_);
        s.hasPopup = IsSystemBox();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override
    {
        return {IsSystemBox() ? QAccessibleActionInterface::showMenuAction() : QAccessibleActionInterface::pressAction()};
    }
    void doAction(const QString& name) override
    {
        if (!actionNames().contains(name))
            return;
        const HWND hwnd = hwnd_;
        const ACCFRAMEPART part = part_;
        // Pressing goes later through AccPressFramePart, with copies of the window and the part.
        Later([hwnd, part] { AccPressFramePart(hwnd, part); });
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        return actionNames().contains(name) && IsSystemBox() ? QStringList{QStringLiteral("Alt+Space")} : QStringList();
    }

private:
    HWND hwnd_;
    ACCFRAMEPART part_;
};

// ---- An item of a popup while it is open (a Qt menu built from the layer's menu) ----

class PopupItemNode : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // An item of an open Qt menu built from the layer's menu. It is held by QPointer, so a deleted
    // action turns the node invalid rather than dangling.
    explicit PopupItemNode(QAction* action) : action_(action) {}

    // The open menu that holds the item.
    QMenu* Menu() const
    {
        // The first QMenu the action is associated with that still lists it among its actions.
        if (!action_)
            return nullptr;
        for (QObject* o : action_->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(o); menu && menu->actions().contains(action_.data()))
                return menu;
        return nullptr;
    }
    // The action's text is converted back to the program's character set and split into name,
    // mnemonic and accelerator with AccSplitMenuText.
    ACCMENUITEM Item() const
    {
        ACCMENUITEM item;
        if (action_)
            AccSplitMenuText(Win16FromUnicode(action_->text()).toStdString(), &item);
        return item;
    }

    bool isValid() const override { return action_ && Menu(); }
    // The action itself, so Qt's cache can relate the interface to it.
    QObject* object() const override { return action_.data(); }
    QWindow* window() const override
    {
        QMenu* menu = Menu();
        return menu ? menu->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // The parent is Qt's own interface for the menu that holds the action.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(Menu()); }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 && action_ && action_->menu() ? QAccessible::queryAccessibleInterface(action_->menu())
                                                        : nullptr;
    }
    int childCount() const override { return action_ && action_->menu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* c) const override { return c && c == child(0) ? 0 : -1; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return U(Item().text);
        if (t == QAccessible::Accelerator)
            return U(Item().accelerator);
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        QMenu* menu = Menu();
        if (!menu)
            return QRect();
        // The action's rectangle in menu coordinates, moved by the menu's screen position.
        return menu->actionGeometry(action_.data()).translated(menu->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    // A minimal layer item is built from the action's enabled, checked and submenu states so that
    // MenuItemState can be reused. The item is selected when it is the menu's active action.
    QAccessible::State state() const override
    {
        QMenu* menu = Menu();
        ACCMENUITEM item;
        item.flags = (action_ && !action_->isEnabled() ? MF_GRAYED : 0) |
                     (action_ && action_->isChecked() ? MF_CHECKED : 0);
        item.popup = action_ && action_->menu() ? 1 : 0;
        QAccessible::State s = MenuItemState(item, menu && menu->activeAction() == action_.data());
        s.invisible = !menu || !menu->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // A disabled or vanished action has no action. Otherwise an item with a submenu shows it, and
    // any other item is pressed.
    QStringList actionNames() const override
    {
        if (!action_ || !action_->isEnabled())
            return {};
        return {action_->menu() ? QAccessibleActionInterface::showMenuAction()
                                : QAccessibleActionInterface::pressAction()};
    }
    // As a click: a command is chosen and the menus close; a popup item opens its menu.
    void doAction(const QString& name) override
    {
        if (!actionNames().contains(name))
            return;
        // Guarded pointers let the deferred step find out whether the action or menu went away in
        // between. It also does nothing once the menu has closed.
        QPointer<QAction> action = action_;
        QPointer<QMenu> menu = Menu();
        Later([action, menu] {
            if (!action || !menu || !menu->isVisible())
                return;
            // A submenu item becomes the active action, and its menu opens at the item's top-right
            // corner.
            if (action->menu()) {
                menu->setActiveAction(action);
                action->menu()->popup(menu->mapToGlobal(menu->actionGeometry(action).topRight()));
                return;
            }
            action->trigger();
            // The outermost open menu closes, and with it the ones it opened.
            QMenu* top = menu;
            // Climbs the parent chain while parents are QMenus, to reach the outermost open menu.
            while (QWidget* up = top->parentWidget()) {
                auto* outer = qobject_cast<QMenu*>(up);
                if (!outer)
                    break;
                top = outer;
            }
            top->close();
        });
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (!actionNames().contains(name))
            return {};
        const ACCMENUITEM item = Item();
        const QString mnemonic = item.mnemonic ? QString(QChar(item.mnemonic)).toLower() : QString();
        return {mnemonic, QString(), U(item.accelerator)};
    }

private:
    QPointer<QAction> action_;
};

// ---- An item of a list box ----

class ListItemNode : public LayerNode, public QAccessibleActionInterface {
public:
    // One item of a list box, by position. Its text, rectangle and selection are read live from
    // the list.
    ListItemNode(HWND list, INT16 index) : LayerNode(list), list_(list), index_(index) {}

    // Invalid once the list has fewer items than the index.
    bool isValid() const override { return IsWindow(list_) && index_ < AccItemCount(list_); }
    QAccessibleInterface* parent() const override { return WindowInterface(list_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? U(AccItemText(list_, index_)) : QString();
    }
    QRect rect() const override
    {
        RECT r{};
        // A negative answer from LB_GETITEMRECT gives an empty rectangle. Otherwise the item's
        // client rectangle is moved by the list's client origin on screen.
        if (SendMessage(list_, LB_GETITEMRECT, static_cast<WPARAM>(index_), reinterpret_cast<LPARAM>(&r)) < 0)
            return QRect();
        POINT origin{0, 0};
        ClientToScreen(list_, &origin);
        return QRect(origin.x + r.left, origin.y + r.top, r.right - r.left, r.bottom - r.top);
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        // Selected when AccSelectedItem names this index. The item is focused only if the list
        // also has the keyboard.
        const bool selected = AccSelectedItem(list_) == index_;
        s.selectable = true;
        s.focusable = true;
        s.selected = selected;
        s.focused = selected && GetFocus() == list_;
        s.invisible = !IsWindowVisible(list_);
        s.disabled = !IsWindowEnabled(list_);
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name != QAccessibleActionInterface::pressAction())
            return;
        const HWND list = list_;
        const INT16 index = index_;
        // Selecting is deferred through AccSelectItem, with copies of the list and index.
        Later([list, index] { AccSelectItem(list, index); });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    HWND list_;
    INT16 index_;
};

// An unknown handle gives null. A top-level window answers with Qt's interface for its widget,
// which Factory makes, or null while it has no widget. A child window answers with a cached
// WindowNode.
QAccessibleInterface* WindowInterface(HWND hwnd)
{
    WND* w = WndFromHandle(hwnd);
    if (!w)
        return nullptr;
    if (!WndIsChild(w))
        return w->widget ? QAccessible::queryAccessibleInterface(w->widget.data()) : nullptr;
    return Node(NODEKEY{NODE::Window, hwnd, 0, -1}, [hwnd] {
        KnowEditText(hwnd);   // what a reader sees first; changes are told from here on
        return new WindowNode(hwnd);
    });
}

QAccessibleInterface* MenuBarInterface(HWND hwnd)
{
    // The bar's key uses menu 0 and index -1, the same key MenuNode::Key gives for menu_ 0.
    return Node(NODEKEY{NODE::MenuBar, hwnd, 0, -1}, [hwnd] { return new MenuNode(hwnd, 0, NODEKEY{}); });
}

QAccessibleInterface* MenuItemInterface(HWND owner, HMENU menu, INT16 index, const NODEKEY& parent)
{
    // The parent key is used only when the node is made. The lambda may capture by reference
    // because Node calls it before returning.
    return Node(NODEKEY{NODE::MenuItem, owner, menu, index},
                [&] { return new MenuItemNode(owner, menu, index, parent); });
}

QAccessibleInterface* ListItemInterface(HWND list, INT16 index)
{
    return Node(NODEKEY{NODE::ListItem, list, 0, index}, [&] { return new ListItemNode(list, index); });
}

QAccessibleInterface* TitleBarInterface(HWND hwnd)
{
    return Node(NODEKEY{NODE::TitleBar, hwnd, 0, -1}, [hwnd] { return new TitleBarNode(hwnd); });
}

QAccessibleInterface* PartInterface(HWND hwnd, INT16 index)
{
    return Node(NODEKEY{NODE::Part, hwnd, 0, index}, [&] { return new PartNode(hwnd, index); });
}

QAccessibleInterface* FramePartInterface(HWND hwnd, INT16 part)
{
    return Node(NODEKEY{NODE::FramePart, hwnd, 0, part}, [&] { return new FramePartNode(hwnd, part); });
}

// Qt asks for an interface by class name. A QAction marked with ACC_POPUP_ITEM gets a
// PopupItemNode, and a QWidget that is a Win16Window gets a TopLevelNode. Any other object gets
// null, so Qt's own factories decide.
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QAction"))
        if (auto* action = qobject_cast<QAction*>(object); action && action->property(ACC_POPUP_ITEM).toBool())
            return new PopupItemNode(action);
    if (className == QLatin1String("QWidget"))
        if (auto* widget = dynamic_cast<Win16Window*>(object))
            return new TopLevelNode(widget);
    return nullptr;
}

// A null interface is skipped, so callers may pass lookups that fail.
void Send(QAccessibleInterface* iface, QAccessible::Event type)
{
    if (!iface)
        return;
    QAccessibleEvent e(iface, type);
    Tell(&e);
}

// Only what changed is told (a typed letter, not the whole field again), so that a reader
// echoes it; the text before is known from the edit's creation or focus on.
void TellEditChanged(HWND hwnd, QAccessibleInterface* iface)
{
    // The new text is compared with the text last told. A common head and tail are trimmed, and
    // only the middle is reported. For example, "cat" to "cart" gives head 2 and tail 1, so "r" is
    // told as inserted at 2.
    const QString now = U(AccValueOf(hwnd));
    // The entry is created empty for an edit not seen before, so all of its text is told as
    // inserted.
    QString& before = editText[hwnd];
    if (before == now)
        return;
    qsizetype head = 0, tail = 0;
    while (head < before.size() && head < now.size() && before[head] == now[head])
        ++head;
    // The tail is bounded by what the head left over, so head and tail never overlap. For example,
    // "aa" to "aaa" gives head 2 and tail 0, so "a" is inserted at 2.
    while (tail < before.size() - head && tail < now.size() - head &&
           before[before.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    const QString removed = before.mid(head, before.size() - head - tail);
    const QString inserted = now.mid(head, now.size() - head - tail);
    before = now;
    // A pure insert, a pure removal or a replacement each gets its own event, at the offset where
    // the texts first differ.
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent e(iface, static_cast<int>(head), inserted);
        Tell(&e);
    } else if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent e(iface, static_cast<int>(head), removed);
        Tell(&e);
    } else {
        QAccessibleTextUpdateEvent e(iface, static_cast<int>(head), removed, inserted);
        Tell(&e);
    }
}

// The first text of an edit is recorded once, at creation, first interface or focus. Later changes
// update it in TellEditChanged.
void KnowEditText(HWND hwnd)
{
    if (AccKindOf(hwnd) == ACCK_EDIT && !editText.count(hwnd))
        editText[hwnd] = U(AccValueOf(hwnd));
}

// The caret, and the selection when there is one (a reader reads what the keys passed over).
void TellCaretMoved(HWND hwnd, QAccessibleInterface* iface)
{
    // Only an edit with a text interface is told about. Other windows are skipped.
    QAccessibleTextInterface* text = iface->textInterface();
    if (!text || AccKindOf(hwnd) != ACCK_EDIT)
        return;
    // The selection, when there is one, is told before the caret's new position.
    if (text->selectionCount() > 0) {
        int start = 0, end = 0;
        text->selection(0, &start, &end);
        QAccessibleTextSelectionEvent e(iface, start, end);
        Tell(&e);
    }
    QAccessibleTextCursorEvent e(iface, text->cursorPosition());
    Tell(&e);
}

}  // namespace

// The factory is installed once per process; later calls do nothing.
void Win16InstallAccessibility()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(Factory);
    installed = true;
}

// True when a spy is set or Qt reports an active assistive technology.
bool QtAccActive()
{
    return eventSpy || QAccessible::isActive();
}

void QtAccSetEventSpy(void (*spy)(QAccessibleEvent*))
{
    eventSpy = spy;
}

// Turns the layer's accessibility events for a window into Qt events. A window without an
// interface is ignored.
void QtAccNotify(DWORD event, HWND hwnd, INT16 item)
{
    QAccessibleInterface* iface = WindowInterface(hwnd);
    if (!iface)
        return;
    // A window counts as top-level when it has no parent, or when its parent is only its owner and
    // not its parent in the tree.
    const bool top = !GetParent(hwnd) || !IsChild(GetParent(hwnd), hwnd);
    switch (event) {
    case EVENT_SYSTEM_MENUSTART:
        Send(MenuBarInterface(hwnd), QAccessible::MenuStart);
        break;
    case EVENT_SYSTEM_MENUEND:
        selectedTitle.erase(hwnd);
        Send(MenuBarInterface(hwnd), QAccessible::MenuEnd);
        // The keyboard is back where it was before the menu: the reader hears of it again
        // rather than stay on a title no longer selected.
        if (HWND focus = GetFocus(); focus && (focus == hwnd || IsChild(hwnd, focus)))
            Send(FocusedInterface(focus), QAccessible::Focus);
        break;
    case EVENT_OBJECT_FOCUS:
        KnowEditText(hwnd);
        // On a top-level window an item means a bar title in menu mode, and on a child window a
        // drawn part. A list with a selected item hands the focus to that item. Anything else
        // reports the focused window or part.
        if (top && item >= 0) {
            selectedTitle[hwnd] = item;
            Send(MenuItemInterface(hwnd, Win16GetWindowMenu(hwnd), item, NODEKEY{NODE::MenuBar, hwnd, 0, -1}),
                 QAccessible::Focus);
        } else if (!top && item >= 0) {
            Send(PartInterface(hwnd, item), QAccessible::Focus);
        } else if (AccKindOf(hwnd) == ACCK_LIST && AccSelectedItem(hwnd) >= 0) {
            Send(ListItemInterface(hwnd, AccSelectedItem(hwnd)), QAccessible::Focus);
        } else {
            Send(FocusedInterface(hwnd), QAccessible::Focus);
        }
        break;
    case EVENT_OBJECT_SELECTION:
        Send(iface, QAccessible::SelectionWithin);
        if (item >= 0) {
            Send(ListItemInterface(hwnd, item), QAccessible::Selection);
            if (GetFocus() == hwnd)
                Send(ListItemInterface(hwnd, item), QAccessible::Focus);
        }
        break;
    case EVENT_OBJECT_STATECHANGE: {
        // Only the checked and pressed flags are marked as changed; the event does not say which
        // of them changed.
        QAccessible::State changed;
        changed.checked = true;
        changed.pressed = true;
        QAccessibleStateChangeEvent e(iface, changed);
        Tell(&e);
        break;
    }
    case EVENT_OBJECT_NAMECHANGE:
        Send(iface, QAccessible::NameChanged);
        break;
    case EVENT_OBJECT_VALUECHANGE:
        if (AccKindOf(hwnd) == ACCK_EDIT) {
            TellEditChanged(hwnd, iface);
        } else if (AccKindOf(hwnd) == ACCK_SCROLLBAR) {
            // A scroll bar tells its new position as a number.
            QAccessibleValueChangeEvent e(iface, ScrollValue::Part(hwnd, 0));
            Tell(&e);
        } else {
            QAccessibleValueChangeEvent e(iface, U(AccValueOf(hwnd)));
            Tell(&e);
            // Other kinds tell the text as their value, and their description changes as well,
            // because TextOf reports such values as the description.
            if (!HasTextValue(hwnd))
                Send(iface, QAccessible::DescriptionChanged);
        }
        break;
    case EVENT_OBJECT_TEXTSELECTIONCHANGED:
        TellCaretMoved(hwnd, iface);
        break;
    case EVENT_OBJECT_CREATE:
        // The first text of an edit is recorded before its creation is told.
        KnowEditText(hwnd);
        Send(iface, QAccessible::ObjectCreated);
        break;
    case EVENT_SYSTEM_ALERT:
        Send(iface, QAccessible::Alert);
        break;
    default:
        break;
    }
}

// Drops everything keyed by the window, including menu nodes it owns, since a menu node's key
// holds its owner. Each node is deleted from Qt's cache.
void QtAccForget(HWND hwnd)
{
    selectedTitle.erase(hwnd);
    editText.erase(hwnd);
    for (auto it = nodes.begin(); it != nodes.end();) {
        if (it->first.hwnd != hwnd) {
            ++it;
            continue;
        }
        // Only the window's own node announces its destruction, and only while someone listens.
        if (QtAccActive() && it->first.kind == NODE::Window)
            if (QAccessibleInterface* iface = QAccessible::accessibleInterface(it->second))
                Send(iface, QAccessible::ObjectDestroyed);
        QAccessible::deleteAccessibleInterface(it->second);
        // Erasing returns the next entry, so the walk continues without skipping any.
        it = nodes.erase(it);
    }
}
