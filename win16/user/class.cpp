// Window classes: per instance, looked up by name without regard to case, then the
// global and system classes.
#include "win16/user/user_internal.h"

#include <algorithm>
#include <list>

namespace {

std::list<CLASSREC> classes;          // stable addresses: windows point at their class
std::vector<void (*)()> registrars;
bool inRegistrar = false;
ATOM nextAtom = 0xC000;

bool SameName(const std::string& a, LPCSTR b)
{
    return lstrcmpi(a.c_str(), b) == 0;
}

bool IsGlobal(const CLASSREC& c)
{
    return c.system || (c.wc.style & CS_GLOBALCLASS) || c.wc.hInstance == 0;
}

CLASSREC* FindExact(HINSTANCE hInst, LPCSTR name)
{
    for (CLASSREC& c : classes) {
        // An integer name (an atom made with MAKEINTRESOURCE) is matched against the atom; a
        // string is compared by name without regard to case. Either way, the instance must be the
        // same.
        bool match = IS_INTRESOURCE(name) ? c.atom == (ATOM)(uintptr_t)name : SameName(c.name, name);
        if (match && c.wc.hInstance == hInst)
            return &c;
    }
    return nullptr;
}

}  // namespace

CLASSREC* ClassFind(HINSTANCE hInst, LPCSTR name)
{
    if (!name)
        return nullptr;
    // The caller's own class wins over a global one of the same name. Otherwise the first global
    // class in registration order is taken.
    if (CLASSREC* c = FindExact(hInst, name))
        return c;
    for (CLASSREC& c : classes) {
        bool match = IS_INTRESOURCE(name) ? c.atom == (ATOM)(uintptr_t)name : SameName(c.name, name);
        if (match && IsGlobal(c))
            return &c;
    }
    return nullptr;
}

ATOM RegisterClass(const WNDCLASS* wc)
{
    // Only a non-empty string names a new class; an atom given as the name is refused.
    if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName)
        return 0;
    if (wc->cbClsExtra < 0 || wc->cbWndExtra < 0)
        return 0;
    // A name is unique per instance only, so another instance may register the same name.
    if (FindExact(wc->hInstance, wc->lpszClassName))
        return 0;
    classes.emplace_back();
    CLASSREC& c = classes.back();
    c.wc = *wc;
    c.name = wc->lpszClassName;
    if (wc->lpszMenuName) {
        if (IS_INTRESOURCE(wc->lpszMenuName))
            c.menuId = (WORD)(uintptr_t)wc->lpszMenuName;
        else
            c.menuName = wc->lpszMenuName;
    }
    // The copy points at the record's own strings, so the caller's WNDCLASS and buffers may go
    // away. A menu given as an integer keeps its id through MAKEINTRESOURCE.
    c.wc.lpszClassName = c.name.c_str();
    c.wc.lpszMenuName = c.menuName.empty() ? MAKEINTRESOURCE(c.menuId) : c.menuName.c_str();
    if (!wc->lpszMenuName)
        c.wc.lpszMenuName = nullptr;
    // Classes made while a system registrar runs are system classes, and so global.
    c.system = inRegistrar;
    c.atom = nextAtom++;
    // Atoms stay within 0xC000..0xFFFF: after 0xFFFF the counter wraps to 0 and restarts at
    // 0xC000.
    if (nextAtom == 0)
        nextAtom = 0xC000;
    c.extra.assign(wc->cbClsExtra, 0);
    return c.atom;
}

static bool ClassInUse(const CLASSREC* c)
{
    bool used = false;
    auto check = [&](WND* w) {
        if (w->cls == c)
            used = true;
    };
    // Every window counts, children included, since each top-level window's descendants are
    // walked.
    for (HWND h : Win16TopLevelList())
        if (WND* w = WndFromHandle(h))
            WndForEachDescendant(w, check);
    return used;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE hInst)
{
    CLASSREC* c = FindExact(hInst, className);
    if (!c || ClassInUse(c))
        return FALSE;
    classes.remove_if([c](const CLASSREC& x) { return &x == c; });
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE hInst, LPCSTR className, WNDCLASS* wc)
{
    CLASSREC* c = ClassFind(hInst, className);
    if (!c || !wc)
        return FALSE;
    *wc = c->wc;
    return TRUE;
}

INT16 GetClassName(HWND hwnd, LPSTR buffer, INT16 cchMax)
{
    WND* w = WndFromHandle(hwnd);
    if (!w || !w->cls || !buffer || cchMax <= 0)
        return 0;
    // lstrcpyn keeps cchMax-1 characters and the terminator, so "Edit" with cchMax 3 gives "Ed"
    // and returns 2.
    lstrcpyn(buffer, w->cls->name.c_str(), cchMax);
    return lstrlen(buffer);
}

void Win16AddSystemClassRegistrar(void (*registrar)())
{
    // Each registrar is kept once and runs at once. ClassResetForTests runs it again later.
    if (!registrar || std::find(registrars.begin(), registrars.end(), registrar) != registrars.end())
        return;
    registrars.push_back(registrar);
    inRegistrar = true;
    registrar();
    inRegistrar = false;
}

void ClassResetForTests()
{
    classes.clear();
    // The registrars rebuild only the system classes, after the program's classes are dropped.
    inRegistrar = true;
    for (auto r : registrars)
        r();
    inRegistrar = false;
}
