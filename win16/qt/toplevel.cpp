// The Qt side of top-level windows: event translation and following the window system.
#include "win16/qt/toplevel.h"
#include "win16/gdi/gdi_internal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QPixmap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

namespace {

bool applying = false;   // the layer itself is moving a Qt window
double fixedRatio = 0;   // dots per pixel fixed by the command line or a test (0: the screen's)
constexpr int kDeactivateDelay = 150;   // ms a loss of the keyboard must last to count
constexpr int kInStepDelay = 60;        // ms the window system has to answer a request
// Requests at most before the window system's answer (about 8 s with the back-off); then the
// window takes what the window system has.
constexpr int kInStepAttempts = 10;
// A test's window system in place of the platform's (HOSTSTANDIN_...), and the requests a
// refusing one dropped.
int standIn = 0;
int* standInAsks = nullptr;

struct KEYMAP {
    int qt;
    WORD vk;
};
const KEYMAP kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},   {Qt::Key_Tab, VK_TAB},        {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},    {Qt::Key_Enter, VK_RETURN},   {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},  {Qt::Key_Alt, VK_MENU},       {Qt::Key_AltGr, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},      {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},      {Qt::Key_PageUp, VK_PRIOR},   {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},          {Qt::Key_Home, VK_HOME},      {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},            {Qt::Key_Right, VK_RIGHT},    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},    {Qt::Key_Delete, VK_DELETE},  {Qt::Key_Help, VK_HELP},
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Semicolon, 0xBA},      {Qt::Key_Colon, 0xBA},        {Qt::Key_Equal, 0xBB},
    {Qt::Key_Plus, 0xBB},           {Qt::Key_Comma, 0xBC},        {Qt::Key_Less, 0xBC},
    {Qt::Key_Minus, 0xBD},          {Qt::Key_Underscore, 0xBD},   {Qt::Key_Period, 0xBE},
    {Qt::Key_Greater, 0xBE},        {Qt::Key_Slash, 0xBF},        {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},      {Qt::Key_AsciiTilde, 0xC0},   {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_BraceLeft, 0xDB},      {Qt::Key_Backslash, 0xDC},    {Qt::Key_Bar, 0xDC},
    {Qt::Key_BracketRight, 0xDD},   {Qt::Key_BraceRight, 0xDD},   {Qt::Key_Apostrophe, 0xDE},
    {Qt::Key_QuoteDbl, 0xDE},
};

// Shifted digits arrive as their symbols; the key is still the digit's.
const char kShiftedDigits[] = ")!@#$%^&*(";

BYTE ShiftState(Qt::KeyboardModifiers m)
{
    BYTE s = 0;
    if (m & Qt::ShiftModifier)
        s |= SHIFTSTATE_SHIFT;
    if (m & Qt::ControlModifier)
        s |= SHIFTSTATE_CTRL;
    if (m & Qt::AltModifier)
        s |= SHIFTSTATE_ALT;
    return s;
}

Qt::Edges EdgesFor(INT16 hit)
{
    switch (hit) {
    case HTLEFT: return Qt::LeftEdge;
    case HTRIGHT: return Qt::RightEdge;
    case HTTOP: return Qt::TopEdge;
    case HTBOTTOM: return Qt::BottomEdge;
    case HTTOPLEFT: return Qt::TopEdge | Qt::LeftEdge;
    case HTTOPRIGHT: return Qt::TopEdge | Qt::RightEdge;
    case HTBOTTOMLEFT: return Qt::BottomEdge | Qt::LeftEdge;
    default: return Qt::BottomEdge | Qt::RightEdge;
    }
}

Win16Window* WidgetOf(WND* w)
{
    return w ? w->widget.data() : nullptr;
}

// The icon of a minimised window, drawn by the layer: the class icon with the title under it.
class IconWindow : public QWidget {
public:
    explicit IconWindow(HWND hwnd)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), hwnd_(hwnd)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setFocusPolicy(Qt::StrongFocus);
        setFont(GdiSystemFont());
        char title[128] = "";
        GetWindowText(hwnd, title, sizeof title);
        setWindowTitle(Win16ToUnicode(title));
        WND* w = WndFromHandle(hwnd);
        HICON icon = w && w->cls ? w->cls->wc.hIcon : 0;
        image_ = icon ? GdiIconImage(icon) : QImage();
        resize(kWidth, 32 + 8 + fontMetrics().height() + 4);
    }

    static constexpr int kWidth = 76;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 128, 128));   // the classic desktop
        if (!image_.isNull())
            p.drawImage(QRect((width() - 32) / 2, 2, 32, 32), image_);
        const QString title = fontMetrics().elidedText(windowTitle(), Qt::ElideRight, width() - 4);
        QRect text(0, 32 + 6, width(), fontMetrics().height() + 2);
        const bool active = GetActiveWindow() == hwnd_;
        p.fillRect(text, active ? QColor(0, 0, 128) : QColor(255, 255, 255));
        p.setPen(active ? Qt::white : Qt::black);
        p.drawText(text, Qt::AlignCenter, title);
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { Restore(); }
    void mousePressEvent(QMouseEvent*) override { activateWindow(); }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            Restore();
        else if (e->key() == Qt::Key_Space && (e->modifiers() & Qt::AltModifier) && IsWindow(hwnd_))
            if (WND* w = WndFromHandle(hwnd_))
                NcTrackSystemMenu(w);
    }

private:
    // The window comes back as the active one, with the keyboard.
    void Restore()
    {
        if (!IsWindow(hwnd_))
            return;
        SetActiveWindow(hwnd_);
        PostMessage(hwnd_, WM_SYSCOMMAND, SC_RESTORE, 0);
    }
    HWND hwnd_;
    QImage image_;
};

// The program's loop runs Qt through processEvents, which never carries out a deleteLater
// marked outside a Qt event: the hidden X window and its accessible object would stay for the
// rest of the run. A timer does run there; it waits while an event of the widget is still
// being handled, since a nested loop inside that event runs timers too.
void DeleteWhenIdle(QPointer<Win16Window> widget)
{
    QTimer::singleShot(widget && widget->Busy() ? 100 : 0, qApp, [widget] {
        if (widget && widget->Busy())
            DeleteWhenIdle(widget);
        else
            delete widget.data();
    });
}

// Where the next icon goes: along the foot of the work area of the window's monitor, left to right.
QPoint IconPlace(const QWidget* icon, HWND hwnd)
{
    int taken = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != icon && dynamic_cast<IconWindow*>(top) && top->isVisible())
            ++taken;
    const RECT work = Win16WorkAreaOf(hwnd);
    return QPoint(work.left + 8 + taken * (IconWindow::kWidth + 8), work.bottom - icon->height() - 8);
}

}  // namespace

WORD QtVirtualKey(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return (WORD)('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (WORD)('0' + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return (WORD)(VK_F1 + (qtKey - Qt::Key_F1));
    if (qtKey >= 0x20 && qtKey < 0x7F)
        if (const char* d = strchr(kShiftedDigits, qtKey))
            return (WORD)('0' + (d - kShiftedDigits));
    for (const KEYMAP& k : kKeys)
        if (k.qt == qtKey)
            return k.vk;
    return 0;
}

Win16Window::Win16Window(HWND hwnd, QWidget* owner)
    : QWidget(owner, (owner ? Qt::Dialog : Qt::Window) | Qt::FramelessWindowHint), hwnd_(hwnd)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

bool Win16Window::event(QEvent* e)
{
    struct Scope {
        int& n;
        explicit Scope(int& count) : n(count) { ++n; }
        ~Scope() { --n; }
    } busy(busy_);
    switch (e->type()) {
    case QEvent::ShortcutOverride:
        e->accept();   // every key is the program's
        return true;
    case QEvent::KeyPress:
        Key(static_cast<QKeyEvent*>(e), true);
        return true;
    case QEvent::KeyRelease:
        Key(static_cast<QKeyEvent*>(e), false);
        return true;
    case QEvent::WindowActivate:
        if (!hwnd_ || !IsWindow(hwnd_) || GetActiveWindow() == hwnd_)
            break;
        if (!IsWindowEnabled(hwnd_)) {
            // The owner of a modal dialog: the dialog takes the activation instead.
            for (HWND h : Win16TopLevelList())
                if (GetWindow(h, GW_OWNER) == hwnd_ && IsWindowVisible(h) && IsWindowEnabled(h)) {
                    SetActiveWindow(h);
                    break;
                }
            break;
        }
        FocusActivate(hwnd_, true);
        break;
    case QEvent::WindowDeactivate: {
        // Another program took the keyboard (our own windows announce themselves). Without a
        // window manager the server also drops the keyboard while one of our windows goes
        // away, before the layer has passed the activation on: so the loss counts only if it
        // lasts a moment and nothing of ours took over meanwhile.
        if (!hwnd_ || GetActiveWindow() != hwnd_ || dynamic_cast<Win16Window*>(QApplication::activeWindow()))
            break;
        QPointer<Win16Window> self(this);
        QTimer::singleShot(kDeactivateDelay, this, [self] {
            if (self && self->hwnd_ && GetActiveWindow() == self->hwnd_ &&
                !dynamic_cast<Win16Window*>(QApplication::activeWindow()))
                FocusActivate(0, true);
        });
        break;
    }
    default:
        break;
    }
    return QWidget::event(e);
}

void Win16Window::Key(QKeyEvent* e, bool down)
{
    if (!hwnd_)
        return;
    // The window system gives this window the keys: it is the active one, whatever we missed.
    if (!GetActiveWindow() && IsWindowVisible(hwnd_) && IsWindowEnabled(hwnd_))
        FocusActivate(hwnd_, true);
    WORD vk = QtVirtualKey(e->key());
    BYTE state = ShiftState(e->modifiers());
    // The modifier's own event: its state is the state after it.
    if (vk == VK_SHIFT)
        state = down ? (state | SHIFTSTATE_SHIFT) : (state & ~SHIFTSTATE_SHIFT);
    if (vk == VK_CONTROL)
        state = down ? (state | SHIFTSTATE_CTRL) : (state & ~SHIFTSTATE_CTRL);
    if (vk == VK_MENU)
        state = down ? (state | SHIFTSTATE_ALT) : (state & ~SHIFTSTATE_ALT);
    if (vk) {
        InputKey(vk, down, e->isAutoRepeat(), state, e->text());
        return;
    }
    // A key of this keyboard without a classic key: what it types.
    if (down && !e->text().isEmpty())
        InputText(e->text());
}

void Win16Window::Mouse(QMouseEvent* e, int kind)
{
    if (!hwnd_)
        return;
    UINT button = (e->button() == Qt::RightButton) ? VK_RBUTTON : VK_LBUTTON;
    if (kind != 2 && e->button() != Qt::LeftButton && e->button() != Qt::RightButton)
        return;
    WORD keys = 0;
    if (e->buttons() & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (e->buttons() & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (e->modifiers() & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier)
        keys |= MK_CONTROL;
    InputMouse(hwnd_, e->position().toPoint(), button, kind, keys);
}

void Win16Window::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    WND* w = WndFromHandle(hwnd_);
    if (w && w->surface) {
        // Moved to a screen of another resolution: what there is now is shown scaled while
        // the whole window is drawn again at the new one.
        PaintFollowRatio(w);
        p.drawImage(QRectF(0, 0, width(), height()), *w->surface);
    } else {
        p.fillRect(rect(), QColor(192, 192, 192));
    }
}

void Win16Window::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        leftDown_ = true;
    Mouse(e, 0);
}

void Win16Window::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        leftDown_ = false;
        releasedAt_ = e->globalPosition().toPoint();
    }
    Mouse(e, 1);
}

void Win16Window::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        leftDown_ = true;
    Mouse(e, 3);
}

void Win16Window::mouseMoveEvent(QMouseEvent* e)
{
    Mouse(e, 2);
}

// The turn as the wheel gives it: WHEEL_DELTA a notch, parts of one from a fine wheel or a
// touchpad (the window adds them up).
void Win16Window::wheelEvent(QWheelEvent* e)
{
    const int turn = std::clamp(e->angleDelta().y(), -32767, 32767);
    if (hwnd_ && turn != 0)
        InputWheel(hwnd_, e->position().toPoint(), (INT16)turn);
    e->accept();
}

void Win16Window::ShowOwnIcon()
{
    if (!hwnd_ || icon_)
        return;
    auto* icon = new IconWindow(hwnd_);
    icon_ = icon;
    icon->move(IconPlace(icon, hwnd_));
    hide();
    if (QtRealMode()) {
        icon->show();
        icon->activateWindow();
    }
}

void Win16Window::DropOwnIcon()
{
    if (icon_)
        delete icon_.data();
}

// A move and a resize of one configure arrive as two events, the resize first; the widget's
// own geometry then still has the old place. The window's geometry is whole from the start,
// so both events pass on the same, complete rectangle.
void Win16Window::HostGeometryEvent(QEvent* e)
{
    WatchHost();
    const QRect g = windowHandle() ? windowHandle()->geometry() : geometry();
    if (hwnd_ && isVisible() && !isMinimized())
        WndHostGeometryChanged(hwnd_, g);
    if (e->spontaneous() && hwnd_ && inStep_)
        inStep_->start(kInStepDelay);
}

// The reports of the window system are followed on the Qt window, which has one for every
// change: the widget has none for a change the layer asked for, as it took that rectangle
// when asking; without a window manager the server carries out every request at once, so
// the widget alone would leave reported_ at the rectangle the window first had.
void Win16Window::WatchHost()
{
    if (watching_ || !windowHandle())
        return;
    watching_ = true;
    windowHandle()->installEventFilter(this);
    if (reported_.isNull())
        reported_ = windowHandle()->geometry();
}

bool Win16Window::eventFilter(QObject* o, QEvent* e)
{
    if (o == windowHandle() && e->spontaneous()) {
        if (e->type() == QEvent::Resize)
            HostReported(QRect(reported_.topLeft(), static_cast<QResizeEvent*>(e)->size()));
        else if (e->type() == QEvent::Move)
            HostReported(QRect(static_cast<QMoveEvent*>(e)->pos(), reported_.size()));
    }
    return QWidget::eventFilter(o, e);
}

void Win16Window::HostReported(const QRect& g)
{
    if (g != reported_)
        refused_ = QSize();
    reported_ = g;
    attempts_ = 0;
}

void Win16Window::moveEvent(QMoveEvent* e)
{
    HostGeometryEvent(e);
}

void Win16Window::resizeEvent(QResizeEvent* e)
{
    HostGeometryEvent(e);
}

void Win16Window::RequestGeometry(const QRect& g)
{
    WatchHost();
    if (reported_.isNull() && windowHandle())
        reported_ = windowHandle()->geometry();
    if (standIn == HOSTSTANDIN_REFUSING) {
        if (standInAsks)
            ++*standInAsks;   // dropped
    } else {
        if (geometry() == g && reported_ != g && reported_.isValid()) {
            // Qt takes a dropped request for granted and would not send it again: first what
            // the window system has, then what we want.
            setGeometry(reported_);
        }
        if (geometry() != g)
            setGeometry(g);
    }
    if (!inStep_) {
        inStep_ = new QTimer(this);
        inStep_->setSingleShot(true);
        connect(inStep_, &QTimer::timeout, this, [this] { CheckInStep(); });
    }
    if (!inStep_->isActive())
        inStep_->start(kInStepDelay);
}

// The window system has had time to answer: if what it reported last is not the layer's
// rectangle, the request was dropped (a window manager sizing the window with the mouse
// drops them until the button is released), so ask again, less often as it goes on. A window
// manager that never takes it leaves the window at its own size: the program is told so.
void Win16Window::CheckInStep()
{
    WND* w = hwnd_ ? WndFromHandle(hwnd_) : nullptr;
    if (!w || !isVisible() || (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ||
        (QGuiApplication::platformName() != "xcb" && !standIn))
        return;
    const QRect g(w->rcWindow.left, w->rcWindow.top, w->rcWindow.right - w->rcWindow.left,
                  w->rcWindow.bottom - w->rcWindow.top);
    if (reported_ == g) {
        attempts_ = 0;
        return;
    }
    if (attempts_ >= kInStepAttempts) {
        attempts_ = 0;
        GiveUpAsking(g);
        return;
    }
    ++attempts_;
    applying = true;
    RequestGeometry(g);
    applying = false;
    inStep_->start(std::min(kInStepDelay << std::min(attempts_, 4), 1000));
}

// WM_SIZE and WM_MOVE with the rectangle the window system answered the last request with;
// the program's answer to them (a refit) asks for a size again, and the refused one stays at
// the window system's. Qt keeps the rectangle asked for as the window's until the window
// system says otherwise (a report, or a manager's notice that the window stays as it was):
// when it still has the request, nothing was said since, and the program is told nothing.
void Win16Window::GiveUpAsking(const QRect& refused)
{
    const QRect said = windowHandle() ? windowHandle()->geometry() : QRect();
    if (!said.isValid() || said == refused)
        return;
    reported_ = said;
    refused_ = refused.size();
    applying = true;
    setGeometry(said);   // the widget too, so that a later request of `refused` is sent again
    applying = false;
    WndHostGeometryChanged(hwnd_, said);
}

bool Win16Window::Held(const QSize& asked, QSize* kept) const
{
    if (!refused_.isValid() || asked != refused_ || !reported_.isValid())
        return false;
    *kept = reported_.size();
    return true;
}

void Win16Window::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::WindowStateChange && hwnd_)
        WndHostStateChanged(hwnd_, isMinimized(), isMaximized());
    QWidget::changeEvent(e);
}

void Win16Window::closeEvent(QCloseEvent* e)
{
    // The window system's close button: the program decides, as with the system menu.
    e->ignore();
    if (hwnd_)
        PostMessage(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// ---- The glue USER calls ----

bool QtRealMode()
{
    return !Win16InTestMode();
}

bool QtApplyingGeometry()
{
    return applying;
}

qreal QtSurfaceRatio(const WND* top)
{
    if (fixedRatio > 0)
        return fixedRatio;
    if (!QtRealMode())
        return ScreenRatioOfRect(top->rcWindow);
    Win16Window* widget = WidgetOf(const_cast<WND*>(top));
    if (widget && widget->windowHandle())
        return widget->windowHandle()->devicePixelRatio();
    // Not yet on the screen: the ratio of the monitor it will open on.
    const QRect r(top->rcWindow.left, top->rcWindow.top, top->rcWindow.right - top->rcWindow.left,
                  top->rcWindow.bottom - top->rcWindow.top);
    QScreen* screen = QGuiApplication::screenAt(r.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1;
}

void Win16SetSurfaceRatio(double ratio)
{
    fixedRatio = ratio > 0 ? ratio : 0;
}

void QtCreateWidget(WND* w)
{
    WND* owner = WndFromHandle(w->owner);
    auto* widget = new Win16Window(w->hwnd, WidgetOf(owner));
    widget->setWindowTitle(Win16ToUnicode(w->title.c_str()));
    // The class icon stands for the program in the task bar.
    HICON icon = w->cls ? w->cls->wc.hIcon : 0;
    if (icon && QtRealMode()) {
        QImage image = GdiIconImage(icon);
        if (!image.isNull())
            widget->setWindowIcon(QIcon(QPixmap::fromImage(image)));
    }
    w->widget = widget;
}

void QtDestroyWidget(WND* w)
{
    Win16Window* widget = WidgetOf(w);
    w->widget = nullptr;
    if (!widget)
        return;
    widget->DropOwnIcon();
    widget->Detach();
    if (QtRealMode()) {
        widget->hide();
        // Carried out when the program ends before a timer comes, as after --print.
        widget->deleteLater();
        DeleteWhenIdle(widget);   // we may be inside one of its own events
    } else {
        delete widget;
    }
}

bool QtHeldByHost(WND* w, RECT* r)
{
    Win16Window* widget = WidgetOf(w);
    QSize kept;
    if (!widget || !QtRealMode() || !widget->Held(QSize(r->right - r->left, r->bottom - r->top), &kept))
        return false;
    r->right = INT16(r->left + kept.width());
    r->bottom = INT16(r->top + kept.height());
    return true;
}

void QtStandInWindowSystem(int kind, int* asks)
{
    standIn = kind;
    standInAsks = asks;
}

void QtCheckHostInStep(WND* w)
{
    if (Win16Window* widget = WidgetOf(w))
        widget->CheckInStep();
}

QWidget* Win16TopLevelWidget(HWND hwnd)
{
    return WidgetOf(WndFromHandle(Win16GetTopLevel(hwnd)));
}

void WndApplyToWidget(WND* w)
{
    Win16Window* widget = WidgetOf(w);
    if (!widget || !QtRealMode())
        return;
    applying = true;
    QRect g(w->rcWindow.left, w->rcWindow.top, w->rcWindow.right - w->rcWindow.left,
            w->rcWindow.bottom - w->rcWindow.top);
    if (w->style & WS_VISIBLE) {
        if (w->style & WS_MINIMIZE) {
            if (!widget->isMinimized() && !widget->OwnIcon()) {
                widget->showMinimized();
                // A window manager unmaps what it iconifies; one still on the screen a moment
                // later has nobody to iconify it, and gets the layer's own icon.
                QPointer<Win16Window> later(widget);
                QTimer::singleShot(400, widget, [later] {
                    WND* lw = later && later->hwnd() ? WndFromHandle(later->hwnd()) : nullptr;
                    if (lw && (lw->style & WS_MINIMIZE) && later->windowHandle() && later->windowHandle()->isExposed())
                        later->ShowOwnIcon();
                });
            }
        } else {
            const bool fromIcon = widget->OwnIcon() != nullptr;
            widget->DropOwnIcon();
            if (fromIcon || widget->isMinimized() || (widget->isMaximized() && !(w->style & WS_MAXIMIZE)))
                widget->showNormal();
            widget->RequestGeometry(g);
            if (!widget->isVisible())
                widget->show();
        }
        if (GetActiveWindow() == w->hwnd && !(w->style & WS_MINIMIZE)) {
            widget->raise();
            widget->activateWindow();
            // Once the window that had the keyboard is gone, ask again: without a window
            // manager the server gives the keyboard back to the root window meanwhile.
            QPointer<Win16Window> later(widget);
            QTimer::singleShot(0, widget, [later] {
                if (later && later->hwnd() && GetActiveWindow() == later->hwnd() && later->isVisible() &&
                    QApplication::focusWindow() != later->windowHandle())
                    later->activateWindow();
            });
        }
    } else if (widget->isVisible()) {
        widget->hide();
    }
    applying = false;
}

void QtFlush(WND* top)
{
    if (Win16Window* widget = WidgetOf(top))
        if (widget->isVisible())
            widget->update();
}

void QtSetTitle(WND* w)
{
    if (Win16Window* widget = WidgetOf(w))
        widget->setWindowTitle(Win16ToUnicode(w->title.c_str()));
}

void QtSetCursorShape(WND* top, int shape)
{
    if (Win16Window* widget = WidgetOf(top))
        widget->setCursor(QCursor(static_cast<Qt::CursorShape>(shape)));
}

bool QtStartSystemMove(WND* w)
{
    Win16Window* widget = WidgetOf(WndFromHandle(Win16GetTopLevel(w->hwnd)));
    return widget && QtRealMode() && widget->windowHandle() && widget->windowHandle()->startSystemMove();
}

bool QtStartSystemResize(WND* w, INT16 hit)
{
    Win16Window* widget = WidgetOf(WndFromHandle(Win16GetTopLevel(w->hwnd)));
    return widget && QtRealMode() && widget->windowHandle() &&
           widget->windowHandle()->startSystemResize(EdgesFor(hit));
}

bool QtLeftButtonReleased(WND* top, POINT* at)
{
    Win16Window* widget = WidgetOf(top);
    QPoint p;
    if (!widget || !QtRealMode() || !widget->LeftReleased(&p))
        return false;
    *at = POINT{(INT16)p.x(), (INT16)p.y()};
    return true;
}

void QtTrackInput(WND* top, bool on)
{
    Win16Window* widget = WidgetOf(top);
    if (!widget || !QtRealMode())
        return;
    if (on) {
        widget->grabMouse();
        widget->grabKeyboard();
    } else {
        widget->releaseMouse();
        widget->releaseKeyboard();
    }
}
