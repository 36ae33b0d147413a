// A small embedding server for the library's tests: method tables that write every callback
// to the log named by FAKE_OLE_LOG, one line each, and answer as a single-document program
// does. Its native data is a 16-byte block whose first byte counts the changes.
// FAKE_OLE_MODE: "quit" ends before registering; "crash" aborts when asked for Native data;
// "hang" stops answering when shown.
#include "win16/win16.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Opened in append mode from FAKE_OLE_LOG in main. It stays null when the variable is unset, and
// Log then writes nothing.
FILE* logFile = nullptr;
LHSERVER lhServer = 0;
// Filled by RegisterClipboardFormat in main; these are zero until then.
UINT cfNative, cfOwnerLink, cfObjectLink;
// Byte 0 starts at 1 and each Show adds one, so a client sees 2 after one activation. The rest of
// the 16 bytes hold the text and then zeros.
unsigned char native[16] = {1, 'f', 'a', 'k', 'e'};

// Flushes after every line so that the test process reading the file sees each line at once, even
// if this process aborts or is killed right after.
void Log(const char* format, ...)
{
    if (!logFile)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(logFile, format, args);
    va_end(args);
    std::fputc('\n', logFile);
    std::fflush(logFile);
}

// True only when FAKE_OLE_MODE equals m exactly; when the variable is unset it is false.
bool Mode(const char* m)
{
    const char* v = std::getenv("FAKE_OLE_MODE");
    return v && std::strcmp(v, m) == 0;
}

// The document callbacks cast OLESERVERDOC* back to Doc*, which relies on base being the first
// member.
struct Doc {
    OLESERVERDOC base;
    LHSERVERDOC lh;
};
// Keeps the client passed to GetObject so that Show and [exit] can notify it; ObjRelease clears
// it. The same first-member rule applies as for Doc.
struct Obj {
    OLEOBJECT base;
    OLECLIENT* client;
};

OLESERVER server;
// The latest document made by NewDoc.
Doc* current = nullptr;
struct Obj;
// Declared here because the callbacks above its definition use it.
extern Obj* lastObject;

Doc* NewDoc(LHSERVERDOC lh);

// ---- the server ----
OLESTATUS SrvOpen(OLESERVER*, LHSERVERDOC lh, LPCSTR name, OLESERVERDOC** doc)
{
    Log("Open %s", name);
    // Any name containing "missing" fails with OLE_ERROR_OPEN and no document is made.
    if (std::strstr(name, "missing"))
        return OLE_ERROR_OPEN;
    *doc = &NewDoc(lh)->base;
    return OLE_OK;
}
OLESTATUS SrvCreate(OLESERVER*, LHSERVERDOC lh, LPCSTR cls, LPCSTR name, OLESERVERDOC** doc)
{
    Log("Create %s %s", cls, name);
    *doc = &NewDoc(lh)->base;
    return OLE_OK;
}
OLESTATUS SrvCreateFromTemplate(OLESERVER*, LHSERVERDOC lh, LPCSTR cls, LPCSTR name, LPCSTR tmpl,
                                OLESERVERDOC** doc)
{
    Log("CreateFromTemplate %s %s %s", cls, name, tmpl);
    // Always refuses with OLE_ERROR_TEMPLATE after logging.
    return OLE_ERROR_TEMPLATE;
}
OLESTATUS SrvEdit(OLESERVER*, LHSERVERDOC lh, LPCSTR cls, LPCSTR name, OLESERVERDOC** doc)
{
    Log("Edit %s %s", cls, name);
    *doc = &NewDoc(lh)->base;
    return OLE_OK;
}
OLESTATUS SrvExit(OLESERVER*)
{
    Log("Exit");
    // Revokes the server and posts a quit, so main's loop ends and "End" is logged. The test
    // expects ServerRelease to be logged before "RevokeServer 0".
    OLESTATUS st = OleRevokeServer(lhServer);
    Log("RevokeServer %d", st);
    PostQuitMessage(0);
    return OLE_OK;
}
extern bool serverReleased;
OLESTATUS SrvRelease(OLESERVER*)
{
    // This flag ends the wait loop in DocExecute's "[exit]" path.
    serverReleased = true;
    Log("ServerRelease");
    return OLE_OK;
}
OLESTATUS SrvExecute(OLESERVER*, HGLOBAL) { return OLE_ERROR_COMMAND; }
// Positional initialisation, so the order must follow the fields of OLESERVERVTBL; the same holds
// for the other two tables.
OLESERVERVTBL serverVtbl = {SrvOpen, SrvCreate, SrvCreateFromTemplate, SrvEdit, SrvExit, SrvRelease, SrvExecute};

// ---- the object ----
void* ObjQueryProtocol(OLEOBJECT* o, LPCSTR protocol)
{
    // Only StdFileEditing is answered, with the object itself. Any other protocol gets null, and
    // for StdExecute the test expects OLE_ERROR_PROTOCOL.
    return std::strcmp(protocol, "StdFileEditing") == 0 ? o : nullptr;
}
OLESTATUS ObjRelease(OLEOBJECT* o)
{
    Log("ObjRelease");
    reinterpret_cast<Obj*>(o)->client = nullptr;
    return OLE_OK;
}
OLESTATUS ObjShow(OLEOBJECT* o, BOOL takeFocus)
{
    Log("Show %d", takeFocus);
    // Sleeps for 60 s before doing anything else, far past the 1500 ms limit that the hang test
    // sets.
    if (Mode("hang"))
        sleep(60);   // a server that stops answering
    // As if the user changed the document at once.
    native[0]++;
    // Sends OLE_CHANGED only while the client is still held, so there is no notification after
    // ObjRelease.
    if (OLECLIENT* c = reinterpret_cast<Obj*>(o)->client)
        c->lpvtbl->CallBack(c, OLE_CHANGED, o);
    return OLE_OK;
}
OLESTATUS ObjDoVerb(OLEOBJECT* o, UINT verb, BOOL show, BOOL takeFocus)
{
    Log("DoVerb %u %d %d", verb, show, takeFocus);
    // Only verb 0 is known. With show set it goes through the object's own table, so the log shows
    // "DoVerb 0 1 0" followed by "Show 0".
    if (verb != 0)
        return OLE_ERROR_DOVERB;
    return show ? o->lpvtbl->Show(o, takeFocus) : OLE_OK;
}
// Copies n bytes into new moveable memory, and the caller owns the returned handle.
HGLOBAL Block(const void* p, DWORD n)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(h), p, n);
    GlobalUnlock(h);
    return h;
}
OLESTATUS ObjGetData(OLEOBJECT*, OLECLIPFORMAT cf, HANDLE* data)
{
    // Registered formats are logged as 1000/1001/1002 because their ids are assigned at run time.
    // Predefined ones log their own ids: CF_METAFILEPICT as 3 and CF_BITMAP as 2, which are the
    // numbers the tests look for.
    Log("GetData %u", cf == cfNative ? 1000u : cf == cfOwnerLink ? 1001u : cf == cfObjectLink ? 1002u : cf);
    if (cf == cfNative) {
        if (Mode("crash"))
            std::abort();
        *data = Block(native, sizeof native);
    } else if (cf == cfOwnerLink || cf == cfObjectLink) {
        *data = Block("FakeClass\0\0\0\0", 13);
    } else if (cf == CF_METAFILEPICT) {
        // Draws a 200 by 100 rectangle. The METAFILEPICT's extents of 2000 and 1000 are what the
        // client reads back as xExt and yExt.
        HDC dc = CreateMetaFile(nullptr);
        SetWindowOrg(dc, 0, 0);
        SetWindowExt(dc, 200, 100);
        Rectangle(dc, 0, 0, 200, 100);
        HMETAFILE hmf = CloseMetaFile(dc);
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
        *static_cast<METAFILEPICT*>(GlobalLock(h)) = METAFILEPICT{MM_ANISOTROPIC, 2000, 1000, hmf};
        GlobalUnlock(h);
        *data = h;
    } else if (cf == CF_BITMAP) {
        *data = CreateBitmap(8, 4, 1, 32, nullptr);
    } else {
        // Formats not handled above are answered OLE_ERROR_MEMORY.
        return OLE_ERROR_MEMORY;
    }
    return OLE_OK;
}
OLESTATUS ObjSetData(OLEOBJECT*, OLECLIPFORMAT cf, HANDLE data)
{
    if (cf != cfNative) {
        // Logs the refused id. TEXT arrives as CF_TEXT, which is 1, and the test expects "SetData
        // refused 1".
        Log("SetData refused %u", cf);
        return OLE_ERROR_FORMAT;
    }
    DWORD n = GlobalSize(data);
    Log("SetData Native %lu", (unsigned long)n);
    // Only an exact 16-byte block replaces native. A 3-byte block is logged and freed but changes
    // nothing. The handle is freed in either case.
    if (n == sizeof native)
        std::memcpy(native, GlobalLock(data), n);
    GlobalUnlock(data);
    GlobalFree(data);
    return OLE_OK;
}
OLESTATUS ObjSetTargetDevice(OLEOBJECT*, HGLOBAL h)
{
    // Logs the block's size (0 for null) and frees it.
    Log("SetTargetDevice %lu", (unsigned long)(h ? GlobalSize(h) : 0));
    if (h)
        GlobalFree(h);
    return OLE_OK;
}
OLESTATUS ObjSetBounds(OLEOBJECT*, const RECT* r)
{
    Log("SetBounds %d %d %d %d", r->left, r->top, r->right, r->bottom);
    return OLE_OK;
}
OLECLIPFORMAT ObjEnumFormats(OLEOBJECT*, OLECLIPFORMAT cf)
{
    // Starting from 0, the chain is Native, OwnerLink, METAFILEPICT, BITMAP, ObjectLink, then 0
    // ends it; OleEnumFormatNames lists the names in this order.
    if (cf == 0) return OLECLIPFORMAT(cfNative);
    if (cf == cfNative) return OLECLIPFORMAT(cfOwnerLink);
    if (cf == cfOwnerLink) return CF_METAFILEPICT;
    if (cf == CF_METAFILEPICT) return CF_BITMAP;
    if (cf == CF_BITMAP) return OLECLIPFORMAT(cfObjectLink);
    return 0;
}
OLESTATUS ObjSetColorScheme(OLEOBJECT*, const void*) { return OLE_ERROR_PALETTE; }
OLEOBJECTVTBL objectVtbl = {ObjQueryProtocol, ObjRelease, ObjShow, ObjDoVerb, ObjGetData,
                            ObjSetData, ObjSetTargetDevice, ObjSetBounds, ObjEnumFormats, ObjSetColorScheme};

// ---- the document ----
OLESTATUS DocSave(OLESERVERDOC* d)
{
    Log("DocSave");
    // The library passes this on to the client as OLE_SAVED.
    OleSavedServerDoc(reinterpret_cast<Doc*>(d)->lh);
    return OLE_OK;
}
OLESTATUS DocClose(OLESERVERDOC* d)
{
    Log("DocClose");
    // Returns the revoke's status and logs it as a number. While the client holds the object, the
    // releases arrive later from the loop.
    OLESTATUS st = OleRevokeServerDoc(reinterpret_cast<Doc*>(d)->lh);
    Log("RevokeServerDoc %d", st);
    return st;
}
OLESTATUS DocSetHostNames(OLESERVERDOC*, LPCSTR client, LPCSTR object)
{
    Log("SetHostNames %s|%s", client, object);
    return OLE_OK;
}
OLESTATUS DocSetDocDimensions(OLESERVERDOC*, const RECT* r)
{
    Log("SetDocDimensions %d %d %d %d", r->left, r->top, r->right, r->bottom);
    return OLE_OK;
}
OLESTATUS DocGetObject(OLESERVERDOC*, LPCSTR item, OLEOBJECT** object, OLECLIENT* client)
{
    Log("GetObject %s", item);
    // Each GetObject allocates a new Obj, which is never deleted; lastObject keeps the latest one
    // for [exit].
    auto* o = new Obj{{&objectVtbl}, client};
    lastObject = o;
    *object = &o->base;
    return OLE_OK;
}
OLESTATUS DocRelease(OLESERVERDOC*)
{
    Log("DocRelease");
    return OLE_OK;
}
OLESTATUS DocSetColorScheme(OLESERVERDOC*, const void*) { return OLE_ERROR_PALETTE; }
bool serverReleased = false;
Obj* lastObject = nullptr;

// While blocked, the server looks for the file FAKE_OLE_LOG.unblock every tick; once it is
// there, each tick takes one queued call, as a busy program would between its own work.
std::string UnblockFile()
{
    const char* log = std::getenv("FAKE_OLE_LOG");
    return std::string(log ? log : "/tmp/fake_ole") + ".unblock";
}
// Runs every 5 ms on the timer set by [block]. It does nothing until the unblock file exists, then
// carries out one queued call per tick, and kills its timer once more comes back FALSE.
void UnblockTick(HWND, UINT, UINT id, DWORD)
{
    if (access(UnblockFile().c_str(), F_OK) != 0)
        return;
    BOOL more = FALSE;
    OLESTATUS st = OleUnblockServer(lhServer, &more);
    Log("Unblock %d %d", st, more);
    if (!more)
        KillTimer(0, id);
}

// "[exit]" closes as the user would with the client still holding the object: tell the
// client, revoke the server, and wait in the loop for the release.
// "[block]" blocks the server until the test lets it go (see UnblockTick); "[badhandles]"
// logs what blocking and unblocking answer for handles that are not the server's.
// "[rename NAME]" saves the document under another name as Save As does: renamed, then saved.
OLESTATUS DocExecute(OLESERVERDOC* d, HGLOBAL commands)
{
    const char* text = static_cast<const char*>(GlobalLock(commands));
    // The length comes from GlobalSize, so the command keeps its exact bytes without needing a
    // terminator; a failed lock gives an empty command.
    std::string command(text ? text : "", text ? GlobalSize(commands) : 0);
    GlobalUnlock(commands);
    // "[rename " is 8 characters. For "[rename a]" (size 10), substr(8, 1) gives "a". The rename
    // comes first and then the save, so the client hears OLE_RENAMED and then OLE_SAVED.
    if (command.rfind("[rename ", 0) == 0 && command.back() == ']') {
        std::string name = command.substr(8, command.size() - 9);
        Log("Rename %s", name.c_str());
        OleRenameServerDoc(reinterpret_cast<Doc*>(d)->lh, name.c_str());
        OleSavedServerDoc(reinterpret_cast<Doc*>(d)->lh);
        return OLE_OK;
    }
    if (command == "[block]") {
        Log("Block %d", OleBlockServer(lhServer));
        // A timer with no window, so the loop calls UnblockTick directly.
        SetTimer(0, 0, 5, UnblockTick);
        return OLE_OK;
    }
    if (command == "[badhandles]") {
        BOOL more = TRUE;
        // lhServer + 1 and 0 are not the server's handle, and the last call passes no out-pointer.
        // The order in which the four arguments are evaluated is unspecified in C++.
        Log("BadHandles %d %d %d %d", OleBlockServer(lhServer + 1), OleBlockServer(0),
            OleUnblockServer(lhServer + 1, &more), OleUnblockServer(lhServer, nullptr));
        return OLE_OK;
    }
    bool exit = command == "[exit]";
    if (!exit)
        return OLE_ERROR_COMMAND;
    Log("UserExit");
    // Tells the client the object closed before revoking, as a user closing the window would.
    if (lastObject && lastObject->client)
        lastObject->client->lpvtbl->CallBack(lastObject->client, OLE_CLOSED, &lastObject->base);
    OLESTATUS st = OleRevokeServer(lhServer);
    Log("RevokeServer %d", st);
    MSG msg;
    // Pumps this program's own loop until SrvRelease sets serverReleased. If the revoke did not
    // answer OLE_WAIT_FOR_RELEASE, the loop is skipped.
    while (st == OLE_WAIT_FOR_RELEASE && !serverReleased && GetMessage(&msg, 0, 0, 0))
        DispatchMessage(&msg);
    Log("Released");
    PostQuitMessage(0);
    return OLE_OK;
}
OLESERVERDOCVTBL docVtbl = {DocSave, DocClose, DocSetHostNames, DocSetDocDimensions, DocGetObject,
                            DocRelease, DocSetColorScheme, DocExecute};

Doc* NewDoc(LHSERVERDOC lh)
{
    // Allocated and never freed; it becomes current.
    current = new Doc{{&docVtbl}, lh};
    return current;
}

}  // namespace

INT16 WinMain(HINSTANCE, HINSTANCE, LPSTR, INT16) { return 0; }

int main(int argc, char** argv)
{
    if (const char* path = std::getenv("FAKE_OLE_LOG"))
        logFile = std::fopen(path, "a");
    // Logged before anything else, so the test can match the pid and the "-Embedding path"
    // arguments.
    Log("Start %d %s %s", int(getpid()), argc > 1 ? argv[1] : "", argc > 2 ? argv[2] : "");
    if (Mode("quit"))
        return 0;
    // Set before QApplication is constructed, because that constructor picks the platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    HINSTANCE inst = Win16RegisterModule(nullptr, argv[0]);
    cfNative = RegisterClipboardFormat("Native");
    cfOwnerLink = RegisterClipboardFormat("OwnerLink");
    cfObjectLink = RegisterClipboardFormat("ObjectLink");
    server.lpvtbl = &serverVtbl;
    if (OleRegisterServer("FakeClass", &server, &lhServer, inst, OLE_SERVER_MULTI) != OLE_OK)
        return 1;
    // A second argument names a document to register at start. The link test relies on this to see
    // no Open callback.
    if (argc > 2) {
        Doc* d = NewDoc(0);
        OleRegisterServerDoc(lhServer, argv[2], &d->base, &d->lh);
    }
    MSG msg;
    // Runs until SrvExit or [exit] posts a quit.
    while (GetMessage(&msg, 0, 0, 0))
        DispatchMessage(&msg);
    Log("End");
    return 0;
}
