// The small module the KERNEL tests register: a few strings and one resource of each kind.
#include "kernel_fixture.h"

namespace {

// Ids 1, 2, 3, 147 and 700 only, so the tests can use 4 and 701 as absent ids; id 2 holds ten
// characters for the cutting cases, and id 3 is present but empty.
const STRINGRESOURCE strings[] = {
    {1, "Kernel Test"},
    {2, "0123456789"},
    {3, ""},
    {147, "\x93quoted\x94"},
    {700, "Seven hundred"},
};

const MENUITEMRESOURCE menuItems[] = {{MF_POPUP, 0, "&File"}, {MF_END, 100, "E&xit"}};
// Menu 1 is found by number and the second by name; both share the two items, so a lookup is told
// apart only by which entry comes back.
const MENURESOURCE menus[] = {
    {MAKEINTRESOURCE(1), menuItems, 2},
    {"PopupMenu", menuItems, 2},
};

const ACCELRESOURCEENTRY accelEntries[] = {{FVIRTKEY, VK_F1, 900}};
const ACCELRESOURCE accelerators[] = {{MAKEINTRESOURCE(1), accelEntries, 1}};

const DLGRESOURCE dialogs[] = {
    {"AboutBox", DS_MODALFRAME, 0, 0, 100, 50, "About", 8, "Helv", nullptr, 0},
    {MAKEINTRESOURCE(20), DS_MODALFRAME, 0, 0, 100, 50, "Twenty", 8, "Helv", nullptr, 0},
};

const char* const iconPicture[] = {"1 1 1 1", "a c #000000", "a"};
const ICONRESOURCE icons[] = {{"Icon", iconPicture}, {MAKEINTRESOURCE(5), iconPicture}};

} // namespace

const RESOURCEMODULE KernelTestModule = {
    "KERNTEST",
    strings, static_cast<INT16>(std::size(strings)),
    menus, static_cast<INT16>(std::size(menus)),
    accelerators, static_cast<INT16>(std::size(accelerators)),
    dialogs, static_cast<INT16>(std::size(dialogs)),
    icons, static_cast<INT16>(std::size(icons)),
};
