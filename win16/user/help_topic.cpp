// USER: the help viewer's topic window. The help file (HTML) is laid out by a text document
// and painted into the window's image at the screen's own resolution; a scroll bar control
// on the right and the mouse wheel scroll it. Links take the keyboard in turn (Tab, Shift+Tab,
// drawn with the dotted focus frame) and are followed with Enter or a click; Backspace and
// Alt+Left go Back. A screen reader sees each link as a part of the window of its own.
#include "win16/user/help_internal.h"
#include "win16/user/accessible.h"
#include "win16/user/dialog_internal.h"
#include "win16/user/user_internal.h"
#include "win16/gdi/gdi_internal.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr INT16 kMarginX = 8;
constexpr INT16 kMarginY = 4;
constexpr INT16 ID_BAR = 1;
// Tab stops at every jump; the classic help drew them green.
const char kTopicStyle[] = "a[href] { color: #008000; }";

struct LINK {
    int start, end;       // document positions
    QString href;
};

struct TOPICVIEW {
    QTextDocument doc;
    int top = 0;          // pixels scrolled off above
    int unit = 1;         // pixels per step of the scroll bar (its range is 16 bits)
    int focus = -1;       // the link with the keyboard
    int wheel = 0;        // a turn of the wheel short of a line
    std::vector<LINK> links;
    QString topic;        // anchor of the topic shown, "" the top
    std::vector<QString> back;
    std::vector<QString> visited;
};

std::map<HWND, std::unique_ptr<TOPICVIEW>> views;

TOPICVIEW* ViewOf(HWND hwnd)
{
    auto it = views.find(hwnd);
    return it == views.end() ? nullptr : it->second.get();
}

HWND Bar(HWND hwnd)
{
    return GetDlgItem(hwnd, ID_BAR);
}

RECT TextArea(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    RECT bar{};
    if (HWND b = Bar(hwnd))
        GetClientRect(b, &bar);
    rc.right = static_cast<INT16>(std::max<int>(0, rc.right - bar.right));
    return rc;
}

int PageHeight(HWND hwnd)
{
    const RECT r = TextArea(hwnd);
    return std::max(1, r.bottom - r.top - 2 * kMarginY);
}

int MaxTop(HWND hwnd, const TOPICVIEW& v)
{
    return std::max(0, static_cast<int>(std::ceil(v.doc.size().height())) - PageHeight(hwnd));
}

int LineHeight(const TOPICVIEW& v)
{
    return std::max(1, QFontMetrics(v.doc.defaultFont()).lineSpacing());
}

void UpdateBar(HWND hwnd, TOPICVIEW& v)
{
    const int maxTop = MaxTop(hwnd, v);
    v.unit = std::max(1, (maxTop + 29999) / 30000);
    SetScrollRange(Bar(hwnd), SB_CTL, 0, static_cast<INT16>(maxTop / v.unit + (maxTop % v.unit ? 1 : 0)), FALSE);
    SetScrollPos(Bar(hwnd), SB_CTL, static_cast<INT16>(v.top / v.unit), TRUE);
}

void ScrollTo(HWND hwnd, TOPICVIEW& v, int top)
{
    top = std::clamp(top, 0, MaxTop(hwnd, v));
    if (top == v.top)
        return;
    v.top = top;
    SetScrollPos(Bar(hwnd), SB_CTL, static_cast<INT16>(v.top / v.unit), TRUE);
    RECT area = TextArea(hwnd);
    InvalidateRect(hwnd, &area, TRUE);
}

// The jumps of the document in reading order; runs of one link make one.
void CollectLinks(TOPICVIEW& v)
{
    v.links.clear();
    for (QTextBlock block = v.doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat fmt = f.charFormat();
            if (!fmt.isAnchor() || fmt.anchorHref().isEmpty())
                continue;
            const int end = f.position() + f.length();
            if (!v.links.empty() && v.links.back().end == f.position() && v.links.back().href == fmt.anchorHref())
                v.links.back().end = end;
            else
                v.links.push_back({f.position(), end, fmt.anchorHref()});
        }
}

// Where an anchor lies in the document (its line's top), -1 when it is not there.
int AnchorY(const TOPICVIEW& v, const QString& name)
{
    QAbstractTextDocumentLayout* layout = v.doc.documentLayout();
    for (QTextBlock block = v.doc.begin(); block.isValid(); block = block.next()) {
        int pos = -1;
        if (block.charFormat().isAnchor() && block.charFormat().anchorNames().contains(name))
            pos = block.position();
        for (auto it = block.begin(); pos < 0 && !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(name))
                pos = it.fragment().position();
        if (pos < 0)
            continue;
        int y = static_cast<int>(layout->blockBoundingRect(block).top());
        if (QTextLayout* tl = block.layout())
            if (QTextLine line = tl->lineForTextPosition(pos - block.position()); line.isValid())
                y += static_cast<int>(line.y());
        return y;
    }
    return -1;
}

// The words of the heading (or first line) at an anchor: how the topic is named in History.
QString TopicTitle(const TOPICVIEW& v, const QString& name)
{
    if (name.isEmpty()) {
        const QString title = v.doc.metaInformation(QTextDocument::DocumentTitle);
        return title.isEmpty() ? QStringLiteral("Contents") : title;
    }
    const int y = AnchorY(v, name);
    QAbstractTextDocumentLayout* layout = v.doc.documentLayout();
    for (QTextBlock block = v.doc.begin(); block.isValid(); block = block.next())
        if (layout->blockBoundingRect(block).bottom() > y && !block.text().trimmed().isEmpty())
            return block.text().trimmed();
    return name;
}

// The link's text lines, in document pixels.
std::vector<QRectF> LinkRects(const TOPICVIEW& v, const LINK& link)
{
    std::vector<QRectF> rects;
    QAbstractTextDocumentLayout* layout = v.doc.documentLayout();
    const QTextBlock block = v.doc.findBlock(link.start);
    QTextLayout* tl = block.layout();
    if (!tl)
        return rects;
    const QPointF at = layout->blockBoundingRect(block).topLeft();
    const int first = link.start - block.position();
    const int last = std::min(link.end, block.position() + block.length() - 1) - block.position();
    for (int i = 0; i < tl->lineCount(); ++i) {
        const QTextLine line = tl->lineAt(i);
        const int from = std::max(first, line.textStart());
        const int to = std::min(last, line.textStart() + line.textLength());
        if (from >= to)
            continue;
        const qreal x1 = line.cursorToX(from), x2 = line.cursorToX(to);
        rects.push_back(QRectF(at.x() + x1, at.y() + line.y(), x2 - x1, line.height()));
    }
    return rects;
}

QRect ToClient(const TOPICVIEW& v, const QRectF& r)
{
    return r.translated(kMarginX, kMarginY - v.top).toAlignedRect().adjusted(-1, 0, 1, 0);
}

void MakeLinkVisible(HWND hwnd, TOPICVIEW& v, int link)
{
    const std::vector<QRectF> rects = LinkRects(v, v.links[static_cast<size_t>(link)]);
    if (rects.empty())
        return;
    const int y1 = static_cast<int>(rects.front().top()), y2 = static_cast<int>(std::ceil(rects.back().bottom()));
    if (y1 < v.top)
        ScrollTo(hwnd, v, y1);
    else if (y2 > v.top + PageHeight(hwnd))
        ScrollTo(hwnd, v, y2 - PageHeight(hwnd));
}

// The link with the keyboard (-1: none); a reader hears of it when the window has the keyboard.
void SetLinkFocus(HWND hwnd, TOPICVIEW& v, int link)
{
    if (link == v.focus)
        return;
    v.focus = link;
    RECT area = TextArea(hwnd);
    InvalidateRect(hwnd, &area, TRUE);
    if (GetFocus() == hwnd)
        AccNotify(EVENT_OBJECT_FOCUS, hwnd, static_cast<INT16>(link));
}

// Tab: the next link at or below the top of the window (the first one seen when none has
// the keyboard yet), around at the end.
void MoveLinkFocus(HWND hwnd, TOPICVIEW& v, bool previous)
{
    const int n = static_cast<int>(v.links.size());
    if (n == 0) {
        MessageBeep(0);
        return;
    }
    int next;
    if (v.focus < 0) {
        int i = 0;
        while (i < n) {
            const std::vector<QRectF> r = LinkRects(v, v.links[i]);
            if (!r.empty() && r.front().top() >= v.top)
                break;
            ++i;
        }
        next = previous ? (i - 1 + n) % n : i % n;
    } else {
        next = (v.focus + (previous ? n - 1 : 1)) % n;
    }
    // Scrolled first, so that the reader hears of a link where it shows.
    MakeLinkVisible(hwnd, v, next);
    SetLinkFocus(hwnd, v, next);
}

void NotifyBack(HWND hwnd)
{
    if (HWND parent = GetParent(hwnd))
        SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), MAKELPARAM(hwnd, HTN_CANBACK));
}

void ShowTopic(HWND hwnd, TOPICVIEW& v, const QString& anchor, bool remember)
{
    const int y = anchor.isEmpty() ? 0 : AnchorY(v, anchor);
    if (y < 0) {
        MessageBeep(0);
        return;
    }
    if (remember && (anchor != v.topic || v.top != std::min(y, MaxTop(hwnd, v)))) {
        v.back.push_back(v.topic);
        NotifyBack(hwnd);
    }
    v.topic = anchor;
    v.visited.erase(std::remove(v.visited.begin(), v.visited.end(), anchor), v.visited.end());
    v.visited.push_back(anchor);
    SetLinkFocus(hwnd, v, -1);
    v.top = -1;
    ScrollTo(hwnd, v, y);
}

void FollowLink(HWND hwnd, TOPICVIEW& v, const QString& href)
{
    if (href.startsWith(QLatin1Char('#')))
        ShowTopic(hwnd, v, href.mid(1), true);
    else
        MessageBeep(0);   // the help file's topics are all in it
}

bool GoBack(HWND hwnd, TOPICVIEW& v)
{
    if (v.back.empty()) {
        MessageBeep(0);
        return false;
    }
    const QString to = v.back.back();
    v.back.pop_back();
    ShowTopic(hwnd, v, to, false);
    NotifyBack(hwnd);
    return true;
}

// Words found in the text: the topic that holds them is shown, from the one after the
// topic shown now, around at the end.
bool Find(HWND hwnd, TOPICVIEW& v, const QString& words)
{
    if (words.trimmed().isEmpty())
        return false;
    QTextCursor found = v.doc.find(words.trimmed(), v.top > 0 ? v.doc.documentLayout()->hitTest(
                                                              QPointF(0, v.top + PageHeight(hwnd)), Qt::FuzzyHit)
                                                        : 0);
    if (found.isNull())
        found = v.doc.find(words.trimmed(), 0);
    if (found.isNull())
        return false;
    const QTextBlock block = found.block();
    v.back.push_back(v.topic);
    NotifyBack(hwnd);
    SetLinkFocus(hwnd, v, -1);
    ScrollTo(hwnd, v, static_cast<int>(v.doc.documentLayout()->blockBoundingRect(block).top()));
    return true;
}

void Layout(HWND hwnd, TOPICVIEW& v)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const INT16 side = static_cast<INT16>(GetSystemMetrics(SM_CXVSCROLL));
    MoveWindow(Bar(hwnd), static_cast<INT16>(rc.right - side), 0, side, rc.bottom, TRUE);
    // Keep the line at the top in view when the width changes the layout.
    const int anchorY = v.topic.isEmpty() ? -1 : AnchorY(v, v.topic);
    const bool atTopic = anchorY >= 0 && anchorY == v.top;
    v.doc.setTextWidth(std::max(40, TextArea(hwnd).right - 2 * kMarginX));
    UpdateBar(hwnd, v);
    const int top = atTopic ? AnchorY(v, v.topic) : v.top;
    v.top = -1;
    ScrollTo(hwnd, v, top);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// An empty anchor between two blocks marks the block that follows; the layout would hang it on
// the end of the block before, so it goes inside the one it marks.
QString AnchorsIntoTheirBlocks(const QString& html)
{
    static const QRegularExpression between(
        QStringLiteral("(<a\\s[^>]*\\bname\\s*=[^>]*>)\\s*</a>\\s*(<(?:h[1-6]|p|dl|dt|ul|ol|li|div|table)\\b[^>]*>)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = html;
    return out.replace(between, QStringLiteral("\\2\\1</a>"));
}

void Load(HWND hwnd, TOPICVIEW& v, const QString& html)
{
    v.doc.setDefaultStyleSheet(QString::fromLatin1(kTopicStyle));
    v.doc.setHtml(AnchorsIntoTheirBlocks(html));
    v.doc.setDocumentMargin(0);
    CollectLinks(v);
    v.top = 0;
    SetLinkFocus(hwnd, v, -1);
    v.topic.clear();
    v.back.clear();
    v.visited.clear();
    Layout(hwnd, v);
}

// The document's text in the window's font: the face and size the classic help used.
QFont TopicFont()
{
    LOGFONT lf{};
    lf.lfHeight = -13;
    lf.lfWeight = FW_NORMAL;
    lstrcpy(lf.lfFaceName, "Helv");
    HFONT font = CreateFontIndirect(&lf);
    QFont q = font ? GdiQFont(font) : GdiSystemFont();
    if (font)
        DeleteObject(font);
    return q;
}

void Paint(HWND hwnd, TOPICVIEW& v)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc)
        return;
    const RECT area = TextArea(hwnd);
    ControlFill(hdc, area, COLOR_WINDOW);
    QPoint origin;
    WND* w = WndFromHandle(hwnd);
    QImage* surface = Win16WindowSurface(hwnd, &origin);
    if (surface && w) {
        QPainter p(surface);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QRect paint(QPoint(ps.rcPaint.left, ps.rcPaint.top), QPoint(ps.rcPaint.right - 1, ps.rcPaint.bottom - 1));
        const QRect text(0, 0, area.right, area.bottom);
        p.setClipRect((text & paint).translated(origin) & WndVisibleSurfaceRect(w, true));
        p.translate(origin.x() + kMarginX, origin.y() + kMarginY - v.top);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, QColor(0, 0, 0));
        context.palette.setColor(QPalette::Link, QColor(0, 128, 0));
        context.clip = QRectF(0, v.top - kMarginY, area.right, area.bottom);
        v.doc.documentLayout()->draw(&p, context);
    }
    if (v.focus >= 0 && GetFocus() == hwnd)
        for (const QRectF& r : LinkRects(v, v.links[v.focus])) {
            const QRect c = ToClient(v, r);
            const RECT box{static_cast<INT16>(c.left()), static_cast<INT16>(c.top()), static_cast<INT16>(c.right() + 1),
                           static_cast<INT16>(c.bottom() + 1)};
            DrawFocusRect(hdc, &box);
        }
    EndPaint(hwnd, &ps);
}

// What a screen reader reads: the lines in the window (the links are parts of their own).
LRESULT AccText(HWND hwnd, TOPICVIEW& v, WPARAM size, LPSTR buffer)
{
    if (!buffer || size == 0)
        return 0;
    QAbstractTextDocumentLayout* layout = v.doc.documentLayout();
    const int bottom = v.top + PageHeight(hwnd);
    QString words;
    for (QTextBlock block = v.doc.begin(); block.isValid(); block = block.next()) {
        const QRectF r = layout->blockBoundingRect(block);
        if (r.bottom() <= v.top || r.top() >= bottom || block.text().trimmed().isEmpty())
            continue;
        words += block.text().trimmed() + QLatin1Char('\n');
    }
    const QByteArray bytes = Win16FromUnicode(words);
    const size_t n = std::min<size_t>(static_cast<size_t>(bytes.size()), size - 1);
    std::copy_n(bytes.constData(), n, buffer);
    buffer[n] = 0;
    return static_cast<LRESULT>(n);
}

// A link as a reader sees it: its words and the box around its lines in the window.
BOOL AccPart(TOPICVIEW& v, WPARAM index, ACCPART* part)
{
    if (index >= v.links.size())
        return FALSE;
    const LINK& link = v.links[index];
    QTextCursor c(&v.doc);
    c.setPosition(link.start);
    c.setPosition(link.end, QTextCursor::KeepAnchor);
    // A link broken over lines reads as one phrase.
    const QString words = c.selectedText().replace(QChar::LineSeparator, QLatin1Char(' ')).simplified();
    const QByteArray bytes = Win16FromUnicode(words);
    *part = ACCPART{};
    part->role = ACCPART_LINK;
    part->state = static_cast<int>(index) == v.focus ? ACCPART_FOCUSED : 0;
    std::copy_n(bytes.constData(), std::min<size_t>(static_cast<size_t>(bytes.size()), sizeof part->name - 1),
                part->name);
    QRect box;
    for (const QRectF& r : LinkRects(v, link))
        box |= ToClient(v, r);
    // Far out of the window it stays out of it, within the coordinates' range.
    const QRect range(-16000, -16000, 32000, 32000);
    box &= range;
    part->rc = RECT{static_cast<INT16>(box.left()), static_cast<INT16>(box.top()), static_cast<INT16>(box.right() + 1),
                    static_cast<INT16>(box.bottom() + 1)};
    return TRUE;
}

// A reader's press on a link, as a click on it.
BOOL PressLink(HWND hwnd, TOPICVIEW& v, WPARAM index)
{
    if (index >= v.links.size())
        return FALSE;
    SetFocus(hwnd);
    FollowLink(hwnd, v, v.links[index].href);
    return TRUE;
}

bool Key(HWND hwnd, TOPICVIEW& v, WPARAM key)
{
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (key) {
    case VK_TAB: MoveLinkFocus(hwnd, v, shift); return true;
    case VK_RETURN:
        if (v.focus >= 0)
            FollowLink(hwnd, v, v.links[v.focus].href);
        else
            MessageBeep(0);
        return true;
    case VK_UP: ScrollTo(hwnd, v, v.top - LineHeight(v)); return true;
    case VK_DOWN: ScrollTo(hwnd, v, v.top + LineHeight(v)); return true;
    case VK_PRIOR: ScrollTo(hwnd, v, v.top - std::max(LineHeight(v), PageHeight(hwnd) - LineHeight(v))); return true;
    case VK_NEXT: ScrollTo(hwnd, v, v.top + std::max(LineHeight(v), PageHeight(hwnd) - LineHeight(v))); return true;
    case VK_HOME: ScrollTo(hwnd, v, 0); return true;
    case VK_END: ScrollTo(hwnd, v, MaxTop(hwnd, v)); return true;
    case VK_BACK: GoBack(hwnd, v); return true;
    case VK_ESCAPE: PostMessage(Win16GetTopLevel(hwnd), WM_CLOSE, 0, 0); return true;
    default: return false;
    }
}

// Three lines a notch, as everywhere; parts of a notch add up.
void Wheel(HWND hwnd, TOPICVIEW& v, INT16 turn)
{
    constexpr int kLinesPerNotch = 3;
    v.wheel += turn * kLinesPerNotch;
    const int lines = v.wheel / WHEEL_DELTA;
    v.wheel -= lines * WHEEL_DELTA;
    if (lines)
        ScrollTo(hwnd, v, v.top - lines * LineHeight(v));
}

void VScroll(HWND hwnd, TOPICVIEW& v, WORD code, INT16 pos)
{
    const int line = LineHeight(v), page = std::max(line, PageHeight(hwnd) - line);
    switch (code) {
    case SB_LINEUP: ScrollTo(hwnd, v, v.top - line); break;
    case SB_LINEDOWN: ScrollTo(hwnd, v, v.top + line); break;
    case SB_PAGEUP: ScrollTo(hwnd, v, v.top - page); break;
    case SB_PAGEDOWN: ScrollTo(hwnd, v, v.top + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(hwnd, v, pos * v.unit); break;
    case SB_TOP: ScrollTo(hwnd, v, 0); break;
    case SB_BOTTOM: ScrollTo(hwnd, v, MaxTop(hwnd, v)); break;
    default: break;
    }
}

LRESULT CALLBACK TopicWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TOPICVIEW* v = ViewOf(hwnd);
    switch (msg) {
    case WM_CREATE: {
        auto view = std::make_unique<TOPICVIEW>();
        view->doc.setDefaultFont(TopicFont());
        views[hwnd] = std::move(view);
        CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 0, 0, hwnd,
                     static_cast<HMENU>(ID_BAR), 0, nullptr);
        return 0;
    }
    case WM_NCDESTROY: views.erase(hwnd); return 0;
    }
    if (!v)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_SIZE: Layout(hwnd, *v); return 0;
    case WM_ERASEBKGND: return 1;   // the painting fills the text and leaves the scroll bar be
    case WM_PAINT: Paint(hwnd, *v); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB;
    case WM_GETACCTEXT: return AccText(hwnd, *v, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETACCPART:
        if (!lParam)
            return static_cast<LRESULT>(v->links.size());
        return AccPart(*v, wParam, reinterpret_cast<ACCPART*>(lParam));
    case WM_ACCPARTACTION: return PressLink(hwnd, *v, wParam);
    case WM_KEYDOWN:
        if (Key(hwnd, *v, wParam))
            return 0;
        break;
    case WM_SYSKEYDOWN:
        if (wParam == VK_LEFT) {
            GoBack(hwnd, *v);
            return 0;
        }
        // Alt and a letter: the frame's buttons, by the key itself (its character may not come).
        if ((wParam >= 'A' && wParam <= 'Z') || (wParam >= '0' && wParam <= '9'))
            return SendMessage(GetParent(hwnd), WM_SYSCHAR, wParam, lParam);
        break;
    case WM_SYSCHAR: return 0;   // pressed at the key above
    case WM_CHAR: return 0;   // the keys above type nothing
    case WM_MOUSEWHEEL: Wheel(hwnd, *v, static_cast<INT16>(wParam)); return 0;
    case WM_VSCROLL: VScroll(hwnd, *v, static_cast<WORD>(wParam), static_cast<INT16>(LOWORD(lParam))); return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        const QPointF at(static_cast<INT16>(LOWORD(lParam)) - kMarginX,
                         static_cast<INT16>(HIWORD(lParam)) - kMarginY + v->top);
        const QString href = v->doc.documentLayout()->anchorAt(at);
        if (!href.isEmpty())
            FollowLink(hwnd, *v, href);
        return 0;
    }
    case HTM_LOAD: Load(hwnd, *v, *reinterpret_cast<const QString*>(lParam)); return 0;
    case HTM_SHOWTOPIC: ShowTopic(hwnd, *v, *reinterpret_cast<const QString*>(lParam), wParam != 0); return 0;
    case HTM_BACK: return GoBack(hwnd, *v) ? TRUE : FALSE;
    case HTM_FIND: return Find(hwnd, *v, *reinterpret_cast<const QString*>(lParam)) ? TRUE : FALSE;
    case HTM_GETTOPIC: *reinterpret_cast<QString*>(lParam) = v->topic; return v->back.empty() ? 0 : 1;
    case HTM_HISTORY: {
        auto* out = reinterpret_cast<std::vector<std::pair<QString, QString>>*>(lParam);
        out->clear();
        for (auto it = v->visited.rbegin(); it != v->visited.rend(); ++it)
            out->emplace_back(*it, TopicTitle(*v, *it));
        return 0;
    }
    case HTM_TITLE: *reinterpret_cast<QString*>(lParam) = v->doc.metaInformation(QTextDocument::DocumentTitle); return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace

void HelpRegisterTopicClass()
{
    WNDCLASS existing;
    if (GetClassInfo(0, HELPTOPIC_CLASS, &existing))
        return;
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = TopicWndProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = HELPTOPIC_CLASS;
    RegisterClass(&wc);
}
