// Accelerators: which keys become WM_COMMAND, and which pass on to become characters.
#include "test_menu_support.h"

namespace {

// Before each test this loads the test accelerator table, opens the main window and gives it the
// focus. It then clears the recorded messages so that only the keys under test show up.
class AccelTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        accel = LoadAccelerators(hInstance, MAKEINTRESOURCE(IDA_TESTKEYS));
        ASSERT_NE(accel, 0);
        CreateMainWindow();
        ASSERT_NE(hwnd, 0);
        SetFocus(hwnd);
        Seen().clear();
    }

    // The program's message loop: the accelerator table first, then the usual translation.
    void RunLoop()
    {
        MSG msg;
        // TranslateAccelerator consumes a key that matches the table. TranslateMessage and
        // DispatchMessage therefore run only for keys it declines, and that is what lets unmatched
        // keys become WM_CHAR.
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            if (!TranslateAccelerator(hwnd, accel, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
    }

    HACCEL accel = 0;
};

TEST_F(AccelTest, KeysAgainstTheTable)
{
    struct Row { const char* name; WORD vkey; BOOL shift, ctrl, alt; UINT command; WPARAM ch; };
    // A row with a command expects exactly one WM_COMMAND and no character. A row with 0 there
    // expects its character, or nothing at all when ch is also 0, as with Shift+F1. Ctrl with a
    // letter gives its control code: 'A' gives 1 and 'X' gives 24.
    const Row rows[] = {
        {"F1", VK_F1, FALSE, FALSE, FALSE, 900, 0},
        {"Alt+Backspace", VK_BACK, FALSE, FALSE, TRUE, 200, 0},
        {"Ctrl+X", 'X', FALSE, TRUE, FALSE, 201, 0},
        {"Ctrl+C", 'C', FALSE, TRUE, FALSE, 202, 0},
        {"Ctrl+V", 'V', FALSE, TRUE, FALSE, 203, 0},
        {"X", 'X', FALSE, FALSE, FALSE, 0, 'x'},
        {"Shift+F1", VK_F1, TRUE, FALSE, FALSE, 0, 0},
        {"Ctrl+Shift+X", 'X', TRUE, TRUE, FALSE, 0, 24},
        {"Ctrl+A", 'A', FALSE, TRUE, FALSE, 0, 1},
        {"Backspace", VK_BACK, FALSE, FALSE, FALSE, 0, 8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Seen().clear();
        Win16TestKey(r.vkey, r.shift, r.ctrl, r.alt);
        RunLoop();
        const std::vector<SEENMSG> commands = SeenOf(WM_COMMAND);
        if (r.command) {
            ASSERT_EQ(commands.size(), 1u);
            EXPECT_EQ(commands[0].wParam, r.command);
            // The low word carries no control handle and the high word carries 1, which marks a
            // command that came from an accelerator.
            EXPECT_EQ(commands[0].lParam, MAKELPARAM(0, 1));
            EXPECT_TRUE(SeenOf(WM_CHAR).empty());       // a translated key makes no character
        } else {
            EXPECT_TRUE(commands.empty());
            const std::vector<SEENMSG> chars = SeenOf(WM_CHAR);
            if (r.ch) {
                ASSERT_EQ(chars.size(), 1u);
                EXPECT_EQ(chars[0].wParam, r.ch);
            } else {
                EXPECT_TRUE(chars.empty());
            }
        }
    }
}

TEST_F(AccelTest, OnlyKeyMessagesWithATableAndAWindowTranslate)
{
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = WM_KEYUP;
    msg.wParam = VK_F1;
    EXPECT_EQ(TranslateAccelerator(hwnd, accel, &msg), 0);
    msg.message = WM_KEYDOWN;
    // An unknown table handle and a null window each make the call return 0 for the same key-down,
    // and nothing reaches the window.
    EXPECT_EQ(TranslateAccelerator(hwnd, 0x7777, &msg), 0);
    EXPECT_EQ(TranslateAccelerator(0, accel, &msg), 0);
    EXPECT_TRUE(Seen().empty());
    EXPECT_EQ(TranslateAccelerator(hwnd, accel, &msg), 1);
    EXPECT_EQ(SeenOf(WM_COMMAND).size(), 1u);     // sent at once, not posted
    EXPECT_EQ(LoadAccelerators(hInstance, MAKEINTRESOURCE(99)), 0);
}

} // namespace
