// Shared by the dialog and control tests: their dialog templates, a dialog procedure that
// records what it is sent, and a fixture with fixed-pitch text so that sizes are exact.
#pragma once

#include "win16/testing/win16test.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

extern const RESOURCEMODULE DialogTestResources;

// Controls of "TESTDLG".
#define IDC_NAME 101
#define IDC_AUTOCHECK 102
#define IDC_PLAINCHECK 103
#define IDC_RADIO1 110
#define IDC_RADIO2 111
#define IDC_RADIO3 112
#define IDC_OTHERRADIO 120
#define IDC_NOTES 130
#define IDC_SPIN 140
#define IDC_APPLY 150
#define IDC_GROUP 160
#define IDC_LINE 170
// Controls of "LISTDLG".
#define IDC_LIST 180
#define IDC_SIMPLE 181
#define IDC_DROP 182
#define IDC_DROPLOW 183

// Results the recording procedure ends with.
#define RESULT_OK 11
#define RESULT_CANCEL 22

// Fixed-pitch measuring in these tests: every character 6 pixels wide, so the dialog font of
// 8 points (11 pixels at 96 dots per inch) gives base units of 6 by 11.
#define TEST_CHAR_WIDTH 6

struct DLGMSG {
    UINT msg;
    WPARAM wParam;
    WORD lo, hi;      // LOWORD and HIWORD of lParam
    bool operator==(const DLGMSG&) const = default;
};

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // WM_INITDIALOG, WM_COMMAND and WM_VSCROLL as the dialog procedure received them.
    static std::vector<DLGMSG>& Seen();
    static std::vector<DLGMSG> SeenOf(UINT msg);
    // WM_COMMAND messages other than an edit's focus and change notifications.
    static std::vector<DLGMSG> Commands();
    // Notifications (HIWORD of lParam) of WM_COMMAND from one control.
    static std::vector<WORD> CodesFrom(WORD id);
    // Runs first for every message; returning TRUE ends the handling there.
    static std::function<BOOL(HWND, UINT, WPARAM, LPARAM)>& Hook();
    // What WM_INITDIALOG returns (TRUE unless a test says otherwise).
    static BOOL& InitResult();
    static BOOL RecordingDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND CreateOwner();
    HWND OpenModeless(LPCSTR name = "TESTDLG", HWND owner = 0);
    // Sends the characters to a control as typing does.
    static void Type(HWND hwnd, const char* text);
    static void Key(HWND dlg, WORD vkey);   // a key down through IsDialogMessage
    static std::string Text(HWND hwnd);

    HINSTANCE hInstance = 0;
};
