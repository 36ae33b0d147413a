// The File menu's document commands: Save As, Save, Open, Import and New, with the title, the
// flags, the file dialog they show and what a failed write leaves.
#include "document_fixture.h"

#include <filesystem>

// The dialog is answered with a name that has no extension; the document ends up at "saved.PEL",
// and the title, name flag and changed flag all follow it.
TEST_F(DocumentTest, SaveAsAsksForANameWritesAndNamesTheDocument)
{
    StartShown();
    SetChanged(1);
    AnswerFileDialog(DocPath("saved"));           // the dialog adds the extension
    EXPECT_EQ(SendMessage(Main(), WM_COMMAND, IDM_SAVEAS, 0), 1);

    EXPECT_EQ(dialogTitle, "File Save As");
    EXPECT_EQ(dialogName, "*.PEL");
    // The exact flag word the Save As dialog is opened with.
    EXPECT_EQ(dialogFlags, static_cast<DWORD>(0x806));
    const std::string path = DocPath("saved.PEL");
    EXPECT_STREQ(appState.szDocPath, path.c_str());
    EXPECT_EQ(Title(), "Pelm - " + path);
    EXPECT_EQ(appState.fNamed, 1);
    EXPECT_EQ(appState.fChanged, 0);
    const std::string file = ReadFile(path);
    // A saved document is 1518 bytes, starting with the bytes 02 00 00 00 and holding the
    // quotation text from offset 494.
    ASSERT_EQ(file.size(), 1518u);
    EXPECT_EQ(file.substr(0, 4), std::string("\x02\x00\x00\x00", 4));
    EXPECT_EQ(file.substr(494, std::strlen(GetQuoteData()->quoteText)), GetQuoteData()->quoteText);
}

// The program's names are Windows-1252 and the disk's UTF-8: a document saved under an
// accented name is found again under it, and Save writes the file that was opened.
TEST_F(DocumentTest, AnAccentedNameSavesAndOpensTheSameFile)
{
    StartShown();
    // "\xE9" is the single-byte é of the program's names; "\xC3\xA9" is its UTF-8 form on the
    // disk.
    AnswerFileDialog(DocPath("Caf\xE9.pel"));
    ASSERT_EQ(SaveDocumentAs(&appState), 1);
    EXPECT_EQ(ReadFile(DocPath("Caf\xC3\xA9.pel")).size(), 1518u) << "UTF-8 on the disk";
    // Nothing may be left under the raw single-byte name.
    EXPECT_FALSE(std::filesystem::exists(DocPath("Caf\xE9.pel")));

    WriteDocument(DocPath("Caf\xC3\xA9.pel"), Distinct("Opened words. - Someone"));
    AnswerFileDialog(DocPath("Caf\xE9.pel"));
    SendMessage(Main(), WM_COMMAND, IDM_OPEN, 0);
    // Any message box here is a failed open, so its caption and text are reported.
    for (const MESSAGEBOXRECORD& box : Win16TestMessageBoxes())
        ADD_FAILURE() << box.caption << ": " << box.text;
    EXPECT_STREQ(GetQuoteData()->quoteText, "Opened words. - Someone");
    std::strcpy(GetQuoteData()->quoteText, "Saved again. - Someone");
    SendMessage(Main(), WM_COMMAND, IDM_SAVE, 0);
    // 22 is the length of "Saved again. - Someone"; Save must write the UTF-8 file that was
    // opened.
    EXPECT_EQ(ReadFile(DocPath("Caf\xC3\xA9.pel")).substr(494, 22), "Saved again. - Someone");
    EXPECT_FALSE(std::filesystem::exists(DocPath("Caf\xE9.pel")));
}

TEST_F(DocumentTest, SaveAsCancelledChangesNothing)
{
    StartShown();
    SetChanged(1);
    CancelFileDialog();
    // Cancelling returns 0 and leaves the path, title, name flag and changed flag as they were.
    EXPECT_EQ(SendMessage(Main(), WM_COMMAND, IDM_SAVEAS, 0), 0);
    EXPECT_STREQ(appState.szDocPath, "");
    EXPECT_EQ(Title(), "Pelm");
    EXPECT_EQ(appState.fNamed, 0);
    EXPECT_EQ(appState.fChanged, 1);
}

TEST_F(DocumentTest, SaveWritesToTheDocumentsFileWithoutAsking)
{
    StartShown();
    AnswerFileDialog(DocPath("mine.pel"));
    ASSERT_EQ(SaveDocumentAs(&appState), 1);
    std::strcpy(GetQuoteData()->quoteText, "Saved again. - Someone");
    SetChanged(1);

    SendMessage(Main(), WM_COMMAND, IDM_SAVE, 0);
    // The only dialog so far is the Save As above; Save itself asks nothing.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(appState.fChanged, 0);
    EXPECT_NE(ReadFile(DocPath("mine.pel")).find("Saved again."), std::string::npos);
}

TEST_F(DocumentTest, AFailedWriteKeepsTheOldFileAndTheDocumentsState)
{
    struct Case {
        const char* name;
        // Anything other than 0 makes the write come up that many bytes short, as on a full disk.
        UINT shortBy;       // 0: the write fails outright
        bool saveAs;
    };
    const Case cases[] = {
        {"Save, write fails", 0, false},
        {"Save, disk full", 100, false},
        {"Save As over the file, write fails", 0, true},
        {"Save As over the file, disk full", 1, true},
    };
    // The document is saved once for real, so each case has a good file that a failed write could
    // damage.
    StartShown();
    AnswerFileDialog(DocPath("mine.pel"));
    ASSERT_EQ(SaveDocumentAs(&appState), 1);
    const std::string before = ReadFile(DocPath("mine.pel"));
    // New text after the good save, so a partial write would show in the file.
    std::strcpy(GetQuoteData()->quoteText, "Never written. - Someone");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetChanged(1);
        Win16TestFailWrite(1, c.shortBy);
        if (c.saveAs) {
            AnswerFileDialog(DocPath("mine.pel"));
            // Save As onto an existing file asks about replacing it, and the answer is Yes.
            Win16TestAnswerMessageBox(IDYES);      // replace the existing file
            EXPECT_EQ(SaveDocumentAs(&appState), 0);
        } else {
            EXPECT_EQ(SaveDocument(&appState), 0);
        }
        // Writes are restored before checking, so the reads below are not affected.
        Win16TestFailWrite(0);
        // Whether the write fails outright or comes up short, the old file stays byte for byte,
        // the name and title stay, and the document stays changed.
        EXPECT_EQ(ReadFile(DocPath("mine.pel")), before);
        EXPECT_STREQ(appState.szDocPath, DocPath("mine.pel").c_str());
        EXPECT_EQ(Title(), "Pelm - " + DocPath("mine.pel"));
        EXPECT_EQ(appState.fNamed, 1);
        EXPECT_EQ(appState.fChanged, 1);
    }
}

// A failed write under a new name leaves no file behind, and the document stays untitled and
// changed.
TEST_F(DocumentTest, SaveAsToANewNameThatFailsLeavesTheUntitledDocumentUntitled)
{
    StartShown();
    SetChanged(1);
    Win16TestFailWrite(1);
    AnswerFileDialog(DocPath("new.pel"));
    EXPECT_EQ(SaveDocumentAs(&appState), 0);
    EXPECT_FALSE(FileExists(DocPath("new.pel")));
    EXPECT_STREQ(appState.szDocPath, "");
    EXPECT_EQ(Title(), "Pelm");
    EXPECT_EQ(appState.fNamed, 0);
    EXPECT_EQ(appState.fChanged, 1);
}

TEST_F(DocumentTest, OpenReplacesQuotationLookNameAndTitle)
{
    StartShown();
    const QuoteWindowData image = Distinct("Opened words. - Someone");
    WriteDocument(DocPath("open.pel"), image);
    // The untitled document is changed, yet Open must show no message box.
    SetChanged(1);                       // untitled: given up without a question

    AnswerFileDialog(DocPath("open.pel"));
    SendMessage(Main(), WM_COMMAND, IDM_OPEN, 0);
    EXPECT_TRUE(Win16TestMessageBoxes().empty());
    EXPECT_EQ(dialogTitle, "File Open");
    EXPECT_EQ(dialogName, "*.PEL");
    // The exact flag word the Open dialog is opened with.
    EXPECT_EQ(dialogFlags, static_cast<DWORD>(0x1004));

    // The text, background colour, quote font colour and border width written to the file all come
    // back, and the opened file becomes the document's name.
    const QuoteWindowData& now = *GetQuoteData();
    EXPECT_STREQ(now.quoteText, "Opened words. - Someone");
    EXPECT_EQ(COLORREF(now.backgroundColour), RGB(10, 20, 30));
    EXPECT_EQ(COLORREF(now.quoteFont.chooseFont.rgbColors), RGB(200, 0, 0));
    EXPECT_EQ(now.borderWidth, 17);
    EXPECT_STREQ(appState.szDocPath, DocPath("open.pel").c_str());
    EXPECT_EQ(Title(), "Pelm - " + DocPath("open.pel"));
    EXPECT_EQ(appState.fNamed, 1);
    EXPECT_EQ(appState.fChanged, 0);
}

TEST_F(DocumentTest, OpenOfAShortFileChangesNothing)
{
    StartShown();
    AnswerFileDialog(DocPath("mine.pel"));
    ASSERT_EQ(SaveDocumentAs(&appState), 1);
    SetChanged(1);
    const QuoteWindowData before = Current();
    // 1517 bytes, one fewer than a saved document.
    WriteFile(DocPath("short.pel"), Bytes(Distinct("Short. - Someone")).substr(0, 1517));

    // The document is named and changed, so Open asks about saving it first; No lets the open go
    // ahead and fail on the short file.
    Win16TestAnswerMessageBox(IDNO);
    AnswerFileDialog(DocPath("short.pel"));
    EXPECT_EQ(OpenDocument(&appState, 0), 0);
    // A refused file leaves the image, name, title and changed flag exactly as before.
    EXPECT_EQ(Bytes(Current()), Bytes(before));
    EXPECT_STREQ(appState.szDocPath, DocPath("mine.pel").c_str());
    EXPECT_EQ(Title(), "Pelm - " + DocPath("mine.pel"));
    EXPECT_EQ(appState.fNamed, 1);
    EXPECT_EQ(appState.fChanged, 1);
}

TEST_F(DocumentTest, ImportTakesTheContentIntoTheCurrentDocument)
{
    StartShown();
    AnswerFileDialog(DocPath("mine.pel"));
    ASSERT_EQ(SaveDocumentAs(&appState), 1);
    // Import takes the content but keeps mine.pel as the document's name, and leaves it changed.
    appState.fChanged = 1;     // Import asks nothing, even for a changed document
    WriteDocument(DocPath("import.pel"), Distinct("Imported words. - Someone"));

    AnswerFileDialog(DocPath("import.pel"));
    SendMessage(Main(), WM_COMMAND, IDM_IMPORT, 0);
    EXPECT_TRUE(Win16TestMessageBoxes().empty());
    EXPECT_EQ(dialogTitle, "File Import");
    EXPECT_STREQ(GetQuoteData()->quoteText, "Imported words. - Someone");
    EXPECT_STREQ(appState.szDocPath, DocPath("mine.pel").c_str());
    EXPECT_EQ(Title(), "Pelm - " + DocPath("mine.pel"));
    EXPECT_EQ(appState.fNamed, 1);
    EXPECT_EQ(appState.fChanged, 1);

    // The next Save writes the imported quotation and look to the current document's file.
    SendMessage(Main(), WM_COMMAND, IDM_SAVE, 0);
    QuoteWindowData saved;
    // ReadDocumentFile returns 1 when the file was read in full.
    ASSERT_EQ(ReadDocumentFile(DocPath("mine.pel").c_str(), &saved), 1);
    EXPECT_STREQ(saved.quoteText, "Imported words. - Someone");
    EXPECT_EQ(COLORREF(saved.backgroundColour), RGB(10, 20, 30));
}

// New keeps what is on show but drops the file name, the changed flag and embedding mode.
TEST_F(DocumentTest, NewKeepsTheQuotationAndForgetsTheFile)
{
    StartShown();
    AnswerFileDialog(DocPath("mine.pel"));
    ASSERT_EQ(SaveDocumentAs(&appState), 1);
    const std::string quotation = GetQuoteData()->quoteText;

    SendMessage(Main(), WM_COMMAND, IDM_NEW, 0);
    EXPECT_EQ(GetQuoteData()->quoteText, quotation);
    EXPECT_EQ(Title(), "Pelm");
    EXPECT_EQ(appState.fNamed, 0);
    EXPECT_EQ(appState.fChanged, 0);
    EXPECT_EQ(appState.fEmbedding, 0);

    // Save now asks for a name, starting from "*.PEL".
    CancelFileDialog();
    SendMessage(Main(), WM_COMMAND, IDM_SAVE, 0);
    // The second dialog in this test: Save on an unnamed document goes through Save As.
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(dialogTitle, "File Save As");
    EXPECT_EQ(dialogName, "*.PEL");
}

// New restores the usual File menu texts after embedding mode had changed them.
TEST_F(DocumentTest, NewAndOpenGiveTheFileMenuItsNormalTexts)
{
    StartShown();
    HMENU menu = GetMenuBar(Main());
    ModifyMenu(menu, IDM_SAVE, MF_BYCOMMAND | MF_STRING, IDM_SAVE, "&Update REPORT.WRI\tCtrl+U");
    ModifyMenu(menu, IDM_SAVEAS, MF_BYCOMMAND | MF_STRING, IDM_SAVEAS, "Save Copy &As...");
    ModifyMenu(menu, IDM_EXIT, MF_BYCOMMAND | MF_STRING, IDM_EXIT, "E&xit && Return to REPORT.WRI");
    appState.fEmbedding = 1;

    ASSERT_EQ(NewDocument(&appState), 1);
    EXPECT_EQ(appState.fEmbedding, 0);
    EXPECT_EQ(MenuText(menu, IDM_SAVE), "&Save");
    EXPECT_EQ(MenuText(menu, IDM_SAVEAS), "Save &As...");
    EXPECT_EQ(MenuText(menu, IDM_EXIT), "E&xit");
}

TEST_F(DocumentTest, SaveIsOfferedOnlyForANamedDocument)
{
    StartShown();
    HMENU menu = GetMenu(Main());
    HMENU file = GetSubMenu(menu, 0);
    // The menu is updated when the File popup opens; Save stays grayed until the document has a
    // file.
    SendMessage(Main(), WM_INITMENUPOPUP, file, MAKELPARAM(0, 0));
    EXPECT_TRUE(IsGrayed(file, IDM_SAVE));

    AnswerFileDialog(DocPath("mine.pel"));
    ASSERT_EQ(SaveDocumentAs(&appState), 1);
    SendMessage(Main(), WM_INITMENUPOPUP, file, MAKELPARAM(0, 0));
    EXPECT_FALSE(IsGrayed(file, IDM_SAVE));
}

// A null name gives just "Pelm". "Pelm - " plus 300 characters makes 307, which is cut to 255.
TEST_F(DocumentTest, TheTitleNamesTheDocumentAndIsCutToItsBuffer)
{
    StartShown();
    struct Case {
        const char* name;        // nullptr: untitled
        std::string title;
    };
    const std::string longName(300, 'n');
    const Case cases[] = {
        {nullptr, "Pelm"},
        {"/home/me/quote.pel", "Pelm - /home/me/quote.pel"},
        {"(Untitled)", "Pelm - (Untitled)"},
        {longName.c_str(), ("Pelm - " + longName).substr(0, 255)},
    };
    for (const Case& c : cases) {
        SetWindowTitle(Main(), c.name);
        EXPECT_EQ(Title(), c.title);
    }
}
