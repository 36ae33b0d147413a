// The program started for real (main window, quote window, menus), its first tick passed,
// and helpers to give it quote files and to look at what it shows and asks.
#pragma once

#include "support/pelm_fixture.h"
#include "quotestore/quotestore.h"
#include "resources/resources.h"

#include <string>
#include <vector>

class QuoteStoreTest : public PelmTest {
protected:
    void SetUp() override;

    // The quote file, byte for byte.
    void UseQuotes(const std::string& bytes) { WriteFile(QuoteFile(), bytes); }
    std::string Quotes() const { return ReadFile(QuoteFile()); }
    std::string AdditionFile() const { return ProgramDir() + "PELM.ADD"; }
    std::string TempFile() const { return ProgramDir() + "PELM.DA_"; }

    // The quote text on show; SetText puts another there, as a document or a paste would.
    static std::string Text();
    static void SetText(const std::string& text);

    // An empty history and the generator seeded.
    static void StartHistory(DWORD seed);
    static std::vector<LONG> History();
    // Entries put into the history as picks of the lines at those offsets would have put them
    // (an offset where no line that can be shown starts leaves the history).
    static void SetHistory(const std::vector<LONG>& offsets);
    // A menu command as the user gives it, and everything it posts handled.
    static void Command(UINT id);
    // Find through its dialog: the text, a click on the scope button (0: none), OK.
    static void Find(const char* text, INT16 scopeButton = 503);
    // Takes a tick that waits for the main window (the forced next quotation); false if none.
    static bool TakeForcedTick();
    // The state of Find Next in the menu bar: true when grayed.
    static bool FindNextGrayed();

    static const std::vector<MESSAGEBOXRECORD>& Boxes() { return Win16TestMessageBoxes(); }
    // "Quote file <path> not found!" for the quote file of this test.
    std::string NotFoundText() const { return "Quote file " + QuoteFile() + " not found!"; }
};

// Lines joined with CR LF after each.
std::string Lines(const std::vector<std::string>& lines);
