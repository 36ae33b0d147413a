// The registration entries: what a first start writes, what a later start leaves alone, and
// how a step that fails leaves only its own entry out.
#include "support/pelm_fixture.h"
#include "document/document.h"
#include "resources/resources.h"
#include "support/write_faults.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace {

std::multiset<std::string> Lines(const std::string& text)
{
    std::multiset<std::string> lines;
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.insert(text.substr(at, end - at));
    return lines;
}

std::set<std::string> Listing(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

class RegistrationTest : public PelmTest {
protected:
    void SetUp() override
    {
        PelmTest::SetUp();
        appState.hInstance = hInstance;
        strings = LoadFixedStrings(&appState);
        ASSERT_NE(strings, 0);
    }
    void TearDown() override
    {
        LocalFree(strings);
        PelmTest::TearDown();
    }

    static void Set(const char* path, const char* value)
    {
        ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, path, REG_SZ, value, strlen(value) + 1), ERROR_SUCCESS);
    }

    // Every key in enumeration order (the order of creation), one "path=value" line each.
    static std::string Dump(HKEY hkey = HKEY_CLASSES_ROOT, const std::string& path = "")
    {
        std::string out;
        char name[128];
        for (DWORD i = 0; RegEnumKey(hkey, i, name, sizeof name) == ERROR_SUCCESS; i++) {
            const std::string childPath = path.empty() ? name : path + "\\" + name;
            char value[256];
            LONG cb = sizeof value;
            if (RegQueryValue(hkey, name, value, &cb) != ERROR_SUCCESS)
                strcpy(value, "<unreadable>");
            out += childPath + "=" + value + "\n";
            HKEY child = 0;
            if (RegOpenKey(hkey, name, &child) == ERROR_SUCCESS) {
                out += Dump(child, childPath);
                RegCloseKey(child);
            }
        }
        return out;
    }

    std::string Program() const { return ProgramDir() + "pelm"; }

    // The six entries, in the order the steps make them.
    std::string Entries(const std::string& server, const std::string& description = "Pelm Quote",
                        const std::string& extension = "PelmClass", const std::string& verb = "Edit",
                        const std::string& set = "Native",
                        const std::string& request = "Native, CF_METAFILEPICT, CF_BITMAP") const
    {
        return "PelmClass=" + description + "\n"
               "PelmClass\\protocol=\n"
               "PelmClass\\protocol\\StdFileEditing=\n"
               "PelmClass\\protocol\\StdFileEditing\\server=" + server + "\n"
               "PelmClass\\protocol\\StdFileEditing\\verb=\n"
               "PelmClass\\protocol\\StdFileEditing\\verb\\0=" + verb + "\n"
               "PelmClass\\protocol\\StdFileEditing\\SetDataFormats=" + set + "\n"
               "PelmClass\\protocol\\StdFileEditing\\RequestDataFormats=" + request + "\n"
               ".PEL=" + extension + "\n";
    }

    HLOCAL strings = 0;
};

TEST_F(RegistrationTest, AnEmptyDatabaseGetsTheSixEntries)
{
    EXPECT_EQ(WriteRegistrationEntries(), 1);
    // The root lists PelmClass before .PEL, and StdFileEditing its four entries in the
    // order of the steps: no handler and no StdExecute.
    EXPECT_EQ(Dump(), Entries(Program()));

    // The next start finds the class and writes nothing: a save would fail here.
    Win16TestFailWrite(1);
    EXPECT_EQ(WriteRegistrationEntries(), 1);
    Win16TestFailWrite(0);
    EXPECT_EQ(Dump(), Entries(Program()));
}

TEST_F(RegistrationTest, ARegisteredClassIsLeftUntouched)
{
    struct Case {
        const char* what;
        const char* path;
        const char* value;
        const char* server;     // another program's entry, or none
    };
    const Case cases[] = {
        {"another description, nothing else", "PelmClass", "Someone Else's Quote", nullptr},
        {"a description and another program", "pelmclass", "Old Quote", "/old/place/pelm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteKey(HKEY_CLASSES_ROOT, "PelmClass");   // the case before's
        if (c.server)
            Set("PelmClass\\protocol\\StdFileEditing\\server", c.server);
        Set(c.path, c.value);
        const std::string before = Dump();
        EXPECT_EQ(WriteRegistrationEntries(), 1);
        EXPECT_EQ(Dump(), before);
    }
}

TEST_F(RegistrationTest, EveryVerbAndTheOptionalEntries)
{
    const LPCSTR verbs[] = {"Edit", "Play", "Open"};
    ServerClassInfo info{};
    info.description = "Demo Thing";
    info.className = "DemoClass";
    info.serverPath = "/opt/demo";
    info.handler = "/opt/demohandler";
    info.extension = ".DMO";
    info.verbs = verbs;
    info.verbCount = 3;
    info.fStdExecute = 1;
    EXPECT_EQ(WriteClassEntries(&info), 1);
    EXPECT_EQ(Dump(),
              "DemoClass=Demo Thing\n"
              "DemoClass\\protocol=\n"
              "DemoClass\\protocol\\StdFileEditing=\n"
              "DemoClass\\protocol\\StdFileEditing\\server=/opt/demo\n"
              "DemoClass\\protocol\\StdFileEditing\\handler=/opt/demohandler\n"
              "DemoClass\\protocol\\StdFileEditing\\verb=\n"
              "DemoClass\\protocol\\StdFileEditing\\verb\\0=Edit\n"
              "DemoClass\\protocol\\StdFileEditing\\verb\\1=Play\n"
              "DemoClass\\protocol\\StdFileEditing\\verb\\2=Open\n"
              "DemoClass\\protocol\\StdExecute=\n"
              "DemoClass\\protocol\\StdExecute\\server=/opt/demo\n"
              ".DMO=DemoClass\n");
}

TEST_F(RegistrationTest, AMissingRequiredFieldWritesNothing)
{
    const LPCSTR verbs[] = {"Edit"};
    const ServerClassInfo full{"Demo Thing", "DemoClass", "/opt/demo", NULL, ".DMO", verbs, 1, NULL, NULL, 0};
    struct Case {
        const char* what;
        void (*clear)(ServerClassInfo*);
    };
    const Case cases[] = {
        {"class name", [](ServerClassInfo* i) { i->className = NULL; }},
        {"description", [](ServerClassInfo* i) { i->description = NULL; }},
        {"server path", [](ServerClassInfo* i) { i->serverPath = NULL; }},
        {"extension", [](ServerClassInfo* i) { i->extension = NULL; }},
        {"verbs", [](ServerClassInfo* i) { i->verbs = NULL; }},
        {"verb count", [](ServerClassInfo* i) { i->verbCount = 0; }},
    };
    for (const Case& c : cases) {
        ServerClassInfo info = full;
        c.clear(&info);
        EXPECT_EQ(WriteClassEntries(&info), 0) << c.what;
        EXPECT_EQ(Dump(), "") << c.what;
    }
    ServerClassInfo info = full;
    EXPECT_EQ(WriteClassEntries(&info), 1);
}

// The class's description comes last, and only after every other entry was written: a write
// that fails leaves its own entry out and the class undescribed, and the next start makes the
// registration whole.
TEST_F(RegistrationTest, AKeyThatCannotBeSetFailsOnlyItsStepAndTheNextStartMendsIt)
{
    // The class key, then a key and its value for each entry, then the description: one save
    // each, and each save is a write, a flush and a rename. The write of the save named fails.
    struct Case {
        int write;
        std::string expected;
    };
    const Case cases[] = {
        {3, Entries(Program(), "", "")},
        {5, Entries("", "")},
        {7, Entries(Program(), "", "PelmClass", "")},
        {9, Entries(Program(), "", "PelmClass", "Edit", "")},
        {11, Entries(Program(), "", "PelmClass", "Edit", "Native", "")},
        {12, Entries(Program(), "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.write);
        RegDeleteKey(HKEY_CLASSES_ROOT, "PelmClass");
        RegDeleteKey(HKEY_CLASSES_ROOT, ".PEL");
        Win16TestFailWrite(static_cast<INT16>(c.write * 3 - 2));
        EXPECT_EQ(WriteRegistrationEntries(), 1);
        Win16TestFailWrite(0);
        EXPECT_EQ(Dump(), c.expected);

        EXPECT_EQ(WriteRegistrationEntries(), 1);
        EXPECT_EQ(Dump(), Entries(Program()));
    }
}

// What a full disk left behind: the class key alone, without its description.
TEST_F(RegistrationTest, AHalfDoneRegistrationIsMadeWhole)
{
    WriteFile(WindowsDir() + "REG.DAT", "WIN16REG 1\nPelmClass=\n");
    EXPECT_EQ(WriteRegistrationEntries(), 1);
    EXPECT_EQ(Dump(), Entries(Program()));

    WriteFile(WindowsDir() + "REG.DAT", "WIN16REG 1\nPelmClass=\n.PEL=PelmClass\nPelmClass\\protocol\\StdFileEditing\\server=/gone/pelm\n");
    EXPECT_EQ(WriteRegistrationEntries(), 1);
    EXPECT_EQ(Dump(), Entries(Program()));
}

TEST_F(RegistrationTest, SetClassKeyReportsEachFailure)
{
    const std::string longName(120, 'x');
    EXPECT_EQ(SetClassKey("Demo\\", "key", "v"), 1);
    EXPECT_EQ(SetClassKey("Demo", "", "v"), 1);
    EXPECT_EQ(SetClassKey(longName.c_str(), "12345678", "v"), 0) << "longer than the key buffer";
    EXPECT_EQ(SetClassKey("Demo\\\\", "bad", "v"), 0) << "an empty name in the path";
    Win16TestFailWrite(1);
    EXPECT_EQ(SetClassKey("Demo\\", "new", "v"), 0) << "the key cannot be made";
    Win16TestFailWrite(4);   // the second save's write: a save is a write, a flush and a rename
    EXPECT_EQ(SetClassKey("Demo\\", "other", "v"), 0) << "the value cannot be set";
    Win16TestFailWrite(0);
    EXPECT_EQ(Dump(), "Demo=v\nDemo\\key=v\nDemo\\other=\n");
}

// Every write of the registration fails in turn, each way: the database is always a whole
// file, the other programs' entries are untouched, and each of ours is either missing, made
// without its value, or complete.
TEST_F(RegistrationTest, FailedWritesNeverDamageTheDatabase)
{
    Set("Other", "Another Program");
    Set("Other\\shell", "/usr/bin/other");
    const std::string others = Dump();
    const std::string full = others + Entries(Program());
    std::set<std::string> wanted;
    for (size_t at = 0, end; (end = full.find('\n', at)) != std::string::npos; at = end + 1)
        wanted.insert(full.substr(at, end - at));
    std::set<std::string> listing;
    const UINT writes = ForEachWriteFault(
        [&] {
            RegDeleteKey(HKEY_CLASSES_ROOT, "PelmClass");
            RegDeleteKey(HKEY_CLASSES_ROOT, ".PEL");
            listing = Listing(WindowsDir());
        },
        [&] { EXPECT_EQ(WriteRegistrationEntries(), 1); },
        [&](INT16 nth, const std::string& where) {
            const std::string now = Dump();
            if (nth == 0) {
                EXPECT_EQ(now, full);
            }
            EXPECT_EQ(now.substr(0, others.size()), others) << where;
            for (size_t at = 0, end; (end = now.find('\n', at)) != std::string::npos; at = end + 1) {
                const std::string line = now.substr(at, end - at);
                const std::string key = line.substr(0, line.find('=') + 1);
                const bool made = std::any_of(wanted.begin(), wanted.end(),
                                              [&](const std::string& w) { return w.rfind(key, 0) == 0; });
                EXPECT_TRUE(wanted.count(line) || (line == key && made)) << where << ": " << line;
            }
            EXPECT_EQ(Listing(WindowsDir()), listing) << where << ": nothing is left beside it";
            // The next start makes the registration whole.
            EXPECT_EQ(WriteRegistrationEntries(), 1);
            EXPECT_EQ(Lines(Dump()), Lines(full)) << where;
        });
    EXPECT_GE(writes, 12u);   // a key and its value for each entry
}


} // namespace
