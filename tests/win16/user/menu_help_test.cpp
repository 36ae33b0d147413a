// The help program behind the Help menu: calls are recorded, a missing file fails.
#include "test_menu_support.h"


#include <cstdio>
#include <string>

namespace {

using HelpTest = MenuFixture;

TEST_F(HelpTest, CallsAreRecordedAndMissingFilesFail)
{
    CreateMainWindow();
    // mkstemp replaces the X's with a unique suffix, creates the file and writes its name back
    // into path.
    char path[] = "/tmp/menutest-help-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* f = fdopen(fd, "w");
    // A small HTML page is enough for the calls below to find a readable file.
    fputs("<html><body><h1>Contents</h1></body></html>", f);
    fclose(f);

    struct Row { const char* file; UINT command; DWORD data; BOOL result; };
    // Each row is one call and the BOOL it must return; existing files succeed, names of no file
    // fail.
    const Row rows[] = {
        {path, HELP_CONTENTS, 0, TRUE},
        {path, HELP_PARTIALKEY, 0, TRUE},
        {"WINHELP.HLP", HELP_CONTENTS, 0, TRUE},          // the help program's own help
        {"/nonexistent/PELM.HLP", HELP_CONTENTS, 0, FALSE},
        {"/tmp/?", HELP_CONTENTS, 0, FALSE},               // a path that names no file
        {path, HELP_QUIT, 0, TRUE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        EXPECT_EQ(WinHelp(hwnd, r.file, r.command, r.data), r.result);
    }
    // Every call is recorded in order, failed ones included, so records pair with rows by index.
    const auto& calls = Win16TestHelpCalls();
    ASSERT_EQ(calls.size(), std::size(rows));
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].hwnd, hwnd);
        EXPECT_EQ(calls[i].file, rows[i].file);
        EXPECT_EQ(calls[i].command, rows[i].command);
    }
    remove(path);
    Win16TestClearRecords();
    EXPECT_TRUE(Win16TestHelpCalls().empty());
}

TEST_F(HelpTest, TheViewerShowsTheFileUntilTheLastUserQuits)
{
    CreateMainWindow();
    char path[] = "/tmp/menutest-help-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* f = fdopen(fd, "w");
    fputs("<html><head><title>Pelm Help</title></head><body><p>Spacebar shows the next quote.</p>"
          "</body></html>", f);
    fclose(f);

    // Collects the top-level windows of class W16HELP by walking the desktop's children.
    auto viewers = [] {
        std::vector<HWND> found;
        for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            char name[32];
            GetClassName(w, name, sizeof name);
            if (std::string(name) == "W16HELP")
                found.push_back(w);
        }
        return found;
    };
    Win16TestOpenHelp(TRUE);
    EXPECT_TRUE(WinHelp(hwnd, path, HELP_CONTENTS, 0));
    EXPECT_TRUE(WinHelp(hwnd, path, HELP_PARTIALKEY, 0));    // the same viewer, searching
    Win16TestPump();
    const std::vector<HWND> open = viewers();
    // Both calls named one file, so exactly one viewer must exist.
    ASSERT_EQ(open.size(), 1u);
    char text[256] = "";
    // The viewer's title comes from the page's title element.
    GetWindowText(open[0], text, sizeof text);
    EXPECT_STREQ(text, "Pelm Help");
    EXPECT_EQ(Win16TestDialogsShown(), std::vector<std::string>{"HelpSearch"});
    // HELP_QUIT from the only caller closes the viewer.
    EXPECT_TRUE(WinHelp(hwnd, path, HELP_QUIT, 0));
    EXPECT_TRUE(viewers().empty());
    remove(path);
}

} // namespace
