// Common dialogs: font, colour, file.
#pragma once

// The LOGFONT travels beside the record: the record's own far pointer is opaque here.
BOOL ChooseFont(CHOOSEFONT* cf, LOGFONT* lf);
BOOL ChooseColor(CHOOSECOLOR* cc);
BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL GetSaveFileName(OPENFILENAME* ofn);
DWORD CommDlgExtendedError();
