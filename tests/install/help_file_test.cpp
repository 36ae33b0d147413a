// The help file against the program: every menu command is described under its menu text,
// every link lands on a topic, and the keys that the program asks for lead to their topics.
#include "resources/resources.h"
#include "win16/testing/win16test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <strings.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string HelpSource(const char* name)
{
    std::ifstream in(std::string(PELM_SOURCE_DIR) + "/data/help/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A menu text as the user reads it: without the mnemonic and the key hint.
std::string Readable(const char* text)
{
    std::string out;
    for (const char* p = text; *p && *p != '\t'; ++p)
        if (*p != '&')
            out += *p;
    return out;
}

TEST(HelpFile, DescribesEveryMenuCommandByItsText)
{
    const std::string help = HelpSource("PELM.HLP");
    ASSERT_FALSE(help.empty());
    std::set<std::string> texts = {"Show Frame Controls"};   // the popup's other wording
    for (INT16 m = 0; m < ModuleResources.menuCount; ++m) {
        const MENURESOURCE& menu = ModuleResources.menus[m];
        for (INT16 i = 0; i < menu.count; ++i)
            if (menu.items[i].text && *menu.items[i].text)
                texts.insert(Readable(menu.items[i].text));
    }
    EXPECT_GT(texts.size(), 30u);
    for (const std::string& text : texts)
        EXPECT_NE(help.find(text), std::string::npos) << "no help for \"" << text << "\"";
}

TEST(HelpFile, EveryLinkLandsOnATopic)
{
    for (const char* name : {"PELM.HLP", "WINHELP.HLP"}) {
        SCOPED_TRACE(name);
        const std::string help = HelpSource(name);
        ASSERT_FALSE(help.empty());
        std::set<std::string> anchors;
        const std::regex anchor(R"re(<a\s+name="([^"]+)")re");
        for (auto it = std::sregex_iterator(help.begin(), help.end(), anchor); it != std::sregex_iterator(); ++it)
            EXPECT_TRUE(anchors.insert((*it)[1]).second) << "anchor twice: " << (*it)[1];
        const std::regex link(R"re(href="([^"]*)")re");
        int links = 0;
        for (auto it = std::sregex_iterator(help.begin(), help.end(), link); it != std::sregex_iterator(); ++it) {
            const std::string target = (*it)[1];
            ++links;
            ASSERT_EQ(target.rfind('#', 0), 0u) << "a link out of the file: " << target;
            EXPECT_TRUE(anchors.count(target.substr(1))) << "no topic " << target;
        }
        if (std::string(name) == "PELM.HLP") {
            EXPECT_GT(links, 20);
        }
    }
}

std::string SourceFile(const std::string& name)
{
    std::ifstream in(std::string(PELM_SOURCE_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The options the man page documents, from its OPTIONS section: every "\-\-name".
std::set<std::string> ManPageOptions()
{
    const std::string page = SourceFile("data/pelm.1");
    const size_t from = page.find(".SH OPTIONS");
    const size_t to = page.find(".SH", from + 1);
    std::set<std::string> options;
    if (from == std::string::npos)
        return options;
    const std::string section = page.substr(from, to - from);
    const std::regex option(R"re(\\-\\-([a-z]+(\\-[a-z]+)*))re");
    for (auto it = std::sregex_iterator(section.begin(), section.end(), option); it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[1];
        for (size_t at; (at = name.find("\\-")) != std::string::npos;)
            name.replace(at, 2, "-");
        options.insert("--" + name);
    }
    return options;
}

// The options the program takes, from its option table: every {"--name", OPT_...} line.
std::set<std::string> ProgramOptions()
{
    const std::string source = SourceFile("win16/qt/options.cpp");
    const std::regex line(R"re(\{"(--[a-z]+(-[a-z]+)*)", OPT_)re");
    std::set<std::string> options;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), line); it != std::sregex_iterator(); ++it)
        options.insert((*it)[1]);
    return options;
}

// The help file's keyword index as its anchors give it: keyword to topic.
std::map<std::string, std::string> HelpKeywords(const std::string& help)
{
    std::map<std::string, std::string> keywords;
    const std::regex anchor(R"re(<a\s+name="([^"]+)"\s+title="([^"]*)")re");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), anchor); it != std::sregex_iterator(); ++it) {
        std::stringstream words((*it)[2]);
        for (std::string word; std::getline(words, word, ';');) {
            word.erase(0, word.find_first_not_of(' '));
            word.erase(word.find_last_not_of(' ') + 1);
            keywords.emplace(word, (*it)[1]);
        }
    }
    return keywords;
}

// Every option of the man page is also in the help file, as a keyword of a command-line
// topic under its own name and without its dashes (what a user types into Search), and in
// the README.
TEST(HelpFile, ListsEveryOptionOfTheManPageUnderItsName)
{
    const std::set<std::string> options = ManPageOptions();
    ASSERT_GE(options.size(), 13u);   // fewer: the parse missed some
    for (const char* expected : {"--print", "--seed", "--snapshot", "--import", "--export-fortune", "--all"})
        EXPECT_TRUE(options.count(expected)) << "the man page lost " << expected;

    const std::string help = HelpSource("PELM.HLP");
    const std::string readme = SourceFile("README.md");
    const std::map<std::string, std::string> keywords = HelpKeywords(help);
    for (const std::string& option : options) {
        SCOPED_TRACE(option);
        EXPECT_NE(readme.find(option), std::string::npos) << "not in README.md";
        const auto named = keywords.find(option);
        ASSERT_NE(named, keywords.end()) << "no keyword in the help file";
        EXPECT_TRUE(named->second == "commandline" || named->second.rfind("cmd", 0) == 0) << named->second;
        if (option == "--version" || option == "--help")
            continue;
        const auto bare = keywords.find(option.substr(2));
        ASSERT_NE(bare, keywords.end()) << "no keyword without the dashes";
        EXPECT_EQ(bare->second, named->second);
    }
    for (const char* word : {"exit status", "language codes", "sLanguage"})
        EXPECT_TRUE(keywords.count(word)) << word;
}

// Every option the program takes is in the man page (and so, above, in the help file and the
// README): an option added to the table without its documentation fails here.
TEST(HelpFile, TheManPageListsEveryOptionTheProgramTakes)
{
    const std::set<std::string> taken = ProgramOptions();
    ASSERT_GE(taken.size(), 14u);   // fewer: the parse missed some
    const std::set<std::string> documented = ManPageOptions();
    for (const std::string& option : taken)
        EXPECT_TRUE(documented.count(option)) << option << " is not in the man page's OPTIONS";
}

// The options dialog's Help button asks for its dialog's caption as a key; Search for Help
// on... asks with an empty key, which opens Search with the whole index.
TEST(HelpFile, TheProgramsKeysOpenTheirTopics)
{
    Win16TestReset();
    Win16TestOpenHelp(TRUE);
    const std::string path = std::string(PELM_SOURCE_DIR) + "/data/help/PELM.HLP";
    ASSERT_TRUE(WinHelp(0, path.c_str(), HELP_PARTIALKEY, reinterpret_cast<LPARAM>("Other Pelm Options")));
    const HWND frame = FindWindow("W16HELP", nullptr);
    ASSERT_NE(frame, 0);
    char title[64];
    GetWindowText(frame, title, sizeof title);
    EXPECT_STREQ(title, "Pelm Help");
    HWND topic = GetWindow(frame, GW_CHILD);
    while (topic && GetWindow(topic, GW_CHILD) == 0)
        topic = GetWindow(topic, GW_HWNDNEXT);   // the topic window holds the scroll bar
    ASSERT_NE(topic, 0);
    char shown[8192] = "";
    SendMessage(topic, WM_GETACCTEXT, sizeof shown, reinterpret_cast<LPARAM>(shown));
    EXPECT_EQ(std::string(shown).rfind("Other Pelm Options", 0), 0u) << shown;

    std::vector<std::string> keywords;
    Win16TestAnswerDialog("HelpSearch", [&](HWND dlg) {
        const LRESULT n = SendDlgItemMessage(dlg, 0x102, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char word[256] = "";
            SendDlgItemMessage(dlg, 0x102, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(word));
            keywords.push_back(word);
        }
        Win16TestPressEscape(dlg);
    });
    ASSERT_TRUE(WinHelp(0, path.c_str(), HELP_PARTIALKEY, reinterpret_cast<LPARAM>("")));
    Win16TestPump();
    EXPECT_GT(keywords.size(), 60u);
    for (const char* word : {"squish", "QuoteFilePath", "byline", "comment lines", "Windows-1252", "embedding",
                             "seed", "print", "snapshot", "import", "exit status", "language codes"})
        EXPECT_NE(std::find_if(keywords.begin(), keywords.end(),
                               [&](const std::string& k) { return strcasecmp(k.c_str(), word) == 0; }),
                  keywords.end())
            << word;
    WinHelp(0, path.c_str(), HELP_QUIT, 0);
    Win16TestReset();
}

} // namespace
