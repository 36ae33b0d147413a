// Pelm started as WinMain starts it, then driven message by message; a spy on the main window
// can record the quotation commands instead of carrying them out.
#pragma once

#include "support/pelm_fixture.h"
#include "resources/resources.h"
#include "settings/settings.h"

#include <cstdio>
#include <string>
#include <vector>

class ShellTest : public PelmTest {
protected:
    void SetUp() override
    {
        PelmTest::SetUp();
        WriteFile(QuoteFile(),
                  "The only way to have a friend is to be one. - Ralph Waldo Emerson\r\n"
                  "Well begun is half done. - Aristotle\r\n"
                  "Brevity is the soul of wit. - William Shakespeare\r\n");
        QuoteCommands().clear();
    }

    // Writes PELM.INI (nothing when empty), then runs start-up up to the message loop.
    bool Start(const char* commandLine = "", INT16 show = SW_SHOWNORMAL, const std::string& ini = "")
    {
        if (!ini.empty())
            WriteFile(IniFile(), "[Pelm]\r\n" + ini);
        std::snprintf(commandLine_, sizeof(commandLine_), "%s", commandLine);
        return StartApplication(hInstance, 0, commandLine_, show);
    }

    static HWND Main() { return appState.hwndMain; }

    // From now on WM_QUOTECOMMAND is recorded and not carried out.
    static void SpyOnQuoteCommands() { SetWindowProc(Main(), SpyProc); }
    static std::vector<UINT>& QuoteCommands()
    {
        static std::vector<UINT> commands;
        return commands;
    }

    static UINT MenuState(HMENU menu, UINT id) { return GetMenuState(menu, id, MF_BYCOMMAND); }
    static bool IsGrayed(HMENU menu, UINT id) { return (MenuState(menu, id) & (MF_GRAYED | MF_DISABLED)) != 0; }
    static std::string MenuText(HMENU menu, UINT item, UINT flags = MF_BYCOMMAND)
    {
        char text[128] = "";
        GetMenuString(menu, item, text, sizeof(text), flags);
        return text;
    }

private:
    static LRESULT SpyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_QUOTECOMMAND) {
            QuoteCommands().push_back(wParam);
            return 0;
        }
        return CallWindowProc(PELMWNDPROC, hwnd, msg, wParam, lParam);
    }

    char commandLine_[512] = "";
};
