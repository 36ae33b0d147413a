// Conformance of the file dialogs: the filter, default extension and name rules as plain
// routines, GetOpenFileName/GetSaveFileName with their flags through the responder, and the
// dialog itself driven by clicks and keys over a folder of its own.
#include "win16/commdlg/commdlg_internal.h"
#include "win16/kernel/kernel_internal.h"
#include "win16/testing/win16test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The filter is pairs of description and patterns, each string ending in a NUL; the explicit
// "\0\0" and the literal's own terminator end the list. The first pair lists only *.PEL files, the
// second lists *.txt and *.DOC files, and nFilterIndex counts these pairs from 1.
const char kFilter[] = "Pelm Quote (*.PEL)\0*.PEL\0Text\0*.txt;*.DOC\0\0";

// The fixture gives every dialog test a fresh temporary folder holding quote.pel and an
// OPENFILENAME that points into it. The structure shows the first filter type, "*.PEL" in the name
// field and PEL as the default extension.
class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the recorded message boxes and queued answers left by an earlier test, so the
        // counts checked below belong to this test alone.
        Win16TestReset();
        // mkdtemp rewrites the Xs in place, so the template must be a writable array rather than a
        // literal; dir copies the result before templ goes out of scope.
        char templ[] = "/tmp/filedlgtest.XXXXXX";
        dir = mkdtemp(templ);
        dir += "/";
        // The temporary stream writes one byte and closes the file at the end of the statement, so
        // the file exists on disk before any dialog looks at it.
        std::ofstream(dir + "quote.pel") << "x";
        std::memset(file, 0, sizeof file);
        std::memset(title, 0, sizeof title);
        std::strcpy(file, "*.PEL");
        ofn = OPENFILENAME{};
        // 72 is a record size the dialogs accept; RecordSizes shows that 76 is also accepted while
        // 70 and 0 fail with CDERR_STRUCTSIZE.
        ofn.lStructSize = 72;
        ofn.lpstrFilter = kFilter;
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrFileTitle = title;
        // One less than the 16-byte title array, so a stored title of up to 14 characters plus its
        // NUL fits.
        ofn.nMaxFileTitle = 15;
        ofn.lpstrInitialDir = dir.c_str();
        ofn.lpstrDefExt = "PEL";
    }
    void TearDown() override
    {
        Win16TestReset();
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(dir, ec);
    }

    // The answer types this name into the dialog and presses OK.
    static std::function<BOOL(OPENFILENAME*)> Choose(const std::string& name)
    {
        // The answer copies at most nMaxFile-1 bytes, so the name never runs past the caller's
        // buffer; returning TRUE stands for OK.
        return [name](OPENFILENAME* o) {
            std::strncpy(o->lpstrFile, name.c_str(), o->nMaxFile - 1);
            return TRUE;
        };
    }

    // Ends in '/', so each file name can be appended directly.
    std::string dir;
    char file[256];
    char title[16];
    OPENFILENAME ofn;
};

}  // namespace

// ---- The plain rules ----

TEST(FileDialogRules, FilterPairs)
{
    // The routine takes no length and stops at the empty description after the second pair.
    auto pairs = CommdlgParseFilter(kFilter);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0], (std::pair<std::string, std::string>{"Pelm Quote (*.PEL)", "*.PEL"}));
    EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"Text", "*.txt;*.DOC"}));
    EXPECT_TRUE(CommdlgParseFilter(nullptr).empty());
    // The literal starts with its terminator, so the list holds no pair and parsing yields
    // nothing.
    EXPECT_TRUE(CommdlgParseFilter("\0").empty());
}

// Patterns are compared without regard to case, may be joined by ';' with spaces allowed after it,
// and "*.*" also takes names without a dot; "PEL" fails "*.PEL" because the pattern needs the dot.
TEST(FileDialogRules, NamesMatchFiltersWithoutRegardToCase)
{
    struct {
        const char* name;
        const char* patterns;
        bool matches;
    } const cases[] = {
        {"QUOTE.PEL", "*.PEL", true},     {"quote.pel", "*.PEL", true},  {"Quote.Pel", "*.PEL", true},
        {"quote.pelx", "*.PEL", false},   {"quote.txt", "*.PEL", false}, {"notes.doc", "*.txt;*.DOC", true},
        {"notes.TXT", "*.txt; *.DOC", true}, {"README", "*.*", true},    {"a.b", "*.*", true},
        {"PEL", "*.PEL", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommdlgNameMatches(c.name, c.patterns), c.matches) << c.name << " " << c.patterns;
}

TEST(FileDialogRules, CaseFreePatternsForTheFileSystemsGlob)
{
    // Each letter becomes a bracket of its lower and upper case so a case-sensitive glob still
    // matches; the zero in "*.D0C" has no case and stays as it is, and ';' between patterns
    // becomes a space.
    EXPECT_EQ(CommdlgCaseFreePattern("*.PEL"), "*.[pP][eE][lL]");
    EXPECT_EQ(CommdlgCaseFreePattern("*.txt;*.D0C"), "*.[tT][xX][tT] *.[dD]0[cC]");
}

// A dot in a folder does not count as an extension ("/d.x/name" still gains .PEL), a trailing dot
// does count, and a path ending in '/' has no name to extend.
TEST(FileDialogRules, DefaultExtensionOnlyForNamesWithoutOne)
{
    struct {
        const char* path;
        const char* ext;
        const char* expected;
    } const cases[] = {
        {"/d/name", "PEL", "/d/name.PEL"},   {"/d/name.txt", "PEL", "/d/name.txt"},
        {"/d.x/name", "PEL", "/d.x/name.PEL"}, {"/d/name.", "PEL", "/d/name."},
        {"/d/name", nullptr, "/d/name"},     {"/d/name", "", "/d/name"},
        {"/d/", "PEL", "/d/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommdlgAddDefaultExtension(c.path, c.ext), c.expected) << c.path;
}

TEST(FileDialogRules, StoredNameWithItsParts)
{
    char file[64], title[8];
    OPENFILENAME ofn{};
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ASSERT_EQ(CommdlgStoreFileName(&ofn, "/home/a.b/quotes.PEL"), 0u);
    EXPECT_STREQ(file, "/home/a.b/quotes.PEL");
    // nFileOffset is the length of "/home/a.b/", which is 10. nFileExtension points just past the
    // last dot: 10 plus the 7 bytes of "quotes." gives 17.
    EXPECT_EQ(ofn.nFileOffset, 10);
    EXPECT_EQ(ofn.nFileExtension, 17);
    // An 8-byte title buffer keeps 7 characters plus the NUL, so "quotes.PEL" becomes "quotes.".
    EXPECT_STREQ(title, "quotes.");   // a long title is cut to its buffer
    ASSERT_EQ(CommdlgStoreFileName(&ofn, "/home/a.b/README"), 0u);
    // A name without a dot reports 0 as its extension offset.
    EXPECT_EQ(ofn.nFileExtension, 0);
}

TEST(FileDialogRules, NameTooLongForTheBuffer)
{
    char file[8];
    std::strcpy(file, "*.PEL");
    OPENFILENAME ofn{};
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    // "/tmp/longname.PEL" is 17 bytes, so with its NUL it needs 18, more than the 8 available.
    EXPECT_EQ(CommdlgStoreFileName(&ofn, "/tmp/longname.PEL"), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    WORD needed;
    // On FNERR_BUFFERTOOSMALL, the first WORD of the caller's buffer holds the size that would
    // have been needed, 17 characters plus one NUL.
    std::memcpy(&needed, file, sizeof needed);
    EXPECT_EQ(needed, 18);
}

// ---- The dialogs ----

TEST_F(FileDialogs, OpenReturnsTheFullPathAndItsParts)
{
    // On a case-sensitive disk the name "quote" plus the default ".PEL" must exist in exactly that
    // case, and the SetUp file is lowercase.
    std::ofstream(dir + "quote.PEL") << "x";
    // Under OFN_FILEMUSTEXIST the typed "quote" is accepted only because ".PEL" is appended before
    // the existence check.
    ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    std::string typed;
    Win16TestAnswerFileDialog([&](OPENFILENAME* o) {
        typed = o->lpstrFile;   // the name field shows the pattern
        std::strcpy(o->lpstrFile, "quote");
        return TRUE;
    });
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(typed, "*.PEL");
    // Relative to the folder shown; the default extension is added before the existence test.
    EXPECT_EQ(std::string(file), dir + "quote.PEL");
    EXPECT_EQ(std::string(file + ofn.nFileOffset), "quote.PEL");
    EXPECT_EQ(std::string(file + ofn.nFileExtension), "PEL");
    EXPECT_STREQ(title, "quote.PEL");
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

// Each row runs GetOpenFileName; the save cases show that the flags, not the choice of call,
// decide the folder check and the overwrite prompt. The typed "exists" becomes exists.PEL, which
// was created above, and so triggers the prompt.
TEST_F(FileDialogs, FlagsTable)
{
    std::ofstream(dir + "exists.PEL") << "x";
    struct {
        const char* what;
        DWORD flags;
        std::string typed;
        INT16 messageBoxAnswer;   // 0: no box expected
        BOOL result;
    } const cases[] = {
        {"open an existing file", OFN_FILEMUSTEXIST, "exists.PEL", 0, TRUE},
        {"open a missing file", OFN_FILEMUSTEXIST, "missing.PEL", IDOK, FALSE},
        {"missing file allowed", 0, "missing.PEL", 0, TRUE},
        {"save into a missing folder", OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, "nodir/new.PEL", IDOK, FALSE},
        {"save a new file", OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, "new.PEL", 0, TRUE},
        {"overwrite: yes", OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, "exists", IDYES, TRUE},
        {"overwrite: no", OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, "exists", IDNO, FALSE},
        {"overwrite without the prompt", OFN_PATHMUSTEXIST, "exists.PEL", 0, TRUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row must see only its own message boxes, so the records are cleared before the size
        // check below.
        Win16TestClearRecords();
        ofn.Flags = OFN_HIDEREADONLY | c.flags;
        // A row expects a box only when it queues an answer, and the box count checked below
        // follows from the same field.
        if (c.messageBoxAnswer)
            Win16TestAnswerMessageBox(c.messageBoxAnswer);
        Win16TestAnswerFileDialog(Choose(c.typed));
        EXPECT_EQ(GetOpenFileName(&ofn), c.result);
        // Each row must raise exactly the number of boxes it queued answers for, one or none.
        EXPECT_EQ(Win16TestMessageBoxes().size(), c.messageBoxAnswer ? 1u : 0u);
        EXPECT_EQ(CommDlgExtendedError(), 0u);
    }
}

TEST_F(FileDialogs, CancelAndFailure)
{
    // With no answer queued the dialog counts as cancelled: FALSE with no extended error, and the
    // caller's buffer untouched.
    std::strcpy(file, "*.PEL");
    EXPECT_FALSE(GetOpenFileName(&ofn));   // no answer: cancel
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(file, "*.PEL");

    // An answer that returns FALSE is Cancel, and whatever it wrote into lpstrFile does not reach
    // the caller's buffer.
    Win16TestAnswerFileDialog([](OPENFILENAME* o) {
        std::strcpy(o->lpstrFile, "changed");
        return FALSE;
    });
    EXPECT_FALSE(GetSaveFileName(&ofn));
    EXPECT_STREQ(file, "*.PEL");

    // Makes the next common dialog call fail with this code, which CommDlgExtendedError then
    // reports.
    Win16TestFailCommonDialog(CDERR_MEMALLOCFAILURE);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_MEMALLOCFAILURE));
}

// A name the caller's buffer cannot take is said to the person, who may choose another.
TEST_F(FileDialogs, BufferTooSmallForTheChosenName)
{
    // A 10-byte buffer cannot take the full path of the chosen file, which starts with the
    // temporary folder, so the dialog says the name is too long instead of storing it.
    ofn.nMaxFile = 10;
    Win16TestAnswerMessageBox(IDOK);
    Win16TestAnswerFileDialog(Choose("quote.pel"));
    EXPECT_FALSE(GetOpenFileName(&ofn));
    // The short buffer is reported to the person in a message box, not to the caller as
    // FNERR_BUFFERTOOSMALL, and the call ends FALSE.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    ASSERT_EQ(Win16TestMessageBoxes().size(), 1u);
    EXPECT_NE(Win16TestMessageBoxes()[0].text.find("too long"), std::string::npos);
    EXPECT_STREQ(file, "*.PEL");
}

TEST_F(FileDialogs, RecordSizes)
{
    struct {
        DWORD size;
        BOOL accepted;
    } const cases[] = {{72, TRUE}, {76, TRUE}, {70, FALSE}, {0, FALSE}};
    for (const auto& c : cases) {
        ofn.lStructSize = c.size;
        Win16TestAnswerFileDialog(Choose("quote.pel"));
        EXPECT_EQ(GetOpenFileName(&ofn), c.accepted) << c.size;
        EXPECT_EQ(CommDlgExtendedError(), c.accepted ? 0u : static_cast<DWORD>(CDERR_STRUCTSIZE));
    }
}

// The answer sees the caller's index on entry, and the index it sets comes back to the caller
// together with the name.
TEST_F(FileDialogs, FilterIndexComesBackFromTheAnswer)
{
    Win16TestAnswerFileDialog([](OPENFILENAME* o) {
        EXPECT_EQ(o->nFilterIndex, 1u);
        o->nFilterIndex = 2;
        std::strcpy(o->lpstrFile, "notes.txt");
        return TRUE;
    });
    ASSERT_TRUE(GetSaveFileName(&ofn));
    EXPECT_EQ(ofn.nFilterIndex, 2u);
    EXPECT_EQ(std::string(file), dir + "notes.txt");
}

// ---- The dialog itself ----

namespace {

// A folder as a person keeps one: names in either case, files of other types, a hidden file,
// and subfolders, one with names the program's character set has and has not.
class FileDialogWindow : public FileDialogs {
public:   // the cases' steps use the helpers
    // Adds files to the base folder that must be kept off the list: other types, a longer
    // extension after .PEL, a hidden name, and two subfolders.
    void SetUp() override
    {
        FileDialogs::SetUp();   // quote.pel
        for (const char* name : {"alpha.PEL", "Beta.pel", "Zulu.PEL", "notes.TXT", "readme.txt", "report.doc",
                                 "quote.pel.bak", ".hidden.PEL"})
            std::ofstream(dir + name) << "x";
        fs::create_directory(dir + "Sub");
        fs::create_directory(dir + "archive");
        std::ofstream(dir + "Sub/inner.PEL") << "x";
        std::ofstream(dir + "archive/caf\xc3\xa9.PEL") << "x";            // é: a program name too
        std::ofstream(dir + "archive/\xe6\x97\xa5\xe6\x9c\xac.PEL") << "x";   // 日本: the host's only
    }
    void TearDown() override
    {
        // A test may already have destroyed the dialog, so it is destroyed here only if the handle
        // is still a window.
        if (dlg && IsWindow(dlg))
            DestroyWindow(dlg);
        FileDialogs::TearDown();
    }

    // The dialog is created modeless, so the test drives it with sent messages; result becomes
    // TRUE only when a name is accepted.
    void Open(bool saving = false)
    {
        dlg = CommdlgCreateFileDialog(&ofn, saving, &result);
        ASSERT_TRUE(dlg);
        ShowWindow(dlg, SW_SHOWNORMAL);
    }

    std::vector<std::string> Items(INT16 id) const
    {
        std::vector<std::string> items;
        // Reads every list item in order; 128 bytes is the room given to each item's text.
        const LRESULT n = SendDlgItemMessage(dlg, id, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char text[128] = "";
            SendDlgItemMessage(dlg, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            items.push_back(text);
        }
        return items;
    }

    std::string Text(INT16 id) const
    {
        char text[256] = "";
        GetDlgItemText(dlg, id, text, sizeof text);
        return text;
    }

    // A click (or a double click) with the mouse on the item of a list that shows this text.
    void ClickItem(INT16 id, const char* text, bool twice = false)
    {
        HWND list = GetDlgItem(dlg, id);
        // A start of -1 searches the whole list from its first item.
        const LRESULT at =
            SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
        ASSERT_GE(at, 0) << text;
        RECT r;
        SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&r));
        // Aims 2 pixels inside the item's left edge, halfway between its top and bottom, so the
        // click falls on that item.
        const LPARAM point = MAKELPARAM(r.left + 2, (r.top + r.bottom) / 2);
        SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessage(list, WM_LBUTTONUP, 0, point);
        // The double-click half is sent only while the list is still a window after the first
        // click.
        if (twice && IsWindow(list)) {
            SendMessage(list, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
            SendMessage(list, WM_LBUTTONUP, 0, point);
        }
    }

    // Alt and a letter: the control it names gets the keyboard.
    void AltKey(char c)
    {
        // IsDialogMessage handles the Alt+letter as a mnemonic and moves the focus to the control
        // that the letter names ('n' for the name field, 'd' for the folders, as the tests show).
        MSG m{};
        m.hwnd = GetFocus();
        m.message = WM_SYSCHAR;
        m.wParam = static_cast<WPARAM>(c);
        IsDialogMessage(dlg, &m);
    }

    // Characters typed where the keyboard is, then Enter.
    void Type(const std::string& text)
    {
        for (char c : text)
            SendMessage(GetFocus(), WM_CHAR, static_cast<BYTE>(c), 1);
        Win16TestPressEnter(dlg);
    }

    HWND dlg = 0;
    BOOL result = FALSE;
};

using Names = std::vector<std::string>;

}  // namespace

// A null or empty title gives "Open" or "Save As" by mode. A folder in front of a pattern moves
// the dialog into that folder and leaves only the pattern in the field, and files are sorted
// without regard to case.
TEST_F(FileDialogWindow, OpensOnTheCallersFolderPatternAndTitle)
{
    struct {
        const char* what;
        const char* title;
        bool saving;
        const char* initialName;
        const char* caption;
        const char* field;
        Names files;
    } const cases[] = {
        {"the filter's pattern", "File Open", false, "*.PEL", "File Open", "*.PEL",
         {"alpha.PEL", "Beta.pel", "quote.pel", "Zulu.PEL"}},
        {"a pattern of the caller's", nullptr, false, "*.t?t", "Open", "*.t?t", {"notes.TXT", "readme.txt"}},
        {"a name", nullptr, true, "mine.PEL", "Save As", "mine.PEL",
         {"alpha.PEL", "Beta.pel", "quote.pel", "Zulu.PEL"}},
        {"a folder in front of a pattern", "", false, "Sub/*.*", "Open", "*.*", {"inner.PEL"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::strcpy(file, c.initialName);
        ofn.lpstrTitle = c.title;
        Open(c.saving);
        char caption[32] = "";
        GetWindowText(dlg, caption, sizeof caption);
        EXPECT_STREQ(caption, c.caption);
        EXPECT_EQ(Text(IDC_FD_NAME), c.field);
        EXPECT_EQ(Items(IDC_FD_FILES), c.files);
        // The keyboard starts in the File Name field with all of it selected.
        HWND field = GetDlgItem(dlg, IDC_FD_NAME);
        EXPECT_EQ(GetFocus(), field);
        const LRESULT sel = SendMessage(field, EM_GETSEL, 0, 0);
        EXPECT_EQ(LOWORD(sel), 0);
        EXPECT_EQ(HIWORD(sel), std::strlen(c.field));
        // Each case opens its own dialog, so the last one is destroyed before the next is created.
        DestroyWindow(dlg);
    }
    // Folders before anything else: [..], then the subfolders by name, case aside.
    std::strcpy(file, "*.PEL");
    Open();
    EXPECT_EQ(Items(IDC_FD_FOLDERS), (Names{"[..]", "[archive]", "[Sub]"}));
    const std::string path = Text(IDC_FD_PATH);
    // dir ends in '/', so parent_path() drops only the empty last part and filename() is the
    // temporary folder's own name, which must end the shown path.
    EXPECT_EQ(fs::path(dir).parent_path().filename().string(), path.substr(path.rfind('/') + 1));
    char types[32] = "";
    GetDlgItemText(dlg, IDC_FD_TYPES, types, sizeof types);
    EXPECT_STREQ(types, "Pelm Quote (*.PEL)");
}

TEST_F(FileDialogWindow, TheListFollowsTheTypeAndTypedPatterns)
{
    Open();
    struct {
        const char* what;
        std::function<void()> act;
        const char* field;
        Names files;
    } const steps[] = {
        {"the second type",
         [&] {
             // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE the dialog reacts to
             // is sent by hand, with the control and code packed into lParam.
             SendDlgItemMessage(dlg, IDC_FD_TYPES, CB_SETCURSEL, 1, 0);
             SendMessage(dlg, WM_COMMAND, IDC_FD_TYPES, MAKELPARAM(GetDlgItem(dlg, IDC_FD_TYPES), CBN_SELCHANGE));
         },
         "*.txt;*.DOC", {"notes.TXT", "readme.txt", "report.doc"}},
        {"a typed pattern", [&] { Type("q*"); }, "q*", {"quote.pel", "quote.pel.bak"}},
        {"a pattern that matches nothing", [&] { Type("*.xyz"); }, "*.xyz", {}},
        {"a pattern in another folder", [&] { Type(dir + "Sub/*.pel"); }, "*.pel", {"inner.PEL"}},
    };
    // The steps share one dialog and run in order; the last one moves it into Sub. Each step must
    // leave the dialog open with the field showing only a pattern.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_TRUE(IsWindowVisible(dlg));
        EXPECT_EQ(Text(IDC_FD_NAME), s.field);
        EXPECT_EQ(Items(IDC_FD_FILES), s.files);
    }
    // Patterns only refill the list, so no step accepts a name.
    EXPECT_FALSE(result);
}

TEST_F(FileDialogWindow, FoldersOpenByDoubleClickEnterAndTypedPath)
{
    Open();
    // A single click selects the folder without opening it, so the file list still shows the four
    // *.PEL files of the starting folder.
    ClickItem(IDC_FD_FOLDERS, "[Sub]");   // one click only chooses it
    EXPECT_EQ(Items(IDC_FD_FILES).size(), 4u);
    ClickItem(IDC_FD_FOLDERS, "[Sub]", true);
    EXPECT_EQ(Items(IDC_FD_FILES), Names{"inner.PEL"});
    EXPECT_EQ(Items(IDC_FD_FOLDERS), Names{"[..]"});
    // The path control must end in "/Sub", the folder the double click opened.
    EXPECT_EQ(Text(IDC_FD_PATH).substr(Text(IDC_FD_PATH).size() - 4), "/Sub");
    EXPECT_EQ(Text(IDC_FD_NAME), "*.PEL");

    // Enter in the folders opens the one chosen there: [..] back up.
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_FD_FOLDERS));
    // Item 0 is always [..] below the root, and Enter with it selected goes back to the parent.
    SendDlgItemMessage(dlg, IDC_FD_FOLDERS, LB_SETCURSEL, 0, 0);
    Win16TestPressEnter(dlg);
    EXPECT_EQ(Items(IDC_FD_FOLDERS), (Names{"[..]", "[archive]", "[Sub]"}));

    // A folder typed, relative or absolute, is shown; the root has no [..].
    AltKey('n');
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_FD_NAME));
    // A typed folder name opens that folder, and the pattern stays in the field; archive holds two
    // .PEL files.
    Type("archive");
    EXPECT_EQ(Items(IDC_FD_FILES).size(), 2u);
    EXPECT_EQ(Text(IDC_FD_NAME), "*.PEL");
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_FD_NAME));
    Type("/");
    EXPECT_EQ(Text(IDC_FD_PATH), "/");
    ASSERT_FALSE(Items(IDC_FD_FOLDERS).empty());
    // At the root there is no parent, so the list must not begin with [..].
    EXPECT_NE(Items(IDC_FD_FOLDERS).front(), "[..]");
    Type(dir + "Sub/");
    EXPECT_EQ(Items(IDC_FD_FILES), Names{"inner.PEL"});
    EXPECT_FALSE(result);
}

TEST_F(FileDialogWindow, ALongPathShowsItsEnd)
{
    const std::string deep = dir + "a folder with a long name/another folder with a long name/last";
    fs::create_directories(deep);
    ofn.lpstrInitialDir = deep.c_str();
    Open();
    const std::string shown = Text(IDC_FD_PATH);
    // The start of a path too long for the control is cut down to ".../", so the shown text begins
    // that way and still ends with "/last".
    EXPECT_EQ(shown.rfind(".../", 0), 0u) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 5), "/last");
    RECT rc;
    GetClientRect(GetDlgItem(dlg, IDC_FD_PATH), &rc);
    HDC hdc = GetDC(dlg);
    // Measuring in the dialog's font gives the width the path control draws with; the low word of
    // GetTextExtent is the width.
    SelectObject(hdc, static_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0)));
    EXPECT_LE(LOWORD(GetTextExtent(hdc, shown.c_str(), static_cast<INT16>(shown.size()))), rc.right);
    ReleaseDC(dlg, hdc);
}

// Each case opens a fresh dialog and acts on it; the accepted path must come back with offsets to
// its name and extension, while a refused one leaves the dialog open and the caller's buffer at
// "*.PEL".
TEST_F(FileDialogWindow, ChoosingANameStoresItWithItsParts)
{
    struct {
        const char* what;
        bool saving;
        DWORD flags;
        std::function<void(FileDialogWindow*)> act;
        std::vector<INT16> answers;   // the message boxes asked, answered so
        std::string expected;         // "" when the dialog stays open
    } const cases[] = {
        {"a click in the list, then OK", false, OFN_FILEMUSTEXIST,
         [](FileDialogWindow* t) {
             t->ClickItem(IDC_FD_FILES, "Beta.pel");
             EXPECT_EQ(t->Text(IDC_FD_NAME), "Beta.pel");
             Win16TestClickControl(t->dlg, IDOK);
         },
         {}, "Beta.pel"},
        {"a double click", false, OFN_FILEMUSTEXIST,
         [](FileDialogWindow* t) { t->ClickItem(IDC_FD_FILES, "Zulu.PEL", true); }, {}, "Zulu.PEL"},
        {"Enter in the list", false, OFN_FILEMUSTEXIST,
         [](FileDialogWindow* t) {
             t->ClickItem(IDC_FD_FILES, "alpha.PEL");
             // VK_DOWN moves the selection from alpha.PEL to the next item, Beta.pel, so Enter
             // must choose Beta.pel.
             SendDlgItemMessage(t->dlg, IDC_FD_FILES, WM_KEYDOWN, VK_DOWN, 0);
             Win16TestPressEnter(t->dlg);
         },
         {}, "Beta.pel"},
        {"a full path typed over the pattern", true, OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT,
         [this](FileDialogWindow* t) { t->Type(dir + "Sub/new"); }, {}, "Sub/new.PEL"},
        {"a relative path with ..", false, OFN_FILEMUSTEXIST,
         [](FileDialogWindow* t) { t->Type("archive/../Sub/inner.PEL"); }, {}, "Sub/inner.PEL"},
        {"a missing file to open: the dialog stays", false, OFN_FILEMUSTEXIST,
         [](FileDialogWindow* t) { t->Type("missing"); }, {IDOK}, ""},
        {"a missing folder to save in", true, OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT,
         [](FileDialogWindow* t) { t->Type("nodir/new.PEL"); }, {IDOK}, ""},
        {"overwrite: no", true, OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT,
         [](FileDialogWindow* t) { t->Type("alpha"); }, {IDNO}, ""},
        {"overwrite: no, then yes", true, OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT,
         [](FileDialogWindow* t) {
             t->Type("alpha");
             EXPECT_EQ(GetFocus(), GetDlgItem(t->dlg, IDC_FD_NAME));   // back to the name, to change it
             // The first Enter's prompt was answered IDNO; this second Enter prompts again and
             // uses the queued IDYES.
             Win16TestPressEnter(t->dlg);
         },
         {IDNO, IDYES}, "alpha.PEL"},
        {"a name in the program's characters", false, OFN_FILEMUSTEXIST,
         [](FileDialogWindow* t) {
             t->Type("archive");
             // The name is shown and returned in the program's character set, as the expected path
             // below spells it.
             t->ClickItem(IDC_FD_FILES, "caf\xe9.PEL", true);
         },
         {}, "archive/caf\xe9.PEL"},
        {"a name only the host can spell: carried", false, OFN_FILEMUSTEXIST,
         [](FileDialogWindow* t) {
             t->Type("archive");
             // In the list, each character of this name that the program's set lacks is the byte
             // 0x81 followed by the character's bytes, and the path comes back in that carried
             // form.
             t->ClickItem(IDC_FD_FILES, "\x81\xe6\x97\xa5\x81\xe6\x9c\xac.PEL");
             Win16TestPressEnter(t->dlg);
         },
         {}, "archive/\x81\xe6\x97\xa5\x81\xe6\x9c\xac.PEL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Win16TestClearRecords();
        // An accepted case has written a path and may change the index, so both are reset before
        // the next case.
        std::strcpy(file, "*.PEL");
        ofn.Flags = OFN_HIDEREADONLY | c.flags;
        ofn.nFilterIndex = 1;
        // The answers are queued in the order the boxes will ask for them.
        for (INT16 answer : c.answers)
            Win16TestAnswerMessageBox(answer);
        Open(c.saving);
        c.act(this);
        ASSERT_EQ(Win16TestMessageBoxes().size(), c.answers.size());
        if (!c.answers.empty()) {
            EXPECT_EQ(Win16TestMessageBoxes()[0].owner, dlg);   // above the dialog
        }
        if (c.expected.empty()) {
            EXPECT_FALSE(result);
            EXPECT_TRUE(IsWindowVisible(dlg));
            EXPECT_STREQ(file, "*.PEL");
        } else {
            EXPECT_TRUE(result);
            EXPECT_FALSE(IsWindowVisible(dlg));
            EXPECT_EQ(std::string(file), dir + c.expected);
            // The name part is checked against the last part of the expected path, and the
            // extension part against the expected extension with its dot.
            EXPECT_EQ(std::string(file + ofn.nFileOffset), fs::path(c.expected).filename().string());
            EXPECT_EQ("." + std::string(file + ofn.nFileExtension), fs::path(c.expected).extension().string());
            EXPECT_EQ(CommDlgExtendedError(), 0u);
        }
        DestroyWindow(dlg);
    }
}

// After switching to the second type and double-clicking readme.txt, the caller gets index 2, the
// full path, and a title short enough to fit its 15 bytes.
TEST_F(FileDialogWindow, TheTypeChosenComesBackAsTheFilterIndex)
{
    Open(true);
    SendDlgItemMessage(dlg, IDC_FD_TYPES, CB_SETCURSEL, 1, 0);
    SendMessage(dlg, WM_COMMAND, IDC_FD_TYPES, MAKELPARAM(GetDlgItem(dlg, IDC_FD_TYPES), CBN_SELCHANGE));
    ClickItem(IDC_FD_FILES, "readme.txt", true);
    ASSERT_TRUE(result);
    EXPECT_EQ(ofn.nFilterIndex, 2u);
    EXPECT_EQ(std::string(file), dir + "readme.txt");
    EXPECT_STREQ(title, "readme.txt");
}

TEST_F(FileDialogWindow, EscapeAndFailureLeaveTheCallersName)
{
    Open();
    // Moving into Sub and typing in the field must not reach the caller: after Escape, the name,
    // the index and the error code are all unchanged.
    Type("Sub");
    AltKey('d');
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_FD_FOLDERS));
    AltKey('n');
    SendMessage(GetFocus(), WM_CHAR, 'x', 1);
    Win16TestPressEscape(dlg);
    EXPECT_FALSE(result);
    EXPECT_FALSE(IsWindowVisible(dlg));
    EXPECT_STREQ(file, "*.PEL");
    EXPECT_EQ(ofn.nFilterIndex, 1u);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    DestroyWindow(dlg);

}

// ---- Names of every kind ----

namespace {

// Files whose names the program's character set has and has not, in a folder of their own.
class FileDialogNames : public FileDialogWindow {
public:
    // Puts the five names in a folder of their own and starts the dialog there, so each listing
    // holds exactly those names.
    void SetUp() override
    {
        FileDialogWindow::SetUp();
        fs::create_directory(dir + "names");
        for (const std::string& name : kHostNames)
            std::ofstream(dir + "names/" + name) << "x";
        std::strcpy(file, "names/*.PEL");
    }

    // Characters as the keyboard brings them: one WM_CHAR for each byte of the program's form.
    static void TypeText(const QString& text, HWND to = GetFocus())
    {
        // Win16CarryText gives the program's form of the text, and each of its bytes arrives as
        // one WM_CHAR. The default target is taken from the focus at each call.
        for (char c : Win16CarryText(text))
            SendMessage(to, WM_CHAR, static_cast<BYTE>(c), 1);
    }

    static inline const std::vector<std::string> kHostNames = {
        "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82.PEL",   // Привет
        "\xf0\x9f\x98\x80.PEL",                                   // an emoji
        "\xe6\x97\xa5\xe6\x9c\xac.PEL",                             // 日本
        "cafe\xcc\x81.PEL",                                       // café, decomposed
        "bad\xff.PEL",                                             // not UTF-8
    };
};

}  // namespace

TEST_F(FileDialogNames, EveryNameIsListedAndOpens)
{
    // Each name is found in the list in its program form, chosen by double click, returned in that
    // form, and mapped back to the exact bytes on disk. OpenFile must then open it through that
    // program form.
    for (const std::string& host : kHostNames) {
        SCOPED_TRACE(host);
        const std::string shown = Win16ProgramFileName(host.c_str());
        // The last pass stored a chosen path in the buffer, so the starting pattern is written
        // again.
        std::strcpy(file, "names/*.PEL");
        Open();
        const Names items = Items(IDC_FD_FILES);
        EXPECT_EQ(items.size(), kHostNames.size());
        EXPECT_NE(std::find(items.begin(), items.end(), shown), items.end());
        ClickItem(IDC_FD_FILES, shown.c_str(), true);
        ASSERT_TRUE(result);
        EXPECT_EQ(std::string(file), dir + "names/" + shown);
        EXPECT_EQ(Win16HostFileName(file), dir + "names/" + host);
        // The chosen name opens the file.
        OFSTRUCT ofs{};
        const HFILE h = OpenFile(file, &ofs, OF_READ);
        EXPECT_NE(h, HFILE_ERROR);
        _lclose(h);
        DestroyWindow(dlg);
    }
}

TEST_F(FileDialogNames, TypedCharactersAreKeptAndAreNoWildcards)
{
    struct {
        const char* what;
        bool saving;
        DWORD flags;
        const char* typed;       // UTF-8
        const char* host;        // the name chosen, on the disk; "" when the dialog stays
    } const cases[] = {
        {"an existing Cyrillic name to open", false, OFN_FILEMUSTEXIST,
         "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82.PEL"},
        {"an emoji name to open", false, OFN_FILEMUSTEXIST, "\xf0\x9f\x98\x80.PEL", "\xf0\x9f\x98\x80.PEL"},
        {"a new Cyrillic name to save", true, OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT,
         "\xd0\xa6\xd0\xb8\xd1\x82\xd0\xb0\xd1\x82\xd0\xb0", "\xd0\xa6\xd0\xb8\xd1\x82\xd0\xb0\xd1\x82\xd0\xb0.PEL"},
        {"a Cyrillic name that is not there: no pattern, the file is missing", false, OFN_FILEMUSTEXIST,
         "\xd0\x96\xd0\x96", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Win16TestClearRecords();
        std::strcpy(file, "names/*.PEL");
        ofn.Flags = OFN_HIDEREADONLY | c.flags;
        // An empty host name marks the case where the dialog stays open; only that case raises a
        // box, answered IDOK.
        if (!*c.host)
            Win16TestAnswerMessageBox(IDOK);
        Open(c.saving);
        TypeText(QString::fromUtf8(c.typed));
        // Read back through Win16ToUnicode, the field must hold exactly the text typed.
        EXPECT_EQ(Win16ToUnicode(Text(IDC_FD_NAME).c_str()), QString::fromUtf8(c.typed));
        Win16TestPressEnter(dlg);
        if (*c.host) {
            ASSERT_TRUE(result);
            EXPECT_EQ(Win16HostFileName(file), dir + "names/" + c.host);
            EXPECT_TRUE(Win16TestMessageBoxes().empty());
        } else {
            EXPECT_FALSE(result);
            ASSERT_EQ(Win16TestMessageBoxes().size(), 1u);
            EXPECT_NE(Win16TestMessageBoxes()[0].text.find("File not found"), std::string::npos);
            // Still all five names: the carried bytes of the typed name were not read as a pattern
            // that refilled the list.
            EXPECT_EQ(Items(IDC_FD_FILES).size(), kHostNames.size());   // not taken as a pattern
        }
        DestroyWindow(dlg);
    }
}

// The caret, Backspace and the arrows take a carried character as one.
TEST_F(FileDialogNames, ACarriedCharacterEditsAsOne)
{
    Open(true);
    HWND field = GetDlgItem(dlg, IDC_FD_NAME);
    TypeText(QString::fromUtf8("a\xd0\x96\xf0\x9f\x98\x80"));   // a, Ж, an emoji
    // "a" takes 1 byte and each carried character takes 0x81 plus its own bytes, 3 and 5 here, for
    // 9 in all.
    EXPECT_EQ(Text(IDC_FD_NAME), "a\x81\xd0\x96\x81\xf0\x9f\x98\x80");
    SendMessage(field, WM_CHAR, 0x08, 1);
    // Backspace removes the whole 5-byte emoji at once, leaving 4 bytes.
    EXPECT_EQ(Text(IDC_FD_NAME), "a\x81\xd0\x96");
    SendMessage(field, WM_KEYDOWN, VK_LEFT, 0);
    // Left from offset 4 jumps over the whole 3-byte character to offset 1, and Right goes back to
    // 4.
    EXPECT_EQ(LOWORD(SendMessage(field, EM_GETSEL, 0, 0)), 1);
    SendMessage(field, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(LOWORD(SendMessage(field, EM_GETSEL, 0, 0)), 4);
    SendMessage(field, WM_KEYDOWN, VK_HOME, 0);
    SendMessage(field, WM_KEYDOWN, VK_DELETE, 0);
    // From the start, the first Delete removes "a" and the second removes the whole 3-byte
    // character, which empties the field.
    SendMessage(field, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(Text(IDC_FD_NAME), "");
    // A click lands between characters, never inside one.
    TypeText(QString::fromUtf8("\xd0\x96\xd0\x96\xd0\x96\xd0\x96"));
    // Each of the four characters typed here takes 3 bytes, so every caret offset a click produces
    // must be a multiple of 3, wherever across the first 60 pixels it lands.
    for (INT16 x = 0; x < 60; ++x) {
        SendMessage(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5));
        SendMessage(field, WM_LBUTTONUP, 0, MAKELPARAM(x, 5));
        EXPECT_EQ(LOWORD(SendMessage(field, EM_GETSEL, 0, 0)) % 3, 0) << x;
    }
}

// Measured as one character each, in the dialog's font as in any other.
TEST_F(FileDialogNames, CarriedCharactersAreMeasuredAsCharacters)
{
    Open();
    HDC hdc = GetDC(dlg);
    SelectObject(hdc, static_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0)));
    const INT16 one = static_cast<INT16>(LOWORD(GetTextExtent(hdc, "\x81\xd0\x96", 3)));
    // The carried character must measure as one glyph of ordinary width, not as three separate
    // bytes.
    EXPECT_GT(one, 2);
    EXPECT_LT(one, 40);
    EXPECT_EQ(LOWORD(GetTextExtent(hdc, "\x81\xd0\x96\x81\xd0\x96", 6)), 2 * one);
    Win16TestSetFixedPitch(7);
    // At a fixed pitch of 7, these 10 bytes are four characters, "a", two carried characters and
    // "b", so they measure 28.
    EXPECT_EQ(LOWORD(GetTextExtent(hdc, "a\x81\xd0\x96\x81\xf0\x9f\x98\x80" "b", 10)), 4 * 7);
    // Turns the fixed pitch off again so later measurements use the font.
    Win16TestSetFixedPitch(0);
    ReleaseDC(dlg, hdc);
}

// Other fields keep to the program's character set: such a character reads as '?'.
TEST_F(FileDialogNames, OtherEditsTakeSuchCharactersAsQuestionMarks)
{
    // A plain edit outside the file dialog keeps only characters of the program's own set.
    HWND edit = CreateWindow("EDIT", "", WS_POPUP, 0, 0, 100, 20, 0, 0, 0, nullptr);
    ASSERT_TRUE(edit);
    TypeText(QString::fromUtf8("\xd0\x96x\xf0\x9f\x98\x80"), edit);
    char text[16] = "";
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "?x?");
    DestroyWindow(edit);
}

// A name longer than the caller's buffer, or than the disk takes, is said, and the dialog stays.
TEST_F(FileDialogNames, NamesTooLongAreSaidAndTheDialogStays)
{
    // Each of the two folder names is 120 bytes, so with the temporary folder in front the path
    // runs past 255 characters.
    const std::string deep = dir + std::string(120, 'd') + "/" + std::string(120, 'e');
    fs::create_directories(deep);
    std::ofstream(deep + "/long.PEL") << "x";
    const std::string cyrillic = "\xd0\x96";
    // Each two-byte letter becomes three bytes when carried, so 100 letters make 200 bytes on disk
    // and 300 in the program, beyond the 255 limit.
    std::string cyrillicName;   // 100 letters: 200 bytes on the disk, 300 in the program
    for (int i = 0; i < 100; ++i)
        cyrillicName += cyrillic;
    std::ofstream(dir + "names/" + cyrillicName + ".PEL") << "x";
    struct {
        const char* what;
        bool saving;
        std::string typed;
        const char* reason;
    } const cases[] = {
        {"an existing file in a deep folder", false, deep + "/long.PEL", "up to 255 characters"},
        {"a new name in a deep folder", true, deep + "/new.PEL", "up to 255 characters"},
        {"a name the disk cannot hold", true, std::string(300, 'n') + ".PEL", "up to 255 bytes"},
        {"a name whose carried form is too long", false,
         Win16ProgramFileName((dir + "names/" + cyrillicName + ".PEL").c_str()), "up to 255 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Win16TestClearRecords();
        std::strcpy(file, "*.PEL");
        ofn.Flags = OFN_HIDEREADONLY | (c.saving ? OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
        Win16TestAnswerMessageBox(IDOK);
        Open(c.saving);
        Type(c.typed);
        ASSERT_EQ(Win16TestMessageBoxes().size(), 1u);
        const std::string& text = Win16TestMessageBoxes()[0].text;
        EXPECT_NE(text.find("too long"), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        // The box shows the offending name shortened, marked by "...".
        EXPECT_NE(text.find("..."), std::string::npos) << text;   // the name shortened
        // In characters, any line break in the box text must come within its first 64 characters.
        EXPECT_LT(Win16ToUnicode(text.c_str()).indexOf('\n'), 64) << text;
        EXPECT_EQ(Win16TestMessageBoxes()[0].owner, dlg);
        EXPECT_FALSE(result);
        EXPECT_TRUE(IsWindowVisible(dlg));
        EXPECT_STREQ(file, "*.PEL");
        DestroyWindow(dlg);
    }

    // Answered by a test, the same rule holds.
    Win16TestClearRecords();
    Win16TestAnswerMessageBox(IDOK);
    // The same length check applies when a test answer, not the window, supplies the name: one
    // box, FALSE, and the buffer untouched.
    Win16TestAnswerFileDialog(Choose(deep + "/long.PEL"));
    ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(Win16TestMessageBoxes().size(), 1u);
    EXPECT_STREQ(file, "*.PEL");
}
