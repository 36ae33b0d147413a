// The screen and the fixed metrics of the classic look. The screen comes from Qt's primary
// screen; tests fix it (1024x768 unless they say otherwise).
#include "win16/user/user_internal.h"
#include "win16/gdi/gdi_internal.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

QSize testScreen;                 // empty: the default
bool testWorkSet = false;
RECT testWork{};
const QSize kTestDefault(1024, 768);

QRect QtScreen(bool available)
{
    if (QScreen* s = qGuiApp ? QGuiApplication::primaryScreen() : nullptr)
        return available ? s->availableGeometry() : s->geometry();
    return QRect(QPoint(0, 0), kTestDefault);
}

}  // namespace

QRect ScreenRect()
{
    QRect r;
    if (testScreen.isValid())
        r = QRect(QPoint(0, 0), testScreen);
    else if (!QtRealMode())
        r = QRect(QPoint(0, 0), kTestDefault);
    else
        r = QtScreen(false);
    GdiSetScreenSize((INT16)r.width(), (INT16)r.height());
    return r;
}

RECT Win16WorkArea()
{
    QRect r = ScreenRect();
    if (testWorkSet)
        return testWork;
    if (!testScreen.isValid() && QtRealMode())
        r = QtScreen(true);
    return RECT{(INT16)r.left(), (INT16)r.top(), (INT16)(r.right() + 1), (INT16)(r.bottom() + 1)};
}

BOOL SystemParametersInfo(UINT action, UINT, void* data, UINT)
{
    if (action != SPI_GETWORKAREA || !data)
        return FALSE;
    *static_cast<RECT*>(data) = Win16WorkArea();
    return TRUE;
}

INT16 GetSystemMetrics(INT16 index)
{
    switch (index) {
    case SM_CXSCREEN: return (INT16)ScreenRect().width();
    case SM_CYSCREEN: return (INT16)ScreenRect().height();
    case SM_CXFULLSCREEN: {
        RECT w = Win16WorkArea();
        return w.right - w.left;
    }
    case SM_CYFULLSCREEN: {
        RECT w = Win16WorkArea();
        return w.bottom - w.top - 20;
    }
    }
    // Index: value, as on a VGA screen of the classic system.
    static const INT16 fixed[] = {
        0, 0,        // screen
        17, 17,      // SM_CXVSCROLL, SM_CYHSCROLL
        20,          // SM_CYCAPTION, with the line under the caption
        1, 1,        // SM_CXBORDER, SM_CYBORDER
        4, 4,        // SM_CXDLGFRAME, SM_CYDLGFRAME
        17, 17,      // SM_CYVTHUMB, SM_CXHTHUMB
        32, 32,      // SM_CXICON, SM_CYICON
        32, 32,      // SM_CXCURSOR, SM_CYCURSOR
        18,          // SM_CYMENU, with the line under the bar
        0, 0,        // full screen (above)
        0,           // SM_CYKANJIWINDOW
        1,           // SM_MOUSEPRESENT
        17, 17,      // SM_CYVSCROLL, SM_CXHSCROLL
        0, 0,        // SM_DEBUG, SM_SWAPBUTTON
        0, 0, 0, 0,  // reserved
        100, 27,     // SM_CXMIN, SM_CYMIN
        18, 18,      // SM_CXSIZE, SM_CYSIZE
        4, 4,        // SM_CXFRAME, SM_CYFRAME
        100, 27,     // SM_CXMINTRACK, SM_CYMINTRACK
        4, 4,        // SM_CXDOUBLECLK, SM_CYDOUBLECLK
        64, 64,      // SM_CXICONSPACING, SM_CYICONSPACING
    };
    if (index < 0 || index >= (INT16)std::size(fixed))
        return 0;
    return fixed[index];
}

void Win16TestSetScreenSize(INT16 width, INT16 height)
{
    testScreen = QSize(width, height);
    testWorkSet = false;
    GdiSetScreenSize(width, height);
}

void Win16TestSetWorkArea(const RECT& area)
{
    testWork = area;
    testWorkSet = true;
}

void ScreenResetForTests()
{
    testScreen = QSize();
    testWorkSet = false;
    ScreenRect();
}
