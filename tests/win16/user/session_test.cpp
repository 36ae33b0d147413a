// The end of the desktop session: every main window is asked in turn, from the top; one refusal keeps the
// program running, and every window is told the outcome either way.
#include "test_window_support.h"

#include "win16/qt/options.h"

namespace {

struct SessionCase {
    const char* name;
    int refuser;          // index of the window that answers 0, or -1
    bool agreed;
    int asked;            // how many were asked before the answer was known (the last created is on top)
};

class SessionEnd : public UserTest, public ::testing::WithParamInterface<SessionCase> {};

bool QuitPosted()
{
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
        if (msg.message == WM_QUIT)
            return true;
    return false;
}

TEST_P(SessionEnd, AsksEachMainWindowAndTellsThemAll)
{
    const SessionCase& c = GetParam();
    HWND windows[3] = {CreateTop(), CreateTop(), CreateTop()};
    // An owned window is not a main window: it is neither asked nor told.
    HWND owned = CreateTop(WS_OVERLAPPEDWINDOW, 10, 10, 100, 100, windows[0]);
    HWND refuser = c.refuser >= 0 ? windows[c.refuser] : 0;
    Hook() = [refuser](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_QUERYENDSESSION)
            return hwnd == refuser ? 0 : 1;
        return std::nullopt;
    };
    ClearLog();

    EXPECT_EQ(Win16EndSession(), c.agreed ? TRUE : FALSE);

    EXPECT_EQ(Of(WM_QUERYENDSESSION).size(), size_t(c.asked));
    std::vector<MSGREC> told = Of(WM_ENDSESSION);
    ASSERT_EQ(told.size(), 3u);
    for (const MSGREC& m : told) {
        EXPECT_EQ(m.wParam, WPARAM(c.agreed));
        EXPECT_NE(m.hwnd, owned);
    }
    EXPECT_TRUE(Of(WM_QUERYENDSESSION, owned).empty());
    EXPECT_EQ(QuitPosted(), c.agreed);
    for (HWND hwnd : windows)
        EXPECT_TRUE(IsWindow(hwnd));
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionEnd,
                         ::testing::Values(SessionCase{"AllAgree", -1, true, 3},
                                           SessionCase{"TopmostRefuses", 2, false, 1},
                                           SessionCase{"BottomRefuses", 0, false, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
