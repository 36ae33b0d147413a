// USER: WinHelp, with a small built-in viewer: the help file is HTML shown in a text browser,
// one viewer window per file, closed when the last window that asked for it says HELP_QUIT.
//
// A help file marks its topics with anchors, and its keywords in the anchor's title, several
// separated by ';':  <a name="options" title="Other Pelm Options; minutes"></a>
// The keywords make the index that HELP_KEY and HELP_PARTIALKEY search.
#include "win16/user/menu_internal.h"
#include "win16/user/user_internal.h"
#include "win16/gdi/gdi_internal.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

// The help program's own help, asked for by its bare name; shown from memory when no file
// of that name is installed.
const char kHelpOnHelpName[] = "WINHELP.HLP";
const char kHelpOnHelpHtml[] =
    "<html><head><title>How to Use Help</title></head><body>"
    "<h2>How to Use Help</h2>"
    "<p>Help shows the help file of a program in a window of its own.</p>"
    "<ul><li>Click an underlined word to go to the topic it names; Back returns.</li>"
    "<li>Search lists the keywords of the help file: type the first letters of a word, pick a "
    "keyword and choose Show Topic. Enter on a word that is no keyword finds it in the text.</li>"
    "<li>Close the window when you are done; it also closes when the program ends.</li></ul>"
    "</body></html>";

bool IsHelpOnHelp(LPCSTR file)
{
    const QString name = QFileInfo(QFile::decodeName(QByteArray(file))).fileName();
    return name.compare(QLatin1String(kHelpOnHelpName), Qt::CaseInsensitive) == 0;
}

struct HelpKeyword {
    QString word;
    QString topic;   // anchor name
};

// The keyword index of a help file, sorted without regard to case.
std::vector<HelpKeyword> ReadKeywords(const QString& html)
{
    std::vector<HelpKeyword> index;
    static const QRegularExpression anchor(QStringLiteral("<a\\s[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nameAttr(QStringLiteral("\\bname\\s*=\\s*\"([^\"]*)\""),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression titleAttr(QStringLiteral("\\btitle\\s*=\\s*\"([^\"]*)\""),
                                              QRegularExpression::CaseInsensitiveOption);
    for (auto it = anchor.globalMatch(html); it.hasNext();) {
        const QString tag = it.next().captured(0);
        const QString name = nameAttr.match(tag).captured(1);
        const QString title = titleAttr.match(tag).captured(1);
        if (name.isEmpty() || title.isEmpty())
            continue;
        for (const QString& word : title.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!word.trimmed().isEmpty())
                index.push_back({word.trimmed(), name});
    }
    std::stable_sort(index.begin(), index.end(), [](const HelpKeyword& a, const HelpKeyword& b) {
        return a.word.compare(b.word, Qt::CaseInsensitive) < 0;
    });
    return index;
}

// The viewer in the program's classic look: grey with bevelled buttons in the system font, the
// text and the lists on white.
constexpr const char* kClassicViewerStyle =
    "QWidget#HelpViewer { background: #c0c0c0; }"
    "QPushButton { background: #c0c0c0; color: #000000; padding: 3px 12px; border-style: solid;"
    " border-width: 2px; border-color: #ffffff #808080 #808080 #ffffff; }"
    "QPushButton:pressed { border-color: #808080 #ffffff #ffffff #808080; }"
    "QPushButton:focus { outline: none; border-color: #000000 #808080 #808080 #000000; }"
    "QLineEdit, QListWidget, QTextBrowser { background: #ffffff; color: #000000;"
    " border: 1px solid #808080; selection-background-color: #000080; selection-color: #ffffff; }";

class HelpViewer : public QWidget {
public:
    explicit HelpViewer(const QString& path) : path_(path)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(QStringLiteral("HelpViewer"));
        setAttribute(Qt::WA_StyledBackground, true);
        setStyleSheet(QString::fromLatin1(kClassicViewerStyle));
        auto* contents = new QPushButton(QStringLiteral("&Contents"));
        auto* search = new QPushButton(QStringLiteral("&Search"));
        auto* back = new QPushButton(QStringLiteral("&Back"));
        for (QPushButton* b : {contents, search, back})
            b->setFont(GdiSystemFont());
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(contents);
        buttons->addWidget(search);
        buttons->addWidget(back);
        buttons->addStretch(1);

        panel_ = new QWidget;
        key_ = new QLineEdit;
        key_->setPlaceholderText(QStringLiteral("Type a word"));
        key_->setClearButtonEnabled(true);
        list_ = new QListWidget;
        auto* show = new QPushButton(QStringLiteral("Show &Topic"));
        show->setFont(GdiSystemFont());
        auto* panelLayout = new QVBoxLayout(panel_);
        panelLayout->setContentsMargins(0, 0, 0, 0);
        panelLayout->addWidget(new QLabel(QStringLiteral("Type a word, or select one from the list:")));
        panelLayout->addWidget(key_);
        panelLayout->addWidget(list_);
        panelLayout->addWidget(show, 0, Qt::AlignLeft);
        panel_->hide();

        browser_ = new QTextBrowser;
        browser_->setOpenExternalLinks(true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->addLayout(buttons);
        layout->addWidget(panel_);
        layout->addWidget(browser_, 1);

        // Named for a screen reader; Esc closes the viewer where no window manager offers a key,
        // and gives the keyboard back to the program, which no window manager does there either.
        key_->setAccessibleName(QStringLiteral("Keyword"));
        list_->setAccessibleName(QStringLiteral("Keywords"));
        browser_->setAccessibleName(QStringLiteral("Topic"));
        new QShortcut(QKeySequence(Qt::Key_Escape), this, this, [this] {
            HWND back = 0;
            for (HWND user : users)
                if (IsWindow(user) && !back)
                    back = Win16GetTopLevel(user);
            close();
            if (back)
                FocusRestore(back, 0);
        });

        connect(contents, &QPushButton::clicked, this, [this] { Contents(); });
        connect(search, &QPushButton::clicked, this, [this] { Search(key_->text()); });
        connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
        connect(key_, &QLineEdit::textEdited, this, [this](const QString& text) { SelectFirst(text); });
        connect(key_, &QLineEdit::returnPressed, this, [this] { GoOrFind(); });
        connect(list_, &QListWidget::itemActivated, this, [this] { ShowSelected(); });
        connect(show, &QPushButton::clicked, this, [this] { ShowSelected(); });

        QString html;
        if (path.isEmpty()) {
            html = QString::fromLatin1(kHelpOnHelpHtml);
            browser_->setHtml(html);
        } else {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                html = QString::fromUtf8(file.readAll());
            browser_->setSource(QUrl::fromLocalFile(path), QTextDocument::HtmlResource);
        }
        index_ = ReadKeywords(html);
        for (const HelpKeyword& k : index_)
            list_->addItem(k.word);
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QFileInfo(path).fileName() + QStringLiteral(" - Help")
                                       : title);
        resize(600, 520);
    }

    void Contents()
    {
        panel_->hide();
        if (!path_.isEmpty())
            browser_->setSource(QUrl::fromLocalFile(path_));
        browser_->verticalScrollBar()->setValue(0);
        browser_->moveCursor(QTextCursor::Start);
    }
    void Context(DWORD id) { ShowTopic(QString::number(id)); }

    // HELP_KEY and HELP_PARTIALKEY: a keyword that matches whole goes straight to its topic;
    // anything else opens the index at the first keyword that begins with it.
    void Search(const QString& key)
    {
        if (const HelpKeyword* k = Exact(key)) {
            panel_->hide();
            ShowTopic(k->topic);
            return;
        }
        panel_->show();
        key_->setText(key);
        key_->setFocus();
        SelectFirst(key);
    }

    std::set<HWND> users;

private:
    const HelpKeyword* Exact(const QString& key) const
    {
        for (const HelpKeyword& k : index_)
            if (!key.isEmpty() && k.word.compare(key.trimmed(), Qt::CaseInsensitive) == 0)
                return &k;
        return nullptr;
    }

    void SelectFirst(const QString& text)
    {
        for (int i = 0; i < static_cast<int>(index_.size()); ++i)
            if (index_[i].word.startsWith(text.trimmed(), Qt::CaseInsensitive)) {
                list_->setCurrentRow(i);
                list_->scrollToItem(list_->item(i), QAbstractItemView::PositionAtTop);
                return;
            }
        list_->setCurrentRow(-1);
    }

    void ShowSelected()
    {
        const int row = list_->currentRow();
        if (row >= 0 && row < static_cast<int>(index_.size()))
            ShowTopic(index_[row].topic);
    }

    // Enter: the selected keyword's topic when the typed text begins it, else a find in the text.
    void GoOrFind()
    {
        const QString text = key_->text().trimmed();
        const int row = list_->currentRow();
        if (row >= 0 && index_[row].word.startsWith(text, Qt::CaseInsensitive)) {
            ShowTopic(index_[row].topic);
            return;
        }
        if (text.isEmpty())
            return;
        if (!browser_->find(text)) {
            browser_->moveCursor(QTextCursor::Start);
            browser_->find(text);
        }
    }

    void ShowTopic(const QString& topic)
    {
        if (path_.isEmpty()) {
            browser_->scrollToAnchor(topic);
            return;
        }
        QUrl url = QUrl::fromLocalFile(path_);
        url.setFragment(topic);
        browser_->setSource(url);
    }

    QString path_;
    std::vector<HelpKeyword> index_;
    QWidget* panel_;
    QLineEdit* key_;
    QListWidget* list_;
    QTextBrowser* browser_;
};

std::map<QString, QPointer<HelpViewer>> viewers;   // by the file's absolute path ("" built-in)

void QuitFor(HWND hwnd)
{
    for (auto it = viewers.begin(); it != viewers.end();) {
        HelpViewer* viewer = it->second;
        if (viewer) {
            viewer->users.erase(hwnd);
            if (!viewer->users.empty()) {
                ++it;
                continue;
            }
            viewer->close();
        }
        it = viewers.erase(it);
    }
}

// The file as named, else a file of that name where the program keeps its files (as the
// help program also looked in its own folders); "" when there is none.
QString ResolveHelpFile(LPCSTR helpFile)
{
    const QFileInfo info(QFile::decodeName(QByteArray(helpFile)));
    if (info.isFile())
        return info.absoluteFilePath();
    const std::string found = Win16FindProgramFile(helpFile);
    return found.empty() ? QString() : QFile::decodeName(QByteArray::fromStdString(found));
}

} // namespace

void HelpResetForTests()
{
    for (auto& [path, viewer] : viewers)
        if (viewer)
            viewer->close();
    viewers.clear();
}

BOOL WinHelp(HWND hwnd, LPCSTR helpFile, UINT command, LPARAM data)
{
    const bool byKey = command == HELP_KEY || command == HELP_PARTIALKEY;
    const char* key = byKey && data ? reinterpret_cast<const char*>(data) : "";
    if (command == HELP_QUIT) {
        if (Win16InTestMode())
            HelpTestRecord(hwnd, helpFile, command, data, key);
        else
            QuitFor(hwnd);
        return TRUE;
    }
    if (!helpFile || !*helpFile)
        return FALSE;
    const QString path = command == HELP_HELPONHELP ? QString() : ResolveHelpFile(helpFile);
    const bool builtIn = command == HELP_HELPONHELP || (path.isEmpty() && IsHelpOnHelp(helpFile));
    const bool found = !path.isEmpty() || builtIn;

    if (Win16InTestMode()) {
        HelpTestRecord(hwnd, helpFile, command, data, key);
        return found ? TRUE : FALSE;
    }
    if (!found) {
        // Reported by the help program itself, as the caller does not check.
        const std::string text = std::string("Cannot find the help file ") + helpFile + ".";
        MessageBox(hwnd, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    const QString viewerPath = builtIn ? QString() : path;
    QPointer<HelpViewer>& viewer = viewers[viewerPath];
    if (!viewer)
        viewer = new HelpViewer(viewerPath);
    viewer->users.insert(hwnd);
    switch (command) {
    case HELP_CONTEXT:
        viewer->Context(static_cast<DWORD>(data));
        break;
    case HELP_KEY:
    case HELP_PARTIALKEY:
        viewer->Search(Win16ToUnicode(key));
        break;
    default:   // HELP_CONTENTS (HELP_INDEX), HELP_HELPONHELP, HELP_SETINDEX
        viewer->Contents();
        break;
    }
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return TRUE;
}
