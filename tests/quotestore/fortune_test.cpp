// Collections of other programs: the conversion of fortune entries and plain lines into quote
// file lines, the import into the quote file (counts, duplicates, offensive files, faults),
// and the export as a fortune file with strfile's index.
#include "quotestore_fixture.h"

#include "quotestore/quotestore_private.h"
#include "support/write_faults.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---- Conversion rules

struct EntryCase {
    // The label streamed with each failing expectation, so the row that broke can be told apart in
    // the output.
    const char* name;
    // The entry as it stands between delimiters, with LF line ends and its blanks and tabs as
    // written.
    const char* entry;
    // The quote file line expected back: the attribution after " - ", and each break that is kept
    // written as '^'.
    const char* line;
};

// The rows state the rules by example: a "-- " or UTF-8 em dash line starting the entry's last
// part becomes the byline, wrapped prose is joined with single blanks, and short verse lines,
// indents, list items and blank lines become '^'. A line starting with "//" gets a leading blank,
// so it can never read as a comment line.
const EntryCase entryCases[] = {
    {"attribution becomes the byline", "Big book, big bore.\n\t\t-- Callimachus\n", "Big book, big bore. - Callimachus"},
    {"attribution with source", "An honest tale speeds best being plainly told.\n\t\t-- William Shakespeare, \"Henry VI\"\n",
     "An honest tale speeds best being plainly told. - William Shakespeare, \"Henry VI\""},
    {"attribution continued on an indented line",
     "Awash with unfocused desire, Everett twisted the lobe of his one remaining\n"
     "ear and felt the presence of somebody else behind him.\n"
     "\t\t-- Grand Panjandrum's Special Award, 1984 Bulwer-Lytton\n"
     "\t\t   bad fiction contest.\n",
     "Awash with unfocused desire, Everett twisted the lobe of his one remaining ear and felt the presence of "
     "somebody else behind him. - Grand Panjandrum's Special Award, 1984 Bulwer-Lytton bad fiction contest."},
    {"unindented attribution", "Be careful of reading health books.\n-- Mark Twain\n",
     "Be careful of reading health books. - Mark Twain"},
    {"UTF-8 em dash attribution", "Less is more.\n\xE2\x80\x94 Ludwig\n", "Less is more. - Ludwig"},
    {"a dash inside prose is not the attribution",
     "At once it struck me what quality went to form a man of achievement,\n"
     "especially in literature, and which Shakespeare possessed so enormously\n"
     "-- I mean negative capability, that is, when a man is capable of being\n"
     "in uncertainties, mysteries, doubts.\n"
     "\t\t-- John Keats\n",
     "At once it struck me what quality went to form a man of achievement, especially in literature, and which "
     "Shakespeare possessed so enormously -- I mean negative capability, that is, when a man is capable of being "
     "in uncertainties, mysteries, doubts. - John Keats"},
    {"a rule line is not an attribution", "Top\n---\nBottom\n", "Top^---^Bottom"},
    {"hard-wrapped prose is joined, a title and a paragraph keep their breaks",
     "April 1\n\nThis is the day upon which we are reminded of what we are on the other three\n"
     "hundred and sixty-four.\n\t\t-- Mark Twain, \"Pudd'nhead Wilson's Calendar\"\n",
     "April 1^This is the day upon which we are reminded of what we are on the other three hundred and "
     "sixty-four. - Mark Twain, \"Pudd'nhead Wilson's Calendar\""},
    {"a short line inside wide prose ends where the writer ended it",
     "There are three kinds of lies in this world of ours, and no more than that:\n"
     "lies, damned lies,\n"
     "and statistics, which are the worst of them all, as every reader knows.\n",
     "There are three kinds of lies in this world of ours, and no more than that: lies, damned lies,^and "
     "statistics, which are the worst of them all, as every reader knows."},
    {"verse of short lines", "Roses are red,\n  Violets are blue,\nSugar is sweet,\nAnd so are you.\n",
     "Roses are red,^Violets are blue,^Sugar is sweet,^And so are you."},
    {"indentation is kept as breaks",
     "AWAKE! FEAR! FIRE! FOES! AWAKE!\n\tFEAR! FIRE! FOES!\n\t\tAWAKE! AWAKE!\n\t\t-- J. R. R. Tolkien\n",
     "AWAKE! FEAR! FIRE! FOES! AWAKE!^FEAR! FIRE! FOES!^AWAKE! AWAKE! - J. R. R. Tolkien"},
    {"an indented quotation inside wide prose",
     "The manual for the old terminal said, in the part about the keyboard, just this,\n"
     "\tPress any key to continue, or any other key to quit.\n"
     "and nobody who read it ever found out which key was which, or why it mattered.\n",
     "The manual for the old terminal said, in the part about the keyboard, just this,^Press any key to continue, "
     "or any other key to quit.^and nobody who read it ever found out which key was which, or why it mattered."},
    {"dialogue with a hanging indent",
     "Q:\tHow many Bell Labs Vice Presidents does it take to change a light bulb?\n"
     "A:\tThat's proprietary information.  Answer available from AT&T on payment\n"
     "\tof license fee (binary only).\n",
     "Q: How many Bell Labs Vice Presidents does it take to change a light bulb?^A: That's proprietary "
     "information. Answer available from AT&T on payment of license fee (binary only)."},
    {"a list in wide prose",
     "Here are the rules that every driver on the long roads of this country should know:\n"
     "- Never drive faster than your guardian angel can fly, whatever the signs may say.\n"
     "1. Keep the shiny side up and the rubber side down, on every road you travel.\n",
     "Here are the rules that every driver on the long roads of this country should know:^- Never drive faster "
     "than your guardian angel can fly, whatever the signs may say.^1. Keep the shiny side up and the rubber side "
     "down, on every road you travel."},
    {"a paragraph's indented first line is joined",
     "\tWhen in the course of human events it becomes necessary for one\n"
     "people to dissolve the political bands which have connected them.\n",
     "When in the course of human events it becomes necessary for one people to dissolve the political bands "
     "which have connected them."},
    {"tabs and runs of blanks", "Two  spaces,\ta tab   and more.\n", "Two spaces, a tab and more."},
    {"overstrike prints the last character", "_\bb_\bo_\bl_\bd and X\bX\n", "bold and X"},
    {"a quotation is never a comment line", "// TODO: write the quote\n", " // TODO: write the quote"},
    {"blank lines around the entry", "\n\nJust this.\n\n\n", "Just this."},
    {"an entry of nothing", "\n  \n", ""},
};

// Every row passes TRUE as the second argument, as the round-trip test does, so these rows show
// that mode only.
TEST(FortuneEntry, ConversionRules)
{
    // The row's name rides on the expectation, so one failing rule does not hide the rows after
    // it.
    for (const EntryCase& c : entryCases)
        EXPECT_EQ(FortuneEntryToLine(c.entry, TRUE), c.line) << c.name;
}

// Twelve rounds of three two-byte letters give 36 characters in 72 bytes; the expected '^' before
// "short line" shows the break was kept, as for verse, so the width was taken in characters.
TEST(FortuneEntry, WidthsCountCharactersNotBytes)
{
    // Thirty-six accented letters are 72 bytes of UTF-8 but verse-wide in characters.
    std::string accented;
    for (int i = 0; i < 12; ++i)
        accented += "\xC3\xA9\xC3\xA8\xC3\xAA";
    // The accented line comes first, so its width decides how the break after it is treated.
    const std::string entry = accented + "\nshort line\n";
    EXPECT_EQ(FortuneEntryToLine(entry, TRUE), accented + "^short line");
}

// Each row is first checked to be taken as a fortune file with its delimiter, then split; the
// entries keep their own trailing LF, and the delimiter line is never part of them.
TEST(FortuneFile, SplitsAtTheDelimiterAndAtDoublePercent)
{
    // One collection, the delimiter a line must consist of, and the entries the split must give,
    // in order.
    struct Case {
        const char* name;
        std::string text;
        char delimiter;
        std::vector<std::string> entries;
    };
    // Rows in turn: a single '%' line; a "%%" line, which also separates with '%'; CR LF turned
    // into LF and a last entry with no delimiter after it; '@' as delimiter, so a '%' line stays
    // text; and "50%", where a percent inside a line is text.
    const Case cases[] = {
        {"percent lines", "one\n%\ntwo\nlines\n%\n", '%', {"one\n", "two\nlines\n"}},
        {"double percent", "one\n%%\ntwo\n%%\n", '%', {"one\n", "two\n"}},
        {"CR LF and no last delimiter", "one\r\n%\r\ntwo\r\n", '%', {"one\n", "two\n"}},
        {"another delimiter from the index", "one\n@\ntwo\n%\n", '@', {"one\n", "two\n%\n"}},
        {"a percent inside a line is text", "50%\nof it\n%\n", '%', {"50%\nof it\n"}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(IsFortuneText(c.text, c.delimiter)) << c.name;
        std::vector<std::string> entries;
        // TRUE asks for the fortune split; PlainTextIsOneQuotationALine passes FALSE for one
        // quotation per line.
        SplitCollection(c.text, c.delimiter, TRUE, &entries);
        EXPECT_EQ(entries, c.entries) << c.name;
    }
}

// Text without a delimiter line is not a fortune file, and with FALSE each line is a quotation.
TEST(FortuneFile, PlainTextIsOneQuotationALine)
{
    const std::string text = "First - Someone\r\n//comment\r\n\tSecond  one\nThird^with break\n";
    // No line here consists of '%' alone, so the text is not taken as a fortune collection.
    EXPECT_FALSE(IsFortuneText(text, '%'));
    std::vector<std::string> lines;
    SplitCollection(text, '%', FALSE, &lines);
    // Four lines give three quotations: the "//comment" line is dropped, and LF and CR LF both end
    // a line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(PlainLineToLine(lines[0]), "First - Someone");
    // The leading tab is dropped and the tab-free run of two blanks becomes one.
    EXPECT_EQ(PlainLineToLine(lines[1]), "Second one");
    // A '^' already in the text is kept as it stands.
    EXPECT_EQ(PlainLineToLine(lines[2]), "Third^with break");
}

// The reverse of the import: '^' becomes a line break in the quote part, and the byline goes on
// its own line after two tabs and "-- ".
TEST(FortuneExport, QuoteLinesBecomeEntries)
{
    struct Case {
        const char* line;
        const char* entry;
    };
    // "One - two - Three" shows only the last " - " starts the byline. The Windows-1252 row comes
    // out as UTF-8; its literal is split after "\x93" because C, a and f are hex digits and would
    // run into the escape. A '^' inside the byline becomes a blank, not a break.
    const Case cases[] = {
        {"Plain.", "Plain.\n"},
        {"Two^lines - Author, Source", "Two\nlines\n\t\t-- Author, Source\n"},
        {"One - two - Three", "One - two\n\t\t-- Three\n"},   // the byline after the last separator
        {"\x93" "Caf\xE9\x94 - Jos\xE9", "\u201CCaf\u00E9\u201D\n\t\t-- Jos\u00E9\n"},
        {"Quote - By^line", "Quote\n\t\t-- By line\n"},
    };
    // The length is passed apart from the text, as an INT16 from strlen.
    for (const Case& c : cases)
        EXPECT_EQ(QuoteLineToFortune(c.line, INT16(strlen(c.line))), c.entry) << c.line;
}

// What the export writes, the import reads back as the same line.
TEST(FortuneExport, ExportedEntriesReadBackAsTheSameLine)
{
    // Lines chosen to go through the round trip: a byline, a title kept by '^', verse, a dialogue,
    // and a line with no byline at all.
    const char* const lines[] = {
        "Big book, big bore. - Callimachus",
        ("April 1^This is the day upon which we are reminded of what we are on the other three hundred and "
         "sixty-four. - Mark Twain, \"Pudd'nhead Wilson's Calendar\""),
        "Roses are red,^Violets are blue.",
        "Q: Who is there?^A: Nobody at all, as far as anyone in this house can tell.",
        "No byline at all, just a thought.",
    };
    for (const char* line : lines) {
        // The entry the export writes for this line, which the import must read back unchanged.
        const std::string entry = QuoteLineToFortune(line, INT16(strlen(line)));
        EXPECT_EQ(FortuneEntryToLine(entry, TRUE), line);
    }
}

// Offsets 0, 5 and 14: "ab\n%\n" is 5 bytes, so the second entry starts at 5, and its 9 bytes end
// at 14. The lengths 3 and 7 leave the "%\n" out. Six four-byte header fields plus three four-byte
// offsets make 36 bytes.
TEST(FortuneIndex, LayoutIsStrfilesBigEndianHeaderAndOffsets)
{
    // Two entries: "ab\n%\n" (length 3) and "cdefgh\n%\n" (length 7).
    const std::string index = MakeStrfileIndex({0, 5, 14}, '%');
    // Each field is four bytes, most significant first; the delimiter sits in its field's first
    // byte, followed by three zero bytes.
    const std::string expected("\0\0\0\x02"    // version
                               "\0\0\0\x02"    // entries
                               "\0\0\0\x07"    // longest
                               "\0\0\0\x03"    // shortest
                               "\0\0\0\0"      // flags
                               "%\0\0\0"       // delimiter
                               "\0\0\0\0"
                               "\0\0\0\x05"
                               "\0\0\0\x0E",
                               36);
    EXPECT_EQ(index, expected);

    STRFILEHEADER header{};
    // Reading the header back gives the count and the delimiter that were written.
    ASSERT_TRUE(ReadStrfileHeader(reinterpret_cast<const BYTE*>(index.data()), UINT(index.size()), &header));
    EXPECT_EQ(header.count, 2u);
    EXPECT_EQ(header.delimiter, '%');
    // Twenty bytes are fewer than the six four-byte header fields, so the read fails.
    EXPECT_FALSE(ReadStrfileHeader(reinterpret_cast<const BYTE*>(index.data()), 20, &header));
    std::string wrongVersion = index;
    // The version's low byte is set to 9: the read fails even with the full 24 header bytes, so
    // the version is checked.
    wrongVersion[3] = 9;
    EXPECT_FALSE(ReadStrfileHeader(reinterpret_cast<const BYTE*>(wrongVersion.data()), 24, &header));
}

// ---- The import into the quote file

class ImportTest : public QuoteStoreTest {
protected:
    // Input files are made under the program's directory, beside the quote file of the fixture.
    std::string Input(const std::string& name) const { return ProgramDir() + name; }

    // Hands the names to ImportQuotations as a C array of pointers; they stay valid because the
    // strings in names outlive the call. The counts and result are members, so checks after a call
    // read what that call left.
    BOOL Import(const std::vector<std::string>& names, WORD flags = 0)
    {
        std::vector<LPCSTR> files;
        for (const std::string& name : names)
            files.push_back(name.c_str());
        return ImportQuotations(files.data(), INT16(files.size()), flags, nullptr, &counts, &result);
    }

    // Zeroed once; each Import call fills it again, as the second run in the first import test
    // shows.
    IMPORTCOUNTS counts{};
    IMPORTRESULT result{};
};

// Five entries give: Old one, a duplicate of a quote file line; Callimachus, added, as a comment
// line does not count; the curly line, added, with its two unmappable characters replaced; the
// 1100 x's, too long; and Callimachus again, a duplicate within the input. That makes 2 added and
// 2 duplicates.
TEST_F(ImportTest, AddsNewQuotationsAndCountsWhatIsLeftOut)
{
    UseQuotes(Lines({"Old one - Someone", "//Big book, big bore. - Callimachus"}));
    const std::string tooLong(1100, 'x');
    WriteFile(Input("collection"), "Old one\n\t-- Someone\n%\n"            // in the quote file already
                                   "Big book, big bore.\n\t\t-- Callimachus\n%\n"   // only as a comment there
                                   "\xE2\x80\x9C" "Curly\xE2\x80\x9D \xC5\x91 \xE2\x86\x92\n%\n" +
                                       tooLong + "\n%\n"
                                   "Big book, big bore.\n-- Callimachus\n%\n");   // twice in the input
    ASSERT_TRUE(Import({Input("collection")}));
    EXPECT_EQ(counts.added, 2);
    EXPECT_EQ(counts.duplicates, 2);
    EXPECT_EQ(counts.tooLong, 1);
    EXPECT_EQ(counts.replaced, 2);   // the o with double acute and the arrow
    // The UTF-8 curly quotes become the single bytes 0x93 and 0x94, and the two replaced
    // characters become "o" and "->".
    EXPECT_EQ(Quotes(), Lines({"Old one - Someone", "//Big book, big bore. - Callimachus", "Big book, big bore. - Callimachus",
                               "\x93" "Curly\x94 o ->"}));
    char text[512];
    // The counts are written out in a fixed order, each on its own line.
    FormatImportCounts(&counts, text, sizeof text);
    EXPECT_STREQ(text, "Quotations added: 2\nDuplicates left out: 2\nToo long, left out: 1\nCharacters replaced: 2");

    // Again: everything is there already, and the file is not written.
    ASSERT_TRUE(Import({Input("collection")}));
    EXPECT_EQ(counts.added, 0);
    // Four duplicates now: Old one and the repeated Callimachus as before, plus the two lines the
    // first run added; the long entry still counts as too long.
    EXPECT_EQ(counts.duplicates, 4);
}

TEST_F(ImportTest, NewLinesFollowTheQuoteFilesLineEnds)
{
    struct Case {
        const char* name;
        std::string quotes;
        std::string after;
    };
    // The new line takes the file's own line end: CR LF or LF. A last line without its end gets an
    // LF first, and an empty file gets CR LF.
    const Case cases[] = {
        {"CR LF", "a\r\nb\r\n", "a\r\nb\r\nnew\r\n"},
        {"LF", "a\nb\n", "a\nb\nnew\n"},
        {"last line without its end", "a\nb", "a\nb\nnew\n"},
        {"empty", "", "new\r\n"},
    };
    WriteFile(Input("plain.txt"), "new\n");
    for (const Case& c : cases) {
        UseQuotes(c.quotes);
        ASSERT_TRUE(Import({Input("plain.txt")})) << c.name;
        EXPECT_EQ(Quotes(), c.after) << c.name;
    }
}

// The bytes 0xE9, 0x93 and 0x94 are no valid UTF-8 here, so the whole text is taken as
// Windows-1252 and kept byte for byte, with nothing replaced; the "//gone" comment line is left
// out.
TEST_F(ImportTest, TextThatIsNotUtf8IsTakenAsWindows1252)
{
    UseQuotes("");
    WriteFile(Input("PELM.OLD"), "Caf\xE9 \x93ol\xE9\x94 - Jos\xE9\r\n//gone\r\n");
    ASSERT_TRUE(Import({Input("PELM.OLD")}));
    EXPECT_EQ(counts.replaced, 0);
    EXPECT_EQ(Quotes(), Lines({"Caf\xE9 \x93ol\xE9\x94 - Jos\xE9"}));
}

TEST_F(ImportTest, OffensiveCollectionsOnlyWhenAsked)
{
    UseQuotes("");
    // rot13 of "Rude words.\n" with an index that marks it rotated, and a file under off/.
    const std::string rotated = "Ehqr jbeqf.\n%\n";
    WriteFile(Input("rude"), rotated);
    std::string index = MakeStrfileIndex({0, 14}, '%');
    // The flags field is bytes 16 to 19, most significant first, so its last byte carries the
    // rotated flag; offsets 0 and 14 frame the one 14-byte entry.
    index[19] = STR_ROTATED;
    WriteFile(Input("rude.dat"), index);
    // A collection counts as offensive by its index's rotated flag, by lying in an "off"
    // directory, or by a name ending in "-o"; "offices" only starts like "off" and is not.
    EXPECT_TRUE(IsOffensiveCollection(Input("rude").c_str()));
    EXPECT_TRUE(IsOffensiveCollection((ProgramDir() + "off/jokes").c_str()));
    EXPECT_TRUE(IsOffensiveCollection((ProgramDir() + "jokes-o").c_str()));
    EXPECT_FALSE(IsOffensiveCollection((ProgramDir() + "offices").c_str()));

    WriteFile(Input("kind"), "Kind words.\n%\n");
    // Without the flag the rotated collection is skipped and counted, and the kind one is still
    // added.
    ASSERT_TRUE(Import({Input("rude"), Input("kind")}));
    EXPECT_EQ(counts.offensiveSkipped, 1);
    EXPECT_EQ(Quotes(), Lines({"Kind words."}));

    // With IMPORT_OFFENSIVE the entry is rotated back before it is added.
    ASSERT_TRUE(Import({Input("rude")}, IMPORT_OFFENSIVE));
    EXPECT_EQ(counts.offensiveSkipped, 0);
    EXPECT_EQ(Quotes(), Lines({"Kind words.", "Rude words."}));
}

// A failure in any input leaves the quote file as it was, even when a good file was read before
// it.
TEST_F(ImportTest, FailuresNameTheFileAndAddNothing)
{
    const std::string quotes = Lines({"Old"});
    UseQuotes(quotes);
    WriteFile(Input("good"), "Good.\n%\n");
    WriteFile(Input("binary.dat"), std::string("\0\0\0\x02\0\0", 6));
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::string message;
    };
    // Only the message's start is compared: after the colon for a missing file comes a reason the
    // test does not fix.
    const Case cases[] = {
        {"missing input", {Input("good"), Input("missing")}, "Pelm could not open " + Input("missing") + ": "},
        {"not text", {Input("binary.dat")}, "Pelm could not open " + Input("binary.dat") + ": it is not a text file."},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Import(c.files)) << c.name;
        char text[1024];
        FormatImportFailure(&result, text, sizeof text);
        EXPECT_EQ(std::string(text).substr(0, c.message.size()), c.message) << c.name;
        EXPECT_EQ(Quotes(), quotes) << c.name;
    }

    // With the quote file gone, the import fails with the fixture's not-found text and does not
    // create the file.
    remove(QuoteFile().c_str());
    EXPECT_FALSE(Import({Input("good")}));
    char text[1024];
    FormatImportFailure(&result, text, sizeof text);
    EXPECT_EQ(text, NotFoundText());
    EXPECT_FALSE(FileExists(QuoteFile()));
}

TEST_F(ImportTest, QuoteFileIsOldOrNewAfterAnyFailedWrite)
{
    const std::string before = Lines({"Old one", "Old two"});
    const std::string after = before + Lines({"New one", "New two"});
    WriteFile(Input("new"), "New one\n%\nNew two\n%\n");
    BOOL done = FALSE;
    // The import is run again with a fault at each write in turn. After each run the file must
    // hold either all of the new lines or none, and the temporary file must be gone.
    const UINT writes = ForEachWriteFault([&] { UseQuotes(before); },
                      [&] { done = Import({Input("new")}); },
                      [&](INT16 nth, const std::string& where) {
                          const std::string now = Quotes();
                          // When nth is 0 or the import reported success, both new lines must be
                          // there.
                          if (nth == 0 || done) {
                              EXPECT_TRUE(done) << where;
                              EXPECT_EQ(now, after) << where;
                          } else {
                              EXPECT_EQ(now, before) << where;
                              // A failed write is reported as IDS_IMPORTWRITE, not as a fault in
                              // reading the input.
                              EXPECT_EQ(result.idMessage, UINT(IDS_IMPORTWRITE)) << where;
                          }
                          EXPECT_FALSE(FileExists(TempFile())) << where;
                      });
    // At least one write must have gone through the faulted path, or the checks above would prove
    // nothing.
    EXPECT_GT(writes, 0u);
}

TEST_F(ImportTest, MenuCommandAsksForTheFileAndReportsTheCounts)
{
    UseQuotes(Lines({"Old"}));
    WriteFile(Input("new"), "Old\n%\nNew\n%\n");
    const std::string path = Input("new");
    Win16TestAnswerFileDialog([&](OPENFILENAME* ofn) {
        // The answer is copied no longer than the dialog's own buffer.
        lstrcpyn(ofn->lpstrFile, path.c_str(), INT16(ofn->nMaxFile));
        return TRUE;
    });
    Command(IDM_IMPORTQUOTES);
    EXPECT_EQ(Quotes(), Lines({"Old", "New"}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "Import Quotations");
    EXPECT_EQ(Boxes()[0].text, "Quotations added: 1\nDuplicates left out: 1\nToo long, left out: 0\nCharacters replaced: 0");

    // An offensive collection: the user is asked, and No (the default) leaves it out.
    WriteFile(Input("off-o"), "Ehqr.\n%\n");
    const std::string offensive = Input("off-o");
    Win16TestAnswerFileDialog([&](OPENFILENAME* ofn) {
        lstrcpyn(ofn->lpstrFile, offensive.c_str(), INT16(ofn->nMaxFile));
        return TRUE;
    });
    Win16TestClearRecords();
    Command(IDM_IMPORTQUOTES);
    // Two boxes: the question about the offensive collection, then the counts with the skip.
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_NE(Boxes()[0].text.find("offensive"), std::string::npos);
    EXPECT_NE(Boxes()[1].text.find("Offensive collections skipped: 1"), std::string::npos);
    EXPECT_EQ(Quotes(), Lines({"Old", "New"}));
}

TEST_F(ImportTest, LargeInputShowsProgressAndItsCancelAddsNothing)
{
    const std::string quotes = Lines({"Old"});
    UseQuotes(quotes);
    std::string big;
    // Numbered lines are added until the text passes 300000 bytes, so the progress dialog is
    // shown.
    for (int i = 0; big.size() < 300000; ++i)
        big += "Quotation number " + std::to_string(i) + " of a large collection.\n%\n";
    WriteFile(Input("big"), big);
    const std::string path = Input("big");
    Win16TestAnswerFileDialog([&](OPENFILENAME* ofn) {
        lstrcpyn(ofn->lpstrFile, path.c_str(), INT16(ofn->nMaxFile));
        return TRUE;
    });
    // The cancel is posted, not sent, so it waits in the queue for the running dialog to take it.
    Win16TestAnswerDialog("IDL_IMPORT", [](HWND dlg) { PostMessage(dlg, WM_COMMAND, IDCANCEL, 0); });
    Command(IDM_IMPORTQUOTES);
    EXPECT_EQ(Quotes(), quotes);
    EXPECT_TRUE(Boxes().empty());   // the user cancelled: nothing to tell
    // After the cancel the main window is enabled again and no file is left open.
    EXPECT_TRUE(IsWindowEnabled(appState.hwndMain));
    EXPECT_EQ(Win16TestOpenFileCount(), 0);
}

// ---- The export

TEST_F(ImportTest, ExportWritesEntriesAndTheirIndex)
{
    // The comment line and the empty line are no quotations, so two are exported.
    UseQuotes(Lines({"One^two - Author", "//comment", "", "Three"}));
    const std::string out = ProgramDir() + "out";
    LONG exported = 0;
    ASSERT_TRUE(ExportFortuneFile(out.c_str(), &exported, &result));
    EXPECT_EQ(exported, 2);
    const std::string text = "One\ntwo\n\t\t-- Author\n%\nThree\n%\n";
    EXPECT_EQ(ReadFile(out), text);
    // The index holds three offsets: each entry's start and the end of the text.
    EXPECT_EQ(ReadFile(out + ".dat"), MakeStrfileIndex({0, DWORD(text.find("Three")), DWORD(text.size())}, '%'));

    // Read back: the same quotations.
    UseQuotes("");
    ASSERT_TRUE(Import({out}));
    // Reading the export back gives exactly the two quotations.
    EXPECT_EQ(Quotes(), Lines({"One^two - Author", "Three"}));
}

TEST_F(ImportTest, ExportOfAQuoteFileWithoutQuotationsFails)
{
    UseQuotes(Lines({"//only a comment"}));
    const std::string out = ProgramDir() + "out";
    LONG exported = 0;
    // With nothing but a comment line the export fails before the output file is made.
    EXPECT_FALSE(ExportFortuneFile(out.c_str(), &exported, &result));
    char text[1024];
    FormatImportFailure(&result, text, sizeof text);
    EXPECT_EQ(std::string(text), "Quote file " + QuoteFile() + " cannot be used: it holds no quotation!");
    EXPECT_FALSE(FileExists(out));
}

// The File menu's Export Quotations: Save As names the file, which is written through the file
// service (a link followed, the target's mode kept); the count is told, and so is a failure,
// with the file's name and the reason.
TEST_F(ImportTest, MenuCommandExportsToTheFileSaveAsNames)
{
    UseQuotes(Lines({"One^two - Author", "Three"}));
    const std::string target = ProgramDir() + "target";
    const std::string link = ProgramDir() + "quotes";
    WriteFile(target, "old\n");
    // The mode is set apart from the default, so keeping it can be seen after the export.
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    Win16TestAnswerFileDialog([&](OPENFILENAME* ofn) {
        EXPECT_NE(ofn->Flags & OFN_OVERWRITEPROMPT, 0u);
        lstrcpyn(ofn->lpstrFile, link.c_str(), INT16(ofn->nMaxFile));
        return TRUE;
    });
    Command(IDM_EXPORTQUOTES);
    EXPECT_EQ(ReadFile(target), "One\ntwo\n\t\t-- Author\n%\nThree\n%\n");
    struct stat st {};
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The index takes the name given, the link's, with ".dat" added.
    EXPECT_TRUE(FileExists(link + ".dat"));
    // Save As asked before replacing the file that was there, then the count is told.
    ASSERT_EQ(Boxes().size(), 2u);
    // The first box is the prompt from Save As, since OFN_OVERWRITEPROMPT was set and the target
    // already held text.
    EXPECT_NE(Boxes()[0].text.find("already exists"), std::string::npos) << Boxes()[0].text;
    EXPECT_EQ(Boxes()[1].caption, "Export Quotations");
    EXPECT_EQ(Boxes()[1].text, "Quotations exported: 2\nWritten to " + link + ", with its index " + link + ".dat.");

    // Cancelled: nothing written, nothing said. A folder that is not there: told with the name.
    Win16TestClearRecords();
    // FALSE stands for the user closing Save As with Cancel.
    Win16TestAnswerFileDialog([](OPENFILENAME*) { return FALSE; });
    Command(IDM_EXPORTQUOTES);
    EXPECT_TRUE(Boxes().empty());
    // The directory is never made, so the export cannot create the file there.
    const std::string nowhere = ProgramDir() + "missing/out";
    Win16TestAnswerFileDialog([&](OPENFILENAME* ofn) {
        lstrcpyn(ofn->lpstrFile, nowhere.c_str(), INT16(ofn->nMaxFile));
        return TRUE;
    });
    Command(IDM_EXPORTQUOTES);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].text.find(nowhere), std::string::npos) << Boxes()[0].text;
    EXPECT_FALSE(FileExists(nowhere));
}

} // namespace
