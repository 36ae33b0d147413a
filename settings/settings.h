// Settings: the settings file, the options dialog, the font and colour choosers.
#pragma once

#include "core/core.h"

#define SETTINGS_OPTIONS 1
#define SETTINGS_COLORS 2
#define SETTINGS_VERSION 4
#define SETTINGS_MOREOPTIONS 8

// The longest interval between two quotations, in minutes.
#define MAX_MINUTES 1440

extern INT16 backgroundIndex;
extern const COLORREF legacyPalette[141];

void ReadSettings(WORD groups);
void WriteSettings(WORD groups);
void LoadSettingsValue(LPCSTR section, LPCSTR key, LPCSTR file);
INT16 NextSettingsInt(INT16 defaultValue);
LONG NextSettingsLong(LONG defaultValue);
void NextSettingsString(LPSTR destination, INT16 limit, LPCSTR defaultValue);

// Options dialog
void ShowOptionsDialog();
BOOL OPTIONSDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
void CheckOptionField(HWND dlg, INT16* value, INT16 id, INT16 minimum, INT16 maximum);

// Font and colour choosers
void ChooseTextFont(HWND owner, FontChoice* font);
void ChooseBackgroundColour(HWND owner, COLORREF* colour);

void ResetSettingsState();
