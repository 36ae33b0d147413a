// Conformance of the file dialogs: the filter, default extension and name rules as plain
// routines, and GetOpenFileName/GetSaveFileName with their flags through the responder.
#include "win16/commdlg/commdlg_internal.h"
#include "win16/win16test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const char kFilter[] = "Pelm Quote (*.PEL)\0*.PEL\0Text\0*.txt;*.DOC\0\0";

class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        Win16TestReset();
        // mkdtemp rewrites the six X's in place, so the template must be a writable array rather
        // than a string literal.
        char templ[] = "/tmp/filedlgtest.XXXXXX";
        dir = mkdtemp(templ);
        // The trailing slash lets tests build expected paths as dir + name and compare them
        // directly with what the dialog stores.
        dir += "/";
        // Every test starts with quote.pel in the folder; tests that need other files create them
        // themselves.
        std::ofstream(dir + "quote.pel") << "x";
        std::memset(file, 0, sizeof file);
        std::memset(title, 0, sizeof title);
        // The name buffer starts as the filter pattern, which the dialog shows in its name field
        // before anything is typed.
        std::strcpy(file, "*.PEL");
        ofn = OPENFILENAME{};
        // 72 is one of the sizes RecordSizes shows being accepted; smaller sizes fail with
        // CDERR_STRUCTSIZE.
        ofn.lStructSize = 72;
        ofn.lpstrFilter = kFilter;
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrFileTitle = title;
        // The limit is one below the 16-byte array, so the last byte of title stays the zero
        // written above.
        ofn.nMaxFileTitle = 15;
        ofn.lpstrInitialDir = dir.c_str();
        // Given without its dot: a typed "quote" is stored as "quote.PEL".
        ofn.lpstrDefExt = "PEL";
    }
    void TearDown() override
    {
        // Resetting again keeps a queued answer or forced failure left by one test from reaching
        // the next.
        Win16TestReset();
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(dir, ec);
    }

    // The answer types this name into the dialog and presses OK.
    static std::function<BOOL(OPENFILENAME*)> Choose(const std::string& name)
    {
        // The name is captured by value, so the answer still works after the caller's string is
        // gone.
        return [name](OPENFILENAME* o) {
            // At most nMaxFile - 1 characters are copied, so the buffer's last byte is never
            // written; returning TRUE stands for pressing OK.
            std::strncpy(o->lpstrFile, name.c_str(), o->nMaxFile - 1);
            return TRUE;
        };
    }

    std::string dir;
    char file[256];
    char title[16];
    OPENFILENAME ofn;
};

}  // namespace

// ---- The plain rules ----

TEST(FileDialogRules, FilterPairs)
{
    // Pairs come back in filter order, and parsing stops at the double NUL.
    auto pairs = CommdlgParseFilter(kFilter);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0], (std::pair<std::string, std::string>{"Pelm Quote (*.PEL)", "*.PEL"}));
    EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"Text", "*.txt;*.DOC"}));
    EXPECT_TRUE(CommdlgParseFilter(nullptr).empty());
    // The literal "\0" holds two NULs, so it is an empty list and yields no pairs.
    EXPECT_TRUE(CommdlgParseFilter("\0").empty());
}

// Case is ignored, the whole extension must match ("pelx" fails), a space after ';' is allowed,
// "*.*" also takes names without a dot, and a bare "PEL" does not match "*.PEL".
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
    // Each letter becomes a bracket of both cases, other characters stay as they are, and ';'
    // becomes a space, so "*.txt;*.D0C" gives "*.[tT][xX][tT] *.[dD]0[cC]".
    EXPECT_EQ(CommdlgCaseFreePattern("*.PEL"), "*.[pP][eE][lL]");
    EXPECT_EQ(CommdlgCaseFreePattern("*.txt;*.D0C"), "*.[tT][xX][tT] *.[dD]0[cC]");
}

// Only the last path part is checked for a dot: "/d.x/name" still gains ".PEL", a trailing dot
// counts as an extension, a null or empty default adds nothing, and a path ending in '/' is left
// alone.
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
    // "/home/a.b/" is 10 characters, so the name starts at offset 10; "quotes." adds 7, so the
    // extension starts at 17.
    ASSERT_EQ(CommdlgStoreFileName(&ofn, "/home/a.b/quotes.PEL"), 0u);
    EXPECT_STREQ(file, "/home/a.b/quotes.PEL");
    EXPECT_EQ(ofn.nFileOffset, 10);
    EXPECT_EQ(ofn.nFileExtension, 17);
    // An 8-byte title buffer holds 7 characters plus the NUL, which cuts "quotes.PEL" to
    // "quotes.".
    EXPECT_STREQ(title, "quotes.");   // a long title is cut to its buffer
    ASSERT_EQ(CommdlgStoreFileName(&ofn, "/home/a.b/README"), 0u);
    // With no dot in the name, the extension offset is 0.
    EXPECT_EQ(ofn.nFileExtension, 0);
}

TEST(FileDialogRules, NameTooLongForTheBuffer)
{
    char file[8];
    std::strcpy(file, "*.PEL");
    OPENFILENAME ofn{};
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    // The 17-character path needs 18 bytes with its NUL, more than the buffer's 8. The call then
    // writes that size as a WORD into the first two bytes of the buffer.
    EXPECT_EQ(CommdlgStoreFileName(&ofn, "/tmp/longname.PEL"), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    WORD needed;
    // memcpy reads the WORD from the char buffer without assuming it is aligned.
    std::memcpy(&needed, file, sizeof needed);
    EXPECT_EQ(needed, 18);
}

// ---- The dialogs ----

TEST_F(FileDialogs, OpenReturnsTheFullPathAndItsParts)
{
    // The typed "quote" becomes "quote.PEL", and this file makes sure that exact name exists for
    // OFN_FILEMUSTEXIST.
    std::ofstream(dir + "quote.PEL") << "x";
    ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    std::string typed;
    Win16TestAnswerFileDialog([&](OPENFILENAME* o) {
        // This reads the field before overwriting it, so the test sees what the dialog showed at
        // first.
        typed = o->lpstrFile;   // the name field shows the pattern
        std::strcpy(o->lpstrFile, "quote");
        return TRUE;
    });
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(typed, "*.PEL");
    // Relative to the folder shown; the default extension is added before the existence test.
    EXPECT_EQ(std::string(file), dir + "quote.PEL");
    // nFileOffset indexes the bare name and nFileExtension the first character after the dot.
    EXPECT_EQ(std::string(file + ofn.nFileOffset), "quote.PEL");
    EXPECT_EQ(std::string(file + ofn.nFileExtension), "PEL");
    EXPECT_STREQ(title, "quote.PEL");
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

// A case expects a message box only when messageBoxAnswer is nonzero, and that answer decides the
// result. "exists" gains .PEL and then triggers the overwrite prompt, where IDYES accepts and IDNO
// rejects. No rejection here sets an extended error.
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
        // Clearing the records lets the box count below see only this case's message box.
        Win16TestClearRecords();
        // The whole Flags value is replaced, so no flag carries over from the previous case.
        ofn.Flags = OFN_HIDEREADONLY | c.flags;
        if (c.messageBoxAnswer)
            Win16TestAnswerMessageBox(c.messageBoxAnswer);
        Win16TestAnswerFileDialog(Choose(c.typed));
        EXPECT_EQ(GetOpenFileName(&ofn), c.result);
        EXPECT_EQ(Win16TestMessageBoxes().size(), c.messageBoxAnswer ? 1u : 0u);
        EXPECT_EQ(CommDlgExtendedError(), 0u);
    }
}

TEST_F(FileDialogs, CancelAndFailure)
{
    std::strcpy(file, "*.PEL");
    // No answer is queued, so the dialog counts as cancelled: FALSE, no extended error, and the
    // buffer is untouched.
    EXPECT_FALSE(GetOpenFileName(&ofn));   // no answer: cancel
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(file, "*.PEL");

    Win16TestAnswerFileDialog([](OPENFILENAME* o) {
        std::strcpy(o->lpstrFile, "changed");
        return FALSE;
    });
    EXPECT_FALSE(GetSaveFileName(&ofn));
    // An answer returning FALSE cancels, and the caller's buffer still reads "*.PEL" even though
    // the answer wrote into lpstrFile.
    EXPECT_STREQ(file, "*.PEL");

    // With a forced failure, the call returns FALSE and CommDlgExtendedError reports the given
    // code.
    Win16TestFailCommonDialog(CDERR_MEMALLOCFAILURE);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_MEMALLOCFAILURE));
}

TEST_F(FileDialogs, BufferTooSmallForTheChosenName)
{
    // The full path dir + "quote.pel" is far longer than 10 bytes.
    ofn.nMaxFile = 10;
    Win16TestAnswerFileDialog(Choose("quote.pel"));
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
}

TEST_F(FileDialogs, RecordSizes)
{
    struct {
        DWORD size;
        BOOL accepted;
    } const cases[] = {{72, TRUE}, {76, TRUE}, {70, FALSE}, {0, FALSE}};
    for (const auto& c : cases) {
        ofn.lStructSize = c.size;
        // A fresh answer is queued before every call.
        Win16TestAnswerFileDialog(Choose("quote.pel"));
        EXPECT_EQ(GetOpenFileName(&ofn), c.accepted) << c.size;
        EXPECT_EQ(CommDlgExtendedError(), c.accepted ? 0u : static_cast<DWORD>(CDERR_STRUCTSIZE));
    }
}

TEST_F(FileDialogs, FilterIndexComesBackFromTheAnswer)
{
    Win16TestAnswerFileDialog([](OPENFILENAME* o) {
        // The answer sees the index the caller set, and its change to 2 comes back in ofn.
        EXPECT_EQ(o->nFilterIndex, 1u);
        o->nFilterIndex = 2;
        std::strcpy(o->lpstrFile, "notes.txt");
        return TRUE;
    });
    ASSERT_TRUE(GetSaveFileName(&ofn));
    EXPECT_EQ(ofn.nFilterIndex, 2u);
    EXPECT_EQ(std::string(file), dir + "notes.txt");
}
