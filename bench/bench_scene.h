// The start of a benchmark's scene: a fresh instance of the program in a folder of its own,
// with the main window's class and the quote window's class registered.
#pragma once

#include "rendering/rendering.h"
#include "shell/shell.h"
#include "win16/testing/win16test.h"

#include <cstdlib>
#include <string>

// Returns the instance; *folder is the scene's folder, for the caller to remove.
inline HINSTANCE StartBenchInstance(std::string* folder)
{
    Win16TestReset();
    char dir[] = "/tmp/pelmbench.XXXXXX";
    if (mkdtemp(dir))
        setenv("PELM_WINDIR", dir, 1);
    *folder = dir;
    const std::string program = *folder + "/pelm";
    HINSTANCE instance = Win16RegisterModule(&ModuleResources, program.c_str());
    ResetProgramState();
    appState.hInstance = instance;
    appState.winVersion[0] = 3;
    appState.winVersion[1] = 10;

    WNDCLASS main = {};
    main.lpfnWndProc = DefWindowProc;
    main.hInstance = instance;
    main.lpszClassName = "PelmBenchMain";
    RegisterClass(&main);
    WNDCLASS quote = {};
    quote.style = CS_HREDRAW | CS_VREDRAW;
    quote.lpfnWndProc = QuoteWndProc;
    quote.cbWndExtra = 2;
    quote.hInstance = instance;
    quote.lpszClassName = "PelmClient";
    RegisterClass(&quote);
    return instance;
}
