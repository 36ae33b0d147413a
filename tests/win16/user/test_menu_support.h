// Shared by the menu, accelerator, message box and clipboard tests: their resource module and a
// fixture with one top-level window whose procedure records what it receives.
#pragma once

#include "win16/testing/win16test.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

extern const RESOURCEMODULE MenuTestResources;

// Ids of the test resources.
#define IDM_TESTBAR 1
#define IDA_TESTKEYS 1

struct SEENMSG {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const SEENMSG&) const = default;
};

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The menu messages the window received, in order (WM_INITMENU, WM_INITMENUPOPUP,
    // WM_COMMAND, WM_CHAR, WM_SIZE).
    static std::vector<SEENMSG>& Seen();
    // Runs before the default handling of WM_INITMENUPOPUP, as an application's would.
    static std::function<void(HMENU popup, WORD position)>& OnInitMenuPopup();

    HWND CreateMainWindow(HMENU menu = 0);
    std::vector<SEENMSG> SeenOf(UINT msg) const;

    HINSTANCE hInstance = 0;
    HWND hwnd = 0;
};
