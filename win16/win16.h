// The layer's public face: the classic Windows 3.1 interface that Pelm is written against,
// carried out on Qt 6, D-Bus and POSIX files. The application includes this header only.
#pragma once

#include "win16/api/types.h"
#include "win16/api/resource.h"
#include "win16/api/kernel.h"
#include "win16/api/gdi.h"
#include "win16/api/user.h"
#include "win16/api/access.h"
#include "win16/api/dialog.h"
#include "win16/api/commdlg.h"
#include "win16/api/registry.h"
#include "win16/api/ole.h"
#include "win16/api/olecli.h"

// The program's entry point, defined by the application and called by the layer's main().
INT16 WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, INT16 nCmdShow);
// The entry of a run that needs no display, called first with only the kernel started (no
// toolkit, no USER or GDI loaded): the exit status, or -1 to go on to the desktop and WinMain.
INT16 ScriptMain(HINSTANCE hInstance, LPSTR lpCmdLine);
