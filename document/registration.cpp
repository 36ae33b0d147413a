// The registration database entries through which embedding clients find this server: the
// class, its document extension, the program that serves it, its verbs and data formats.
// They are written when the class is not registered yet (or its registration was cut short),
// and never touched after.
#include "document/document.h"

#include "resources/resources.h"

namespace {

const UINT KEY_PATH_SIZE = 128;

} // namespace

BOOL WriteRegistrationEntries()
{
    char serverPath[256];
    GetModuleFileName(GetModuleHandle(FixedString(IDS_MODULENAME)), serverPath, sizeof(serverPath));

    LPCSTR verbs[1] = {FixedString(IDS_VERBEDIT)};
    ServerClassInfo info{};
    info.description = FixedString(IDS_CLASSDESCRIPTION);
    info.className = FixedString(IDS_MAINCLASS);
    info.serverPath = serverPath;
    info.handler = NULL;
    info.extension = FixedString(IDS_DOTEXTENSION);
    info.verbs = verbs;
    info.verbCount = 1;
    info.setDataFormats = FixedString(IDS_NATIVE);
    info.requestDataFormats = FixedString(IDS_DATAFORMATS);
    info.fStdExecute = 0;
    return WriteClassEntries(&info);
}

// The class counts as registered once its description is there. The description is written
// last, and only when every other entry was, so that a registration cut short (a full disk, a
// kill) is made whole at a later start; a class another program described is left alone.
BOOL WriteClassEntries(const ServerClassInfo* info)
{
    // Without a class name the test below would read the root's own value and count as found.
    if (!info->className)
        return 0;

    char value[KEY_PATH_SIZE];
    LONG cb = sizeof(value);
    if (RegQueryValue(HKEY_CLASSES_ROOT, info->className, value, &cb) == ERROR_SUCCESS && value[0])
        return 1;

    if (!info->description || !info->serverPath || !info->extension || !info->verbs || info->verbCount == 0)
        return 0;

    // The class key is made first, so that it keeps its place before the extension's. A step
    // that fails leaves its entry out; the others are still written.
    HKEY hkey = 0;
    BOOL whole = RegCreateKey(HKEY_CLASSES_ROOT, info->className, &hkey) == ERROR_SUCCESS;
    if (hkey)
        RegCloseKey(hkey);
    whole &= SetClassKey(info->extension, "", info->className);

    // A class name too long for the key buffer leaves every protocol entry out.
    char prefix[KEY_PATH_SIZE];
    LPCSTR protocol = NULL;
    if (lstrlen(info->className) + lstrlen("\\protocol\\StdFileEditing\\") < (INT16)KEY_PATH_SIZE) {
        wsprintf(prefix, "%s\\protocol\\StdFileEditing\\", info->className);
        protocol = prefix;
    }
    whole &= SetClassKey(protocol, "server", info->serverPath);
    if (info->handler)
        whole &= SetClassKey(protocol, "handler", info->handler);
    for (UINT i = 0; i < info->verbCount; i++) {
        char name[16];
        wsprintf(name, "verb\\%d", i);
        whole &= SetClassKey(protocol, name, info->verbs[i]);
    }
    if (info->setDataFormats)
        whole &= SetClassKey(protocol, "SetDataFormats", info->setDataFormats);
    if (info->requestDataFormats)
        whole &= SetClassKey(protocol, "RequestDataFormats", info->requestDataFormats);
    if (info->fStdExecute) {
        LPCSTR execute = NULL;
        if (lstrlen(info->className) + lstrlen("\\protocol\\StdExecute\\") < (INT16)KEY_PATH_SIZE) {
            wsprintf(prefix, "%s\\protocol\\StdExecute\\", info->className);
            execute = prefix;
        }
        whole &= SetClassKey(execute, "server", info->serverPath);
    }
    if (whole)
        SetClassKey(info->className, "", info->description);
    return 1;
}

BOOL SetClassKey(LPCSTR prefix, LPCSTR name, LPCSTR value)
{
    // A path that does not fit the key buffer is not written at all rather than cut.
    if (!prefix || !name || !value || lstrlen(prefix) + lstrlen(name) >= (INT16)KEY_PATH_SIZE)
        return 0;
    char path[KEY_PATH_SIZE];
    lstrcpy(path, prefix);
    lstrcat(path, name);

    HKEY hkey = 0;
    if (RegCreateKey(HKEY_CLASSES_ROOT, path, &hkey) != ERROR_SUCCESS)
        return 0;
    if (RegSetValue(HKEY_CLASSES_ROOT, path, REG_SZ, value, lstrlen(value) + 1) != ERROR_SUCCESS) {
        RegCloseKey(hkey);
        return 0;
    }
    return RegCloseKey(hkey) == ERROR_SUCCESS;
}
