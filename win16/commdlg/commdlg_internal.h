// The common dialogs' private seams: the pieces that do not need a person, so tests can pin them.
#pragma once

#include "win16/kernel/kernel_internal.h"
#include "win16/user/user_internal.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The error CommDlgExtendedError reports; every common dialog sets it (0 on success and cancel).
void CommdlgSetError(DWORD error);

// Test mode: the answers registered for the next call, taken once.
bool CommdlgTakeFailure(DWORD* error);
std::function<BOOL(CHOOSEFONT*, LOGFONT*)> CommdlgTakeFontAnswer();
std::function<BOOL(CHOOSECOLOR*)> CommdlgTakeColorAnswer();
std::function<BOOL(OPENFILENAME*)> CommdlgTakeFileAnswer();

// Runs a chooser drawn by the layer's dialog manager, modal to its owner, with the keyboard
// back where it was afterwards; the dialog's result.
INT16 CommdlgRunDialog(const DLGRESOURCE* t, HWND owner, DLGPROC proc, LPARAM param);

// Each open dialog's own state, by its window: attached at WM_INITDIALOG, detached at
// WM_NCDESTROY; the state itself lives in the frame that runs the dialog.
template <typename STATE>
using CommdlgStates = WindowStates<STATE*>;

// ---- Colour ----

// The colour dialog's controls.
enum : INT16 {
    IDC_CC_BASIC = 720,     // the 48 basic colours
    IDC_CC_CUSTOM = 721,    // the 16 custom colours
    IDC_CC_SAMPLE = 722,    // the colour as it stands (Color|Solid)
    IDC_CC_HUE = 723,       // the fields of hue, saturation and luminosity, 0..240
    IDC_CC_SAT = 724,
    IDC_CC_LUM = 725,
    IDC_CC_RED = 726,       // the fields of red, green and blue, 0..255
    IDC_CC_GREEN = 727,
    IDC_CC_BLUE = 728,
    IDC_CC_SPECTRUM = 730,  // hue across, saturation up, with its cross-hair
    IDC_CC_LUMBAR = 731,    // luminosity up, with its arrow
    IDC_CC_DEFINE = 719,    // Define Custom Colors >>
    IDC_CC_ADD = 712,       // Add to Custom Colors
    IDC_CC_HELP = 1038,
};
extern const COLORREF commdlgBasicColours[48];

// The chooser's colour model: hue, saturation and luminosity each 0..240 against red, green
// and blue 0..255, in whole numbers rounded to the nearest. A grey has no hue of its own and
// reads as hue 160.
struct COLORHLS {
    WORD hue, sat, lum;
};
COLORHLS CommdlgRgbToHls(COLORREF rgb);
COLORREF CommdlgHlsToRgb(COLORHLS hls);
// The colour dialog made but not run, for tests: it edits `cc` as ChooseColor's would.
HWND CommdlgCreateColorDialog(CHOOSECOLOR* cc);

// ---- Font ----

// The sixteen colours the font dialog offers, in the classic order (black first, white last).
struct StandardColour {
    COLORREF rgb;
    const char* name;
};
extern const StandardColour commdlgStandardColours[16];

// The font dialog's controls.
enum : INT16 {
    IDC_CF_FACE = 1136,       // simple combo boxes: face, style, size
    IDC_CF_STYLE = 1137,
    IDC_CF_SIZE = 1138,
    IDC_CF_COLOR = 1139,      // the drop-down list of colours
    IDC_CF_STRIKEOUT = 1040,
    IDC_CF_UNDERLINE = 1041,
    IDC_CF_EFFECTS = 1072,    // the group box
    IDC_CF_COLORLABEL = 1091,
    IDC_CF_SAMPLE = 1092,
};
// The font dialog made but not run, for tests: OK fills `cf` and `lf` as ChooseFont's would.
HWND CommdlgCreateFontDialog(CHOOSEFONT* cf, LOGFONT* lf);

// Points from a LOGFONT height and back, at the screen's pixels per inch.
INT16 CommdlgPointsFromHeight(INT16 lfHeight);
INT16 CommdlgHeightFromPoints(INT16 points);

// ---- File ----

// The file dialog's controls.
enum : INT16 {
    IDC_FD_NAME = 1152,      // the File Name field
    IDC_FD_FILES = 1120,     // the files that match
    IDC_FD_FOLDERS = 1121,   // [..] and the subfolders
    IDC_FD_TYPES = 1136,     // the drop-down list of filters
    IDC_FD_PATH = 1088,      // the folder shown
};
// The file dialog made but not run, for tests: OK stores the name in `ofn` as
// GetOpenFileName/GetSaveFileName would, and `result` becomes TRUE; any other end leaves it FALSE.
HWND CommdlgCreateFileDialog(OPENFILENAME* ofn, bool saving, BOOL* result);

// "Text (*.txt)\0*.txt;*.doc\0\0" as (description, pattern) pairs.
std::vector<std::pair<std::string, std::string>> CommdlgParseFilter(LPCSTR filter);
// Whether a file name matches a pattern list ("*.PEL;*.TXT"), without regard to case.
bool CommdlgNameMatches(const std::string& name, const std::string& patterns);
// The pattern list spelled so that a case-sensitive glob matches either case ("*.[pP][eE][lL]").
std::string CommdlgCaseFreePattern(const std::string& patterns);
// The name with ".ext" added when its last component has no extension (and ext is given).
std::string CommdlgAddDefaultExtension(const std::string& path, LPCSTR defExt);
// Fills lpstrFile, lpstrFileTitle, nFileOffset and nFileExtension from a chosen full path;
// returns 0 or FNERR_BUFFERTOOSMALL (then the first word of lpstrFile holds the size needed).
DWORD CommdlgStoreFileName(OPENFILENAME* ofn, const std::string& path);
// Checks a chosen path against OFN_FILEMUSTEXIST, OFN_PATHMUSTEXIST and OFN_OVERWRITEPROMPT,
// asking the overwrite question in a message box; false when the dialog would stay open.
bool CommdlgAcceptFileName(const OPENFILENAME* ofn, const std::string& path, bool saving);

// Test mode's answers, set by the testing library: each is taken by the next call of its
// dialog; CommdlgFailNext makes the next common dialog fail with that error.
void CommdlgSetFontAnswer(std::function<BOOL(CHOOSEFONT*, LOGFONT*)> answer);
void CommdlgSetColorAnswer(std::function<BOOL(CHOOSECOLOR*)> answer);
void CommdlgSetFileAnswer(std::function<BOOL(OPENFILENAME*)> answer);
void CommdlgFailNext(DWORD extendedError);
// Forgets the dialogs' answers and last error between tests.
void Win16CommdlgResetForTests();
