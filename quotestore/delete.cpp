// Deleting the quotation on show: its line becomes a comment line in place, or the quote file
// is squished, copied without the line to the temporary file and written back from it.
#include "quotestore/quotestore_private.h"

#include <cstring>

namespace {

INT16 lastDeleteAnswer;     // the user's last answer to the confirmation
WORD squishCancelled;       // set by the progress dialog's Cancel button
HWND squishDialog;          // the progress dialog, while a squish runs

// Set when writing the quote file back failed: the temporary file is then the one complete
// copy of the quotations, and no squish may empty it for the rest of the run.
WORD fRescueCopyKept;
char rescueQuotePath[256];
char rescueCopyPath[256];

constexpr UINT kLargestDeleteBuffer = 16000;
constexpr UINT kDeleteBufferStep = 200;

// How a squish ended.
enum SQUISHRESULT {
    SQUISH_DONE,            // the file is rewritten without the line
    SQUISH_CANCELLED,       // the quote file is as it was
    SQUISH_REPORTED,        // nothing changed; the message is in the quote text
    SQUISH_NOTONFILE,       // the line on show is no longer at its offset
    SQUISH_COPYFAILED,      // the temporary file is incomplete; the quote file is as it was
    SQUISH_NOTCREATED,      // the quote file could not be opened anew; it is as it was
    SQUISH_REWRITEFAILED,   // the quote file is incomplete; the temporary file is whole
};

void ForceNextPick()
{
    tickCount = minutesToNext;
    PostMessage(appState.hwndMain, WM_TIMER, 0, 0);
}

// One copy step of the squish: up to count bytes from one file to the other; *moved gets the
// bytes read. FALSE when a read or a write failed or came up short.
BOOL CopyBlock(HFILE from, HFILE to, char* buffer, UINT count, UINT* moved)
{
    *moved = 0;
    if (count == 0)
        return TRUE;
    const UINT n = _lread(from, buffer, count);
    if (n == (UINT)-1)
        return FALSE;
    if (n && _lwrite(to, buffer, n) != n)
        return FALSE;
    *moved = n;
    return TRUE;
}

// Copies the quote file into the temporary file without the lineBytes at lineStart; the
// message pump runs before every block. Returns SQUISH_DONE when the copy is complete.
INT16 CopyWithoutLine(HFILE quotes, HFILE temp, LONG lineStart, LONG lineBytes, char* buffer, UINT size,
                      LONG* tempLength)
{
    const LONG fileLength = _llseek(quotes, 0, 2);
    if (fileLength < 0 || _llseek(quotes, 0, 0) != 0)
        return SQUISH_COPYFAILED;
    UINT moved;
    LONG copied = 0;
    while (copied + LONG(size) < lineStart) {
        if (!SQUISHPROC())
            return SQUISH_CANCELLED;
        if (!CopyBlock(quotes, temp, buffer, size, &moved) || moved != size)
            return SQUISH_COPYFAILED;
        copied += LONG(size);
    }
    if (copied < lineStart) {
        if (!SQUISHPROC())
            return SQUISH_CANCELLED;
        const UINT rest = UINT(lineStart - copied);
        if (!CopyBlock(quotes, temp, buffer, rest, &moved) || moved != rest)
            return SQUISH_COPYFAILED;
        copied += LONG(rest);
    }
    const LONG after = lineStart + lineBytes;
    if (after < fileLength) {
        if (_llseek(quotes, after, 0) != after)
            return SQUISH_COPYFAILED;
        do {
            if (!SQUISHPROC())
                return SQUISH_CANCELLED;
            if (!CopyBlock(quotes, temp, buffer, size, &moved))
                return SQUISH_COPYFAILED;
            copied += LONG(moved);
        } while (moved == size);
    }
    // The copy must be the whole file less the line (a last line without its CR LF has only
    // its text to lose).
    const LONG expected = fileLength - (after < fileLength ? lineBytes : fileLength - lineStart);
    if (copied != expected)
        return SQUISH_COPYFAILED;
    *tempLength = copied;
    return SQUISH_DONE;
}

// The squish proper, between the opening of the progress dialog and its end.
INT16 SquishFile(LONG lineStart, LONG lineBytes, LPCSTR lineText, char* buffer, UINT size)
{
    HFILE quotes = OpenQuoteStoreFile(QUOTE_FILE, OF_READWRITE);
    if (quotes == HFILE_ERROR) {
        ShowMessageAsQuote(IDS_NOTFOUND, quoteStorePath);
        return SQUISH_REPORTED;
    }
    if (!IsLineOnShow(quotes, lineStart, lineText)) {
        _lclose(quotes);
        return SQUISH_NOTONFILE;
    }
    char quotePath[256];   // a tick during the copy may compose quoteStorePath again
    lstrcpy(quotePath, quoteStorePath);
    const HFILE temp = CreateTempQuoteFile();
    if (temp == HFILE_ERROR) {
        _lclose(quotes);
        ShowMessageAsQuote(IDS_NOTEMPFILE, tempFilePath);
        return SQUISH_REPORTED;
    }
    LONG tempLength = 0;
    const INT16 copy = CopyWithoutLine(quotes, temp, lineStart, lineBytes, buffer, size, &tempLength);
    _lclose(quotes);
    if (copy != SQUISH_DONE) {
        _lclose(temp);
        return copy;
    }

    // From here on the quote file is rewritten, and a cancel can no longer come.
    EnableWindow(GetDlgItem(squishDialog, IDCANCEL), FALSE);
    OFSTRUCT ofs;
    quotes = OpenFile(quotePath, &ofs, OF_CREATE);
    if (quotes == HFILE_ERROR) {
        _lclose(temp);
        return SQUISH_NOTCREATED;
    }
    BOOL written = _llseek(temp, 0, 0) == 0;
    LONG copied = 0;
    UINT moved = size;
    while (written && moved == size) {
        written = CopyBlock(temp, quotes, buffer, size, &moved);
        copied += LONG(moved);
    }
    written = written && copied == tempLength;
    _lclose(quotes);
    _lclose(temp);
    if (!written) {
        fRescueCopyKept = 1;
        lstrcpy(rescueQuotePath, quotePath);
        lstrcpy(rescueCopyPath, tempFilePath);
        return SQUISH_REWRITEFAILED;
    }
    ShiftHistoryAfterRemoval(lineStart, lineBytes);
    return SQUISH_DONE;
}

void SquishOutLine(LONG lineStart, LONG lineBytes, LPCSTR lineText)
{
    if (fRescueCopyKept) {
        QuoteStoreBox(MB_ICONHAND, IDS_RESCUEPENDING, rescueCopyPath, rescueQuotePath, 0);
        return;
    }
    HLOCAL hBuffer = 0;
    UINT size = kLargestDeleteBuffer;
    while (!(hBuffer = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, size)) && size > kDeleteBufferStep)
        size -= kDeleteBufferStep;
    if (!hBuffer) {
        ErrorBox(MB_ICONHAND, IDS_NODELETEBUFFER);
        return;
    }
    char* buffer = LocalLock(hBuffer);
    if (!buffer) {
        ErrorBox(MB_ICONHAND, IDS_NOLOCKDELETE);
        LocalFree(hBuffer);
        return;
    }
    const HCURSOR previous = BeginFileWork();
    squishCancelled = 0;
    squishDialog = CreateDialog(appState.hInstance, IDL_SQUISH, appState.hwndMain, SQUISHDLG);
    if (!squishDialog) {
        ErrorBox(MB_ICONHAND, IDS_NOSQUISHWINDOW);
        EndFileWork(previous);
        LocalUnlock(hBuffer);
        LocalFree(hBuffer);
        return;
    }
    ShowWindow(squishDialog, SW_SHOWNORMAL);
    UpdateWindow(squishDialog);
    EnableWindow(appState.hwndMain, FALSE);

    // The line's text is copied: a tick during the copy may pick another quotation.
    char text[QUOTE_TEXT_SIZE];
    lstrcpy(text, lineText);
    const INT16 result = SquishFile(lineStart, lineBytes, text, buffer, size);
    if (result == SQUISH_DONE || result == SQUISH_CANCELLED) {
        shownLineOffset = -1;
        ForceNextPick();
    }

    EnableWindow(appState.hwndMain, TRUE);
    DestroyWindow(squishDialog);
    squishDialog = 0;
    EndFileWork(previous);
    LocalUnlock(hBuffer);
    LocalFree(hBuffer);
    LocalCompact(size);

    switch (result) {
    case SQUISH_REPORTED:
        FitToNewQuote();
        break;
    case SQUISH_NOTONFILE:
        QuoteStoreBox(MB_ICONHAND, IDS_NOTONFILE, 0, 0, 0);
        break;
    case SQUISH_COPYFAILED:
        ShowMessageAsQuote(IDS_NOTEMPFILE, tempFilePath);
        FitToNewQuote();
        break;
    case SQUISH_NOTCREATED:
        QuoteStoreBox(MB_ICONHAND, IDS_DELETEWRITE, quoteStorePath, 0, 0);
        break;
    case SQUISH_REWRITEFAILED:
        QuoteStoreBox(MB_ICONHAND, IDS_SQUISHWRITE, rescueQuotePath, rescueCopyPath, 0);
        break;
    }
}

// The line becomes a comment line: its first two bytes are overwritten with "//".
void MarkLineAsComment(LONG lineStart, LONG lineBytes, LPCSTR lineText)
{
    const HCURSOR previous = BeginFileWork();
    const HFILE file = OpenQuoteStoreFile(QUOTE_FILE, OF_READWRITE);
    if (file == HFILE_ERROR) {
        ShowMessageAsQuote(IDS_NOTFOUND, quoteStorePath);
        EndFileWork(previous);
        FitToNewQuote();
        return;
    }
    if (!IsLineOnShow(file, lineStart, lineText)) {
        _lclose(file);
        EndFileWork(previous);
        QuoteStoreBox(MB_ICONHAND, IDS_NOTONFILE, 0, 0, 0);
        return;
    }
    const BOOL written = _llseek(file, lineStart, 0) == lineStart && _lwrite(file, "//", 2) == 2;
    if (!written && _llseek(file, lineStart, 0) == lineStart)
        _lwrite(file, lineText, 2);   // a half-written mark is taken back
    _lclose(file);
    EndFileWork(previous);
    if (!written) {
        QuoteStoreBox(MB_ICONHAND, IDS_DELETEWRITE, quoteStorePath, 0, 0);
        return;
    }
    // Entries of the marked line move on to the line that follows it.
    for (LONG& entry : quoteHistory)
        if (entry == lineStart)
            entry += lineBytes;
    shownLineOffset = -1;
    ForceNextPick();
}

} // namespace

BOOL IsLineOnShow(HFILE file, LONG offset, LPCSTR text)
{
    const LONG fileLength = _llseek(file, 0, 2);
    if (offset < 0 || offset >= fileLength)
        return FALSE;
    const INT16 length = lstrlen(text);
    if (length > MAX_LINE_TEXT)
        return FALSE;
    char window[QUOTE_WINDOW + 2];
    if (_llseek(file, offset, 0) != offset)
        return FALSE;
    const UINT n = _lread(file, window, UINT(length + 2));
    if (n == (UINT)-1 || n < UINT(length) || memcmp(window, text, length) != 0)
        return FALSE;
    if (n >= UINT(length + 2))
        return window[length] == CR && window[length + 1] == LF;
    return offset + length == fileLength;   // the last line, without its line break
}

void ShiftHistoryAfterRemoval(LONG offset, LONG lineBytes)
{
    // Entries of the removed line keep their offset, now the start of the line after it.
    for (LONG& entry : quoteHistory)
        if (entry > offset)
            entry -= lineBytes;
}

void ConfirmDeleteQuote()
{
    // Only the quote file line on show is deleted: ask only when it is still there.
    const HFILE file = OpenQuoteStoreFile(QUOTE_FILE, OF_READ);
    if (file == HFILE_ERROR) {
        ShowMessageAsQuote(IDS_NOTFOUND, quoteStorePath);
        FitToNewQuote();
        return;
    }
    const BOOL onShow = IsLineOnShow(file, shownLineOffset, CurrentQuoteText());
    _lclose(file);
    if (!onShow) {
        QuoteStoreBox(MB_ICONHAND, IDS_NOTONFILE, 0, 0, 0);
        return;
    }
    char caption[256];
    LoadQuoteMessage(IDS_REALLYDELETECAPTION, caption, sizeof caption);
    const UINT defaultButton = lastDeleteAnswer == IDYES ? MB_DEFBUTTON1 : MB_DEFBUTTON2;
    lastDeleteAnswer = QuoteStoreBox(MB_YESNO | MB_ICONASTERISK | defaultButton, IDS_REALLYDELETE, 0, 0, caption);
    if (lastDeleteAnswer == IDYES)
        DeleteCurrentQuote();
}

// A line of fewer than two bytes cannot take the "//" mark without losing its line break:
// it is squished out instead, whatever the option says.
void DeleteCurrentQuote()
{
    const char* text = CurrentQuoteText();
    const LONG lineBytes = lstrlen(text) + 2;
    if (appState.squishOnDelete || lineBytes < 4)
        SquishOutLine(shownLineOffset, lineBytes, text);
    else
        MarkLineAsComment(shownLineOffset, lineBytes, text);
}

BOOL SQUISHDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetFocus(GetDlgItem(dlg, IDCANCEL));
        return TRUE;
    case WM_COMMAND:
        squishCancelled = 1;
        return TRUE;
    }
    return FALSE;
}

BOOL SQUISHPROC()
{
    MSG msg;
    while (!squishCancelled && PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(INT16(msg.wParam));   // for the main loop, once the squish is over
            break;
        }
        if (!squishDialog || !IsDialogMessage(squishDialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return !squishCancelled;
}

void ResetDeleteState()
{
    lastDeleteAnswer = 0;
    squishCancelled = 0;
    squishDialog = 0;
    fRescueCopyKept = 0;
    rescueQuotePath[0] = 0;
    rescueCopyPath[0] = 0;
}
