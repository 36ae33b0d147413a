// The help file against the program: every menu command is described under its menu text,
// every link lands on a topic, and the keys that the program asks for lead to their topics.
#include "resources/resources.h"
#include "win16/internal.h"
#include "win16/win16test.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTextBrowser>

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
// on... asks with an empty key, which opens the whole index.
TEST(HelpFile, TheProgramsKeysOpenTheirTopics)
{
    Win16TestReset();
    const std::string path = std::string(PELM_SOURCE_DIR) + "/data/help/PELM.HLP";
    Win16SetTestMode(false);
    auto viewer = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->findChild<QTextBrowser*>())
                return w;
        return static_cast<QWidget*>(nullptr);
    };
    ASSERT_TRUE(WinHelp(0, path.c_str(), HELP_PARTIALKEY, reinterpret_cast<LPARAM>("Other Pelm Options")));
    ASSERT_NE(viewer(), nullptr);
    QTextBrowser* browser = viewer()->findChild<QTextBrowser*>();
    EXPECT_EQ(browser->source().fragment(), QStringLiteral("options"));
    EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Pelm Help"));

    ASSERT_TRUE(WinHelp(0, path.c_str(), HELP_PARTIALKEY, reinterpret_cast<LPARAM>("")));
    QListWidget* index = viewer()->findChild<QListWidget*>();
    ASSERT_NE(index, nullptr);
    EXPECT_TRUE(index->isVisibleTo(viewer()));
    EXPECT_GT(index->count(), 60);
    for (const char* word : {"squish", "QuoteFilePath", "byline", "comment lines", "Windows-1252", "embedding"})
        EXPECT_FALSE(index->findItems(QString::fromLatin1(word), Qt::MatchFixedString).isEmpty()) << word;
    WinHelp(0, path.c_str(), HELP_QUIT, 0);
    Win16SetTestMode(true);
}

} // namespace
