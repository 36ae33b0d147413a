// The quote file and the addition file: where they are, how they are opened, the Write
// document form and its refusal, and handing the quote file to the user's editor.
#include "quotestore/quotestore_private.h"


#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

char tempFilePath[256];

namespace {

char scratchQuoteText[QUOTE_TEXT_SIZE];

const char szWriteWarning[] =
    "The quote file PELM.DAT has been converted into a Write file, and cannot be modified until "
    "it is converted back to a text-only file.  If you want to do this conversion now, select "
    "'Ok'.  Otherwise, select 'Cancel'.";
const char szWriteWarningCaption[] = "Before changing Quote File...";
const char szEditWarning[] =
    "If you select 'Ok', Pelm will use Microsoft Write to allow editing of the entire quote file. "
    "If you get the conversion dialog box in Write, select 'No Conversion'. If you accidentally "
    "convert your quote file into Write format, use this option to direct Write to save the file "
    "out again as text only.";
const char szEditWarningCaption[] = "Before editing Quote File...";

// Desktop text editors, tried in this order when neither $VISUAL nor $EDITOR names one.
const char* const desktopEditors[] = {
    "gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "pluma", "xed", "featherpad", "leafpad",
    "xdg-open",
};

// Is name an executable file, either as a path or found on $PATH?
BOOL IsOnPath(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0;
    const char* pathList = getenv("PATH");
    if (!pathList)
        return FALSE;
    std::string list = pathList;
    size_t start = 0;
    while (start <= list.size()) {
        size_t colon = list.find(':', start);
        if (colon == std::string::npos)
            colon = list.size();
        // An empty entry is the current folder.
        std::string dir = colon > start ? list.substr(start, colon - start) : std::string(".");
        dir += '/';
        dir += name;
        if (access(dir.c_str(), X_OK) == 0)
            return TRUE;
        start = colon + 1;
    }
    return FALSE;
}

// The words of an editor setting such as "code --wait": split at blanks, nothing else
// interpreted (no shell, no quoting).
std::vector<std::string> SplitWords(const char* value)
{
    std::vector<std::string> words;
    std::string word;
    for (const char* p = value; *p; ++p) {
        if (*p == ' ' || *p == '\t') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += *p;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// The user's text editor as the start of an argument vector: $VISUAL, else $EDITOR, else the
// first desktop text editor on $PATH. Empty when there is none.
std::vector<std::string> ChooseEditor()
{
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        const char* value = getenv(variable);
        if (value) {
            std::vector<std::string> words = SplitWords(value);
            if (!words.empty())
                return words;
        }
    }
    for (const char* editor : desktopEditors)
        if (IsOnPath(editor))
            return {editor};
    return {};
}

} // namespace

char* CurrentQuoteText()
{
    QuoteWindowData* data = GetQuoteData();
    return data ? data->quoteText : scratchQuoteText;
}

void FitToNewQuote()
{
    if (!appState.hwndQuote)
        return;
    SendMessage(appState.hwndMain, WM_FITQUOTE, 0, 0);
}

HCURSOR BeginFileWork()
{
    SetCapture(appState.hwndMain);
    return SetCursor(LoadCursor(0, IDC_WAIT));
}

void EndFileWork(HCURSOR previous)
{
    SetCursor(previous);
    ReleaseCapture();
}

void ShowMessageAsQuote(UINT idString, LPCSTR arg)
{
    WriteQuoteMessage(CurrentQuoteText(), idString, arg);
    shownLineOffset = -1;
}

INT16 QuoteStoreBox(UINT style, UINT idString, LPCSTR arg, LPCSTR arg2, LPCSTR caption)
{
    char format[256], text[QUOTE_WINDOW];
    LoadQuoteMessage(idString, format, sizeof format);
    wsprintf(text, format, arg ? arg : "", arg2 ? arg2 : "");
    MessageBeep(style & MB_ICONMASK);
    return MessageBox(GetFocus(), text, caption, style);
}

HFILE OpenQuoteFileForChange()
{
    const BOOL whole = ComposeQuoteStorePath(QUOTE_FILE, quoteStorePath);
    fQuoteStorePathCut = !whole;
    if (!whole) {
        quoteFileError = ENAMETOOLONG;
        return HFILE_ERROR;
    }
    const HFILE file = _lopenlocked(quoteStorePath, OF_READWRITE);
    if (file == HFILE_ERROR)
        NoteOpenFailure(quoteStorePath, OF_READWRITE);
    return file;
}

void ShowOpenFailureAsQuote(UINT idNotFound)
{
    WriteOpenFailure(CurrentQuoteText(), idNotFound);
    shownLineOffset = -1;
}

void ShowOpenFailureBox(UINT idNotFound)
{
    char reason[128];
    GetQuoteFileReason(reason, sizeof reason);
    if (IsQuoteFileMissing())
        QuoteStoreBox(MB_ICONHAND, idNotFound, quoteStorePath, 0, 0);
    else
        QuoteStoreBox(MB_ICONHAND, IDS_CANNOTUSE, quoteStorePath, reason, 0);
}

// The temporary file's name: the quote file's with its last character changed.
BOOL ComposeTempPath()
{
    lstrcpy(tempFilePath, quoteStorePath);
    const INT16 length = lstrlen(tempFilePath);
    if (!length || fQuoteStorePathCut)
        return FALSE;
    tempFilePath[length - 1] = tempFilePath[length - 1] == '_' ? '-' : '_';
    return TRUE;
}

HFILE CreateTempQuoteFile()
{
    if (!ComposeTempPath()) {
        quoteFileError = ENAMETOOLONG;
        return HFILE_ERROR;
    }
    const HFILE temp = Win16BeginReplace(quoteStorePath);
    if (temp == HFILE_ERROR)
        NoteFileError();
    return temp;
}

INT16 CopyFileRange(HFILE from, HFILE to, LONG bytes, BOOL (*between)())
{
    // Chunks sized so that each takes about a tenth of the time between two calls of between.
    constexpr LONG kSmallest = 64L * 1024, kLargest = 16L * 1024 * 1024;
    static LONG chunk = 256L * 1024;
    while (bytes > 0) {
        if (between && !between())
            return COPY_CANCELLED;
        const LONG want = bytes < chunk ? bytes : chunk;
        const DWORD started = GetTickCount();
        const LONG n = _lcopy(from, to, want);
        if (n != want) {
            // The copy tells its reason as the system does.
            quoteFileError = errno ? errno : EIO;
            return COPY_FAILED;
        }
        bytes -= n;
        const DWORD took = GetTickCount() - started;
        if (took < 10 && chunk < kLargest)
            chunk *= 2;
        else if (took > 30 && chunk > kSmallest)
            chunk /= 2;
    }
    return COPY_DONE;
}

BOOL ReplaceQuoteFile(HFILE temp)
{
    if (Win16CommitReplace(temp))
        return TRUE;
    NoteFileError();
    return FALSE;
}

void DropTempQuoteFile(HFILE temp)
{
    Win16AbortReplace(temp);
}

namespace {

// What a PELM.DA_ beside the quote file is. Squishes and merges of earlier versions wrote their
// new file under that name; this one leaves none (the file service names its own).
enum LEFTOVER {
    LEFTOVER_NONE,        // there is none
    LEFTOVER_RESCUE,      // the complete quote file, which a cut-off rewrite in place left
    LEFTOVER_SPARE,       // holds nothing that the quote file and PELM.ADD lack: may go
    LEFTOVER_UNKNOWN,     // neither proven: left alone, and told to no one
};

// Do count bytes of a from atA equal those of b from atB?
BOOL SameBytes(HFILE a, LONG atA, HFILE b, LONG atB, LONG count)
{
    char one[4096], two[4096];
    if (count < 0 || _llseek(a, atA, 0) != atA || _llseek(b, atB, 0) != atB)
        return FALSE;
    while (count > 0) {
        const UINT want = count < LONG(sizeof one) ? UINT(count) : UINT(sizeof one);
        if (_lread(a, one, want) != want || _lread(b, two, want) != want || memcmp(one, two, want) != 0)
            return FALSE;
        count -= LONG(want);
    }
    return TRUE;
}

// The number of bytes at the start of a and b that are equal (at most limit).
LONG CommonStart(HFILE a, HFILE b, LONG limit)
{
    char one[4096], two[4096];
    LONG done = 0;
    if (_llseek(a, 0, 0) != 0 || _llseek(b, 0, 0) != 0)
        return 0;
    while (done < limit) {
        const UINT want = limit - done < LONG(sizeof one) ? UINT(limit - done) : UINT(sizeof one);
        const UINT n = _lread(a, one, want), m = _lread(b, two, want);
        if (n != want || m != want)
            return done;
        UINT i = 0;
        while (i < want && one[i] == two[i])
            ++i;
        done += LONG(i);
        if (i < want)
            return done;
    }
    return done;
}

// A cut-off merge: the copy is the quote file and the start of the addition file, which is
// still there.
BOOL IsCutOffMerge(HFILE copy, LONG quoteLength, LONG copyLength)
{
    char path[256];   // composed aside: quoteStorePath and tempFilePath stay as they are
    OFSTRUCT ofs;
    if (!ComposeQuoteStorePath(ADDITION_FILE, path))
        return FALSE;
    const HFILE additions = OpenFile(path, &ofs, OF_READ);
    if (additions == HFILE_ERROR)
        return FALSE;
    const LONG additionLength = _llseek(additions, 0, 2);
    const LONG tail = copyLength - quoteLength;
    const BOOL same = tail > 0 && tail <= additionLength && SameBytes(copy, quoteLength, additions, 0, tail);
    _lclose(additions);
    return same;
}

// A squish's new file, whole or cut off: the quote file with one line left out, as far as the
// copy goes. Every byte of it is in the quote file.
BOOL IsPartOfSquish(HFILE quotes, HFILE copy, LONG quoteLength, LONG copyLength)
{
    LONG same = CommonStart(quotes, copy, copyLength < quoteLength ? copyLength : quoteLength);
    if (same == copyLength)
        return TRUE;
    // The line left out starts where the line that holds the first difference starts.
    char window[QUOTE_WINDOW];
    const LONG from = same > QUOTE_WINDOW ? same - QUOTE_WINDOW : 0;
    UINT n = ReadWindow(quotes, from, same, window);
    while (n > 0 && !IsLineBreak(window[n - 1]))
        --n;
    if (n == 0 && from > 0)
        return FALSE;
    same = from + LONG(n);
    n = ReadWindow(quotes, same, quoteLength, window);
    const INT16 end = FindLineEnd(window, n);
    if (end < 0)
        return FALSE;
    const LONG next = NextLineStart(quotes, same + end);
    return copyLength - same <= quoteLength - next && SameBytes(copy, same, quotes, next, copyLength - same);
}

// The time of the last change of a file, in nanoseconds; -1 when it cannot be had.
long long ChangedAt(LPCSTR path)
{
    struct stat st {};
    if (stat(path, &st) != 0)
        return -1;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// The proof of a rescue copy: the quote file is the copy's start, cut short, and it was
// written after the copy was complete (a rewrite in place copies the new file back into the
// quote file). A merge or a squish that was cut off while it wrote its new file left the
// quote file older than that file, and the quote file is then whole.
INT16 ClassifyLeftover(HFILE quotes)
{
    OFSTRUCT ofs;
    if (!ComposeTempPath())
        return LEFTOVER_NONE;
    const HFILE copy = OpenFile(tempFilePath, &ofs, OF_READ);
    if (copy == HFILE_ERROR)
        return LEFTOVER_NONE;
    const LONG quoteLength = _llseek(quotes, 0, 2);
    const LONG copyLength = _llseek(copy, 0, 2);
    INT16 kind = LEFTOVER_UNKNOWN;
    char last = 0;
    const BOOL quotesFirst = quoteLength >= 0 && copyLength > quoteLength && SameBytes(quotes, 0, copy, 0, quoteLength);
    if (quoteLength < 0 || copyLength < 0)
        kind = LEFTOVER_UNKNOWN;
    else if (quotesFirst && IsCutOffMerge(copy, quoteLength, copyLength))
        kind = LEFTOVER_SPARE;
    else if (quotesFirst && _llseek(copy, copyLength - 1, 0) == copyLength - 1 && _lread(copy, &last, 1) == 1 &&
             IsLineBreak(last) && ChangedAt(quoteStorePath) >= ChangedAt(tempFilePath) && ChangedAt(tempFilePath) >= 0)
        kind = LEFTOVER_RESCUE;
    else if (copyLength <= quoteLength && IsPartOfSquish(quotes, copy, quoteLength, copyLength))
        kind = LEFTOVER_SPARE;
    _lclose(copy);
    return kind;
}

} // namespace

BOOL IsRescueCopyWaiting(HFILE quotes)
{
    return ClassifyLeftover(quotes) == LEFTOVER_RESCUE;
}

// At start-up: a rescue copy is told of; a leftover that holds nothing of its own goes, and
// so does the new file of a squish or merge that was killed.
void ReportRescueCopy()
{
    const HFILE quotes = OpenQuoteStoreFile(QUOTE_FILE, OF_READ);
    if (quotes == HFILE_ERROR)
        return;
    Win16RemoveLeftovers(quoteStorePath);
    const INT16 kind = ClassifyLeftover(quotes);
    _lclose(quotes);
    if (kind == LEFTOVER_RESCUE) {
        QuoteStoreBox(MB_ICONHAND, IDS_SQUISHWRITE, quoteStorePath, tempFilePath, 0);
    } else if (kind == LEFTOVER_SPARE) {
        OFSTRUCT ofs;
        OpenFile(tempFilePath, &ofs, OF_DELETE);
    }
}

INT16 GetFileLineEnd(HFILE file, char* lineEnd)
{
    // The first line end within the first lines; a file without one gets CR LF.
    constexpr LONG kLookAt = 64L * 1024;
    char window[QUOTE_WINDOW + 1];
    lineEnd[0] = CR;
    lineEnd[1] = LF;
    for (LONG offset = 0; offset < kLookAt; offset += QUOTE_WINDOW) {
        if (_llseek(file, offset, 0) != offset)
            break;
        const UINT n = _lread(file, window, QUOTE_WINDOW + 1);
        if (n == (UINT)-1 || n == 0)
            break;
        const INT16 end = FindLineEnd(window, n < QUOTE_WINDOW ? n : QUOTE_WINDOW);
        if (end >= 0) {
            if (window[end] == CR && UINT(end + 1) < n && window[end + 1] == LF)
                return 2;
            lineEnd[0] = window[end];
            return 1;
        }
    }
    return 2;
}

BOOL RefuseIfWriteDocument()
{
    BYTE header[18];
    const HFILE file = OpenQuoteStoreFile(QUOTE_FILE, OF_READ);
    if (file == HFILE_ERROR)
        return FALSE;   // the command that follows reports the missing file
    const BOOL isWrite = IsWriteDocument(file, header);
    _lclose(file);
    if (!isWrite)
        return FALSE;
    MessageBeep(MB_ICONHAND);
    if (MessageBox(GetFocus(), szWriteWarning, szWriteWarningCaption, MB_OKCANCEL | MB_ICONHAND) == IDOK)
        SendMessage(appState.hwndMain, WM_COMMAND, IDM_EDITQUOTEFILE, 0);
    return TRUE;
}

// Command 106: after the confirmation, the user's editor gets the quote file as one argument.
void EditQuoteFile()
{
    MessageBeep(MB_ICONHAND);
    if (MessageBox(GetFocus(), szEditWarning, szEditWarningCaption, MB_OKCANCEL | MB_ICONHAND) != IDOK)
        return;
    char path[256];
    if (!ComposeQuoteStorePath(QUOTE_FILE, path))
        return;
    std::vector<std::string> words = ChooseEditor();
    if (words.empty())
        return;   // as with Write, a failure to start the editor is not reported
    // A path that begins with '-' would read as an option: "./" keeps it a file name.
    words.push_back(path[0] == '-' ? std::string("./") + path : std::string(path));
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    argv.push_back(nullptr);
    WinExecArgv(argv.data());
}

void ResetQuoteStoreState()
{
    quoteStorePath[0] = 0;
    additionFilePath[0] = 0;
    tempFilePath[0] = 0;
    fQuoteStorePathCut = 0;
    quoteFileError = 0;
    shownLineOffset = -1;
    memset(scratchQuoteText, 0, sizeof scratchQuoteText);
    SeedQuoteRandom(0);
    ResetQuoteHistory();
    ResetFindState();
    ResetAddState();
    ResetDeleteState();
    ResetImportState();
}
