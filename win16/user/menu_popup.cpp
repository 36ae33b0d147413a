// USER: popup menus, shown as Qt menus built from the menu data (or, in test mode, answered by
// script), and TrackPopupMenu.
#include "win16/user/accessible.h"
#include "win16/user/menu_internal.h"
#include "win16/user/user_internal.h"
#include "win16/gdi/gdi_internal.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

namespace {

// The classic menu: white with a black frame, black text, a navy bar with white text on the
// selected item, grey text for a grayed one, and plain rules between groups.
constexpr const char* kClassicMenuStyle =
    "QMenu { background: #ffffff; border: 1px solid #000000; padding: 1px 0px; }"
    "QMenu::item { color: #000000; background: transparent; padding: 2px 24px 2px 20px; }"
    "QMenu::item:selected { color: #ffffff; background: #000080; }"
    "QMenu::item:disabled { color: #808080; }"
    "QMenu::separator { height: 1px; background: #000000; margin: 3px 1px; }"
    "QMenu::indicator { width: 12px; height: 12px; left: 4px; }"
    "QMenu::right-arrow { width: 8px; height: 8px; }";

bool Selectable(const MENUITEMDATA& item)
{
    return !(item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP));
}

void SendInitPopup(HWND owner, HMENU popup, WORD position, bool systemMenu = false)
{
    SendMessage(owner, WM_INITMENUPOPUP, popup, MAKELPARAM(position, systemMenu ? 1 : 0));
}

// The nested popups, outermost first, that lead to command `id` in `menu`.
bool PathTo(HMENU menu, UINT id, std::vector<std::pair<HMENU, WORD>>* path, int depth = 0)
{
    const MENUDATA* data = MenuFromHandle(menu);
    if (!data || depth > 16)
        return false;
    for (size_t i = 0; i < data->items.size(); ++i) {
        const MENUITEMDATA& item = data->items[i];
        if (item.flags & MF_POPUP) {
            path->emplace_back(static_cast<HMENU>(item.id), static_cast<WORD>(i));
            if (PathTo(item.id, id, path, depth + 1))
                return true;
            path->pop_back();
        } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
            return true;
        }
    }
    return false;
}

// A scripted user: opens the nested popups on the way to the scripted command (each gets its
// WM_INITMENUPOPUP), then picks it if it can be picked. A grayed or absent command dismisses.
UINT ScriptedChoice(HMENU popup, HWND owner)
{
    UINT command = 0;
    if (!MenuTestTakePopupAnswer(&command) || command == 0)
        return 0;
    std::vector<std::pair<HMENU, WORD>> path;
    if (!PathTo(popup, command, &path))
        return 0;
    for (const auto& [sub, position] : path) {
        SendInitPopup(owner, sub, position);
        if (!MenuFromHandle(sub))
            return 0;
    }
    const MENUITEMDATA* item = MenuFindItem(popup, command, MF_BYCOMMAND);
    return item && Selectable(*item) ? command : 0;
}

QString MenuTitleWords(const std::string& shown)
{
    ACCMENUITEM words;
    AccSplitMenuText(shown, &words);
    return Win16ToUnicode(words.text.c_str());
}

// A popup of the bar is called by its title there, the system menu by its box.
QString PopupTitle(HMENU popup, HWND owner, WORD barIndex, bool systemMenu)
{
    if (systemMenu)
        return Win16ToUnicode(AccFramePartName(owner, ACCF_SYSMENU).c_str());
    const MENUDATA* bar = MenuFromHandle(owner ? Win16GetWindowMenu(owner) : 0);
    if (bar && barIndex < bar->items.size() && bar->items[barIndex].id == popup)
        return MenuTitleWords(bar->items[barIndex].text);
    return QString();
}

} // namespace

void MenuFillQtMenu(QMenu* qmenu, HMENU menu, HWND owner)
{
    qmenu->clear();
    const MENUDATA* data = MenuFromHandle(menu);
    if (!data)
        return;
    for (size_t i = 0; i < data->items.size(); ++i) {
        const MENUITEMDATA& item = data->items[i];
        if (item.flags & MF_SEPARATOR) {
            qmenu->addSeparator();
            continue;
        }
        // Qt reads '&' mnemonics, "&&" and the '\t' key hint as the classic menus did.
        const QString text = Win16ToUnicode(item.text.c_str());
        if (item.flags & MF_POPUP) {
            const HMENU subHandle = static_cast<HMENU>(item.id);
            QMenu* sub = qmenu->addMenu(text);
            sub->setFont(qmenu->font());
            sub->setWindowTitle(MenuTitleWords(item.text));   // what a screen reader calls it
            const WORD position = static_cast<WORD>(i);
            MenuFillQtMenu(sub, subHandle, owner);
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, subHandle, owner, position] {
                SendInitPopup(owner, subHandle, position);
                MenuFillQtMenu(sub, subHandle, owner);
            });
            sub->menuAction()->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            sub->menuAction()->setProperty(ACC_POPUP_ITEM, true);
            continue;
        }
        QAction* action = qmenu->addAction(text);
        action->setData(static_cast<uint>(item.id));
        action->setProperty(ACC_POPUP_ITEM, true);
        action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        if (item.flags & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
}

namespace {

// Left and Right in a menu of the bar step to the neighbouring title.
class BarStepFilter : public QObject {
public:
    explicit BarStepFilter(QMenu* menu) : menu_(menu) {}
    int step = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != menu_ || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            step = MENU_ESCAPED;   // the menu closes itself; the bar keeps its title selected
            return false;
        }
        const QAction* active = menu_->activeAction();
        if (key == Qt::Key_Left || (key == Qt::Key_Right && !(active && active->menu()))) {
            step = key == Qt::Key_Left ? -1 : 1;
            menu_->close();
            return true;
        }
        return false;
    }

private:
    QMenu* menu_;
};

} // namespace

UINT MenuRunPopup(HMENU popup, HWND owner, QPoint screen, UINT tpmFlags, WORD barIndex, int* barStep,
                  bool systemMenu)
{
    if (barStep)
        *barStep = 0;
    SendInitPopup(owner, popup, barIndex, systemMenu);
    if (!MenuFromHandle(popup))
        return 0;
    if (Win16InTestMode()) {
        MenuTestRecordPopup(popup, static_cast<INT16>(screen.x()), static_cast<INT16>(screen.y()),
                            tpmFlags, owner);
        const UINT command = ScriptedChoice(popup, owner);
        // A scripted dismissal stands for Esc.
        if (barStep && !command)
            *barStep = MENU_ESCAPED;
        return command;
    }

    QMenu qmenu(owner ? Win16TopLevelWidget(owner) : nullptr);
    qmenu.setFont(GdiSystemFont());
    qmenu.setStyleSheet(QString::fromLatin1(kClassicMenuStyle));
    MenuFillQtMenu(&qmenu, popup, owner);
    qmenu.setWindowTitle(PopupTitle(popup, owner, barIndex, systemMenu));
    QPoint at = screen;
    const int width = qmenu.sizeHint().width();
    if (tpmFlags & TPM_CENTERALIGN)
        at.rx() -= width / 2;
    else if (tpmFlags & TPM_RIGHTALIGN)
        at.rx() -= width;
    BarStepFilter filter(&qmenu);
    if (barStep)
        qmenu.installEventFilter(&filter);
    // The popup runs in the program's own loop, so its windows keep their timers meanwhile.
    bool hidden = false;
    UINT command = 0;
    QObject::connect(&qmenu, &QMenu::aboutToHide, &qmenu, [&] { hidden = true; });
    QObject::connect(&qmenu, &QMenu::triggered, &qmenu, [&](QAction* action) {
        if (action->data().isValid())
            command = static_cast<UINT>(action->data().toUInt());
    });
    qmenu.popup(at);
    Win16RunModalLoop([&] { return !hidden && qmenu.isVisible(); });
    if (!hidden)
        qmenu.close();   // the program is quitting
    if (barStep)
        *barStep = command ? 0 : filter.step;
    return command;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, INT16 x, INT16 y, INT16 reserved, HWND owner, const RECT* rect)
{
    if (!MenuFromHandle(menu) || !IsWindow(owner))
        return FALSE;
    const UINT command = MenuRunPopup(menu, owner, QPoint(x, y), flags, 0);
    if (command && IsWindow(owner))
        PostMessage(owner, WM_COMMAND, static_cast<WPARAM>(command), 0);
    return TRUE;
}
