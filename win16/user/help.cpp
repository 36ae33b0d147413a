// USER: WinHelp, with a viewer of the layer's own: one framed window per help file, with the
// button bar of the classic help (Contents, Search, Back, History), the topic window beneath
// it, and the Search and History dialogs. It is modeless: the program's own windows and
// dialogs keep working while it is open; it closes on Esc, Alt+F4, its close box, and when
// the last window that asked for it says HELP_QUIT.
//
// A help file marks its topics with anchors, and its keywords in the anchor's title, several
// separated by ';':  <a name="options" title="Other Pelm Options; minutes"></a>
// The keywords make the index that HELP_KEY, HELP_PARTIALKEY and Search look in.
#include "win16/user/dialog_internal.h"
#include "win16/user/help_internal.h"
#include "win16/user/menu_internal.h"
#include "win16/user/user_internal.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

#define HELPFRAME_CLASS "W16HELP"
// Posted to the frame: the Search dialog opens once the caller of WinHelp has gone on.
#define HFM_SEARCH (WM_USER + 0x50)

enum : INT16 { ID_CONTENTS = 0x10, ID_SEARCH, ID_BACK, ID_HISTORY, ID_TOPIC = 0x20 };
enum : INT16 { ID_WORD = 0x101, ID_KEYWORDS = 0x102, ID_TOPICS = 0x103 };

struct BARBUTTON {
    INT16 id;
    const char* text;
};
const BARBUTTON kButtons[] = {
    {ID_CONTENTS, "&Contents"}, {ID_SEARCH, "&Search"}, {ID_BACK, "&Back"}, {ID_HISTORY, "His&tory"}};

// The help program's own help, asked for by its bare name; shown from memory when no file
// of that name is installed.
const char kHelpOnHelpName[] = "WINHELP.HLP";
const char kHelpOnHelpHtml[] =
    "<html><head><title>How to Use Help</title></head><body>"
    "<h2>How to Use Help</h2>"
    "<p>Help shows the help file of a program in a window of its own.</p>"
    "<ul><li>Click an underlined word, or move to it with Tab and press Enter, to go to the topic "
    "it names; Back (Backspace) returns, History lists the topics seen.</li>"
    "<li>Search lists the keywords of the help file: type the first letters of a word, pick a "
    "keyword and choose Show Topic. A word that is no keyword is looked for in the text.</li>"
    "<li>The arrow keys, Page Up, Page Down, Home and End scroll the topic.</li>"
    "<li>Esc closes the window; it also closes when the program ends.</li></ul>"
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

struct VIEWER {
    QString path;                  // "" for the built-in help on help
    std::vector<HelpKeyword> index;
    std::set<HWND> users;          // the windows that asked, until their HELP_QUIT
    HWND frame = 0;
    HWND topic = 0;
    QString pendingKey;            // for the Search dialog posted to open
};

std::map<QString, VIEWER> viewers;   // by the file's absolute path ("" built-in)
bool openInTests = false;

VIEWER* ViewerOfFrame(HWND frame)
{
    for (auto& [path, v] : viewers)
        if (v.frame == frame)
            return &v;
    return nullptr;
}

const HelpKeyword* Exact(const VIEWER& v, const QString& key)
{
    for (const HelpKeyword& k : v.index)
        if (!key.trimmed().isEmpty() && k.word.compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

void ShowTopic(const VIEWER& v, const QString& anchor)
{
    SendMessage(v.topic, HTM_SHOWTOPIC, 1, reinterpret_cast<LPARAM>(&anchor));
}

// ---- The Search dialog ----

const DLGITEMRESOURCE kSearchItems[] = {
    {6, 5, 188, 18, -1, SS_LEFT, "STATIC", "Type a &word, or select one from the list. Then choose Show Topic."},
    {6, 24, 188, 12, ID_WORD, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, "EDIT", ""},
    {6, 40, 188, 9, -1, SS_LEFT, "STATIC", "&Keywords:"},
    {6, 50, 188, 72, ID_KEYWORDS, WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, "LISTBOX", ""},
    {6, 128, 60, 14, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, "BUTTON", "Show &Topic"},
    {72, 128, 50, 14, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, "BUTTON", "Cancel"},
};
const DLGRESOURCE kSearchDialog = {nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                   16, 16, 200, 148, "Search", 8, "Helv", kSearchItems,
                                   static_cast<INT16>(std::size(kSearchItems))};

struct SEARCH {
    VIEWER* v;
    QString key;
    QString topic;        // the keyword's topic chosen
    QString words;        // else words to find in the text
    bool syncing = false; // the edit is being set from the list
};

QString DlgText(HWND dlg, INT16 id)
{
    char text[256];
    GetDlgItemText(dlg, id, text, sizeof text);
    return Win16ToUnicode(text);
}

// The first keyword that begins with the text typed is selected and brought to the top.
void SelectFirst(HWND dlg, const SEARCH& s, const QString& text)
{
    const std::vector<HelpKeyword>& index = s.v->index;
    for (size_t i = 0; i < index.size(); ++i)
        if (index[i].word.startsWith(text.trimmed(), Qt::CaseInsensitive)) {
            SendDlgItemMessage(dlg, ID_KEYWORDS, LB_SETCURSEL, i, 0);
            SendDlgItemMessage(dlg, ID_KEYWORDS, LB_SETTOPINDEX, i, 0);
            return;
        }
    SendDlgItemMessage(dlg, ID_KEYWORDS, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// Show Topic: the selected keyword's topic when the typed text begins it, else a search of
// the text for the words typed.
void ChooseSearch(HWND dlg, SEARCH& s)
{
    const QString text = DlgText(dlg, ID_WORD).trimmed();
    const LRESULT row = SendDlgItemMessage(dlg, ID_KEYWORDS, LB_GETCURSEL, 0, 0);
    if (row >= 0 && row < static_cast<LRESULT>(s.v->index.size()) &&
        s.v->index[static_cast<size_t>(row)].word.startsWith(text, Qt::CaseInsensitive)) {
        s.topic = s.v->index[static_cast<size_t>(row)].topic;
        EndDialog(dlg, 1);
        return;
    }
    if (text.isEmpty()) {
        MessageBeep(0);
        return;
    }
    s.words = text;
    EndDialog(dlg, 2);
}

BOOL CALLBACK SearchDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    static std::map<HWND, SEARCH*> open;
    switch (msg) {
    case WM_INITDIALOG: {
        auto* s = reinterpret_cast<SEARCH*>(lParam);
        open[dlg] = s;
        for (const HelpKeyword& k : s->v->index)
            SendDlgItemMessage(dlg, ID_KEYWORDS, LB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(Win16FromUnicode(k.word).constData()));
        s->syncing = true;
        SetDlgItemText(dlg, ID_WORD, Win16FromUnicode(s->key).constData());
        s->syncing = false;
        SelectFirst(dlg, *s, s->key);
        DialogSetFocusTo(dlg, GetDlgItem(dlg, ID_WORD));
        return FALSE;
    }
    case WM_NCDESTROY: open.erase(dlg); return FALSE;
    case WM_COMMAND: {
        auto it = open.find(dlg);
        if (it == open.end())
            return FALSE;
        SEARCH& s = *it->second;
        const WORD code = HIWORD(lParam);
        switch (static_cast<INT16>(wParam)) {
        case ID_WORD:
            if (code == EN_CHANGE && !s.syncing)
                SelectFirst(dlg, s, DlgText(dlg, ID_WORD));
            return TRUE;
        case ID_KEYWORDS:
            if (code == LBN_SELCHANGE) {
                const LRESULT row = SendDlgItemMessage(dlg, ID_KEYWORDS, LB_GETCURSEL, 0, 0);
                if (row >= 0 && row < static_cast<LRESULT>(s.v->index.size())) {
                    s.syncing = true;
                    SetDlgItemText(dlg, ID_WORD, Win16FromUnicode(s.v->index[static_cast<size_t>(row)].word).constData());
                    s.syncing = false;
                }
            } else if (code == LBN_DBLCLK) {
                ChooseSearch(dlg, s);
            }
            return TRUE;
        case IDOK: ChooseSearch(dlg, s); return TRUE;
        case IDCANCEL: EndDialog(dlg, 0); return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}

void OpenSearch(VIEWER& viewer, const QString& key)
{
    // The viewer may go while the dialog runs (its program ends): its copy serves the dialog.
    VIEWER copy = viewer;
    const HWND frame = viewer.frame;
    SEARCH s{&copy, key, QString(), QString(), false};
    const INT16 result = DialogRunTemplate(0, &kSearchDialog, "HelpSearch", frame, SearchDlgProc,
                                           reinterpret_cast<LPARAM>(&s));
    VIEWER* still = ViewerOfFrame(frame);
    if (!still || !IsWindow(still->topic))
        return;
    VIEWER& v = *still;
    if (result == 1) {
        ShowTopic(v, s.topic);
    } else if (result == 2 && !SendMessage(v.topic, HTM_FIND, 0, reinterpret_cast<LPARAM>(&s.words))) {
        const std::string text = "Nothing in this help file matches \"" + std::string(Win16FromUnicode(s.words).constData()) + "\".";
        MessageBox(v.frame, text.c_str(), "Search", MB_OK | MB_ICONASTERISK);
    }
    SetFocus(v.topic);
}

// ---- The History dialog: the topics seen, the latest first ----

const DLGITEMRESOURCE kHistoryItems[] = {
    {6, 5, 168, 9, -1, SS_LEFT, "STATIC", "&Topics seen:"},
    {6, 15, 168, 90, ID_TOPICS, WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, "LISTBOX", ""},
    {6, 110, 50, 14, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, "BUTTON", "&Go To"},
    {62, 110, 50, 14, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, "BUTTON", "Cancel"},
};
const DLGRESOURCE kHistoryDialog = {nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                    24, 24, 180, 130, "History", 8, "Helv", kHistoryItems,
                                    static_cast<INT16>(std::size(kHistoryItems))};

using TOPICLIST = std::vector<std::pair<QString, QString>>;   // anchor, title

BOOL CALLBACK HistoryDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        for (const auto& [anchor, title] : *reinterpret_cast<const TOPICLIST*>(lParam))
            SendDlgItemMessage(dlg, ID_TOPICS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Win16FromUnicode(title).constData()));
        SendDlgItemMessage(dlg, ID_TOPICS, LB_SETCURSEL, 0, 0);
        DialogSetFocusTo(dlg, GetDlgItem(dlg, ID_TOPICS));
        return FALSE;
    case WM_COMMAND:
        switch (static_cast<INT16>(wParam)) {
        case ID_TOPICS:
            if (HIWORD(lParam) != LBN_DBLCLK)
                return TRUE;
            [[fallthrough]];
        case IDOK:
            EndDialog(dlg, static_cast<INT16>(1 + SendDlgItemMessage(dlg, ID_TOPICS, LB_GETCURSEL, 0, 0)));
            return TRUE;
        case IDCANCEL: EndDialog(dlg, 0); return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

void OpenHistory(VIEWER& viewer)
{
    TOPICLIST topics;
    SendMessage(viewer.topic, HTM_HISTORY, 0, reinterpret_cast<LPARAM>(&topics));
    const HWND frame = viewer.frame;
    const INT16 chosen = DialogRunTemplate(0, &kHistoryDialog, "HelpHistory", frame, HistoryDlgProc,
                                           reinterpret_cast<LPARAM>(&topics));
    VIEWER* v = ViewerOfFrame(frame);   // it may have gone meanwhile
    if (!v || !IsWindow(v->topic))
        return;
    if (chosen > 0 && static_cast<size_t>(chosen) <= topics.size())
        ShowTopic(*v, topics[static_cast<size_t>(chosen - 1)].first);
    SetFocus(v->topic);
}

// ---- The frame ----

void Command(VIEWER& v, INT16 id)
{
    switch (id) {
    case ID_CONTENTS: ShowTopic(v, QString()); break;
    case ID_SEARCH: OpenSearch(v, QString()); return;
    case ID_BACK: SendMessage(v.topic, HTM_BACK, 0, 0); break;
    case ID_HISTORY: OpenHistory(v); return;
    default: return;
    }
    SetFocus(v.topic);
}

INT16 BarHeight()
{
    return static_cast<INT16>(MulDiv(14, HIWORD(GetDialogBaseUnits()), 8) + 8);
}

void LayOut(HWND frame)
{
    RECT rc;
    GetClientRect(frame, &rc);
    const DWORD units = GetDialogBaseUnits();
    const INT16 width = MulDiv(44, LOWORD(units), 4), height = MulDiv(14, HIWORD(units), 8);
    INT16 x = 4;
    for (const BARBUTTON& b : kButtons) {
        MoveWindow(GetDlgItem(frame, b.id), x, 4, width, height, TRUE);
        x = static_cast<INT16>(x + width + 4);
    }
    const INT16 bar = BarHeight();
    MoveWindow(GetDlgItem(frame, ID_TOPIC), 0, bar, rc.right, static_cast<INT16>(std::max(0, rc.bottom - bar)), TRUE);
}

void PaintFrame(HWND frame)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(frame, &ps);
    RECT rc;
    GetClientRect(frame, &rc);
    const INT16 y = static_cast<INT16>(BarHeight() - 1);
    ControlLine(hdc, 0, y, rc.right, y, COLOR_WINDOWFRAME);
    EndPaint(frame, &ps);
}

// Alt and a button's letter presses it.
bool PressMnemonic(HWND frame, VIEWER& v, char c)
{
    const char key = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    for (const BARBUTTON& b : kButtons)
        if (ControlMnemonic(b.text) == key) {
            if (IsWindowEnabled(GetDlgItem(frame, b.id)))
                Command(v, b.id);
            else
                MessageBeep(0);
            return true;
        }
    return false;
}

// The keyboard goes back to the program's window that asked, where help had it.
void CloseViewer(VIEWER& v)
{
    HWND back = 0;
    for (HWND user : v.users)
        if (IsWindow(user) && !back)
            back = Win16GetTopLevel(user);
    const bool hadKeyboard = GetActiveWindow() == v.frame;
    DestroyWindow(v.frame);
    if (back && hadKeyboard && IsWindowEnabled(back))
        FocusRestore(back, 0);
}

LRESULT CALLBACK HelpFrameWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        for (const BARBUTTON& b : kButtons)
            CreateWindow("BUTTON", b.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 0, 0, hwnd,
                         static_cast<HMENU>(b.id), 0, nullptr);
        EnableWindow(GetDlgItem(hwnd, ID_BACK), FALSE);
        CreateWindow(HELPTOPIC_CLASS, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0, hwnd,
                     static_cast<HMENU>(ID_TOPIC), 0, nullptr);
        return 0;
    case WM_SIZE: LayOut(hwnd); return 0;
    case WM_PAINT: PaintFrame(hwnd); return 0;
    case WM_SETFOCUS: SetFocus(GetDlgItem(hwnd, ID_TOPIC)); return 0;
    }
    VIEWER* v = ViewerOfFrame(hwnd);
    if (!v)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_COMMAND: {
        const INT16 id = static_cast<INT16>(wParam);
        if (id == ID_TOPIC) {
            QString topic;
            const bool canBack = SendMessage(v->topic, HTM_GETTOPIC, 0, reinterpret_cast<LPARAM>(&topic)) != 0;
            EnableWindow(GetDlgItem(hwnd, ID_BACK), canBack);
        } else if (HIWORD(lParam) == BN_CLICKED) {
            Command(*v, id);
        }
        return 0;
    }
    case WM_SYSCHAR:
        if (PressMnemonic(hwnd, *v, static_cast<char>(wParam)))
            return 0;
        break;
    case HFM_SEARCH: {
        const QString key = v->pendingKey;
        v->pendingKey.clear();
        OpenSearch(*v, key);
        return 0;
    }
    case WM_CLOSE: CloseViewer(*v); return 0;
    case WM_DESTROY:
        for (auto it = viewers.begin(); it != viewers.end(); ++it)
            if (it->second.frame == hwnd) {
                viewers.erase(it);
                break;
            }
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void RegisterHelpClasses()
{
    DialogEnsureSystemClasses();   // the bar's buttons and the topic's scroll bar, before any dialog
    HelpRegisterTopicClass();
    WNDCLASS existing;
    if (GetClassInfo(0, HELPFRAME_CLASS, &existing))
        return;
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = HelpFrameWndProc;
    wc.hIcon = LoadIcon(0, IDI_QUESTION);
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = HELPFRAME_CLASS;
    RegisterClass(&wc);
}

// Beside the window the user works in (a dialog, say) where the monitor has room for it,
// else at the monitor's right edge; a second help file's window comes a step lower.
void PlaceViewer(HWND frame, HWND asker)
{
    HWND active = GetActiveWindow();
    HWND near = active && active != frame ? active : Win16GetTopLevel(asker);
    RECT work = near ? Win16WorkAreaOf(near) : Win16WorkArea();
    RECT beside{};
    if (near)
        GetWindowRect(near, &beside);
    const int gap = 8;
    const int workW = work.right - work.left, workH = work.bottom - work.top;
    const int width = std::min(540, workW - 2 * gap), height = std::min(460, workH - 2 * gap);
    const int step = GetSystemMetrics(SM_CYCAPTION) + 4;
    int others = 0;
    for (const auto& [path, v] : viewers)
        if (v.frame && v.frame != frame && IsWindow(v.frame))
            ++others;
    int x, y;
    if (near && beside.right + gap + width <= work.right) {
        x = beside.right + gap;
    } else if (near && beside.left - gap - width >= work.left) {
        x = beside.left - gap - width;
    } else {
        x = work.right - gap - width;
    }
    y = near ? beside.top : work.top + gap;
    y += others * step;
    y = std::clamp(y, static_cast<int>(work.top), std::max<int>(work.top, work.bottom - height));
    x = std::clamp(x, static_cast<int>(work.left), std::max<int>(work.left, work.right - width));
    MoveWindow(frame, static_cast<INT16>(x), static_cast<INT16>(y), static_cast<INT16>(width),
               static_cast<INT16>(height), FALSE);
}

VIEWER* OpenViewer(const QString& path, HWND asker)
{
    VIEWER& v = viewers[path];
    if (v.frame && IsWindow(v.frame))
        return &v;
    v.path = path;
    QString html = QString::fromLatin1(kHelpOnHelpHtml);
    if (!path.isEmpty()) {
        QFile file(path);
        html = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    v.index = ReadKeywords(html);
    RegisterHelpClasses();
    v.frame = CreateWindow(HELPFRAME_CLASS, "Help", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, 0, nullptr);
    if (!v.frame) {
        viewers.erase(path);
        return nullptr;
    }
    v.topic = GetDlgItem(v.frame, ID_TOPIC);
    PlaceViewer(v.frame, asker);
    SendMessage(v.topic, HTM_LOAD, 0, reinterpret_cast<LPARAM>(&html));
    QString title;
    SendMessage(v.topic, HTM_TITLE, 0, reinterpret_cast<LPARAM>(&title));
    if (title.isEmpty())
        title = QFileInfo(path).fileName() + QStringLiteral(" - Help");
    SetWindowText(v.frame, Win16FromUnicode(title).constData());
    return &v;
}

void QuitFor(HWND hwnd)
{
    std::vector<HWND> closing;
    for (auto& [path, v] : viewers) {
        v.users.erase(hwnd);
        if (v.users.empty())
            closing.push_back(v.frame);
    }
    for (HWND frame : closing)
        if (IsWindow(frame))
            DestroyWindow(frame);
    for (auto it = viewers.begin(); it != viewers.end();)
        it = IsWindow(it->second.frame) ? std::next(it) : viewers.erase(it);
}

// The file as named, else a file of that name where the program keeps its files (as the
// help program also looked in its own folders), else for the module's name cut short by the
// program, its own help file; "" when there is none.
QString ResolveHelpFile(LPCSTR helpFile)
{
    const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(Win16HostFileName(helpFile))));
    if (info.isFile())
        return info.absoluteFilePath();
    std::string found = Win16FindProgramFile(helpFile);
    if (found.empty())
        found = Win16FindModuleHelpFile(helpFile);
    return found.empty() ? QString() : QFile::decodeName(QByteArray::fromStdString(found));
}

} // namespace

void HelpResetForTests()
{
    std::vector<HWND> frames;
    for (auto& [path, v] : viewers)
        frames.push_back(v.frame);
    for (HWND frame : frames)
        if (IsWindow(frame))
            DestroyWindow(frame);
    viewers.clear();
    openInTests = false;
}

void HelpOpenInTestMode(BOOL open)
{
    openInTests = open != FALSE;
}

BOOL WinHelp(HWND hwnd, LPCSTR helpFile, UINT command, LPARAM data)
{
    const bool byKey = command == HELP_KEY || command == HELP_PARTIALKEY;
    const char* key = byKey && data ? reinterpret_cast<const char*>(data) : "";
    const bool recordOnly = Win16InTestMode() && !openInTests;
    if (command == HELP_QUIT) {
        if (Win16InTestMode())
            HelpTestRecord(hwnd, helpFile, command, data, key);
        if (!recordOnly)
            QuitFor(hwnd);
        return TRUE;
    }
    if (!helpFile || !*helpFile)
        return FALSE;
    const QString path = command == HELP_HELPONHELP ? QString() : ResolveHelpFile(helpFile);
    const bool builtIn = command == HELP_HELPONHELP || (path.isEmpty() && IsHelpOnHelp(helpFile));
    const bool found = !path.isEmpty() || builtIn;

    if (Win16InTestMode())
        HelpTestRecord(hwnd, helpFile, command, data, key);
    if (recordOnly)
        return found ? TRUE : FALSE;
    if (!found) {
        // Reported by the help program itself, as the caller does not check.
        const std::string text = std::string("Cannot find the help file ") + helpFile + ".";
        MessageBox(hwnd, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    VIEWER* v = OpenViewer(builtIn ? QString() : path, hwnd);
    if (!v)
        return FALSE;
    if (hwnd)
        v->users.insert(hwnd);
    switch (command) {
    case HELP_CONTEXT:
        ShowTopic(*v, QString::number(static_cast<DWORD>(data)));
        break;
    case HELP_KEY:
    case HELP_PARTIALKEY:
        // A keyword given whole shows its topic; anything else opens Search at it.
        if (const HelpKeyword* k = Exact(*v, Win16ToUnicode(key))) {
            ShowTopic(*v, k->topic);
        } else {
            v->pendingKey = Win16ToUnicode(key);
            PostMessage(v->frame, HFM_SEARCH, 0, 0);
        }
        break;
    default:   // HELP_CONTENTS (HELP_INDEX), HELP_HELPONHELP, HELP_SETINDEX
        ShowTopic(*v, QString());
        break;
    }
    ShowWindow(v->frame, IsIconic(v->frame) ? SW_RESTORE : SW_SHOW);
    // The frame and then its bar and topic, in that order, whatever was drawn before it showed.
    InvalidateRect(v->frame, nullptr, TRUE);
    UpdateWindow(v->frame);
    BringWindowToTop(v->frame);
    SetActiveWindow(v->frame);
    return TRUE;
}
