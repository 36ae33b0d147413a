// A document with a file keeps its quotation: the timer never replaces it, so that Save never
// writes a quotation the user did not choose; the user's own Next and Previous still do.
#include "document_fixture.h"

namespace {

struct IntervalCase {
    const char* name;
    const char* options;    // the Options value of the settings file
    INT16 minutes;
};

std::ostream& operator<<(std::ostream& out, const IntervalCase& c)
{
    return out << c.name;
}

class NamedDocumentTicks : public DocumentTest, public ::testing::WithParamInterface<IntervalCase> {
protected:
    // Started on a document of its own, shown.
    void StartOnDocument()
    {
        ASSERT_TRUE(Start("", SW_SHOWNORMAL, std::string("Options=") + GetParam().options + "\r\n"));
        const QuoteWindowData mine = Distinct("Mine and only mine. - Me");
        SendMessage(Main(), WM_CLOSE, 0, 0);
        Win16TestReset();
        hInstance = Win16RegisterModule(&ModuleResources, (ProgramDir() + "pelm").c_str());
        ResetProgramState();
        WriteDocument(DocPath("mine.pel"), mine);
        ASSERT_TRUE(Start(DocPath("mine.pel").c_str()));
        Win16TestPump();
        ASSERT_EQ(minutesToNext, GetParam().minutes);
        ASSERT_EQ(appState.fNamed, 1);
        ASSERT_STREQ(Text(), "Mine and only mine. - Me");
    }

    // As many timer ticks as make a change several times over.
    void Ticks()
    {
        for (int i = 0; i < 3 * (minutesToNext + 1); i++) {
            SendMessage(Main(), WM_TIMER, 0, 0);
            Win16TestFireTimers();
        }
        Win16TestPump();
    }

    static const char* Text() { return GetQuoteData()->quoteText; }
};

} // namespace

TEST_P(NamedDocumentTicks, KeepTheDocumentsQuotation)
{
    StartOnDocument();
    Ticks();
    EXPECT_STREQ(Text(), "Mine and only mine. - Me");

    // What Save writes is the document's own quotation.
    SendMessage(Main(), WM_COMMAND, IDM_SAVE, 0);
    QuoteWindowData saved;
    ASSERT_EQ(ReadDocumentFile(DocPath("mine.pel").c_str(), &saved), 1);
    EXPECT_STREQ(saved.quoteText, "Mine and only mine. - Me");

    // The user's Next changes it; the ticks after it do not.
    SendMessage(Main(), WM_CHAR, ' ', 0);
    Win16TestPump();
    const std::string first = Text();
    EXPECT_NE(first, "Mine and only mine. - Me");
    Ticks();
    EXPECT_EQ(Text(), first);

    // A click is the user's Next too, and Previous goes back to the quotation before.
    SendMessage(Main(), WM_LBUTTONDOWN, 0, 0);
    Win16TestPump();
    const std::string second = Text();
    SendMessage(Main(), WM_CHAR, 8, 0);
    Win16TestPump();
    EXPECT_EQ(Text(), first) << "after " << second;
    Ticks();
    EXPECT_EQ(Text(), first);
}

TEST_P(NamedDocumentTicks, ChangeAnUntitledQuotationAgainAfterNew)
{
    StartOnDocument();
    SendMessage(Main(), WM_COMMAND, IDM_NEW, 0);
    ASSERT_EQ(appState.fNamed, 0);
    Ticks();
    EXPECT_STRNE(Text(), "Mine and only mine. - Me");
}

INSTANTIATE_TEST_SUITE_P(Intervals, NamedDocumentTicks, ::testing::Values(
    IntervalCase{"FiveMinutes", "5", 5},
    IntervalCase{"EveryFewSeconds", "0", 0}),
    [](const ::testing::TestParamInfo<IntervalCase>& info) { return std::string(info.param.name); });
