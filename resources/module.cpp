// Everything a resource compiler would have linked into the program, in one record.
#include "resources/resources_internal.h"

const RESOURCEMODULE ModuleResources = {
    "PELM",
    pelmStrings, pelmStringCount,
    pelmMenus, pelmMenuCount,
    pelmAccelerators, pelmAcceleratorCount,
    pelmDialogs, pelmDialogCount,
    pelmIcons, pelmIconCount,
};
