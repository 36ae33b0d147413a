// The save question before New, Open and closing replace a changed document: Yes saves first,
// No gives the changes up, Cancel keeps everything; a save that fails counts as Cancel.
#include "document_fixture.h"

namespace {

// END_SESSION is the one command whose question offers no Cancel.
enum Command { NEW, OPEN, CLOSE, END_SESSION };

struct PromptCase {
    const char* name;
    Command command;
    // The button the message box reports: IDYES, IDNO or IDCANCEL.
    INT16 answer;
    bool done;          // the document was replaced or the program closed
    bool saved;         // the changed quotation reached the file
};

class SaveQuestion : public DocumentTest, public ::testing::WithParamInterface<PromptCase> {
protected:
    // A named document whose quotation has changed since it was saved.
    void MakeChangedNamedDocument()
    {
        StartShown();
        AnswerFileDialog(DocPath("mine.pel"));
        // The save gives the document a path and a clean state before it is changed.
        ASSERT_EQ(SaveDocumentAs(&appState), 1);
        // The text is changed in place, so SetChanged is what marks the change.
        std::strcpy(GetQuoteData()->quoteText, "Changed since the save. - Someone");
        SetChanged(1);
        ASSERT_EQ(appState.fChanged, 1);
        // other.pel is only opened by the OPEN command.
        WriteDocument(DocPath("other.pel"), Distinct("The other document. - Someone"));
        // Clearing the records here means the box count after Run covers only the question.
        Win16TestClearRecords();
    }

    void Run(Command command)
    {
        switch (command) {
        case NEW:
            SendMessage(Main(), WM_COMMAND, IDM_NEW, 0);
            break;
        case OPEN:
            // The dialog's answer is queued before the command, because the dialog comes up while
            // SendMessage runs.
            AnswerFileDialog(DocPath("other.pel"));
            SendMessage(Main(), WM_COMMAND, IDM_OPEN, 0);
            break;
        case CLOSE:
            SendMessage(Main(), WM_CLOSE, 0, 0);
            break;
        case END_SESSION:
            // A wParam of 1 tells the window that the session is really ending.
            SendMessage(Main(), WM_ENDSESSION, 1, 0);
            break;
        }
    }

    static bool Done(Command command)
    {
        switch (command) {
        case NEW:
            // After New the document is unnamed, and the title shows the bare program name.
            return appState.fNamed == 0 && Title() == "Pelm";
        case OPEN:
            // Open counts as done only when both the other document's text and a title naming the
            // current path are in place.
            return std::strcmp(GetQuoteData()->quoteText, "The other document. - Someone") == 0 &&
                   Title() == "Pelm - " + std::string(appState.szDocPath);
        default:
            // CLOSE and END_SESSION are done when the main window has been destroyed.
            return !IsWindow(Main());
        }
    }
};

} // namespace

TEST_P(SaveQuestion, AsksAndFollowsTheAnswer)
{
    const PromptCase& c = GetParam();
    MakeChangedNamedDocument();
    // Kept to prove that No and Cancel leave the file byte for byte as it was.
    const std::string savedBefore = ReadFile(DocPath("mine.pel"));

    Win16TestAnswerMessageBox(c.answer);
    Run(c.command);

    // Exactly one box means the question came once, and no error followed it.
    ASSERT_EQ(Win16TestMessageBoxes().size(), 1u);
    const MESSAGEBOXRECORD& box = Win16TestMessageBoxes()[0];
    EXPECT_EQ(box.text, "The current quote has changed.  Do you wish to save it?");
    EXPECT_EQ(box.caption, "Pelm");
    // The session ends whatever the answer: Cancel is not offered there.
    const UINT buttons = c.command == END_SESSION ? MB_YESNO : MB_YESNOCANCEL;
    EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONEXCLAMATION | buttons));
    EXPECT_EQ(box.owner, appState.hwndMain);

    EXPECT_EQ(Done(c.command), c.done);
    const std::string saved = ReadFile(DocPath("mine.pel"));
    // The changed text is in the file only when Yes saved it.
    EXPECT_EQ(saved.find("Changed since the save.") != std::string::npos, c.saved);
    if (!c.saved) {
        EXPECT_EQ(saved, savedBefore);
    }
}

// Every END_SESSION row is done, whatever the answer, and there is no EndSessionCancel row.
INSTANTIATE_TEST_SUITE_P(Answers, SaveQuestion, ::testing::Values(
    PromptCase{"NewYes", NEW, IDYES, true, true},
    PromptCase{"NewNo", NEW, IDNO, true, false},
    PromptCase{"NewCancel", NEW, IDCANCEL, false, false},
    PromptCase{"OpenYes", OPEN, IDYES, true, true},
    PromptCase{"OpenNo", OPEN, IDNO, true, false},
    PromptCase{"OpenCancel", OPEN, IDCANCEL, false, false},
    PromptCase{"CloseYes", CLOSE, IDYES, true, true},
    PromptCase{"CloseNo", CLOSE, IDNO, true, false},
    PromptCase{"CloseCancel", CLOSE, IDCANCEL, false, false},
    PromptCase{"EndSessionYes", END_SESSION, IDYES, true, true},
    PromptCase{"EndSessionNo", END_SESSION, IDNO, true, false}),
    [](const ::testing::TestParamInfo<PromptCase>& info) { return std::string(info.param.name); });

struct QuietCase {
    const char* name;
    // The fourth combination, named and changed, is the one that asks, and SaveQuestion covers it.
    bool named;
    bool changed;
};

class QuietClose : public DocumentTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(QuietClose, NothingIsAskedWhenNothingWouldBeLost)
{
    StartShown();
    if (GetParam().named) {
        AnswerFileDialog(DocPath("mine.pel"));
        ASSERT_EQ(SaveDocumentAs(&appState), 1);
    }
    appState.fChanged = GetParam().changed;
    // Clears what the save recorded, so only the close's boxes are counted.
    Win16TestClearRecords();
    SendMessage(Main(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(Win16TestMessageBoxes().empty());
    EXPECT_FALSE(IsWindow(Main()));
}

// An untitled quotation is given up without a question.
INSTANTIATE_TEST_SUITE_P(Cases, QuietClose, ::testing::Values(
    QuietCase{"UnchangedUntitled", false, false},
    QuietCase{"ChangedUntitled", false, true},
    QuietCase{"UnchangedNamed", true, false}),
    [](const ::testing::TestParamInfo<QuietCase>& info) { return std::string(info.param.name); });

TEST_F(DocumentTest, YesWithASaveThatFailsKeepsTheProgramAndTheOldFile)
{
    StartShown();
    AnswerFileDialog(DocPath("mine.pel"));
    ASSERT_EQ(SaveDocumentAs(&appState), 1);
    const std::string before = ReadFile(DocPath("mine.pel"));
    std::strcpy(GetQuoteData()->quoteText, "Never written. - Someone");
    SetChanged(1);

    // The first write fails, so the save that Yes starts cannot reach the file.
    Win16TestFailWrite(1);
    Win16TestAnswerMessageBox(IDYES);
    SendMessage(Main(), WM_CLOSE, 0, 0);
    // A failed save counts as Cancel: the window stays, and the document stays changed and named.
    EXPECT_TRUE(IsWindow(Main()));
    EXPECT_EQ(ReadFile(DocPath("mine.pel")), before);
    EXPECT_EQ(appState.fChanged, 1);
    EXPECT_EQ(appState.fNamed, 1);
}

TEST_F(DocumentTest, AtTheEndOfTheSessionTheWindowClosesAfterTheQuestion)
{
    // Even when Yes leads to a save that fails: the session ends all the same, and the
    // document's file keeps its old content.
    StartShown();
    AnswerFileDialog(DocPath("mine.pel"));
    ASSERT_EQ(SaveDocumentAs(&appState), 1);
    const std::string before = ReadFile(DocPath("mine.pel"));
    std::strcpy(GetQuoteData()->quoteText, "Never written. - Someone");
    SetChanged(1);
    Win16TestClearRecords();

    Win16TestFailWrite(1);
    Win16TestAnswerMessageBox(IDYES);
    // Both end-of-session messages are sent in the order the session ends.
    SendMessage(Main(), WM_QUERYENDSESSION, 0, 0);
    SendMessage(Main(), WM_ENDSESSION, 1, 0);
    // Writes stop failing from here on.
    Win16TestFailWrite(0);
    // At least one box is required, since the failed save may add a message after the question.
    ASSERT_GE(Win16TestMessageBoxes().size(), 1u);
    EXPECT_EQ(Win16TestMessageBoxes()[0].type, static_cast<UINT>(MB_ICONEXCLAMATION | MB_YESNO));
    EXPECT_FALSE(IsWindow(Main()));
    EXPECT_EQ(ReadFile(DocPath("mine.pel")), before);
}

TEST_F(DocumentTest, YesForAnUntitledChangedDocumentAsksForANameAndCancelKeepsIt)
{
    // A document that lost its file with New keeps its path: the question comes, and Save asks
    // for a name, because there is no file to write to.
    StartShown();
    AnswerFileDialog(DocPath("mine.pel"));
    ASSERT_EQ(SaveDocumentAs(&appState), 1);
    // NewDocument keeps the old path but drops the name, so Yes has no file to save to.
    ASSERT_EQ(NewDocument(&appState), 1);
    SetChanged(1);

    Win16TestAnswerMessageBox(IDYES);
    // The Save As dialog that Yes brings up is answered with Cancel.
    CancelFileDialog();
    SendMessage(Main(), WM_CLOSE, 0, 0);
    EXPECT_EQ(Win16TestMessageBoxes().size(), 1u);
    // The count covers both the setup's Save As and the one that Yes opened.
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(dialogTitle, "File Save As");
    EXPECT_TRUE(IsWindow(Main()));
}

TEST_F(DocumentTest, CancellingTheOpenDialogAfterNoChangesNothing)
{
    StartShown();
    AnswerFileDialog(DocPath("mine.pel"));
    ASSERT_EQ(SaveDocumentAs(&appState), 1);
    SetChanged(1);
    const QuoteWindowData before = Current();

    Win16TestAnswerMessageBox(IDNO);
    CancelFileDialog();
    // Cancelling the dialog after No makes the open fail and return 0.
    EXPECT_EQ(OpenDocument(&appState, 0), 0);
    EXPECT_EQ(dialogTitle, "File Open");
    EXPECT_STREQ(appState.szDocPath, DocPath("mine.pel").c_str());
    EXPECT_EQ(Title(), "Pelm - " + DocPath("mine.pel"));
    EXPECT_EQ(appState.fNamed, 1);
    EXPECT_EQ(appState.fChanged, 1);
    // The quotation itself is untouched, as are the path, title and flags.
    EXPECT_EQ(Bytes(Current()), Bytes(before));
}
