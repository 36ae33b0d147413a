// The Qt window behind a top-level layer window: frameless, showing the window's backing
// image (frame and children included), handing keys, mouse and moves back to USER.
#pragma once

#include "win16/user/user_internal.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class Win16Window : public QWidget {
public:
    Win16Window(HWND hwnd, QWidget* owner);
    HWND hwnd() const { return hwnd_; }
    void Detach() { hwnd_ = 0; }
    // Minimised where no window manager iconifies windows: the window hides and the layer
    // shows its icon at the foot of the screen, as the classic desktop did; a double click or
    // Enter on it restores the window, Alt+Space opens its system menu.
    void ShowOwnIcon();
    void DropOwnIcon();
    QWidget* OwnIcon() const { return icon_; }
    // One of its events is being handled (perhaps with a nested loop inside).
    bool Busy() const { return busy_ > 0; }
    // Asks the window system for the window's rectangle, and keeps asking until the window
    // system reports it: a window manager that is sizing the window itself drops requests.
    // After its back-off it stops: the window takes what the window system has.
    void RequestGeometry(const QRect& g);
    // A size the window system would not take keeps the one it has, until it reports
    // something new: true, with that size, when `asked` is the one it refused.
    bool Held(const QSize& asked, QSize* kept) const;
    // The timer's step: compares what the window system reported with the layer's rectangle.
    void CheckInStep();
    // False while the left button is down; else where it went up.
    bool LeftReleased(QPoint* at) const { *at = releasedAt_; return !leftDown_; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; }
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Key(QKeyEvent* e, bool down);
    void Mouse(QMouseEvent* e, int kind);
    void HostGeometryEvent(QEvent* e);
    void WatchHost();
    void HostReported(const QRect& g);
    void GiveUpAsking(const QRect& refused);
    HWND hwnd_;
    int busy_ = 0;
    QPointer<QWidget> icon_;
    bool leftDown_ = false;     // by the events this window had
    QPoint releasedAt_;         // global, of the last left release
    QRect reported_;            // the geometry the window system last reported
    bool watching_ = false;     // its reports are followed on the Qt window
    QTimer* inStep_ = nullptr;  // the next comparison of that with the layer's rectangle
    int attempts_ = 0;          // requests since the window system last reported anything
    QSize refused_;             // asked for until the back-off ended, while it kept reported_
};

// The virtual key of a Qt key (0 when there is none); letters and digits are their
// upper-case ASCII codes.
WORD QtVirtualKey(int qtKey);
