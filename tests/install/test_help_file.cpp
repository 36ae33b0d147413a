// The help file against the program: every menu command is described under its menu text,
// every link lands on a topic, and the keys that the program asks for lead to their topics.
#include "resources/resources.h"
#include "win16/internal.h"
#include "win16/win16test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <strings.h>

#include <fstream>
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
    for (const char* word : {"squish", "QuoteFilePath", "byline", "comment lines", "Windows-1252", "embedding"})
        EXPECT_NE(std::find_if(keywords.begin(), keywords.end(),
                               [&](const std::string& k) { return strcasecmp(k.c_str(), word) == 0; }),
                  keywords.end())
            << word;
    WinHelp(0, path.c_str(), HELP_QUIT, 0);
    Win16TestReset();
}

} // namespace
