// The window core's conformance tests: a module, two window classes whose procedure records
// every message, and helpers to compare what a call caused with a table.
#pragma once

#include "win16/testing/win16test.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

extern const RESOURCEMODULE UserTestResources;

struct MSGREC {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// One line of an expected table: the message, and the window that gets it (0: any).
struct MSGSEQ {
    UINT msg;
    HWND hwnd = 0;
    bool operator==(const MSGSEQ& o) const { return msg == o.msg && (hwnd == 0 || o.hwnd == 0 || hwnd == o.hwnd); }
};
std::ostream& operator<<(std::ostream& os, const MSGSEQ& e);

class UserTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every message the test classes' procedure received, in order.
    static std::vector<MSGREC>& Log();
    static void ClearLog() { Log().clear(); }
    // Answers a message before the default handling (nullopt: go on as usual).
    static std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>& Hook();
    static LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    // The log as a table, without the messages that every mouse move or paint brings.
    std::vector<MSGSEQ> Seq(std::initializer_list<UINT> ignore = {}) const;
    std::vector<MSGREC> Of(UINT msg, HWND hwnd = 0) const;

    HWND CreateTop(DWORD style = WS_OVERLAPPEDWINDOW, INT16 x = 100, INT16 y = 50, INT16 cx = 400, INT16 cy = 200,
                   HWND owner = 0, HMENU menu = 0);
    HWND CreateChild(HWND parent, INT16 id, INT16 x, INT16 y, INT16 cx, INT16 cy,
                     DWORD style = WS_CHILD | WS_VISIBLE, DWORD exStyle = 0);
    static RECT Rect(INT16 l, INT16 t, INT16 r, INT16 b) { return RECT{l, t, r, b}; }

    HINSTANCE hInstance = 0;
    static constexpr const char* kTopClass = "UserTestFrame";
    static constexpr const char* kChildClass = "UserTestChild";
};

bool operator==(const RECT& a, const RECT& b);
std::ostream& operator<<(std::ostream& os, const RECT& r);
const char* MessageName(UINT msg);
