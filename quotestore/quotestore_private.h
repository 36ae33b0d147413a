// Private to the quote store: the state its files share and the small routines they all use.
#pragma once

#include "quotestore/quotestore.h"
#include "resources/resources.h"

#include <functional>
#include <string>
#include <vector>

// Every read of the quote file is one window of this size, the size of the quote text.
#define QUOTE_WINDOW 1024
// The longest line text that fits the quote text with its terminating zero.
#define MAX_LINE_TEXT (QUOTE_WINDOW - 1)

#define CR 13
#define LF 10

// The quote store's dialogs and their controls.
#define IDL_FIND "IDL_FIND"
#define IDL_ADD "IDL_ADD"
#define IDL_SQUISH "IDL_SQUISH"
#define IDL_IMPORT "IDL_IMPORT"
#define IDC_FINDTEXT 501
#define IDC_FINDQUOTES 330
#define IDC_FINDAUTHORS 502
#define IDC_FINDBOTH 503
#define IDC_ADDQUOTE 601
#define IDC_ADDPASTE 602
#define IDC_ADDBYLINE 604

// Messages of the quote store that a language's string table may not carry yet; each has a
// built-in text (LoadQuoteMessage) that is used while the table lacks it.
#define IDS_NOQUOTES 341          // the quote file holds no line that can be shown
#define IDS_NOTONFILE 342         // Delete: the quotation on show is not that line of the file
#define IDS_SQUISHWRITE 343       // the quote file was cut short; the complete copy is kept
#define IDS_RESCUEPENDING 344     // a squish is refused while the kept copy waits
#define IDS_ADDWRITE 345          // Add could not write the new line
#define IDS_MERGEWRITE 346        // the merge could not append the addition file
#define IDS_DELETEWRITE 347       // Delete could not change the quote file; it is as it was
#define IDS_LINETOOLONG 348       // Delete: the quotation on show is the start of a longer line

// The start of the quote file line on show (-1 when the quotation on show did not come from
// the quote file): set by every pick, Find and Add, checked by Delete.
extern LONG shownLineOffset;

// Why the quote store's last file call failed (the layer's reason), in the program's words
// for a message box. NoteFileError keeps the reason of a call that has just failed.
extern int quoteFileError;
void NoteFileError();
void NoteOpenFailure(LPCSTR path, UINT mode);
INT16 GetQuoteFileReason(LPSTR buffer, INT16 size);

// An open of the quote file failed: the message says so with the file's name (idNotFound when
// the file is not there, else why it cannot be used), in the quote text or in a box.
void ShowOpenFailureAsQuote(UINT idNotFound);
void ShowOpenFailureBox(UINT idNotFound);
// The same messages written into text (a quote text's size), for a run without the window.
void WriteQuoteMessage(LPSTR text, UINT idString, LPCSTR arg);
void WriteOpenFailure(LPSTR text, UINT idNotFound);

// Set when quoteStorePath could not hold the whole path: a temporary name derived from the
// cut path would name another file.
extern WORD fQuoteStorePathCut;


// The hourglass and the mouse capture for the main window while a file is worked on.
HCURSOR BeginFileWork();
void EndFileWork(HCURSOR previous);

// A message of the string table (with the language base) into buffer; when the table lacks
// it, the built-in text. Returns the length.
INT16 LoadQuoteMessage(UINT idString, LPSTR buffer, INT16 cchMax);

// The message idString, with arg in place of its %s, becomes the quote text, so that the
// quote window shows it in place of a quotation.
void ShowMessageAsQuote(UINT idString, LPCSTR arg);

// A beep of the style and a message box owned by the focus window: the message idString
// with arg in place of %s (and arg2 in place of a second %s), under caption (0: the system's).
INT16 QuoteStoreBox(UINT style, UINT idString, LPCSTR arg, LPCSTR arg2, LPCSTR caption);

// Composes the full path of the quote file or the addition file into path (256 bytes).
// FALSE when the path would not fit: path then holds as much of it as fits.
BOOL ComposeQuoteStorePath(INT16 kind, char* path);

// The quote file opened for a change, held against the changes of other running copies until
// it is closed (a copy that replaced it meanwhile hands over the new file). Sets quoteStorePath.
HFILE OpenQuoteFileForChange();

// A new quote file is written through the layer's file service (CreateTempQuoteFile begins
// the replacement of the quote file, which keeps its links, mode and owner) and put in its
// place in one step, so that the quote file is always either the old one or the new one.
// CopyFileRange copies bytes from one file's position to the other's, calling between (if
// any) before each chunk; ReplaceQuoteFile puts the new file in place (FALSE, with the reason
// noted, when it cannot); DropTempQuoteFile drops it.
enum COPYRESULT { COPY_DONE, COPY_FAILED, COPY_CANCELLED };
INT16 CopyFileRange(HFILE from, HFILE to, LONG bytes, BOOL (*between)());
BOOL ReplaceQuoteFile(HFILE temp);
void DropTempQuoteFile(HFILE temp);

// A squish of an earlier version rewrote the quote file in place and could be cut off: the
// quote file is then the start of the temporary file, which holds the complete quotations.
// TRUE while that is so (and tempFilePath names the copy); nothing may overwrite the copy.
BOOL IsRescueCopyWaiting(HFILE quotes);
// At start-up: tells the user of such a copy.
void ReportRescueCopy();

// Reads up to QUOTE_WINDOW bytes at offset, never past end; returns the count (0 on error).
UINT ReadWindow(HFILE file, LONG offset, LONG end, char* window);

// Lines end with CR LF, LF or CR alone, all read alike; a line end is one of these.
inline BOOL IsLineBreak(char c)
{
    return c == CR || c == LF;
}

// The length of the line text at the start of the window: the position of the first CR or LF
// among the n bytes, or -1 when they hold none.
INT16 FindLineEnd(const char* window, UINT n);

// The offset of the line after the line end at breakAt (a CR LF is one line end).
LONG NextLineStart(HFILE file, LONG breakAt);

// The line end the quote file already uses (the first one in it; CR LF for a file without one)
// into lineEnd (2 bytes); returns its length, 1 or 2.
INT16 GetFileLineEnd(HFILE file, char* lineEnd);

// Does a line start at offset: the start of the file or of the text (textStart), or the byte
// after a line end?
BOOL StartsLine(HFILE file, LONG offset, LONG textStart);

// A mark of the line text at the start of the window (as the quote text holds it), by which a
// history entry knows its line again.
DWORD LineMark(const char* window, UINT n);

// After a delete, the history entries at offset name the line that followed the deleted one:
// they show that line from now on, or leave the history when no line that can be shown starts
// there.
void RecheckHistoryAt(LONG offset);

// Is the whole line at offset still exactly text: a line starts there, holds text and ends
// with a line end (or with the end of the file)? 0 when it does, with the line's bytes (its
// line end included) in *lineBytes, else the message that says why not.
UINT CheckLineOnShow(HFILE file, LONG offset, LPCSTR text, LONG* lineBytes);

// Adjusts quoteHistory after the line at offset (lineBytes long with its CR LF) has left the
// file: later offsets move down.
void ShiftHistoryAfterRemoval(LONG offset, LONG lineBytes);
// The same for the position of Find Next, so that it goes on where it stood.
void ShiftSearchAfterRemoval(LONG offset, LONG lineBytes);

// Collections of other programs (quotestore/fortune.cpp). Texts are in the file's characters,
// UTF-8 when utf8 is set, else Windows-1252; every rule looks only at ASCII characters.
// FortuneEntryToLine: one fortune entry (its lines) as the text of a quote file line: the last
// "-- Author" line and its indented continuation become the byline, hard-wrapped prose is
// joined, the breaks of verse, dialogue, lists and indentation become '^', blanks are reduced.
std::string FortuneEntryToLine(const std::string& entry, BOOL utf8);
// One line of a plain text file or a quote file: blanks reduced, nothing else changed.
std::string PlainLineToLine(const std::string& line);
// Does a line of only the delimiter (or "%%") occur in text?
BOOL IsFortuneText(const std::string& text, char delimiter);
// The entries of a fortune file, or the lines of any other (comment lines left out).
void SplitCollection(const std::string& text, char delimiter, BOOL fortune, std::vector<std::string>* entries);
void Rot13(std::string* text);
// A quote file line as a fortune entry in UTF-8 (with its last line end, without a delimiter):
// '^' a line break, the byline on a "-- " line of its own.
std::string QuoteLineToFortune(const char* line, INT16 length);

// Calls take with the text and the offset of every line of file from offset from to end
// (CR LF, LF and CR end a line; a last line without one counts). FALSE when a read fails.
BOOL ForEachQuoteLine(HFILE file, LONG from, LONG end, const std::function<void(const std::string&, LONG)>& take);

// The index of a fortune file that strfile makes (FILE.dat), all numbers big-endian.
#define STRFILE_VERSION 2
#define STRFILE_HEADER_SIZE 24
#define STR_RANDOM 0x1
#define STR_ORDERED 0x2
#define STR_ROTATED 0x4
struct STRFILEHEADER {
    DWORD version;
    DWORD count;
    DWORD longest;
    DWORD shortest;
    DWORD flags;
    char delimiter;
};
// offsets: where every entry starts, and the end of the last one's delimiter line.
std::string MakeStrfileIndex(const std::vector<DWORD>& offsets, char delimiter);
BOOL ReadStrfileHeader(const BYTE* bytes, UINT n, STRFILEHEADER* header);

// The quote window measured and fitted to a new quotation.
void FitToNewQuote();
void ResetAddState();
void ResetDeleteState();
void ResetImportState();
// Was the quote file missing at the last failed open?
BOOL IsQuoteFileMissing();
