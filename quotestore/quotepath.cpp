// Where the quote file and the addition file are, how they are opened for reading, and the
// quote store's messages. Needs no window: a print for a script links only this part.
#include "quotestore/quotestore_private.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

char quoteStorePath[256];
char additionFilePath[256];

LONG shownLineOffset = -1;

WORD fQuoteStorePathCut;
int quoteFileError;

namespace {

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
    {IDS_LINETOOLONG, "The quotation on show is only the start of a line longer than 1023 characters, so Pelm "
                      "cannot delete it.  Use Edit Quote File to shorten or delete that line."},
    {IDS_CANNOTUSE, "Quote file %s cannot be used: %s!"},
    {IDS_SQUISHFAILED, "Quote file %s could not be squished: %s - quote not deleted!"},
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

} // namespace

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

void WriteQuoteMessage(LPSTR text, UINT idString, LPCSTR arg)
{
    char format[256];
    LoadQuoteMessage(idString, format, sizeof format);
    // At most 255 bytes of format and 255 of path: well inside the quote text.
    wsprintf(text, format, arg);
}

void WriteOpenFailure(LPSTR text, UINT idNotFound)
{
    if (IsQuoteFileMissing()) {
        WriteQuoteMessage(text, idNotFound, quoteStorePath);
        return;
    }
    char format[256], reason[128];
    LoadQuoteMessage(IDS_CANNOTUSE, format, sizeof format);
    GetQuoteFileReason(reason, sizeof reason);
    wsprintf(text, format, static_cast<LPCSTR>(quoteStorePath), static_cast<LPCSTR>(reason));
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

// After a failed open: the layer's reason, made plain where the file tells more. The layer
// opens only regular files, so a pipe or a device in the quote file's place is refused at once.
void NoteOpenFailure(LPCSTR path, UINT mode)
{
    NoteFileError();
    struct stat st {};
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    if (access(path, R_OK) != 0)
        quoteFileError = EACCES;
    else if ((mode & 3) != OF_READ && access(path, W_OK) != 0)
        quoteFileError = WIN16_FILE_READ_ONLY;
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
    const HFILE file = OpenFile(quoteStorePath, &ofs, mode);
    if (file == HFILE_ERROR)
        NoteOpenFailure(quoteStorePath, mode);
    return file;
}

void NoteFileError()
{
    quoteFileError = Win16GetFileError();
    if (!quoteFileError)
        quoteFileError = EIO;
}

INT16 GetQuoteFileReason(LPSTR buffer, INT16 size)
{
    return Win16FileErrorText(quoteFileError, buffer, size);
}

// A file that is not there is "not found", as it always was; any other failure says why.
BOOL IsQuoteFileMissing()
{
    return quoteFileError == ENOENT || quoteFileError == ENOTDIR;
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
