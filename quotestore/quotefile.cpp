// The quote file and the addition file: where they are, how they are opened, the Write
// document form and its refusal, and handing the quote file to the user's editor.
#include "quotestore/quotestore_private.h"

#include "rendering/rendering.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

char quoteStorePath[256];
char additionFilePath[256];
char tempFilePath[256];

LONG shownLineOffset = -1;

namespace {

// Set when quoteStorePath could not hold the whole path: a temporary name derived from the
// cut path would name another file.
WORD fQuoteStorePathCut;

char scratchQuoteText[QUOTE_TEXT_SIZE];

// Why the last file call of the quote store failed: an errno value, or one of the reasons
// below that the system has no number for.
int quoteFileError;
constexpr int kNotRegular = -1;     // a device, a pipe or a folder: not a file of quotations
constexpr int kNotReadable = -2;    // this user may not read it
constexpr int kNotWritable = -3;    // this user may not write to it

struct FILEREASON {
    int error;
    const char* text;
};
const FILEREASON fileReasons[] = {
    {ENOENT, "it does not exist"},
    {ENOTDIR, "its folder does not exist"},
    {kNotRegular, "it is not a regular file"},
    {kNotReadable, "you may not read it"},
    {kNotWritable, "you may not write to it"},
    {EACCES, "you may not use it"},
    {EPERM, "you may not use it"},
    {EROFS, "the disk cannot be written"},
    {ENOSPC, "the disk is full"},
    {EDQUOT, "the disk is full"},
    {EISDIR, "it is not a regular file"},
    {ENAMETOOLONG, "the name is too long"},
    {ELOOP, "its links go round in a circle"},
    {EIO, "the disk could not be read or written"},
};

// The quote store's later messages, for a language's string table that does not carry them.
struct BUILTINMESSAGE {
    UINT idString;
    const char* text;
};
const BUILTINMESSAGE builtInMessages[] = {
    {IDS_NOQUOTES, "Quote file %s holds no quotation that can be shown!"},
    {IDS_NOTONFILE, "The quotation on show is not a line of the quote file, so it cannot be deleted."},
    {IDS_SQUISHWRITE, "Quote file %s could not be written again!  The complete quote file is kept in %s: "
                      "copy it back before you change the quotes again."},
    {IDS_RESCUEPENDING, "The complete quote file is still kept in %s.  Copy it back to %s before deleting quotes again."},
    {IDS_ADDWRITE, "Quote file %s could not be written - quote not added!"},
    {IDS_MERGEWRITE, "Quotes from %s could not all be added to your copy of Pelm - the PELM.ADD file is kept."},
    {IDS_DELETEWRITE, "Quote file %s could not be written - quote not deleted!"},
    {IDS_CANNOTUSE, "Quote file %s cannot be used: %s!"},
    {IDS_LINETOOLONG, "The quotation on show is only the start of a line longer than 1023 characters, so Pelm "
                      "cannot delete it.  Use Edit Quote File to shorten or delete that line."},
};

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

// The directory part of the settings file's "QuoteFilePath", converted to ANSI; empty when
// the key is missing or empty.
void ReadQuoteFilePath(char* directory)
{
    char section[128], file[128], key[64], oemValue[256];
    // Before the settings have been read once the names are still empty: take them from the
    // string table as the settings do.
    if (iniSection[0])
        lstrcpy(section, iniSection);
    else
        LoadString(appState.hInstance, IDS_SECTION, section, sizeof section);
    if (iniFile[0])
        lstrcpy(file, iniFile);
    else
        LoadString(appState.hInstance, IDS_INIFILE, file, sizeof file);
    if (!LoadString(appState.hInstance, appState.idStringBase + IDS_KEYQUOTEFILEPATH, key, sizeof key))
        lstrcpy(key, "QuoteFilePath");
    GetPrivateProfileString(section, key, "", oemValue, sizeof oemValue, file);
    OemToAnsi(oemValue, directory);
}

// Appends text to path (256 bytes) as far as it fits; FALSE when it was cut.
BOOL AppendPath(char* path, LPCSTR text)
{
    const size_t used = strlen(path), add = strlen(text);
    if (used + add > 255) {
        memcpy(path + used, text, 255 - used);
        path[255] = 0;
        return FALSE;
    }
    memcpy(path + used, text, add + 1);
    return TRUE;
}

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
    MeasureLineMetrics(appState.hwndQuote);
    FitWindowToQuote(appState.hwndQuote);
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

INT16 LoadQuoteMessage(UINT idString, LPSTR buffer, INT16 cchMax)
{
    const INT16 length = LoadString(appState.hInstance, appState.idStringBase + idString, buffer, cchMax);
    if (length || cchMax <= 0)
        return length;
    for (const BUILTINMESSAGE& message : builtInMessages)
        if (message.idString == idString) {
            lstrcpyn(buffer, message.text, cchMax);
            return INT16(lstrlen(buffer));
        }
    return 0;
}

void ShowMessageAsQuote(UINT idString, LPCSTR arg)
{
    char format[256];
    char* text = CurrentQuoteText();
    LoadQuoteMessage(idString, format, sizeof format);
    // At most 255 bytes of format and 255 of path: well inside the quote text.
    wsprintf(text, format, arg);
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

// Path composition: the "QuoteFilePath" directory exactly as written, else the program's
// own directory, followed by the file's name. A path that would not fit is refused rather
// than cut, because a cut path could name another, existing file.
BOOL ComposeQuoteStorePath(INT16 kind, char* path)
{
    char directory[256], name[32];
    ReadQuoteFilePath(directory);
    if (!directory[0]) {
        // One byte more than a path can hold tells a cut module name from a whole one.
        char module[257];
        const INT16 length = GetModuleFileName(appState.hInstance, module, sizeof module);
        if (length <= 0 || length >= 256) {
            lstrcpyn(path, module, 256);
            return FALSE;
        }
        char* cut = module;
        for (char* p = module; *p; ++p)
            if (*p == '/' || *p == '\\')
                cut = p + 1;
        *cut = 0;
        lstrcpy(directory, module);
    }
    LoadString(appState.hInstance, kind == ADDITION_FILE ? IDS_ADDFILE : IDS_QUOTEFILE, name, sizeof name);
    path[0] = 0;
    return AppendPath(path, directory) && AppendPath(path, name);
}

// Only a regular file is a quote file: a pipe would hold the open for ever, a device reads as
// empty and takes every line it is given. Checked before the open; FALSE, with the reason
// noted, for anything else that exists.
BOOL IsRegularOrMissing(LPCSTR path)
{
    struct stat st {};
    if (stat(path, &st) != 0 || S_ISREG(st.st_mode))
        return TRUE;
    quoteFileError = kNotRegular;
    return FALSE;
}

// After a failed open: why, as far as the file itself tells it.
void NoteOpenFailure(LPCSTR path, UINT mode)
{
    NoteFileError();
    struct stat st {};
    if (stat(path, &st) != 0)
        quoteFileError = errno;
    else if (!S_ISREG(st.st_mode))
        quoteFileError = kNotRegular;
    else if (access(path, R_OK) != 0)
        quoteFileError = kNotReadable;
    else if ((mode & 3) != OF_READ && access(path, W_OK) != 0)
        quoteFileError = kNotWritable;
}

HFILE OpenQuoteStoreFile(INT16 kind, UINT mode)
{
    OFSTRUCT ofs;
    const BOOL whole = ComposeQuoteStorePath(kind, quoteStorePath);
    fQuoteStorePathCut = !whole;
    if (kind == ADDITION_FILE)
        lstrcpy(additionFilePath, quoteStorePath);
    if (!whole) {
        quoteFileError = ENAMETOOLONG;
        return HFILE_ERROR;
    }
    if (!IsRegularOrMissing(quoteStorePath))
        return HFILE_ERROR;
    const HFILE file = OpenFile(quoteStorePath, &ofs, mode);
    if (file == HFILE_ERROR)
        NoteOpenFailure(quoteStorePath, mode);
    return file;
}

HFILE OpenQuoteFileForChange()
{
    const BOOL whole = ComposeQuoteStorePath(QUOTE_FILE, quoteStorePath);
    fQuoteStorePathCut = !whole;
    if (!whole) {
        quoteFileError = ENAMETOOLONG;
        return HFILE_ERROR;
    }
    if (!IsRegularOrMissing(quoteStorePath))
        return HFILE_ERROR;
    const HFILE file = _lopenlocked(quoteStorePath, OF_READWRITE);
    if (file == HFILE_ERROR)
        NoteOpenFailure(quoteStorePath, OF_READWRITE);
    return file;
}

void NoteFileError()
{
    quoteFileError = errno ? errno : EIO;
}

INT16 GetQuoteFileReason(LPSTR buffer, INT16 size)
{
    for (const FILEREASON& reason : fileReasons)
        if (reason.error == quoteFileError) {
            lstrcpyn(buffer, reason.text, size);
            return INT16(lstrlen(buffer));
        }
    char text[64];
    wsprintf(text, "the system refused it (error %d)", quoteFileError);
    lstrcpyn(buffer, text, size);
    return INT16(lstrlen(buffer));
}

// A file that is not there is "not found", as it always was; any other failure says why.
static BOOL IsMissingFile()
{
    return quoteFileError == ENOENT || quoteFileError == ENOTDIR;
}

void ShowOpenFailureAsQuote(UINT idNotFound)
{
    if (IsMissingFile()) {
        ShowMessageAsQuote(idNotFound, quoteStorePath);
        return;
    }
    char format[256], reason[128];
    LoadQuoteMessage(IDS_CANNOTUSE, format, sizeof format);
    GetQuoteFileReason(reason, sizeof reason);
    wsprintf(CurrentQuoteText(), format, static_cast<LPCSTR>(quoteStorePath), static_cast<LPCSTR>(reason));
    shownLineOffset = -1;
}

void ShowOpenFailureBox(UINT idNotFound)
{
    char reason[128];
    GetQuoteFileReason(reason, sizeof reason);
    if (IsMissingFile())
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
    OFSTRUCT ofs;
    if (!ComposeTempPath())
        return HFILE_ERROR;
    return OpenFile(tempFilePath, &ofs, OF_CREATE);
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
        if (n != want)
            return COPY_FAILED;
        bytes -= n;
        const DWORD took = GetTickCount() - started;
        if (took < 10 && chunk < kLargest)
            chunk *= 2;
        else if (took > 30 && chunk > kSmallest)
            chunk /= 2;
    }
    return COPY_DONE;
}

BOOL ReplaceQuoteFile(HFILE temp, LPCSTR quotePath)
{
    OFSTRUCT ofs;
    const BOOL flushed = _lcommit(temp) == 0;
    const BOOL closed = _lclose(temp) == 0;
    if (flushed && closed && _lrename(tempFilePath, quotePath) == 0)
        return TRUE;
    OpenFile(tempFilePath, &ofs, OF_DELETE);
    return FALSE;
}

void DropTempQuoteFile(HFILE temp)
{
    OFSTRUCT ofs;
    _lclose(temp);
    OpenFile(tempFilePath, &ofs, OF_DELETE);
}

// A merge that was cut off while it wrote its new file left the quote file and the start of
// the additions behind it: no copy to keep, only to write over.
static BOOL IsCutOffMerge(HFILE copy, LONG quoteLength, LONG copyLength)
{
    // Composed aside: the quote file's path and the temporary file's stay as they are.
    char path[256];
    OFSTRUCT ofs;
    if (!ComposeQuoteStorePath(ADDITION_FILE, path))
        return FALSE;
    const HFILE additions = OpenFile(path, &ofs, OF_READ);
    if (additions == HFILE_ERROR)
        return FALSE;
    const LONG additionLength = _llseek(additions, 0, 2);
    LONG left = copyLength - quoteLength < additionLength ? copyLength - quoteLength : additionLength;
    BOOL same = left > 0 && _llseek(additions, 0, 0) == 0 && _llseek(copy, quoteLength, 0) == quoteLength;
    char added[4096], kept[4096];
    while (same && left > 0) {
        const UINT want = left < LONG(sizeof added) ? UINT(left) : UINT(sizeof added);
        same = _lread(additions, added, want) == want && _lread(copy, kept, want) == want && memcmp(added, kept, want) == 0;
        left -= LONG(want);
    }
    _lclose(additions);
    return same;
}

BOOL IsRescueCopyWaiting(HFILE quotes)
{
    OFSTRUCT ofs;
    if (!ComposeTempPath())
        return FALSE;
    const HFILE copy = OpenFile(tempFilePath, &ofs, OF_READ);
    if (copy == HFILE_ERROR)
        return FALSE;
    const LONG quoteLength = _llseek(quotes, 0, 2);
    const LONG copyLength = _llseek(copy, 0, 2);
    BOOL prefix = quoteLength >= 0 && copyLength > quoteLength && _llseek(quotes, 0, 0) == 0 && _llseek(copy, 0, 0) == 0;
    char mine[4096], kept[4096];
    for (LONG left = quoteLength; prefix && left > 0;) {
        const UINT want = left < LONG(sizeof mine) ? UINT(left) : UINT(sizeof mine);
        prefix = _lread(quotes, mine, want) == want && _lread(copy, kept, want) == want && memcmp(mine, kept, want) == 0;
        left -= LONG(want);
    }
    const BOOL waiting = prefix && !IsCutOffMerge(copy, quoteLength, copyLength);
    _lclose(copy);
    return waiting;
}

void ReportRescueCopy()
{
    const HFILE quotes = OpenQuoteStoreFile(QUOTE_FILE, OF_READ);
    if (quotes == HFILE_ERROR)
        return;
    const BOOL waiting = IsRescueCopyWaiting(quotes);
    _lclose(quotes);
    if (waiting)
        QuoteStoreBox(MB_ICONHAND, IDS_SQUISHWRITE, quoteStorePath, tempFilePath, 0);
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

BOOL IsWriteDocument(HFILE file, BYTE* header18)
{
    memset(header18, 0, 18);
    if (_llseek(file, 0, 0) != 0)
        return FALSE;
    const UINT n = _lread(file, header18, 18);
    if (n == (UINT)-1 || n < 2)
        return FALSE;
    const WORD magic = static_cast<WORD>(header18[0] | (header18[1] << 8));
    return magic == 0xBE31 || magic == 0xBE32;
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
}
