// The Qt window behind a top-level layer window: frameless, showing the window's backing
// image (frame and children included), handing keys, mouse and moves back to USER.
#pragma once

#include "win16/user/user_internal.h"

#include <QWidget>

class Win16Window : public QWidget {
public:
    Win16Window(HWND hwnd, QWidget* owner);
    HWND hwnd() const { return hwnd_; }
    void Detach() { hwnd_ = 0; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    void Key(QKeyEvent* e, bool down);
    void Mouse(QMouseEvent* e, int kind);
    HWND hwnd_;
};

// The virtual key of a Qt key (0 when there is none); letters and digits are their
// upper-case ASCII codes.
WORD QtVirtualKey(int qtKey);
