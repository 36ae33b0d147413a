// The help viewer's keyword index (HELP_KEY, HELP_PARTIALKEY) and where it finds help files.
#include "test_menu_support.h"
#include "win16/internal.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTextBrowser>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class HelpViewerTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        char templ[] = "/tmp/helpviewer.XXXXXX";
        dir_ = mkdtemp(templ);
    }
    void TearDown() override
    {
        Win16SetTestMode(true);
        fs::remove_all(dir_);
        MenuFixture::TearDown();
    }
    std::string Write(const std::string& name, const std::string& html)
    {
        const std::string path = dir_ + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << html;
        return path;
    }
    static QWidget* Viewer()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->findChild<QTextBrowser*>())
                return w;
        return nullptr;
    }
    std::string dir_;
};

const char kTopics[] =
    "<html><head><title>Test Help</title></head><body>"
    "<a name=\"contents\" title=\"contents\"></a><h1>Contents</h1><p>Start here.</p>"
    "<a name=\"options\" title=\"Other Options; minutes; interval\"></a><h2>Options</h2>"
    "<p>Minutes between quotations.</p>"
    "<a name=\"delete\" title=\"deleting; squish\"></a><h2>Deleting</h2><p>Squish it.</p>"
    "<a name=\"plain\"></a><p>An anchor without keywords.</p>"
    "</body></html>";

// Each request opens the viewer: a keyword given whole shows its topic, anything else the
// index with the first keyword that begins with the text selected.
TEST_F(HelpViewerTest, KeywordsLeadToTheirTopicsOrOpenTheIndex)
{
    const HWND hwnd = CreateMainWindow();
    const std::string path = Write("TEST.HLP", kTopics);
    struct Row {
        UINT command;
        const char* key;
        bool indexShown;
        const char* selected;   // keyword selected in the index, "" none
        const char* topic;      // fragment shown, when the index is not shown
    };
    const Row rows[] = {
        {HELP_PARTIALKEY, "", true, "contents", ""},     // the empty key: the whole index
        {HELP_PARTIALKEY, "other options", false, "", "options"},
        {HELP_KEY, "SQUISH", false, "", "delete"},
        {HELP_PARTIALKEY, "min", true, "minutes", ""},
        {HELP_PARTIALKEY, "zebra", true, "", ""},
        {HELP_PARTIALKEY, "plain", true, "", ""},          // anchors without a title add no keyword
    };
    Win16SetTestMode(false);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        ASSERT_TRUE(WinHelp(hwnd, path.c_str(), r.command, reinterpret_cast<LPARAM>(r.key)));
        QWidget* viewer = Viewer();
        ASSERT_NE(viewer, nullptr);
        auto* list = viewer->findChild<QListWidget*>();
        auto* browser = viewer->findChild<QTextBrowser*>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 6);   // contents, deleting, interval, minutes, Other Options, squish
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("contents"));
        EXPECT_EQ(list->item(5)->text(), QStringLiteral("squish"));
        EXPECT_EQ(list->isVisibleTo(viewer), r.indexShown);
        if (r.indexShown) {
            const QListWidgetItem* current = list->currentItem();
            EXPECT_EQ(current ? current->text().toStdString() : std::string(), r.selected);
            EXPECT_EQ(viewer->findChild<QLineEdit*>()->text().toStdString(), r.key);
        } else {
            EXPECT_EQ(browser->source().fragment().toStdString(), r.topic);
        }
    }
    // Contents leaves the index and goes back to the top of the file.
    ASSERT_TRUE(WinHelp(hwnd, path.c_str(), HELP_CONTENTS, 0));
    EXPECT_FALSE(Viewer()->findChild<QListWidget*>()->isVisibleTo(Viewer()));
    EXPECT_TRUE(Viewer()->findChild<QTextBrowser*>()->source().fragment().isEmpty());
    EXPECT_TRUE(WinHelp(hwnd, path.c_str(), HELP_QUIT, 0));
}

// A help file that is not where the caller names it is looked for by its name beside the
// program; the help program's own help is always there.
TEST_F(HelpViewerTest, AHelpFileIsFoundBesideTheProgram)
{
    const HWND hwnd = CreateMainWindow();
    Write("prog/BESIDE.HLP", kTopics);
    Win16RegisterModule(&MenuTestResources, (dir_ + "/prog/helptest").c_str());
    struct Row { std::string file; BOOL found; };
    const Row rows[] = {
        {dir_ + "/elsewhere/BESIDE.HLP", TRUE},
        {"BESIDE.HLP", TRUE},
        {dir_ + "/elsewhere/MISSING.HLP", FALSE},
        {"WINHELP.HLP", TRUE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        EXPECT_EQ(WinHelp(hwnd, r.file.c_str(), HELP_CONTENTS, 0), r.found);
    }
    Win16SetTestMode(false);
    ASSERT_TRUE(WinHelp(hwnd, (dir_ + "/elsewhere/BESIDE.HLP").c_str(), HELP_CONTENTS, 0));
    ASSERT_NE(Viewer(), nullptr);
    EXPECT_EQ(Viewer()->windowTitle(), QStringLiteral("Test Help"));
    EXPECT_TRUE(WinHelp(hwnd, "", HELP_QUIT, 0));
}

} // namespace
