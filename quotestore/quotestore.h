// The quote store: the quote file and everything that reads, searches, appends to and rewrites it.
#pragma once

#include "core/core.h"

#define QUOTE_FILE 0
#define ADDITION_FILE 1

extern char quoteStorePath[256];
extern char additionFilePath[256];
extern char tempFilePath[256];

// File format and location
HFILE OpenQuoteStoreFile(INT16 kind, UINT mode);
HFILE CreateTempQuoteFile();
BOOL IsWriteDocument(HFILE file, BYTE* header18);
BOOL RefuseIfWriteDocument();
void EditQuoteFile();                        // command 106

// Selection and history
void SeedQuoteRandom(DWORD seed);
INT16 NextQuoteRandom();
BOOL PickQuote();                            // FALSE: no line of the quote file is on show
// The pick itself, into text (QUOTE_TEXT_SIZE bytes) without any window: FALSE with the message
// that tells why in text, or with text as it was when a step back finds no older entry.
BOOL PickQuoteInto(LPSTR text);
void RequestStepBack(HWND hwndMain);         // forces the tick when an older entry exists
void ResetQuoteHistory();

// Find and Find Next
void ResetFindState();
void ShowFindDialog();                       // command 302
void FindNextQuote();                        // command 303
BOOL FindQuote(BOOL continueSearch);
// Each quotation of the quote file in turn, in the file's order, to visit (which returns FALSE
// to stop): all of them, or those that Find finds for match. FALSE when the quote file cannot
// be read; the quote text then says why.
typedef BOOL (*QUOTELINEPROC)(LPCSTR text, LPARAM lParam);
BOOL ForEachQuoteLine(LPCSTR match, QUOTELINEPROC visit, LPARAM lParam);
BOOL FINDDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Adding and merging
void ShowAddDialog();                        // command 104 after the change check
BOOL AppendQuote(LPCSTR quote, LPCSTR byline);
void MergeAdditionFile();
BOOL ADDDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Deleting and squishing
void ConfirmDeleteQuote();
void DeleteCurrentQuote();
BOOL SQUISHDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SQUISHPROC();

// Quotations of other programs' collections: fortune files (with or without the index strfile
// made), plain text one quotation a line, and quote files. ImportQuotations adds those the quote
// file lacks in one replace of it, calling between (if any) between its steps; TRUE with the
// counts, else FALSE with the message that says why in result (nothing added).
struct IMPORTCOUNTS {
    LONG added;
    LONG duplicates;          // already in the quote file, or twice in the input
    LONG tooLong;             // a line would pass 1023 characters
    LONG replaced;            // characters Windows-1252 lacks, written as look-alikes
    LONG offensiveSkipped;    // files
};
struct IMPORTRESULT {
    UINT idMessage;           // 0, or the message: its %s the file and the reason
    char file[256];
    char reason[256];
};
#define IMPORT_OFFENSIVE 0x0001   // rot13 collections marked offensive are read too
BOOL ImportQuotations(const LPCSTR* files, INT16 count, WORD flags, BOOL (*between)(), IMPORTCOUNTS* counts,
                      IMPORTRESULT* result);
BOOL IsOffensiveCollection(LPCSTR path);
INT16 FormatImportCounts(const IMPORTCOUNTS* counts, LPSTR buffer, INT16 cchMax);
INT16 FormatImportFailure(const IMPORTRESULT* result, LPSTR buffer, INT16 cchMax);
void ImportQuotationsCommand();   // the File menu's Import Quotations
BOOL IMPORTDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL IMPORTPROC();
// The quote file as a fortune file in UTF-8 at path, with its index at path.dat; TRUE with the
// number of quotations, else FALSE with the message in result.
BOOL ExportFortuneFile(LPCSTR path, LONG* exported, IMPORTRESULT* result);
void ExportQuotationsCommand();   // the File menu's Export Quotations

void ResetQuoteStoreState();

// The quote text of the quote window, or the quote store's own when there is no quote window
// (a run without one): what a pick or a search put there.
char* CurrentQuoteText();
