/*
 * Starts the program for real, hidden, for each quote-store test, lets its first tick pass and
 * clears the records, so each test sees only the boxes and beeps its own steps cause. Text and
 * SetText reach the quote window's buffer through GetQuoteData. History and SetHistory read and
 * fill quoteHistory. Command and Find drive the program as the user would: a WM_COMMAND to the
 * main window, then a pump until everything it posted is handled. Find registers its answer before
 * the command, so the answer is ready when the dialog opens.
 */
#include "quotestore_fixture.h"

#include "quotestore/quotestore_private.h"

#include <cstring>

void QuoteStoreTest::SetUp()
{
    PelmTest::SetUp();
    static char commandLine[] = "";
    // Hidden: nothing here depends on painting, and the tests run faster without it.
    ASSERT_TRUE(StartApplication(hInstance, 0, commandLine, SW_HIDE));
    Win16TestPump();   // the first tick: no quote file yet
    // Cleared after the first tick, so whatever starting up showed or beeped does not count
    // against a test.
    Win16TestClearRecords();
    // Set after starting, so each test begins with squish off whatever starting up chose.
    appState.squishOnDelete = 0;
    StartHistory(1);
}

std::string QuoteStoreTest::Text()
{
    QuoteWindowData* data = GetQuoteData();
    return data ? std::string(data->quoteText) : std::string();
}

void QuoteStoreTest::SetText(const std::string& text)
{
    QuoteWindowData* data = GetQuoteData();
    // The whole buffer is zeroed first, so the copied bytes end in a zero. Text must be shorter
    // than quoteText, as nothing here checks its length.
    memset(data->quoteText, 0, sizeof data->quoteText);
    memcpy(data->quoteText, text.data(), text.size());
}

void QuoteStoreTest::StartHistory(DWORD seed)
{
    ResetQuoteHistory();
    SeedQuoteRandom(seed);
}

std::vector<LONG> QuoteStoreTest::History()
{
    return std::vector<LONG>(quoteHistory, quoteHistory + 10);
}

void QuoteStoreTest::SetHistory(const std::vector<LONG>& offsets)
{
    ResetQuoteHistory();
    // Entries past the given offsets keep the values ResetQuoteHistory gave them; -1 entries are
    // copied in but not rechecked.
    std::copy(offsets.begin(), offsets.end(), quoteHistory);
    for (LONG offset : offsets)
        if (offset != -1)
            RecheckHistoryAt(offset);
}

void QuoteStoreTest::Command(UINT id)
{
    SendMessage(appState.hwndMain, WM_COMMAND, static_cast<WPARAM>(id), 0);
    Win16TestPump();
}

void QuoteStoreTest::Find(const char* text, INT16 scopeButton)
{
    Win16TestAnswerDialog("IDL_FIND", [=](HWND dlg) {
        Win16TestSetText(dlg, 501, text);
        if (scopeButton)
            Win16TestClickControl(dlg, scopeButton);
        Win16TestClickControl(dlg, IDOK);
    });
    Command(IDM_FIND);
}

bool QuoteStoreTest::TakeForcedTick()
{
    MSG msg;
    // Removes at most one WM_TIMER for the main window, without dispatching it. The && means the
    // tick count is checked only when a timer message was taken.
    return PeekMessage(&msg, appState.hwndMain, WM_TIMER, WM_TIMER, PM_REMOVE) && tickCount == minutesToNext;
}

bool QuoteStoreTest::FindNextGrayed()
{
    return (GetMenuState(GetMenuBar(appState.hwndMain), IDM_FINDNEXT, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}
