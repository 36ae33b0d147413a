// The test calls that set a service's own state (the clock, the version, the write seam, the
// screens, the fonts, the common dialogs' answers): each hands its value to the service's seam.
#include "win16/commdlg/commdlg_internal.h"
#include "win16/gdi/gdi_internal.h"
#include "win16/kernel/kernel_internal.h"
#include "win16/testing/win16test.h"
#include "win16/user/menu_internal.h"
#include "win16/user/user_internal.h"

// Each call hands its arguments unchanged to the service's seam; this file keeps no state of its
// own.
void Win16TestSetTimeOfDay(INT16 hour, INT16 minute, INT16 second) { KernelFixTimeOfDay(hour, minute, second); }
void Win16TestSetVersion(WORD version) { KernelFixVersion(version); }
void Win16TestSetLocalHeapLimit(UINT bytes) { KernelSetLocalHeapBudget(bytes); }
void Win16TestFailWrite(INT16 nth, UINT shortBy) { KernelFailWrite(nth, shortBy); }
void Win16TestFillDisk(INT16 nth) { KernelFillDisk(nth); }
// The kernel counts writes, flushes and open files; these calls only read those counts back.
UINT Win16TestWriteCount() { return KernelWriteCount(); }
void Win16TestRealFlushes(BOOL on) { KernelRealFlushes(on); }
UINT Win16TestFlushCount() { return KernelFlushCount(); }
INT16 Win16TestOpenFileCount() { return KernelOpenFileCount(); }
void Win16TestFailTempFile(int error) { KernelFailTempFile(error); }
void Win16TestFailChown(int error) { KernelFailChown(error); }

void Win16TestSetFixedPitch(INT16 charWidth) { GdiSetFixedPitch(charWidth); }
void Win16TestRasterShortcuts(BOOL on) { GdiRasterShortcuts(on); }

void Win16TestSetMonitors(const RECT* monitors, const RECT* workAreas, INT16 count, const double* ratios)
{
    // The three arrays and count are passed through as given; ScreenSetMonitors reads them.
    ScreenSetMonitors(monitors, workAreas, count, ratios);
}
void Win16TestSetScreenSize(INT16 width, INT16 height) { ScreenSetSize(width, height); }
void Win16TestSetWorkArea(const RECT& area) { ScreenSetWorkArea(area); }
void Win16TestSetSurfaceRatio(double ratio) { Win16SetSurfaceRatio(ratio); }
static_assert(int(WINDOWSYSTEM_PLATFORM) == int(HOSTSTANDIN_NONE) && int(WINDOWSYSTEM_BARE) == int(HOSTSTANDIN_BARE) &&
              int(WINDOWSYSTEM_REFUSING) == int(HOSTSTANDIN_REFUSING));
void Win16TestStandInWindowSystem(INT16 kind, int* asks) { QtStandInWindowSystem(kind, asks); }
void Win16TestCheckInStep(HWND hwnd)
{
    // Checks hwnd's top-level window. Nothing is checked when that handle has no WND.
    if (WND* w = WndFromHandle(Win16GetTopLevel(hwnd)))
        QtCheckHostInStep(w);
}
void Win16TestOpenHelp(BOOL open) { HelpOpenInTestMode(open); }

void Win16TestAnswerChooseFont(std::function<BOOL(CHOOSEFONT*, LOGFONT*)> answer)
{
    // The answer is moved into the common dialogs' seam, which holds it for the next call.
    CommdlgSetFontAnswer(std::move(answer));
}
void Win16TestAnswerChooseColor(std::function<BOOL(CHOOSECOLOR*)> answer) { CommdlgSetColorAnswer(std::move(answer)); }
void Win16TestAnswerFileDialog(std::function<BOOL(OPENFILENAME*)> answer) { CommdlgSetFileAnswer(std::move(answer)); }
void Win16TestFailCommonDialog(DWORD extendedError) { CommdlgFailNext(extendedError); }
