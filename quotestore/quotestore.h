// The quote store: the quote file and everything that reads, searches, appends to and rewrites it.
#pragma once

#include "shell/shell.h"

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

void ResetQuoteStoreState();

// The quote text of the quote window, or the quote store's own when there is no quote window
// (a run without one): what a pick or a search put there.
char* CurrentQuoteText();
