// The common dialogs' private seams: the pieces that do not need a person, so tests can pin them.
#pragma once

#include "win16/internal.h"

#include <QDialog>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;

// The error CommDlgExtendedError reports; every common dialog sets it (0 on success and cancel).
void CommdlgSetError(DWORD error);

// Test mode: the answers registered for the next call, taken once.
bool CommdlgTakeFailure(DWORD* error);
std::function<BOOL(CHOOSEFONT*, LOGFONT*)> CommdlgTakeFontAnswer();
std::function<BOOL(CHOOSECOLOR*)> CommdlgTakeColorAnswer();
std::function<BOOL(OPENFILENAME*)> CommdlgTakeFileAnswer();

// The top-level Qt widget of a layer window, as the parent of a chooser (nullptr when none).
QWidget* CommdlgOwnerWidget(HWND owner);

// ---- Font ----

// The sixteen colours the font dialog offers, in the classic order (black first, white last).
struct StandardColour {
    COLORREF rgb;
    const char* name;
};
extern const StandardColour commdlgStandardColours[16];

// The font dialog, which Qt lacks with a colour: face, style, size, effects and a sample.
class FontChooserDialog : public QDialog {
public:
    FontChooserDialog(const CHOOSEFONT& cf, const LOGFONT& initial, QWidget* parent);
    // What the dialog holds now, as the record and LOGFONT it returns on OK.
    void Result(CHOOSEFONT* cf, LOGFONT* lf) const;

    QFontComboBox* faceBox;
    QComboBox* styleBox;      // Regular, Italic, Bold, Bold Italic
    QComboBox* sizeBox;       // points, editable
    QCheckBox* underlineBox;
    QCheckBox* strikeOutBox;
    QComboBox* colourBox;     // only with CF_EFFECTS
    QLabel* sample;

private:
    void UpdateSample();
    bool effects_;
    LOGFONT initial_;
};

// Points from a LOGFONT height and back, at the screen's pixels per inch.
INT16 CommdlgPointsFromHeight(INT16 lfHeight);
INT16 CommdlgHeightFromPoints(INT16 points);

// ---- File ----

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
