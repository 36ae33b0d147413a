// The File menu and the title while an embedding client is served, and back to normal.
#include "server_fixture.h"

#include <string>

namespace {

struct FileMenu {
    std::string save;
    std::string saveAs;
    std::string exit;
    std::string title;
    bool operator==(const FileMenu&) const = default;
};

std::ostream& operator<<(std::ostream& out, const FileMenu& m)
{
    return out << "{" << m.save << " | " << m.saveAs << " | " << m.exit << " | " << m.title << "}";
}

class EmbeddingMenuTest : public ServerTest {
protected:
    static std::string ItemText(UINT id)
    {
        char text[300] = "";
        GetMenuString(GetMenuBar(Main()), id, text, sizeof(text), MF_BYCOMMAND);
        return text;
    }

    static FileMenu Shown() { return {ItemText(IDM_SAVE), ItemText(IDM_SAVEAS), ItemText(IDM_EXIT), Title()}; }

    // The grey state of every item of the File menu as it opens.
    static std::vector<bool> FileGrays()
    {
        HMENU file = GetSubMenu(GetMenuBar(Main()), 0);
        SendMessage(Main(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), MAKELPARAM(0, 0));
        std::vector<bool> grays;
        for (UINT id : {IDM_NEW, IDM_OPEN, IDM_SAVE, IDM_SAVEAS, IDM_DELETEQUOTE, IDM_EXIT})
            grays.push_back(IsGrayed(file, id));
        return grays;
    }
};

TEST_F(EmbeddingMenuTest, TheFileMenuAndTitleFollowTheClient)
{
    const FileMenu normal = {"&Save", "Save &As...", "E&xit", "Pelm"};
    const FileMenu report = {"&Update REPORT.WRI\tCtrl+U", "Save Copy &As...", "E&xit && Return to REPORT.WRI",
                             "Pelm - Pelm Quote 1 in REPORT.WRI"};
    const FileMenu letter = {"&Update LETTER.WRI\tCtrl+U", "Save Copy &As...", "E&xit && Return to LETTER.WRI",
                             "Pelm - Pelm Quote 2 in LETTER.WRI"};
    struct Step {
        const char* name;
        std::function<void()> action;
        FileMenu menu;
        std::vector<bool> grays;  // New, Open, Save, Save As, Delete Quote, Exit
    };
    const std::vector<bool> embeddingGrays = {false, false, false, false, true, false};
    const Step steps[] = {
        {"started for a client", [] {}, {"&Save", "Save &As...", "E&xit\tEsc", "Pelm"}, embeddingGrays},
        {"host names", [&] { doc->lpvtbl->SetHostNames(doc, "REPORT.WRI", "Pelm Quote 1"); }, report, embeddingGrays},
        {"host names again", [&] { doc->lpvtbl->SetHostNames(doc, "LETTER.WRI", "Pelm Quote 2"); }, letter,
         embeddingGrays},
        {"new", [&] { NewDocument(&appState); }, normal, {false, false, true, false, false, false}},
    };
    StartForClient();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.action();
        EXPECT_EQ(Shown(), s.menu);
        EXPECT_EQ(FileGrays(), s.grays);
    }
}

TEST_F(EmbeddingMenuTest, TheHostNamesAreKeptForTheQuestion)
{
    StartForClient();
    ASSERT_EQ(doc->lpvtbl->SetHostNames(doc, "REPORT.WRI", "Pelm Quote 1"), OLE_OK);
    char name[64] = "";
    GetAtomName(CurrentDocument()->aClientName, name, sizeof(name));
    EXPECT_STREQ(name, "REPORT.WRI");
    GetAtomName(CurrentDocument()->aObjectName, name, sizeof(name));
    EXPECT_STREQ(name, "Pelm Quote 1");

    // New names replace the atoms; the old ones are deleted.
    ASSERT_EQ(doc->lpvtbl->SetHostNames(doc, "LETTER.WRI", "Pelm Quote 2"), OLE_OK);
    EXPECT_EQ(FindAtom("REPORT.WRI"), 0);
    EXPECT_EQ(FindAtom("Pelm Quote 1"), 0);
    EXPECT_EQ(FindAtom("LETTER.WRI"), CurrentDocument()->aClientName);

    // The release forgets them.
    ASSERT_EQ(doc->lpvtbl->Release(doc), OLE_OK);
    EXPECT_EQ(CurrentDocument()->aClientName, 0);
    EXPECT_EQ(CurrentDocument()->aObjectName, 0);
    EXPECT_EQ(FindAtom("LETTER.WRI"), 0);
}

// Names from a client may be of any length: they are cut to the menu's and the title's room.
TEST_F(EmbeddingMenuTest, LongHostNamesAreCutToFit)
{
    StartForClient();
    const std::string client(400, 'c');
    const std::string object(400, 'o');
    ASSERT_EQ(doc->lpvtbl->SetHostNames(doc, client.c_str(), object.c_str()), OLE_OK);
    const FileMenu shown = Shown();
    EXPECT_EQ(shown.save, "&Update " + std::string(135 - 15, 'c') + "\tCtrl+U");
    EXPECT_EQ(shown.exit, "E&xit && Return to " + std::string(135 - 19, 'c'));
    EXPECT_EQ(shown.title.size(), 255u);
    EXPECT_EQ(shown.title.substr(0, 10), "Pelm - ooo");

    // The question names the client, and no name is lost to an atom too long to make.
    char name[300] = "";
    EXPECT_EQ(GetAtomName(CurrentDocument()->aClientName, name, sizeof(name)), 255u);

    // Missing names are empty ones.
    ASSERT_EQ(doc->lpvtbl->SetHostNames(doc, nullptr, nullptr), OLE_OK);
    EXPECT_EQ(Shown().exit, "E&xit && Return to ");
    EXPECT_EQ(CurrentDocument()->aClientName, 0);
}

TEST_F(EmbeddingMenuTest, TheDetachedMenuBarGetsTheTexts)
{
    ASSERT_TRUE(Start(""));
    Win16TestPump();
    SendMessage(Main(), WM_CHAR, 9, 0);       // Tab hides the frame controls
    ASSERT_EQ(GetMenu(Main()), 0);
    OLESERVERDOC* current = reinterpret_cast<OLESERVERDOC*>(CurrentDocument());
    ASSERT_EQ(current->lpvtbl->SetHostNames(current, "REPORT.WRI", "Pelm Quote 1"), OLE_OK);
    SendMessage(Main(), WM_CHAR, 9, 0);
    ASSERT_NE(GetMenu(Main()), 0);
    EXPECT_EQ(MenuText(GetMenu(Main()), IDM_EXIT), "E&xit && Return to REPORT.WRI");
}

TEST_F(EmbeddingMenuTest, AfterNewTabHidesTheFrameAgain)
{
    StartForClient();
    ASSERT_EQ(ShowObject(), OLE_OK);
    SendMessage(Main(), WM_CHAR, 9, 0);
    EXPECT_NE(GetMenu(Main()), 0);            // not in embedding mode
    ASSERT_EQ(NewDocument(&appState), 1);
    SendMessage(Main(), WM_CHAR, 9, 0);
    EXPECT_EQ(GetMenu(Main()), 0);
}

} // namespace
