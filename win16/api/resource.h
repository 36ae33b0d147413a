// Resources as data: what a resource compiler would have linked into the module.
// The application defines one RESOURCEMODULE (resources/) and the program registers it at start.
#pragma once

struct STRINGRESOURCE {
    UINT id;
    const char* text;          // Windows-1252
};

struct ACCELRESOURCEENTRY {
    BYTE fFlags;               // FVIRTKEY, FSHIFT, FCONTROL, FALT, FNOINVERT
    WORD key;                  // virtual key, or the character without FVIRTKEY
    WORD cmd;
};
struct ACCELRESOURCE {
    LPCSTR name;               // MAKEINTRESOURCE(id) or a name
    const ACCELRESOURCEENTRY* entries;
    INT16 count;
};

// A menu as a flat list, as a resource compiler writes it: an MF_POPUP item opens a popup
// whose items follow; MF_END marks the last item of a popup (and of the bar).
struct MENUITEMRESOURCE {
    UINT flags;                // MF_POPUP, MF_END, MF_SEPARATOR, MF_GRAYED, MF_CHECKED ...
    UINT id;
    const char* text;
};
struct MENURESOURCE {
    LPCSTR name;
    const MENUITEMRESOURCE* items;
    INT16 count;
};

struct DLGITEMRESOURCE {
    INT16 x, y, cx, cy;        // dialog units
    INT16 id;
    DWORD style;               // WS_CHILD | WS_VISIBLE are implied
    const char* className;     // "BUTTON", "EDIT", "STATIC", "SCROLLBAR"
    const char* text;          // for icons, the icon's resource name
};
struct DLGRESOURCE {
    LPCSTR name;
    DWORD style;
    INT16 x, y, cx, cy;        // dialog units
    const char* caption;
    INT16 pointSize;           // with DS_SETFONT
    const char* faceName;
    const DLGITEMRESOURCE* items;
    INT16 count;
};

struct ICONRESOURCE {
    LPCSTR name;
    const char* const* xpm;    // the picture in XPM form
};

struct RESOURCEMODULE {
    const char* moduleName;    // for GetModuleHandle
    const STRINGRESOURCE* strings;
    INT16 stringCount;
    const MENURESOURCE* menus;
    INT16 menuCount;
    const ACCELRESOURCE* accelerators;
    INT16 acceleratorCount;
    const DLGRESOURCE* dialogs;
    INT16 dialogCount;
    const ICONRESOURCE* icons;
    INT16 iconCount;
};

// The program's resources; defined by the application, registered by main().
extern const RESOURCEMODULE ModuleResources;
