// Where the quote store's files are, the Write document form, and handing the quote file to
// the user's editor.
#include "quotestore_fixture.h"

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

class QuoteFileTest : public QuoteStoreTest {
protected:
    void SetUp() override
    {
        QuoteStoreTest::SetUp();
        for (const char* name : {"VISUAL", "EDITOR", "PATH"}) {
            const char* value = getenv(name);
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
        unsetenv("VISUAL");
        unsetenv("EDITOR");
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        QuoteStoreTest::TearDown();
    }

    void SetQuoteFilePath(const std::string& value)
    {
        WritePrivateProfileString("Pelm", "QuoteFilePath", value.c_str(), "PELM.INI");
    }

    // A stand-in editor: a script that writes its arguments, one a line, to a record file.
    std::string RecordingEditor()
    {
        const std::string script = ProgramDir() + "editor.sh";
        std::ofstream out(script);
        out << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << Record() << ".part'\n"
            << "/bin/mv '" << Record() << ".part' '" << Record() << "'\n";
        out.close();
        chmod(script.c_str(), 0755);
        return script;
    }
    std::string Record() const { return ProgramDir() + "editor.record"; }
    // The arguments the editor got, waiting up to five seconds for it to run.
    std::vector<std::string> EditorArguments(int waitMs = 5000)
    {
        for (int waited = 0; !FileExists(Record()) && waited < waitMs; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<std::string> arguments;
        std::ifstream in(Record());
        for (std::string line; std::getline(in, line);)
            arguments.push_back(line);
        return arguments;
    }
    void EditAnswering(INT16 answer)
    {
        Win16TestAnswerMessageBox(answer);
        Command(IDM_EDITQUOTEFILE);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(QuoteFileTest, TheProgramsDirectoryWithoutASetting)
{
    UseQuotes("Here - Me\r\n");
    PickQuote();
    EXPECT_EQ(Text(), "Here - Me");
    EXPECT_EQ(std::string(quoteStorePath), QuoteFile());
    const HFILE file = OpenQuoteStoreFile(ADDITION_FILE, OF_READ);
    EXPECT_EQ(file, HFILE_ERROR);
    EXPECT_EQ(std::string(additionFilePath), AdditionFile());
}

TEST_F(QuoteFileTest, TheSettingNamesAnotherDirectoryAndIsReadAfreshEachTime)
{
    UseQuotes("Here - Me\r\n");
    const std::string other = ProgramDir() + "other/";
    fs::create_directories(other);
    WriteFile(other + "PELM.DAT", "There - You\r\n");
    SetQuoteFilePath(other);
    PickQuote();
    EXPECT_EQ(Text(), "There - You");
    SetQuoteFilePath("");
    PickQuote();
    EXPECT_EQ(Text(), "Here - Me");
}

// The settings file changed behind the program's back (an editor writing in place, the same
// size): the next pick goes by the new setting, whether the file was read long ago or just now.
TEST_F(QuoteFileTest, AChangedSettingsFileIsSeenAtTheNextPick)
{
    for (const int settleMs : {150, 0}) {
        SCOPED_TRACE(settleMs);
        for (const char* name : {"one/", "two/"}) {
            fs::create_directories(ProgramDir() + name);
            WriteFile(ProgramDir() + name + "PELM.DAT", std::string("From ") + name + " - Dir\r\n");
        }
        SetQuoteFilePath(ProgramDir() + "one/");
        std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
        PickQuote();
        EXPECT_EQ(Text(), "From one/ - Dir");
        PickQuote();
        EXPECT_EQ(Text(), "From one/ - Dir");
        std::string settings = ReadFile(IniFile());
        settings.replace(settings.find("one/"), 4, "two/");
        std::ofstream(IniFile(), std::ios::binary | std::ios::in | std::ios::out).write(settings.data(), std::streamsize(settings.size()));
        PickQuote();
        EXPECT_EQ(Text(), "From two/ - Dir");
    }
}

TEST_F(QuoteFileTest, TheSettingIsInTheOemCharacterSet)
{
    const std::string diskDir = ProgramDir() + "caf\xC3\xA9/";   // e acute, as the disk names it
    fs::create_directories(diskDir);
    WriteFile(diskDir + "PELM.DAT", "Accented - Dir\r\n");
    SetQuoteFilePath(ProgramDir() + "caf\x82/");             // the same letter in the OEM set
    PickQuote();
    EXPECT_EQ(Text(), "Accented - Dir");
}

TEST_F(QuoteFileTest, AModuleNameWithBackslashes)
{
    const std::string dir = ProgramDir() + "win\\";
    WriteFile(dir + "PELM.DAT", "Backslashed - Path\r\n");
    Win16RegisterModule(&ModuleResources, (dir + "PELM.EXE").c_str());
    PickQuote();
    EXPECT_EQ(Text(), "Backslashed - Path");
}

// The full path must fit 255 bytes: a longer one is refused (it is not cut, as a cut path
// could name another file), and nothing is written past the path buffers.
TEST_F(QuoteFileTest, OverlongSettingsAreRefused)
{
    const std::string base = ProgramDir();
    for (size_t length : {size_t(247), size_t(248), size_t(300)}) {
        std::string dir = base;
        while (dir.size() < length - 1) {
            const size_t part = std::min<size_t>(200, length - 1 - dir.size());
            dir += std::string(part, 'd');
            if (dir.size() < length - 1)
                dir += '/';
        }
        dir += '/';
        ASSERT_EQ(dir.size(), length);
        fs::create_directories(dir);
        WriteFile(dir + "PELM.DAT", "Deep - Down\r\n");
        SetQuoteFilePath(dir);
        PickQuote();
        if (length + 8 <= 255) {
            EXPECT_EQ(Text(), "Deep - Down");
        } else {
            EXPECT_EQ(Text().rfind("Quote file ", 0), 0u);
            const std::string said = " cannot be used: the name is too long!";
            EXPECT_EQ(Text().substr(Text().size() - said.size()), said);
            EXPECT_EQ(strlen(quoteStorePath), 255u);
            EXPECT_EQ(CreateTempQuoteFile(), HFILE_ERROR);
        }
        EXPECT_EQ(Win16TestOpenFileCount(), 0);
    }
}

TEST_F(QuoteFileTest, TheTemporaryFileName)
{
    UseQuotes("");
    const HFILE quotes = OpenQuoteStoreFile(QUOTE_FILE, OF_READ);
    ASSERT_NE(quotes, HFILE_ERROR);
    const HFILE temp = CreateTempQuoteFile();
    ASSERT_NE(temp, HFILE_ERROR);
    EXPECT_EQ(std::string(tempFilePath), ProgramDir() + "PELM.DA_");
    _lclose(temp);
    _lclose(quotes);

    lstrcpy(quoteStorePath, (ProgramDir() + "QUOTES_").c_str());
    const HFILE other = CreateTempQuoteFile();
    ASSERT_NE(other, HFILE_ERROR);
    EXPECT_EQ(std::string(tempFilePath), ProgramDir() + "QUOTES-");
    _lclose(other);
}

struct WriteCase {
    std::string head;
    bool isWrite;
};

class WriteDocumentTest : public QuoteStoreTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteDocumentTest, IsRecognisedByItsFirstWord)
{
    UseQuotes(GetParam().head);
    const HFILE file = OpenQuoteStoreFile(QUOTE_FILE, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    BYTE header[18];
    EXPECT_EQ(IsWriteDocument(file, header) != 0, GetParam().isWrite);
    _lclose(file);
    if (GetParam().head.size() >= 18) {
        EXPECT_EQ(header[14], BYTE(GetParam().head[14]));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Heads, WriteDocumentTest,
    ::testing::Values(WriteCase{std::string("\x31\xBE", 2) + std::string(16, '\x07'), true},
                      WriteCase{std::string("\x32\xBE", 2) + std::string(16, '\x07'), true},
                      WriteCase{std::string("\x31\xBF", 2) + std::string(16, '\x07'), false},
                      WriteCase{std::string("\xBE\x31", 2) + std::string(16, '\x07'), false},
                      WriteCase{std::string("\x31\xBE", 2), true},
                      WriteCase{std::string("\x31", 1), false},
                      WriteCase{"", false},
                      WriteCase{"Plain - Text\r\n", false}));

TEST_F(QuoteFileTest, TheChangeCheck)
{
    EXPECT_FALSE(RefuseIfWriteDocument());   // no file: not a Write document
    UseQuotes("Plain - Text\r\n");
    EXPECT_FALSE(RefuseIfWriteDocument());
    EXPECT_TRUE(Boxes().empty());
    UseQuotes(std::string("\x31\xBE", 2) + std::string(200, 'w'));
    for (int i = 0; i < 20; ++i) {
        Win16TestAnswerMessageBox(IDCANCEL);
        EXPECT_TRUE(RefuseIfWriteDocument());
    }
    EXPECT_EQ(Boxes().size(), 20u);
    EXPECT_EQ(Win16TestBeeps().size(), 20u);
    EXPECT_EQ(Win16TestOpenFileCount(), 0);
}

TEST_F(QuoteFileTest, TheEditorGetsTheQuoteFileAsOneArgument)
{
    UseQuotes("Here - Me\r\n");
    setenv("VISUAL", RecordingEditor().c_str(), 1);
    EditAnswering(IDOK);
    EXPECT_EQ(EditorArguments(), std::vector<std::string>{QuoteFile()});
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "Before editing Quote File...");
    EXPECT_EQ(Boxes()[0].type, UINT(MB_OKCANCEL | MB_ICONHAND));
    EXPECT_EQ(Win16TestBeeps(), std::vector<UINT>{MB_ICONHAND});
}

TEST_F(QuoteFileTest, APathWithBlanksQuotesAndShellSignsStaysOneArgument)
{
    const std::string dir = ProgramDir() + "my quotes 'x' \"y\" $(touch z); `w` *|&/";
    fs::create_directories(dir);
    SetQuoteFilePath(dir);
    setenv("VISUAL", RecordingEditor().c_str(), 1);
    EditAnswering(IDOK);
    EXPECT_EQ(EditorArguments(), std::vector<std::string>{dir + "PELM.DAT"});
    EXPECT_FALSE(FileExists("z"));
}

// The program's names are Windows-1252 and the disk's UTF-8: the editor gets the quote file
// as the disk names it, the one the program shows quotations from.
TEST_F(QuoteFileTest, TheEditorGetsAnAccentedPathAsTheDiskNamesIt)
{
    const std::string onDisk = ProgramDir() + "caf\xC3\xA9/";
    fs::create_directories(onDisk);
    WriteFile(onDisk + "PELM.DAT", "There - You\r\n");
    SetQuoteFilePath(onDisk);
    PickQuote();
    EXPECT_EQ(Text(), "There - You");
    setenv("VISUAL", RecordingEditor().c_str(), 1);
    EditAnswering(IDOK);
    EXPECT_EQ(EditorArguments(), std::vector<std::string>{onDisk + "PELM.DAT"});
}

TEST_F(QuoteFileTest, APathThatLooksLikeAnOptionIsNotTakenForOne)
{
    SetQuoteFilePath("-rf/");
    setenv("VISUAL", RecordingEditor().c_str(), 1);
    EditAnswering(IDOK);
    EXPECT_EQ(EditorArguments(), std::vector<std::string>{"./-rf/PELM.DAT"});
}

TEST_F(QuoteFileTest, EditorSettingsWithArgumentsAndTheirOrder)
{
    // $VISUAL split at blanks, nothing else interpreted.
    setenv("VISUAL", (RecordingEditor() + "  --wait   -n").c_str(), 1);
    setenv("EDITOR", "/nonexistent/editor", 1);
    EditAnswering(IDOK);
    EXPECT_EQ(EditorArguments(), (std::vector<std::string>{"--wait", "-n", QuoteFile()}));

    // Without $VISUAL, $EDITOR.
    remove(Record().c_str());
    unsetenv("VISUAL");
    setenv("EDITOR", RecordingEditor().c_str(), 1);
    EditAnswering(IDOK);
    EXPECT_EQ(EditorArguments(), std::vector<std::string>{QuoteFile()});
}

TEST_F(QuoteFileTest, ADesktopEditorOnThePath)
{
    const std::string bin = ProgramDir() + "bin/";
    fs::create_directories(bin);
    fs::copy_file(RecordingEditor(), bin + "mousepad");
    chmod((bin + "mousepad").c_str(), 0755);
    setenv("PATH", bin.c_str(), 1);
    EditAnswering(IDOK);
    EXPECT_EQ(EditorArguments(), std::vector<std::string>{QuoteFile()});
}

TEST_F(QuoteFileTest, CancelStartsNothingAndNoEditorIsNoFault)
{
    setenv("VISUAL", RecordingEditor().c_str(), 1);
    EditAnswering(IDCANCEL);
    EXPECT_TRUE(EditorArguments(300).empty());

    unsetenv("VISUAL");
    setenv("PATH", (ProgramDir() + "empty").c_str(), 1);
    EditAnswering(IDOK);   // nothing to start: nothing happens, nothing is reported
    EXPECT_EQ(Boxes().size(), 2u);
}

// Only a regular file is a quote file or an addition file: a link to a device, a pipe or a
// folder in its place is refused at once with a message that says so (a pipe would hold the
// open for ever, a device takes every line and keeps none), and nothing reports success.
TEST_F(QuoteFileTest, OnlyARegularFileIsAQuoteFile)
{
    struct Kind {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const Kind kinds[] = {
        {"link to /dev/null", [](const std::string& path) { ASSERT_EQ(symlink("/dev/null", path.c_str()), 0); }},
        {"link to /dev/zero", [](const std::string& path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); }},
        {"pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
        {"folder", [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0); }},
    };
    for (const Kind& kind : kinds) {
        const std::string refused = "Quote file " + QuoteFile() + " cannot be used: " +
                                    (std::string(kind.what) == "folder" ? "it is a folder!" : "it is not a regular file!");
        fs::remove_all(QuoteFile());
        kind.make(QuoteFile());
        SetText("Before - Someone");
        EXPECT_FALSE(AppendQuote("Added", "Adder")) << kind.what;
        EXPECT_EQ(Text(), refused) << kind.what;
        SetText("Before - Someone");
        PickQuote();
        EXPECT_EQ(Text(), refused) << kind.what;
        Find("Before");
        EXPECT_EQ(Text(), refused) << kind.what;

        // The merge: its question, then the refusal in a box; the addition file stays.
        WriteFile(AdditionFile(), "New - Two\r\n");
        Win16TestClearRecords();
        Win16TestAnswerMessageBox(IDYES);
        MergeAdditionFile();
        ASSERT_EQ(Boxes().size(), 2u) << kind.what;
        EXPECT_EQ(Boxes()[1].text, refused) << kind.what;
        EXPECT_TRUE(FileExists(AdditionFile()));
        EXPECT_EQ(Win16TestOpenFileCount(), 0);
    }
    // An addition file that is no regular file is no addition file: nothing is asked.
    fs::remove_all(QuoteFile());
    UseQuotes("Old - One\r\n");
    for (const Kind& kind : kinds) {
        fs::remove_all(AdditionFile());
        kind.make(AdditionFile());
        Win16TestClearRecords();
        MergeAdditionFile();
        EXPECT_TRUE(Boxes().empty()) << kind.what;
        EXPECT_EQ(Quotes(), "Old - One\r\n");
    }
}

// A squish and a merge put a new quote file in place of the old one: a quote file behind a
// link stays behind it (the link is kept, its target changed), and a private one stays private.
TEST_F(QuoteFileTest, ASquishOrAMergeKeepsTheLinkAndTheMode)
{
    const std::string lines = Lines({"One is here - A", "Two is here - B", "Three is here - C"});
    const std::string elsewhere = ProgramDir() + "real/PELM.DAT";
    fs::create_directories(ProgramDir() + "real");
    for (bool linked : {false, true}) {
        for (const char* change : {"squish", "merge"}) {
            const std::string where = std::string(change) + (linked ? ", linked" : "");
            fs::remove_all(QuoteFile());
            if (linked) {
                WriteFile(elsewhere, lines);
                ASSERT_EQ(symlink(elsewhere.c_str(), QuoteFile().c_str()), 0);
            } else {
                UseQuotes(lines);
            }
            const std::string target = linked ? elsewhere : QuoteFile();
            ASSERT_EQ(chmod(target.c_str(), 0600), 0);
            if (std::string(change) == "squish") {
                appState.squishOnDelete = 1;
                Find("Two");
                DeleteCurrentQuote();
                while (TakeForcedTick()) {
                }
            } else {
                WriteFile(AdditionFile(), "Four is new - D\r\n");
                Win16TestAnswerMessageBox(IDYES);
                Win16TestAnswerMessageBox(IDYES);
                MergeAdditionFile();
            }
            EXPECT_NE(ReadFile(target), lines) << where;
            struct stat st {};
            ASSERT_EQ(lstat(QuoteFile().c_str(), &st), 0);
            EXPECT_EQ(S_ISLNK(st.st_mode), linked) << where;
            ASSERT_EQ(stat(target.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u) << where;
        }
    }
}
