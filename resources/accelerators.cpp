// Accelerator table 1: the keys that never reach the main window as characters.
#include "resources/resources_internal.h"

static const ACCELRESOURCEENTRY mainAccelerators[] = {
    {FVIRTKEY, VK_F1, IDM_HELPCONTENTS},
    {FVIRTKEY | FALT, VK_BACK, IDM_NOACTION},    // swallows Alt+Backspace, which would undo nothing
    {FVIRTKEY | FCONTROL, 'X', IDM_CUT},
    {FVIRTKEY | FCONTROL, 'C', IDM_COPY},
    {FVIRTKEY | FCONTROL, 'V', IDM_PASTE},
};

const ACCELRESOURCE pelmAccelerators[] = {
    {MAKEINTRESOURCE(IDR_ACCELERATORS), mainAccelerators,
     sizeof(mainAccelerators) / sizeof(mainAccelerators[0])},
};
const INT16 pelmAcceleratorCount = sizeof(pelmAccelerators) / sizeof(pelmAccelerators[0]);
