// Quote documents: the quotation with its whole look, written to and read from a file of its
// own byte for byte; the changed flag, the save question, the close check and the main
// window's title.
#include "document/document_private.h"

#include "rendering/rendering.h"
#include "resources/resources.h"

#include <cstdio>
#include <cstring>

#define DOC_NAME_SIZE 256
#define TITLE_SIZE 256
#define FILTER_SIZE 80
#define FILE_TITLE_SIZE 15
#define OPENFILENAME_SIZE 72
#define PROMPT_SIZE 1024
#define CLIENT_NAME_SIZE 40

void ResetDocumentState()
{
    serverState = ServerState{};
    serverLibrary = oleServerLibrary;
}

// ---- The title and the changed flag

// The untitled state shows the program's name alone. A title too long for its buffer is cut.
void SetWindowTitle(HWND hwnd, LPCSTR name)
{
    char built[1024];
    if (name)
        wsprintf(built, "%s - %s", FixedString(IDS_APPNAME), name);
    else
        wsprintf(built, "%s", FixedString(IDS_APPNAME));
    char title[TITLE_SIZE];
    lstrcpyn(title, built, TITLE_SIZE);
    SetWindowText(hwnd, title);
}

// Changes are counted only while the window can be seen and is not being shown: the sizing
// that comes with creating and showing it changes nothing the user made.
WORD SetChanged(WORD changed)
{
    WORD old = appState.fChanged;
    if (!IsWindowVisible(appState.hwndMain) || appState.fShowing)
        return old;
    appState.fChanged = changed;
    if (changed)
        NotifyClient(CurrentObject(), OLE_CHANGED);
    return old;
}

void NotifyClient(ObjectRecord* object, OLE_NOTIFICATION notification)
{
    if (!object || !object->lpClient || !object->lpClient->lpvtbl || !object->lpClient->lpvtbl->CallBack)
        return;
    object->lpClient->lpvtbl->CallBack(object->lpClient, notification, reinterpret_cast<OLEOBJECT*>(object));
}

// A nested message loop until a release callback, run by the dispatching, sets the flag. A quit
// message that arrives meanwhile is posted again once the wait is over, for the main loop.
WORD WaitForRelease(WORD* flag)
{
    bool quit = false;
    WPARAM exitCode = 0;
    *flag = 0;
    while (!*flag) {
        MSG msg;
        if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                exitCode = msg.wParam;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        } else {
            WaitMessage();
        }
    }
    if (quit)
        PostQuitMessage(static_cast<INT16>(exitCode));
    return *flag;
}

// ---- Document files

// An image from outside is outside input: the strings are cut within their fields, so that
// nothing reads beyond the record, and the far pointer of each font dialog record is opaque:
// 0 stands for the LOGFONT beside it. Sizes are held to what the dialogs offer, so that the
// window made for the image fits the screen; an image the program wrote stays as it is.
void CleanImage(QuoteWindowData* image)
{
    KeepLookInBounds(image);
    image->quoteText[QUOTE_TEXT_SIZE - 1] = 0;
    image->quoteFont.logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    image->bylineFont.logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    image->quoteFont.chooseFont.lpLogFont = 0;
    image->bylineFont.chooseFont.lpLogFont = 0;
}

// Set when the last document read failed because the file is too short to be one; else the
// layer knows why it failed.
static BOOL readTooShort;

// Only the first 1518 bytes count; a shorter file is no document and leaves the image alone.
BOOL ReadDocumentFile(LPCSTR path, QuoteWindowData* image)
{
    readTooShort = 0;
    OFSTRUCT of;
    HFILE file = OpenFile(path, &of, OF_READ);
    if (file == HFILE_ERROR)
        return 0;
    QuoteWindowData read;
    UINT count = _lread(file, &read, sizeof(read));
    _lclose(file);
    if (count != sizeof(read)) {
        readTooShort = count != static_cast<UINT>(-1);
        return 0;
    }
    CleanImage(&read);
    std::memcpy(image, &read, sizeof(read));
    appState.fChanged = 0;
    // The new file of a save of this document that was killed has no use any more.
    Win16RemoveLeftovers(path);
    return 1;
}

// The new file is written beside the old one and replaces it whole: a failed write keeps the
// old document as it was.
BOOL WriteDocumentFile(LPCSTR path, const QuoteWindowData* image)
{
    if (!Win16SaveFile(path, image, sizeof(QuoteWindowData)))
        return 0;
    appState.fChanged = 0;
    return 1;
}

static void GetDocumentImage(QuoteWindowData* image)
{
    std::memset(image, 0, sizeof(*image));
    SendMessage(appState.hwndQuote, WM_QUOTEGETDATA, 0, reinterpret_cast<LPARAM>(image));
}

// ---- Failures told to the user

void ReportDocumentOpenFailure(LPCSTR path)
{
    char reason[256] = "";
    if (readTooShort)
        LoadString(appState.hInstance, static_cast<UINT>(appState.idStringBase + IDS_NOTADOCUMENT), reason,
                   sizeof(reason));
    FileErrorBox(IDS_CANNOTOPEN, path, readTooShort ? reason : nullptr);
}

// Set while the save question saves: a document that cannot be saved then may be lost with the
// window (the session may end regardless), so a copy of it is kept in the program's folder.
static BOOL savingToClose;

// "<Windows directory>/recovered-<name>", a number added while that name is taken; the copy's
// name in recovered, or FALSE when none could be written.
static BOOL KeepRecoveryCopy(LPCSTR path, LPSTR recovered, INT16 size)
{
    QuoteWindowData image;
    GetDocumentImage(&image);
    char folder[DOC_NAME_SIZE];
    if (GetWindowsDirectory(folder, sizeof(folder)) >= sizeof(folder))
        return 0;
    LPCSTR base = path;
    for (LPCSTR p = path; *p; p++)
        if (*p == '/')
            base = p + 1;
    char name[1024];
    for (INT16 n = 1; n < 100; n++) {
        if (n == 1)
            wsprintf(name, "%s/recovered-%s", folder, base);
        else
            wsprintf(name, "%s/recovered-%d-%s", folder, n, base);
        OFSTRUCT of;
        if (lstrlen(name) >= size || OpenFile(name, &of, OF_EXIST) != HFILE_ERROR)
            continue;
        if (!Win16SaveFile(name, &image, sizeof(image)))
            return 0;
        lstrcpy(recovered, name);
        return 1;
    }
    return 0;
}

// The user is told why; when the window may go with the document, where a copy of it is kept
// (also on standard error, for a session that ends without anyone seeing the box).
static void ReportSaveFailure(LPCSTR path)
{
    if (!savingToClose) {
        FileErrorBox(IDS_CANNOTSAVE, path, nullptr);
        return;
    }
    char why[512];
    Win16FileErrorText(Win16GetFileError(), why, sizeof(why));
    char recovered[DOC_NAME_SIZE];
    if (!KeepRecoveryCopy(path, recovered, sizeof(recovered))) {
        FileErrorBox(IDS_CANNOTSAVE, path, why);
        return;
    }
    char format[128] = "";
    LoadString(appState.hInstance, static_cast<UINT>(appState.idStringBase + IDS_CHANGESKEPT), format, sizeof(format));
    char reason[1024];
    wsprintf(reason, format, why, recovered);
    std::fprintf(stderr, "%s: %s: %s\n", FixedString(IDS_APPNAME), path, reason);
    FileErrorBox(IDS_CANNOTSAVE, path, reason);
}

// Writes the document's file and tells the user when that fails.
static BOOL WriteDocumentOrSay(LPCSTR path, const QuoteWindowData* image)
{
    if (WriteDocumentFile(path, image))
        return 1;
    ReportSaveFailure(path);
    return 0;
}

// The filter is the filter name and "*.<extension>", each ended by a zero, and a second zero.
BOOL ChooseDocumentFile(HWND owner, HINSTANCE hInstance, LPCSTR extension, LPCSTR filterName, LPSTR name,
                        LPCSTR title, WORD open)
{
    char filter[FILTER_SIZE];
    std::memset(filter, 0, sizeof(filter));
    char pattern[FILTER_SIZE];
    lstrcpyn(pattern, "*.", sizeof(pattern));
    lstrcpyn(pattern + 2, extension, sizeof(pattern) - 2);
    INT16 patternLength = lstrlen(pattern);
    INT16 nameRoom = static_cast<INT16>(FILTER_SIZE - patternLength - 3);
    lstrcpyn(filter, filterName, nameRoom > 0 ? static_cast<INT16>(nameRoom + 1) : 1);
    lstrcpy(filter + lstrlen(filter) + 1, pattern);

    lstrcpyn(name, pattern, DOC_NAME_SIZE);

    char fileTitle[FILE_TITLE_SIZE] = "";
    OPENFILENAME ofn;
    std::memset(&ofn, 0, sizeof(ofn));
    ofn.lStructSize = OPENFILENAME_SIZE;
    ofn.hwndOwner = owner;
    ofn.hInstance = hInstance;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = DOC_NAME_SIZE;
    ofn.lpstrFileTitle = fileTitle;
    ofn.nMaxFileTitle = FILE_TITLE_SIZE;
    ofn.lpstrTitle = title;
    ofn.lpstrDefExt = extension;
    ofn.Flags = open ? OFN_HIDEREADONLY | OFN_FILEMUSTEXIST
                     : OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    return GetOpenFileName(&ofn);
}

// ---- The save question

static WORD IsLinked()
{
    return serverState.lpServer ? serverState.lpServer->fLinked : 0;
}

static WORD IsEmbedded()
{
    return serverState.lpServer ? serverState.lpServer->fEmbedded : 0;
}

// The embedded object's question names the client; the client name is cut to 39 characters.
static INT16 AskToUpdateClient(AppState* app, UINT buttons)
{
    HLOCAL block = LocalAlloc(LPTR, PROMPT_SIZE);
    if (!block)
        return IDCANCEL;
    char* text = LocalLock(block);
    char client[CLIENT_NAME_SIZE] = "";
    DocumentRecord* doc = CurrentDocument();
    if (doc && doc->aClientName)
        GetAtomName(doc->aClientName, client, CLIENT_NAME_SIZE);
    lstrcpy(text, FixedString(IDS_UPDATEQUESTION));
    lstrcat(text, client);
    lstrcat(text, FixedString(IDS_BEFOREPROCEEDING));
    INT16 answer = MessageBox(app->hwndMain, text, FixedString(IDS_APPNAME), MB_ICONEXCLAMATION | buttons);
    LocalUnlock(block);
    LocalFree(block);
    return answer;
}

// A changed document without a name is given up without a question. The buttons offered are
// only those whose answer will be honoured: at the end of the session there is no Cancel.
static BOOL AskToSaveDocument(AppState* app, UINT buttons)
{
    if (!app->fChanged)
        return 1;
    if (!app->fEmbedding && app->szDocPath[0] == 0)
        return 1;

    INT16 answer;
    if (!app->fEmbedding)
        answer = MessageBox(app->hwndMain, FixedString(IDS_SAVEQUESTION), FixedString(IDS_APPNAME),
                            MB_ICONEXCLAMATION | buttons);
    else if (IsEmbedded())
        answer = AskToUpdateClient(app, buttons);
    else
        answer = MessageBox(app->hwndMain, FixedString(IDS_SAVEQUESTION), FixedString(IDS_APPNAME), buttons);

    if (answer == IDCANCEL)
        return 0;
    if (answer != IDYES)
        return 1;

    BOOL result = 1;
    if (!app->fEmbedding || IsLinked()) {
        savingToClose = 1;
        result = SaveDocument(app);
        savingToClose = 0;
    }
    if (app->fEmbedding && IsEmbedded())
        NotifyClient(CurrentObject(), OLE_CLOSED);
    return result;
}

BOOL QuerySaveDocument(AppState* app)
{
    return AskToSaveDocument(app, MB_YESNOCANCEL);
}

// ---- The File menu's commands

// In embedding mode Save is the update of the client's copy.
BOOL SaveDocument(AppState* app)
{
    QuoteWindowData image;
    if (app->fEmbedding) {
        if (IsLinked()) {
            GetDocumentImage(&image);
            if (!WriteDocumentOrSay(app->szDocPath, &image))
                return 0;
        }
        DocumentRecord* doc = CurrentDocument();
        OLESTATUS status = serverLibrary.SavedServerDoc(doc ? doc->lhDoc : 0);
        app->fChanged = status == OLE_OK ? 0 : 1;
        return status == OLE_OK;
    }

    if (!app->fNamed)
        return SaveDocumentAs(app);
    GetDocumentImage(&image);
    if (!WriteDocumentOrSay(app->szDocPath, &image))
        return 0;
    app->fChanged = 0;
    app->fNamed = 1;
    return 1;
}

// An embedded object's Save As writes a copy and changes nothing else. A write that fails
// leaves the document's name, title and flags as they were: its changes are not saved.
BOOL SaveDocumentAs(AppState* app)
{
    char name[DOC_NAME_SIZE];
    if (!ChooseDocumentFile(app->hwndMain, app->hInstance, FixedString(IDS_DOCEXTENSION), FixedString(IDS_DOCFILTER),
                            name, FixedString(IDS_FILESAVEAS), 0))
        return 0;

    char oldPath[DOC_NAME_SIZE];
    lstrcpyn(oldPath, app->szDocPath, DOC_NAME_SIZE);
    lstrcpyn(app->szDocPath, name, DOC_NAME_SIZE);

    QuoteWindowData image;
    GetDocumentImage(&image);
    if (!WriteDocumentOrSay(app->szDocPath, &image)) {
        lstrcpyn(app->szDocPath, oldPath, DOC_NAME_SIZE);
        return 0;
    }
    if (app->fEmbedding && IsEmbedded())
        return 1;

    if (app->fEmbedding && IsLinked()) {
        DocumentRecord* doc = CurrentDocument();
        LHSERVERDOC lhDoc = doc ? doc->lhDoc : 0;
        serverLibrary.RenameServerDoc(lhDoc, app->szDocPath);
        serverLibrary.SavedServerDoc(lhDoc);
    }
    app->fNamed = 1;
    SetWindowTitle(app->hwndMain, app->szDocPath);
    app->fChanged = 0;
    return 1;
}

// The quotation on show stays; it only stops belonging to a file.
BOOL NewDocument(AppState* app)
{
    if (!QuerySaveDocument(app))
        return 0;
    ReregisterDocument(&serverState);
    SendMessage(app->hwndQuote, WM_QUOTEREDRAW, 0, 0);
    app->fEmbedding = 0;
    app->fChanged = 0;
    app->fNamed = 0;
    SetWindowTitle(app->hwndMain, nullptr);
    return 1;
}

// Open replaces the document; Import takes another document's quotation and look into the
// current one, which keeps its name.
BOOL OpenDocument(AppState* app, WORD import)
{
    if (!import && !QuerySaveDocument(app))
        return 0;

    char name[DOC_NAME_SIZE];
    BOOL chosen = ChooseDocumentFile(app->hwndMain, app->hInstance, FixedString(IDS_DOCEXTENSION),
                                     FixedString(IDS_DOCFILTER), name,
                                     FixedString(import ? IDS_FILEIMPORT : IDS_FILEOPEN), 1);
    if (!chosen)
        return 0;
    QuoteWindowData image;
    if (!ReadDocumentFile(name, &image)) {
        ReportDocumentOpenFailure(name);
        return 0;
    }

    if (!import) {
        lstrcpyn(app->szDocPath, name, DOC_NAME_SIZE);
        ReregisterDocument(&serverState);
    }
    SendMessage(app->hwndQuote, WM_QUOTESETDATA, 1, reinterpret_cast<LPARAM>(&image));
    InvalidateRect(app->hwndMain, nullptr, TRUE);

    if (import) {
        app->fChanged = 1;
    } else {
        SetWindowTitle(app->hwndMain, app->szDocPath);
        app->fNamed = 1;
        app->fEmbedding = 0;
        app->fChanged = 0;
    }
    return chosen;
}

// ---- Closing and the command line

// The server counts as being revoked from the moment its handle is taken.
static BOOL CloseCheck(AppState* app, UINT buttons)
{
    if (!AskToSaveDocument(app, buttons))
        return 0;
    ServerRecord* server = serverState.lpServer;
    if (!server)
        return 1;
    // A server whose revoke was refused before has no handle left: nothing holds the window.
    LHSERVER lhServer = server->lhServer;
    if (!lhServer)
        return 1;
    server->lhServer = 0;
    OLESTATUS status = serverLibrary.RevokeServer(lhServer);
    if (status == OLE_WAIT_FOR_RELEASE) {
        WaitForRelease(&server->fReleased);
        return 1;
    }
    return status == OLE_OK;
}

BOOL CanClose(AppState* app)
{
    return CloseCheck(app, MB_YESNOCANCEL);
}

BOOL CanEndSession(AppState* app)
{
    return CloseCheck(app, MB_YESNO);
}

// A document that cannot be read leaves an untitled one, and the user is told why; an
// embedding client, which named it, is not: then the program must close.
BOOL OpenCommandLineDocument(AppState* app)
{
    if (app->szDocPath[0] == 0)
        return 1;
    QuoteWindowData image;
    if (ReadDocumentFile(app->szDocPath, &image)) {
        SendMessage(app->hwndQuote, WM_QUOTESETDATA, 1, reinterpret_cast<LPARAM>(&image));
        SetWindowTitle(app->hwndMain, app->szDocPath);
        app->fNamed = 1;
        return 1;
    }
    if (app->fEmbedding)
        return 0;
    ReportDocumentOpenFailure(app->szDocPath);
    app->szDocPath[0] = 0;
    SetWindowTitle(app->hwndMain, nullptr);
    app->fNamed = 0;
    return 1;
}
