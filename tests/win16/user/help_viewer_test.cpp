// The help viewer: a framed window of the layer's own with its button bar, topic window and
// scroll bar; its keyword index (HELP_KEY, HELP_PARTIALKEY and the Search dialog), the keys,
// closing, where it opens, and where it finds help files.
#include "test_menu_support.h"
#include "win16/user/accessible.h"
#include "win16/user/help_internal.h"
#include "win16/user/user_internal.h"

#include <QAccessible>
#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

enum : INT16 { ID_WORD = 0x101, ID_KEYWORDS = 0x102 };

// A topic taller than the window, so that showing it brings its heading to the top.
std::string Filler(const char* what)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += std::string("<p>More about ") + what + ".</p>";
    return text;
}

const std::string kTopics =
    "<html><head><title>Test Help</title></head><body>"
    "<a name=\"contents\" title=\"contents\"></a><h1>Contents</h1><p>Start here: "
    "<a href=\"#options\">Options</a> or <a href=\"#delete\">Deleting</a>.</p>" +
    Filler("contents") +
    "<a name=\"options\" title=\"Other Options; minutes; interval\"></a><h2>Options</h2>"
    "<p>Minutes between quotations.</p>" + Filler("options") +
    "<a name=\"delete\" title=\"deleting; squish\"></a><h2>Deleting</h2><p>Squish it.</p>" + Filler("deleting") +
    // an anchor between two paragraphs marks the one after it
    "<a name=\"what\" title=\"what squish does\"></a><p><b>What squish does.</b> Gone for good.</p>" +
    Filler("squish") +
    "<a name=\"plain\"></a><p>An anchor without keywords.</p>" + Filler("the end") +
    "</body></html>";

class HelpViewerTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        char templ[] = "/tmp/helpviewer.XXXXXX";
        dir_ = mkdtemp(templ);
        Win16TestOpenHelp(TRUE);
    }
    void TearDown() override
    {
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
    static HWND Frame() { return FindWindow("W16HELP", nullptr); }
    static HWND Child(const char* className)
    {
        for (HWND c = GetWindow(Frame(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char name[64];
            GetClassName(c, name, sizeof name);
            if (std::string(name) == className)
                return c;
        }
        return 0;
    }
    static HWND Topic() { return Child("W16HELPTOPIC"); }
    static HWND Bar() { return GetWindow(Topic(), GW_CHILD); }
    // What the topic window shows (as a screen reader reads it), one line each.
    static std::string Shown()
    {
        char text[8192] = "";
        SendMessage(Topic(), WM_GETACCTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        return text;
    }
    static std::string FirstLine() { return Shown().substr(0, Shown().find('\n')); }
    // The words of the link with the keyboard, as a screen reader finds it; "" none.
    static std::string FocusedLink()
    {
        ACCPART part;
        return AccPartAt(Topic(), AccFocusedPart(Topic()), &part) ? part.name : "";
    }
    std::string Open(UINT command = HELP_CONTENTS, const char* key = nullptr)
    {
        const std::string path = dir_ + "/TEST.HLP";
        if (!fs::exists(path))
            Write("TEST.HLP", kTopics);
        EXPECT_TRUE(WinHelp(hwnd, path.c_str(), command, reinterpret_cast<LPARAM>(key)));
        Win16TestPump();
        return path;
    }
    std::string dir_;
};

std::string ListText(HWND dlg, INT16 id, LRESULT row)
{
    char text[256] = "";
    if (row >= 0)
        SendDlgItemMessage(dlg, id, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
    return text;
}

// A keyword given whole shows its topic; anything else opens Search with the text typed and
// the first keyword that begins with it selected.
TEST_F(HelpViewerTest, KeywordsLeadToTheirTopicsOrOpenSearch)
{
    CreateMainWindow();
    struct Row {
        UINT command;
        const char* key;
        bool searched;
        const char* selected;   // keyword selected in Search, "" none
        const char* heading;    // the line at the top of the topic window
    };
    const Row rows[] = {
        {HELP_PARTIALKEY, "", true, "contents", "Contents"},     // the empty key: the whole index
        {HELP_PARTIALKEY, "other options", false, "", "Options"},
        {HELP_KEY, "SQUISH", false, "", "Deleting"},
        {HELP_KEY, "what squish does", false, "", "What squish does. Gone for good."},
        {HELP_PARTIALKEY, "min", true, "minutes", "Contents"},
        {HELP_KEY, "zebra", true, "", "Contents"},
        {HELP_PARTIALKEY, "plain", true, "", "Contents"},      // anchors without a title add no keyword
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        Win16TestClearRecords();
        bool searched = false;
        Win16TestAnswerDialog("HelpSearch", [&](HWND dlg) {
            searched = true;
            char typed[64];
            GetDlgItemText(dlg, ID_WORD, typed, sizeof typed);
            EXPECT_STREQ(typed, r.key);
            EXPECT_EQ(SendDlgItemMessage(dlg, ID_KEYWORDS, LB_GETCOUNT, 0, 0), 7);
            EXPECT_EQ(ListText(dlg, ID_KEYWORDS, 0), "contents");
            EXPECT_EQ(ListText(dlg, ID_KEYWORDS, 4), "Other Options");
            EXPECT_EQ(ListText(dlg, ID_KEYWORDS, SendDlgItemMessage(dlg, ID_KEYWORDS, LB_GETCURSEL, 0, 0)), r.selected);
            Win16TestPressEscape(dlg);
        });
        WinHelp(hwnd, (dir_ + "/TEST.HLP").c_str(), HELP_CONTENTS, 0);   // back to the top
        Open(r.command, r.key);
        EXPECT_EQ(searched, r.searched);
        EXPECT_EQ(FirstLine(), r.heading);
        char title[64];
        GetWindowText(Frame(), title, sizeof title);
        EXPECT_STREQ(title, "Test Help");
        Win16TestAnswerDialog("HelpSearch", nullptr);
    }
}

// Show Topic goes to the selected keyword's topic; words that are no keyword are looked for in
// the text; words found nowhere are told.
TEST_F(HelpViewerTest, SearchShowsTheChosenTopicOrFindsTheWords)
{
    CreateMainWindow();
    struct Row {
        const char* typed;
        const char* heading;    // "" when nothing is found
    };
    const Row rows[] = {
        {"squ", "Deleting"},
        {"INTERVAL", "Options"},
        {"between quotations", "Minutes between quotations."},
        {"nowhere at all", ""},
    };
    Open();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        Win16TestClearRecords();
        SendMessage(Frame(), WM_COMMAND, 0x10, 0);   // Contents
        Win16TestAnswerDialog("HelpSearch", [&](HWND dlg) {
            Win16TestSetText(dlg, ID_WORD, r.typed);
            Win16TestPressEnter(dlg);
        });
        Win16TestKey('S', FALSE, FALSE, TRUE);   // Alt+S: Search
        Win16TestPump();
        if (*r.heading) {
            EXPECT_EQ(FirstLine(), r.heading);
            EXPECT_TRUE(Win16TestMessageBoxes().empty());
        } else {
            EXPECT_EQ(FirstLine(), "Contents");
            ASSERT_EQ(Win16TestMessageBoxes().size(), 1u);
            EXPECT_NE(Win16TestMessageBoxes()[0].text.find("nowhere at all"), std::string::npos);
        }
    }
}

// The topic window's keys: Tab to a link, Enter follows it, Backspace
// and Alt+Left return, Alt+letters press the buttons, and the scroll keys move the bar.
TEST_F(HelpViewerTest, KeysFollowLinksGoBackAndScroll)
{
    CreateMainWindow();
    Open();
    EXPECT_EQ(GetFocus(), Topic());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Frame(), 0x12)));   // Back: nowhere to go yet

    Win16TestKey(VK_TAB);
    Win16TestPump();
    EXPECT_EQ(FocusedLink(), "Options");
    Win16TestKey(VK_TAB);
    Win16TestPump();
    EXPECT_EQ(FocusedLink(), "Deleting");
    Win16TestKey(VK_TAB, TRUE);
    Win16TestKey(VK_RETURN);
    Win16TestPump();
    EXPECT_EQ(FirstLine(), "Options");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Frame(), 0x12)));
    EXPECT_EQ(FocusedLink(), "");   // a new topic starts without a link chosen

    Win16TestKey(VK_BACK);
    Win16TestPump();
    EXPECT_EQ(FirstLine(), "Contents");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Frame(), 0x12)));

    // Alt+Left goes back as well; Alt+C shows the contents.
    WinHelp(hwnd, (dir_ + "/TEST.HLP").c_str(), HELP_KEY, reinterpret_cast<LPARAM>("squish"));
    Win16TestPump();
    EXPECT_EQ(FirstLine(), "Deleting");
    Win16TestKey(VK_LEFT, FALSE, FALSE, TRUE);
    Win16TestPump();
    EXPECT_EQ(FirstLine(), "Contents");
    WinHelp(hwnd, (dir_ + "/TEST.HLP").c_str(), HELP_KEY, reinterpret_cast<LPARAM>("squish"));
    Win16TestKey('C', FALSE, FALSE, TRUE);
    Win16TestPump();
    EXPECT_EQ(FirstLine(), "Contents");
    Win16TestKey('B', FALSE, FALSE, TRUE);
    Win16TestPump();
    EXPECT_EQ(FirstLine(), "Deleting");

    // The scroll keys and the bar move together.
    struct Step { WORD key; BOOL ctrl; const char* expect; };
    const Step steps[] = {
        {VK_HOME, FALSE, "top"}, {VK_DOWN, FALSE, "more"}, {VK_UP, FALSE, "top"}, {VK_NEXT, FALSE, "more"},
        {VK_END, FALSE, "end"}, {VK_PRIOR, FALSE, "less"}, {VK_HOME, TRUE, "top"}};
    INT16 lo = 0, hi = 0;
    GetScrollRange(Bar(), SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_GT(hi, 100);
    INT16 last = GetScrollPos(Bar(), SB_CTL);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        Win16TestKey(s.key, FALSE, s.ctrl);
        Win16TestPump();
        const INT16 pos = GetScrollPos(Bar(), SB_CTL);
        const std::string e = s.expect;
        if (e == "top")
            EXPECT_EQ(pos, 0);
        else if (e == "end")
            EXPECT_EQ(pos, hi);
        else if (e == "more")
            EXPECT_GT(pos, last);
        else
            EXPECT_LT(pos, last);
        last = pos;
    }
    EXPECT_EQ(FirstLine(), "Contents");
}

// A topic with links of every kind a reader meets: words to convert, a jump out of the file,
// words broken over lines, and a link far below the window.
const std::string kLinks =
    "<html><head><title>Links</title></head><body><a name=\"top\"></a><h1>Links</h1>"
    "<p>See <a href=\"#far\">Caf&eacute; &amp; more</a>, <a href=\"http://example.invalid/\">the web</a> and "
    "<a href=\"#far\">a link whose words run on for so long that the help window cannot hold all of them on "
    "a single line</a>.</p>" +
    Filler("links") + "<a name=\"far\"></a><h2>Far</h2><p>Back to <a href=\"#top\">the top</a>.</p>" +
    Filler("the end") + "</body></html>";

struct SEENEVENT {
    QAccessible::Event type;
    QAccessible::Id id;
    bool offscreen;   // the object's state when the event was sent
};
std::vector<SEENEVENT> seen;

void Spy(QAccessibleEvent* e)
{
    QAccessibleInterface* iface = e->accessibleInterface();
    if (iface && (e->type() == QAccessible::Focus))
        seen.push_back({e->type(), QAccessible::uniqueId(iface), bool(iface->state().offscreen)});
}

class HelpLinksTest : public HelpViewerTest {
protected:
    void SetUp() override
    {
        HelpViewerTest::SetUp();
        Win16InstallAccessibility();
        CreateMainWindow();
        const std::string path = Write("LINKS.HLP", kLinks);
        EXPECT_TRUE(WinHelp(hwnd, path.c_str(), HELP_CONTENTS, 0));
        Win16TestPump();
        seen.clear();
        QtAccSetEventSpy(Spy);
    }
    void TearDown() override
    {
        QtAccSetEventSpy(nullptr);
        HelpViewerTest::TearDown();
    }
    // The topic window as a reader finds it among the viewer's children.
    static QAccessibleInterface* TopicObject()
    {
        QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(Win16TopLevelWidget(Frame()));
        RECT r{};
        GetWindowRect(Topic(), &r);
        for (int i = 0; frame && i < frame->childCount(); ++i)
            if (QAccessibleInterface* c = frame->child(i);
                c && c->rect() == QRect(r.left, r.top, r.right - r.left, r.bottom - r.top))
                return c;
        return nullptr;
    }
    static QAccessibleInterface* Link(int index)
    {
        QAccessibleInterface* topic = TopicObject();
        QAccessibleInterface* link = topic ? topic->child(index) : nullptr;
        return link && link->role() == QAccessible::Link ? link : nullptr;
    }
    static std::vector<QAccessible::Id> FocusEvents()
    {
        std::vector<QAccessible::Id> ids;
        for (const SEENEVENT& e : seen)
            ids.push_back(e.id);
        return ids;
    }
    static void Press(QAccessibleInterface* link)
    {
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        Win16TestPump();
    }
};

// Each link is a child of the topic in reading order: a link with its words as its name, where
// it shows on the screen, and out of sight while it is scrolled away; the scroll bar follows.
TEST_F(HelpLinksTest, EachLinkIsAnObjectOfTheTopic)
{
    QAccessibleInterface* topic = TopicObject();
    ASSERT_TRUE(topic);
    ASSERT_EQ(topic->childCount(), 5);
    EXPECT_EQ(topic->child(4)->role(), QAccessible::ScrollBar);
    struct Row {
        const char* name;
        bool offscreen;
    } const rows[] = {
        {"Caf\xc3\xa9 & more", false},
        {"the web", false},
        {"a link whose words run on for so long that the help window cannot hold all of them on a single line",
         false},
        {"the top", true},
    };
    const QRect window = topic->rect();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* link = Link(i);
        ASSERT_TRUE(link);
        EXPECT_EQ(link->text(QAccessible::Name), QString::fromUtf8(rows[i].name));
        EXPECT_EQ(link->parent(), topic);
        EXPECT_EQ(topic->indexOfChild(link), i);
        EXPECT_EQ(bool(link->state().offscreen), rows[i].offscreen);
        EXPECT_FALSE(link->state().focused);
        EXPECT_EQ(window.contains(link->rect()), !rows[i].offscreen);
        EXPECT_EQ(link->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        if (!rows[i].offscreen) {
            EXPECT_EQ(topic->childAt(link->rect().center().x(), link->rect().center().y()), link);
        }
    }
    // The words broken over lines: one object over both lines.
    EXPECT_GE(Link(2)->rect().height(), 2 * Link(1)->rect().height() - 2);
    // Scrolled down, the links above leave the screen and the one below comes on it.
    const QString far = QStringLiteral("far");
    SendMessage(Topic(), HTM_SHOWTOPIC, 0, reinterpret_cast<LPARAM>(&far));
    Win16TestPump();
    EXPECT_TRUE(Link(0)->state().offscreen);
    EXPECT_FALSE(Link(3)->state().offscreen);
    EXPECT_TRUE(window.contains(Link(3)->rect()));

    // They go with the viewer.
    const QAccessible::Id id = QAccessible::uniqueId(Link(3));
    WinHelp(hwnd, "", HELP_QUIT, 0);
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
}

// The link Tab chooses has the reader's focus, told as it moves; one far below is told once it
// has been scrolled into sight. The topic given the keyboard again gives it to its link.
TEST_F(HelpLinksTest, TheReadersFocusFollowsTab)
{
    ASSERT_EQ(GetFocus(), Topic());
    const QAccessible::Id links[] = {QAccessible::uniqueId(Link(0)), QAccessible::uniqueId(Link(1)),
                                     QAccessible::uniqueId(Link(2)), QAccessible::uniqueId(Link(3))};
    for (int i = 0; i < 4; ++i) {
        Win16TestKey(VK_TAB);
        Win16TestPump();
    }
    EXPECT_EQ(FocusEvents(), (std::vector<QAccessible::Id>{links[0], links[1], links[2], links[3]}));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FALSE(seen[3].offscreen) << "told before it was scrolled into sight";
    EXPECT_TRUE(Link(3)->state().focused);
    EXPECT_FALSE(Link(2)->state().focused);

    seen.clear();
    Win16TestKey(VK_TAB, TRUE);
    Win16TestPump();
    EXPECT_EQ(FocusEvents(), std::vector<QAccessible::Id>{links[2]});
    EXPECT_TRUE(Link(2)->state().focused);

    // Away to a button of the viewer and back: the link is told again, and not focused meanwhile.
    seen.clear();
    HWND button = GetWindow(Frame(), GW_CHILD);
    ASSERT_NE(button, Topic());
    SetFocus(button);
    EXPECT_FALSE(Link(2)->state().focused);
    SetFocus(Topic());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].id, links[2]);
}

// The reader's press does what a click does: a jump in the file shows its topic (and the
// keyboard, no longer on a link, is told on the topic); a jump out of the file only beeps.
TEST_F(HelpLinksTest, PressJumpsAsAClickWould)
{
    struct Row {
        int link;
        bool tabbedFirst;       // the link had the keyboard
        const char* heading;    // the first line afterwards
        size_t beeps;
    } const rows[] = {
        {0, true, "Far", 0},
        {1, false, "Links", 1},
        {2, false, "Far", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.link);
        Win16TestKey(VK_HOME);
        WinHelp(hwnd, (dir_ + "/LINKS.HLP").c_str(), HELP_CONTENTS, 0);
        Win16TestPump();
        ASSERT_EQ(FirstLine(), "Links");
        if (r.tabbedFirst)
            for (int i = 0; i <= r.link; ++i)
                Win16TestKey(VK_TAB);
        Win16TestPump();
        Win16TestClearRecords();
        seen.clear();
        Press(Link(r.link));
        EXPECT_EQ(FirstLine(), r.heading);
        EXPECT_EQ(Win16TestBeeps().size(), r.beeps);
        EXPECT_EQ(GetFocus(), Topic());
        EXPECT_EQ(AccFocusedPart(Topic()), -1);
        if (r.tabbedFirst) {
            EXPECT_EQ(FocusEvents(), std::vector<QAccessible::Id>{QAccessible::uniqueId(TopicObject())});
        }
    }
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Frame(), 0x12))) << "a pressed jump is remembered for Back";
}

// The mouse wheel scrolls the topic three lines a notch, parts of a notch adding up, over the
// text and over the scroll bar alike; the bar's thumb follows.
TEST_F(HelpViewerTest, TheWheelScrollsTheTopicAndTheBarFollows)
{
    CreateMainWindow();
    Open();
    Win16TestKey(VK_DOWN);
    Win16TestPump();
    const INT16 line = GetScrollPos(Bar(), SB_CTL);
    ASSERT_GT(line, 0);
    Win16TestKey(VK_HOME);
    Win16TestPump();

    // Turns given to the viewer's Qt window where the mouse is: in the text, or on the bar.
    auto turn = [](HWND over, int angle) {
        RECT frame;
        GetWindowRect(Frame(), &frame);
        POINT at{10, 10};
        ClientToScreen(over, &at);
        const QPointF local(at.x - frame.left, at.y - frame.top);
        QWheelEvent e(local, local, QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Win16TopLevelWidget(Frame()), &e);
        Win16TestPump();
        return GetScrollPos(Bar(), SB_CTL);
    };
    struct TURN {
        const char* name;
        bool overBar;
        int angle;
        INT16 lines;   // from the top, after the turn
    } const turns[] = {
        {"a notch toward the user", false, -120, 3},
        {"a notch away", false, 120, 0},
        {"away at the top", false, 120, 0},
        {"half a notch", false, -60, 1},
        {"the other half", false, -60, 3},
        {"over the scroll bar", true, -240, 9},
    };
    for (const TURN& t : turns) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(turn(t.overBar ? Bar() : Topic(), t.angle), t.lines * line);
    }
    EXPECT_NE(FirstLine(), "Contents") << "the text moved with the bar";
}

// Esc, Alt+F4 and the close box close the viewer and give the keyboard back to the window that
// asked; HELP_QUIT closes it only when the last window that asked has quit.
TEST_F(HelpViewerTest, ClosesByKeysAndWhenItsLastUserQuits)
{
    CreateMainWindow();
    ShowWindow(hwnd, SW_SHOW);
    struct Row { const char* how; std::function<void()> close; };
    const Row rows[] = {
        {"Esc", [] { Win16TestKey(VK_ESCAPE); }},
        {"Alt+F4", [] { Win16TestKey(VK_F4, FALSE, FALSE, TRUE); }},
        {"close box", [] { PostMessage(Frame(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.how);
        Open();
        ASSERT_NE(Frame(), 0);
        EXPECT_EQ(GetActiveWindow(), Frame());
        r.close();
        Win16TestPump();
        EXPECT_EQ(Frame(), 0);
        EXPECT_EQ(GetActiveWindow(), hwnd);
    }

    const std::string path = Open();
    HWND other = CreateWindow("STATIC", "other", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
    EXPECT_TRUE(WinHelp(other, path.c_str(), HELP_CONTENTS, 0));
    EXPECT_TRUE(WinHelp(hwnd, path.c_str(), HELP_QUIT, 0));
    EXPECT_NE(Frame(), 0);
    EXPECT_TRUE(WinHelp(other, path.c_str(), HELP_QUIT, 0));
    EXPECT_EQ(Frame(), 0);
    DestroyWindow(other);

    // The program ends while Search is open: the viewer goes, and nothing is left behind.
    Open();
    Win16TestAnswerDialog("HelpSearch", [&](HWND) { WinHelp(hwnd, path.c_str(), HELP_QUIT, 0); });
    Win16TestKey('S', FALSE, FALSE, TRUE);
    Win16TestPump();
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(FindWindow(nullptr, "Search"), 0);
}

// Help opens beside the window the user works in on that window's monitor, or at the monitor's
// right edge when there is no room beside it; never over the dialog at the corner.
TEST_F(HelpViewerTest, OpensBesideTheActiveWindowOnItsMonitor)
{
    const RECT monitors[] = {{0, 0, 1280, 1024}, {1280, 0, 2304, 768}};
    Win16TestSetMonitors(monitors, nullptr, 2);
    CreateMainWindow();
    struct Row { RECT active; RECT expected; };
    const Row rows[] = {
        {{1300, 100, 1600, 400}, {1608, 100, 2148, 560}},    // room on the right
        {{1900, 50, 2250, 300}, {1352, 50, 1892, 510}},      // room on the left only
        {{1290, 10, 2300, 700}, {1756, 10, 2296, 470}},      // none: the right edge, within the monitor
        {{100, 200, 500, 400}, {508, 200, 1048, 660}},       // the first monitor
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.active.left);
        MoveWindow(hwnd, r.active.left, r.active.top, static_cast<INT16>(r.active.right - r.active.left),
                   static_cast<INT16>(r.active.bottom - r.active.top), FALSE);
        SetActiveWindow(hwnd);
        Open();
        RECT got;
        GetWindowRect(Frame(), &got);
        EXPECT_EQ(got.left, r.expected.left);
        EXPECT_EQ(got.right, r.expected.right);
        EXPECT_EQ(got.top, r.expected.top);
        EXPECT_EQ(got.bottom, r.expected.bottom);
        WinHelp(hwnd, "", HELP_QUIT, 0);
        ASSERT_EQ(Frame(), 0);
    }
}

// The topic is drawn at the screen's resolution: on a two-dot screen a letter's edges fall on
// single dots, which a picture drawn at one dot and doubled never shows.
TEST_F(HelpViewerTest, TopicTextIsDrawnInTheScreensDots)
{
    Win16TestSetSurfaceRatio(2.0);
    CreateMainWindow();
    Open();
    UpdateWindow(Frame());
    QPoint origin;
    const QImage* image = Win16WindowSurface(Topic(), &origin);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->devicePixelRatio(), 2.0);
    int dark = 0, halfDots = 0;
    for (int y = origin.y() * 2; y < (origin.y() + 120) * 2; ++y)
        for (int x = origin.x() * 2; x < (origin.x() + 300) * 2; x += 2) {
            const bool left = qGray(image->pixel(x, y)) < 128, right = qGray(image->pixel(x + 1, y)) < 128;
            dark += left || right;
            halfDots += left != right;
        }
    EXPECT_GT(dark, 200);
    EXPECT_GT(halfDots, dark / 10);
}

// A help file that is not where the caller names it is looked for by its name beside the
// program; the help program's own help is always there.
TEST_F(HelpViewerTest, AHelpFileIsFoundBesideTheProgram)
{
    CreateMainWindow();
    Write("prog/BESIDE.HLP", kTopics);
    Win16RegisterModule(&MenuTestResources, (dir_ + "/prog/helptest").c_str());
    struct Row { std::string file; BOOL found; };
    const Row rows[] = {
        {dir_ + "/elsewhere/BESIDE.HLP", TRUE},
        {"BESIDE.HLP", TRUE},
        {dir_ + "/elsewhere/MISSING.HLP", FALSE},
        {"WINHELP.HLP", TRUE},
    };
    Win16TestOpenHelp(FALSE);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        EXPECT_EQ(WinHelp(hwnd, r.file.c_str(), HELP_CONTENTS, 0), r.found);
    }
    Win16TestOpenHelp(TRUE);
    ASSERT_TRUE(WinHelp(hwnd, (dir_ + "/elsewhere/BESIDE.HLP").c_str(), HELP_CONTENTS, 0));
    char title[64];
    GetWindowText(Frame(), title, sizeof title);
    EXPECT_STREQ(title, "Test Help");
    EXPECT_TRUE(WinHelp(hwnd, "", HELP_QUIT, 0));
}

// Installed, the module's file name lies in the user's data folder. When that folder is so long
// that the program's help path has no room for the file's name (it ends in "?" then), the help
// program still finds the program's own help file in the installed data.
TEST_F(HelpViewerTest, TheProgramsHelpIsFoundWhenItsFolderIsTooLongForTheName)
{
    CreateMainWindow();
    const std::string prefix = dir_ + "/usr";
    Write("usr/bin/pelm", "");
    Write("usr/share/pelm/PELM.HLP", kTopics);
    const std::string home = dir_ + "/" + std::string(96, 'h');
    const char* oldData = getenv("XDG_DATA_HOME");
    const std::string savedData = oldData ? oldData : "";
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    Win16RegisterModule(&MenuTestResources, (prefix + "/bin/pelm").c_str());

    char module[512];
    GetModuleFileName(0, module, sizeof module);
    std::string folder = module;
    folder.erase(folder.rfind('/') + 1);
    ASSERT_GE(folder.size() + 13, 128u);   // the program's rule leaves no room for PELM.HLP
    struct Row { std::string file; BOOL found; };
    const Row rows[] = {
        {folder + "?", TRUE},
        {std::string(module).substr(0, 40) + "?", TRUE},   // a longer folder: the name cut anywhere
        {folder + "PELM.HLP", TRUE},
        {folder + "OTHER.HLP", FALSE},          // a help file's name is never taken for another's
        {folder + "OTHER?", FALSE},             // nor a name that is not the program's cut short
        {dir_ + "/elsewhere/?", FALSE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        EXPECT_EQ(WinHelp(hwnd, r.file.c_str(), HELP_CONTENTS, 0), r.found);
    }
    EXPECT_EQ(FirstLine(), "Contents");
    if (oldData)
        setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

} // namespace
