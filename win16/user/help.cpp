// USER: WinHelp, with a small built-in viewer: the help file is HTML shown in a text browser,
// one viewer window per file, closed when the last window that asked for it says HELP_QUIT.
#include "win16/user/menu_internal.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <map>
#include <set>

namespace {

// The help program's own help, asked for by its bare name.
const char kHelpOnHelpName[] = "WINHELP.HLP";
const char kHelpOnHelpHtml[] =
    "<html><head><title>How to Use Help</title></head><body>"
    "<h2>How to Use Help</h2>"
    "<p>Help shows the help file of a program in a window of its own.</p>"
    "<ul><li>Click an underlined word to go to the topic it names.</li>"
    "<li>Type a word in the search field at the top and press Enter to find it; press Enter "
    "again to find the next place.</li>"
    "<li>Close the window when you are done; it also closes when the program ends.</li></ul>"
    "</body></html>";

bool IsHelpOnHelp(LPCSTR file)
{
    return lstrcmpi(file, kHelpOnHelpName) == 0;
}

class HelpViewer : public QWidget {
public:
    explicit HelpViewer(const QString& path)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        search_ = new QLineEdit;
        search_->setPlaceholderText(QStringLiteral("Search"));
        search_->setClearButtonEnabled(true);
        browser_ = new QTextBrowser;
        browser_->setOpenExternalLinks(true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->addWidget(search_);
        layout->addWidget(browser_, 1);
        connect(search_, &QLineEdit::returnPressed, this, [this] { FindNext(); });
        if (path.isEmpty())
            browser_->setHtml(QString::fromLatin1(kHelpOnHelpHtml));
        else
            browser_->setSource(QUrl::fromLocalFile(path), QTextDocument::HtmlResource);
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QFileInfo(path).fileName() + QStringLiteral(" - Help")
                                       : title);
        resize(560, 480);
    }

    void Contents() { browser_->scrollToAnchor(QString()); browser_->moveCursor(QTextCursor::Start); }
    void Context(DWORD id) { browser_->scrollToAnchor(QString::number(id)); }
    void Search(const QString& key)
    {
        search_->setText(key);
        search_->setFocus();
        search_->selectAll();
        FindNext();
    }

    std::set<HWND> users;

private:
    void FindNext()
    {
        const QString text = search_->text();
        if (text.isEmpty())
            return;
        if (!browser_->find(text)) {
            browser_->moveCursor(QTextCursor::Start);
            browser_->find(text);
        }
    }

    QLineEdit* search_;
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
    const QFileInfo info(QFile::decodeName(QByteArray(helpFile)));
    const bool builtIn = command == HELP_HELPONHELP || (!info.isFile() && IsHelpOnHelp(helpFile));
    const bool found = info.isFile() || builtIn;

    if (Win16InTestMode()) {
        HelpTestRecord(hwnd, helpFile, command, data, key);
        return found ? TRUE : FALSE;
    }
    if (!found) {
        // Reported by the help program itself, as the caller does not check.
        QMessageBox::warning(nullptr, QStringLiteral("Help"),
                             QStringLiteral("Cannot find the help file %1.")
                                 .arg(Win16ToUnicode(helpFile)));
        return FALSE;
    }
    const QString viewerPath = builtIn ? QString() : info.absoluteFilePath();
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
