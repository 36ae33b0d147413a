// Deleting the quotation on show: its line becomes a comment line in place, or the quote file
// is squished: a new file without the line is written beside it and takes its place.
#include "quotestore/quotestore_private.h"

#include <cstring>

namespace {

INT16 lastDeleteAnswer;     // the user's last answer to the confirmation
WORD squishCancelled;       // set by the progress dialog's Cancel button
HWND squishDialog;          // the progress dialog, while a squish runs
UINT idNotOnShow;           // why a squish found the line on show no longer there

constexpr UINT kLargestDeleteBuffer = 16000;
constexpr UINT kDeleteBufferStep = 200;

// How a squish ended.
enum SQUISHRESULT {
    SQUISH_DONE,            // the file is replaced by one without the line
    SQUISH_CANCELLED,       // the quote file is as it was
    SQUISH_REPORTED,        // nothing changed; the message is in the quote text
    SQUISH_NOTONFILE,       // the line on show is no longer at its offset
    SQUISH_COPYFAILED,      // the new file could not be written; the quote file is as it was
    SQUISH_NOTREPLACED,     // the new file could not take the quote file's place; it is as it was
    SQUISH_RESCUEWAITING,   // a cut-off squish left the complete copy, which must not be overwritten
};

void ForceNextPick()
{
    tickCount = minutesToNext;
    PostMessage(appState.hwndMain, WM_TIMER, 0, 0);
}

// The squish proper, between the opening of the progress dialog and its end: the new file
// is the quote file without the line, written beside it and renamed over it. The quote file is
// held against other running copies until it has been replaced.
INT16 SquishFile(LONG lineStart, LPCSTR lineText)
{
    const HFILE quotes = OpenQuoteFileForChange();
    if (quotes == HFILE_ERROR) {
        ShowOpenFailureAsQuote(IDS_NOTFOUND);
        return SQUISH_REPORTED;
    }
    LONG lineBytes = 0;
    idNotOnShow = CheckLineOnShow(quotes, lineStart, lineText, &lineBytes);
    if (idNotOnShow) {
        _lclose(quotes);
        return SQUISH_NOTONFILE;
    }
    if (IsRescueCopyWaiting(quotes)) {
        _lclose(quotes);
        return SQUISH_RESCUEWAITING;
    }
    const HFILE temp = CreateTempQuoteFile();
    if (temp == HFILE_ERROR) {
        _lclose(quotes);
        return SQUISH_COPYFAILED;
    }
    const LONG fileLength = _llseek(quotes, 0, 2);
    const LONG after = lineStart + lineBytes;
    INT16 copy = fileLength >= 0 && _llseek(quotes, 0, 0) == 0 ? COPY_DONE : COPY_FAILED;
    if (copy == COPY_DONE)
        copy = CopyFileRange(quotes, temp, lineStart, SQUISHPROC);
    if (copy == COPY_DONE)
        copy = _llseek(quotes, after, 0) == after ? COPY_DONE : COPY_FAILED;
    if (copy == COPY_DONE)
        copy = CopyFileRange(quotes, temp, fileLength - after, SQUISHPROC);
    if (copy == COPY_DONE && !SQUISHPROC())
        copy = COPY_CANCELLED;
    if (copy != COPY_DONE) {
        DropTempQuoteFile(temp);
        _lclose(quotes);
        return copy == COPY_CANCELLED ? SQUISH_CANCELLED : SQUISH_COPYFAILED;
    }

    // From here on the quote file is replaced, and a cancel can no longer come.
    EnableWindow(GetDlgItem(squishDialog, IDCANCEL), FALSE);
    const BOOL replaced = ReplaceQuoteFile(temp);
    _lclose(quotes);
    if (!replaced)
        return SQUISH_NOTREPLACED;
    ShiftHistoryAfterRemoval(lineStart, lineBytes);
    ShiftSearchAfterRemoval(lineStart, lineBytes);
    RecheckHistoryAt(lineStart);
    return SQUISH_DONE;
}

void SquishOutLine(LONG lineStart, LPCSTR lineText)
{
    // The kernel copies the file now, but a squish still begins by taking its delete buffer
    // from the local heap and stops, as before, when the heap cannot give it.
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
    const INT16 result = SquishFile(lineStart, text);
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
        QuoteStoreBox(MB_ICONHAND, idNotOnShow, 0, 0, 0);
        break;
    case SQUISH_COPYFAILED:
    case SQUISH_NOTREPLACED: {
        char reason[256];
        GetQuoteFileReason(reason, sizeof reason);
        QuoteStoreBox(MB_ICONHAND, IDS_SQUISHFAILED, quoteStorePath, reason, 0);
        break;
    }
    case SQUISH_RESCUEWAITING:
        QuoteStoreBox(MB_ICONHAND, IDS_RESCUEPENDING, tempFilePath, quoteStorePath, 0);
        break;
    }
}

// The line becomes a comment line: its first two bytes are overwritten with "//".
void MarkLineAsComment(LONG lineStart, LPCSTR lineText)
{
    const HCURSOR previous = BeginFileWork();
    const HFILE file = OpenQuoteFileForChange();
    if (file == HFILE_ERROR) {
        ShowOpenFailureAsQuote(IDS_NOTFOUND);
        EndFileWork(previous);
        FitToNewQuote();
        return;
    }
    LONG lineBytes = 0;
    const UINT idNotOnShow = CheckLineOnShow(file, lineStart, lineText, &lineBytes);
    if (idNotOnShow) {
        _lclose(file);
        EndFileWork(previous);
        QuoteStoreBox(MB_ICONHAND, idNotOnShow, 0, 0, 0);
        return;
    }
    BOOL written = _llseek(file, lineStart, 0) == lineStart && _lwrite(file, "//", 2) == 2 && _lcommit(file) == 0;
    if (!written && _llseek(file, lineStart, 0) == lineStart) {
        // A mark not known to be on the disk is taken back. One that cannot be taken back
        // stays, and then the line is deleted all the same.
        NoteFileError();
        _lwrite(file, lineText, 2);
        char now[2] = {0, 0};
        written = _llseek(file, lineStart, 0) == lineStart && _lread(file, now, 2) == 2 && now[0] == '/' && now[1] == '/';
    }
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
    RecheckHistoryAt(lineStart + lineBytes);
    shownLineOffset = -1;
    ForceNextPick();
}

// Deletes the line of text at lineStart, if it is still there. A line of fewer than two bytes
// cannot take the "//" mark without losing its line end: it is squished out instead,
// whatever the option says.
void DeleteQuoteLine(LONG lineStart, LPCSTR text)
{
    if (appState.squishOnDelete || lstrlen(text) < 2)
        SquishOutLine(lineStart, text);
    else
        MarkLineAsComment(lineStart, text);
}

} // namespace

UINT CheckLineOnShow(HFILE file, LONG offset, LPCSTR text, LONG* lineBytes)
{
    const LONG fileLength = _llseek(file, 0, 2);
    if (offset < 0 || offset >= fileLength || !StartsLine(file, offset, 0))
        return IDS_NOTONFILE;
    const INT16 length = lstrlen(text);
    if (length > MAX_LINE_TEXT)
        return IDS_NOTONFILE;
    char window[QUOTE_WINDOW + 2];
    if (_llseek(file, offset, 0) != offset)
        return IDS_NOTONFILE;
    const UINT n = _lread(file, window, UINT(length + 2));
    if (n == (UINT)-1 || n < UINT(length) || memcmp(window, text, length) != 0)
        return IDS_NOTONFILE;
    if (n == UINT(length)) {
        if (offset + length != fileLength)
            return IDS_NOTONFILE;
        *lineBytes = length;   // the last line, without its line end
        return 0;
    }
    if (!IsLineBreak(window[length]))   // the quote text holds only the start of a longer line
        return length == MAX_LINE_TEXT ? IDS_LINETOOLONG : IDS_NOTONFILE;
    *lineBytes = length + (window[length] == CR && n > UINT(length + 1) && window[length + 1] == LF ? 2 : 1);
    return 0;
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
    // The line asked about is the one on show now: a tick served while the question is open
    // may show another, and the delete must not follow it there.
    const LONG lineStart = shownLineOffset;
    char text[QUOTE_TEXT_SIZE];
    lstrcpyn(text, CurrentQuoteText(), sizeof text);

    // Only the quote file line on show is deleted: ask only when it is still there.
    const HFILE file = OpenQuoteStoreFile(QUOTE_FILE, OF_READ);
    if (file == HFILE_ERROR) {
        ShowOpenFailureAsQuote(IDS_NOTFOUND);
        FitToNewQuote();
        return;
    }
    LONG lineBytes;
    const UINT idNotOnShow = CheckLineOnShow(file, lineStart, text, &lineBytes);
    _lclose(file);
    if (idNotOnShow) {
        QuoteStoreBox(MB_ICONHAND, idNotOnShow, 0, 0, 0);
        return;
    }
    char caption[256];
    LoadQuoteMessage(IDS_REALLYDELETECAPTION, caption, sizeof caption);
    const UINT defaultButton = lastDeleteAnswer == IDYES ? MB_DEFBUTTON1 : MB_DEFBUTTON2;
    lastDeleteAnswer = QuoteStoreBox(MB_YESNO | MB_ICONASTERISK | defaultButton, IDS_REALLYDELETE, 0, 0, caption);
    if (lastDeleteAnswer == IDYES)
        DeleteQuoteLine(lineStart, text);
}

void DeleteCurrentQuote()
{
    DeleteQuoteLine(shownLineOffset, CurrentQuoteText());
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
}
