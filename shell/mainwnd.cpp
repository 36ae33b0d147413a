// The main window: the frame around the quote window, with the menus, the keyboard, the timer
// and the close handling. Its procedure decides what a message means and routes it; the work
// is done by the subsystems.
#include "shell/shell_private.h"

#include "document/document.h"
#include "quotestore/quotestore.h"
#include "rendering/rendering.h"
#include "resources/resources.h"
#include "settings/settings.h"

#include <cstring>
#include <initializer_list>

#define GRAYED (MF_GRAYED | MF_DISABLED)

static LRESULT SendQuoteCommand(HWND hwnd, UINT command)
{
    return SendMessage(hwnd, WM_QUOTECOMMAND, command, 0);
}

static void RefitQuote()
{
    MeasureLineMetrics(appState.hwndQuote);
    FitWindowToQuote(appState.hwndQuote);
}

// What the document holds: the record without the painting's work value and the font dialog's
// working fields (owner, point size, type), which a dialog sets even when nothing changed.
static QuoteWindowData DocumentContent()
{
    QuoteWindowData content;
    std::memset(&content, 0, sizeof(content));
    if (const QuoteWindowData* data = GetQuoteData())
        content = *data;
    content.paintedFlag = 0;
    for (FontChoice* font : {&content.quoteFont, &content.bylineFont}) {
        CHOOSEFONT kept{};
        kept.rgbColors = font->chooseFont.rgbColors;
        font->chooseFont = kept;
    }
    return content;
}

// A dialog that changed the look (colours, fonts, frame options) changed the document.
static void MarkChangedSince(const QuoteWindowData& before)
{
    const QuoteWindowData after = DocumentContent();
    if (std::memcmp(&before, &after, sizeof(after)) != 0)
        SetChanged(1);
}

// ---- Keys

struct KeyRoute {
    WORD code;
    UINT command;
    bool embeddingOnly;
};

static const KeyRoute keyRoutes[] = {
    {1, IDM_ADDQUOTE, false},       // Ctrl+A
    {4, IDM_DELETEQUOTE, false},    // Ctrl+D
    {5, IDM_FINDNEXT, false},       // Ctrl+E
    {6, IDM_FIND, false},           // Ctrl+F
    {8, IDM_PREVQUOTE, false},      // Backspace
    {9, IDM_HIDEFRAME, false},      // Tab
    {13, IDM_NEXTQUOTE, false},     // Enter
    {15, IDM_OPTIONS, false},       // Ctrl+O
    {21, IDM_SAVE, true},           // Ctrl+U: update the embedding client
    {27, IDM_EXIT, false},          // Esc
    {32, IDM_NEXTQUOTE, false},     // Space
};

// A key without a meaning beeps and shows the keys that have one.
static void OnChar(HWND hwnd, WORD code)
{
    for (const KeyRoute& route : keyRoutes) {
        if (route.code == code && (!route.embeddingOnly || appState.fEmbedding)) {
            SendQuoteCommand(hwnd, route.command);
            return;
        }
    }
    MessageBeep(MB_ICONHAND);
    ShowQuickHelp();
}

// ---- Quotation commands (WM_QUOTECOMMAND)

static void QuoteSave(HWND)
{
    SaveDocument(&appState);
}

static void QuoteAdd(HWND)
{
    if (!RefuseIfWriteDocument())
        ShowAddDialog();
}

static void QuoteDelete(HWND)
{
    if (!RefuseIfWriteDocument())
        ConfirmDeleteQuote();
}

// Set by the user's own Next Quote until the tick it forces has run.
static WORD fNextRequested;

static void QuoteNext(HWND hwnd)
{
    fNextRequested = 1;
    ForceNextQuote(hwnd);
}

static void QuoteExit(HWND hwnd)
{
    PostMessage(hwnd, WM_CLOSE, 0, 0);
}

static void QuotePrevious(HWND hwnd)
{
    RequestStepBack(hwnd);
}

static void QuoteFind(HWND)
{
    ShowFindDialog();
}

static void QuoteFindNext(HWND)
{
    FindNextQuote();
}

// An embedding client's window keeps its frame.
static void QuoteToggleFrame(HWND hwnd)
{
    if (appState.fEmbedding)
        return;
    ToggleFrameControls();
    InvalidateRect(hwnd, nullptr, TRUE);
}

// A new interval forces a tick, which a named document lets pass without a new layout: the
// look the dialog left is laid out here.
static void QuoteOptions(HWND)
{
    const QuoteWindowData before = DocumentContent();
    ShowOptionsDialog();
    if (appState.fNamed)
        RefitQuote();
    MarkChangedSince(before);
}

struct QuoteCommandRoute {
    UINT command;
    void (*handler)(HWND hwnd);
};

static const QuoteCommandRoute quoteCommandRoutes[] = {
    {IDM_SAVE, QuoteSave},
    {IDM_ADDQUOTE, QuoteAdd},
    {IDM_DELETEQUOTE, QuoteDelete},
    {IDM_EXIT, QuoteExit},
    {IDM_NEXTQUOTE, QuoteNext},
    {IDM_PREVQUOTE, QuotePrevious},
    {IDM_FIND, QuoteFind},
    {IDM_FINDNEXT, QuoteFindNext},
    {IDM_HIDEFRAME, QuoteToggleFrame},
    {IDM_OPTIONS, QuoteOptions},
};

static void OnQuoteCommand(HWND hwnd, UINT command)
{
    for (const QuoteCommandRoute& route : quoteCommandRoutes) {
        if (route.command == command) {
            route.handler(hwnd);
            return;
        }
    }
}

// ---- Menu commands (WM_COMMAND)

// The quote window changed its own size: the frame follows it.
static void FitFrameToQuoteWindow(HWND hwnd)
{
    RECT rect;
    GetWindowRect(appState.hwndQuote, &rect);
    AdjustWindowRect(&rect, static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)), TRUE);

    ignoreSize = 1;
    SetWindowPos(hwnd, 0, 0, 0, static_cast<INT16>(rect.right - rect.left),
                 static_cast<INT16>(rect.bottom - rect.top), SWP_NOZORDER | SWP_NOMOVE);
    ignoreSize = 0;
    SetChanged(1);
}

static LRESULT CommandQuoteWindow(HWND hwnd, WPARAM, LPARAM lParam)
{
    if (HIWORD(lParam) == QN_SIZECHANGED)
        FitFrameToQuoteWindow(hwnd);
    return 0;
}

static LRESULT CommandForward(HWND hwnd, WPARAM id, LPARAM)
{
    SendQuoteCommand(hwnd, id);
    return 0;
}

static LRESULT CommandNew(HWND, WPARAM, LPARAM)
{
    NewDocument(&appState);
    return 0;
}

static LRESULT CommandOpen(HWND, WPARAM, LPARAM)
{
    OpenDocument(&appState, 0);
    return 0;
}

static LRESULT CommandSaveAs(HWND, WPARAM, LPARAM)
{
    return SaveDocumentAs(&appState);
}

static LRESULT CommandEditQuoteFile(HWND, WPARAM, LPARAM)
{
    EditQuoteFile();
    return 0;
}

static LRESULT CommandImport(HWND, WPARAM, LPARAM)
{
    OpenDocument(&appState, 1);
    return 0;
}

static LRESULT CommandImportQuotations(HWND, WPARAM, LPARAM)
{
    ImportQuotationsCommand();
    return 0;
}

static LRESULT CommandExportQuotations(HWND, WPARAM, LPARAM)
{
    ExportQuotationsCommand();
    return 0;
}

static LRESULT CommandCut(HWND, WPARAM, LPARAM)
{
    CutQuote();
    return 0;
}

static LRESULT CommandCopy(HWND, WPARAM, LPARAM)
{
    CopyQuote();
    return 0;
}

static LRESULT CommandPaste(HWND, WPARAM, LPARAM)
{
    PasteQuote();
    return 0;
}

// A chooser is modal, but the session may end while it is open: the window and its record
// are gone when it returns, and nothing may be taken or saved then.
static void ChooseFontOf(HWND hwnd, FontChoice QuoteWindowData::*font)
{
    QuoteWindowData* data = GetQuoteData();
    if (!data)
        return;
    const QuoteWindowData before = DocumentContent();
    FontChoice choice = data->*font;
    ChooseTextFont(hwnd, &choice);
    if (!IsWindow(hwnd) || !(data = GetQuoteData()))
        return;
    data->*font = choice;
    RefitQuote();
    MarkChangedSince(before);
    WriteSettings(SETTINGS_OPTIONS | SETTINGS_COLORS);
}

static LRESULT CommandQuoteFont(HWND hwnd, WPARAM, LPARAM)
{
    ChooseFontOf(hwnd, &QuoteWindowData::quoteFont);
    return 0;
}

static LRESULT CommandBylineFont(HWND hwnd, WPARAM, LPARAM)
{
    ChooseFontOf(hwnd, &QuoteWindowData::bylineFont);
    return 0;
}

static LRESULT CommandBackground(HWND hwnd, WPARAM, LPARAM)
{
    QuoteWindowData* data = GetQuoteData();
    if (!data)
        return 0;
    // The record is packed: the chooser gets an aligned copy of the colour.
    COLORREF colour = data->backgroundColour;
    ChooseBackgroundColour(hwnd, &colour);
    if (!IsWindow(hwnd) || !(data = GetQuoteData()))
        return 0;   // the session ended meanwhile
    if (colour != data->backgroundColour) {
        data->backgroundColour = colour;
        SetChanged(1);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    WriteSettings(SETTINGS_COLORS);
    return 0;
}

static LRESULT CommandHelp(HWND, WPARAM id, LPARAM)
{
    ShowHelp(id);
    return 0;
}

static LRESULT CommandAbout(HWND, WPARAM, LPARAM)
{
    ShowAboutBox();
    return 0;
}

struct CommandRoute {
    UINT first;
    UINT last;
    LRESULT (*handler)(HWND hwnd, WPARAM id, LPARAM lParam);
};

// Commands without an entry (200 from Alt+Backspace among them) do nothing.
static const CommandRoute commandRoutes[] = {
    {ID_QUOTEWINDOW, ID_QUOTEWINDOW, CommandQuoteWindow},
    {IDM_NEW, IDM_NEW, CommandNew},
    {IDM_OPEN, IDM_OPEN, CommandOpen},
    {IDM_SAVE, IDM_SAVE, CommandForward},
    {IDM_SAVEAS, IDM_SAVEAS, CommandSaveAs},
    {IDM_ADDQUOTE, IDM_DELETEQUOTE, CommandForward},
    {IDM_EDITQUOTEFILE, IDM_EDITQUOTEFILE, CommandEditQuoteFile},
    {IDM_IMPORT, IDM_IMPORT, CommandImport},
    {IDM_EXIT, IDM_EXIT, CommandForward},
    {IDM_IMPORTQUOTES, IDM_IMPORTQUOTES, CommandImportQuotations},
    {IDM_EXPORTQUOTES, IDM_EXPORTQUOTES, CommandExportQuotations},
    {IDM_CUT, IDM_CUT, CommandCut},
    {IDM_COPY, IDM_COPY, CommandCopy},
    {IDM_PASTE, IDM_PASTE, CommandPaste},
    {IDM_NEXTQUOTE, IDM_FINDNEXT, CommandForward},
    {IDM_QUOTEFONT, IDM_QUOTEFONT, CommandQuoteFont},
    {IDM_BYLINEFONT, IDM_BYLINEFONT, CommandBylineFont},
    {IDM_BACKCOLOR, IDM_BACKCOLOR, CommandBackground},
    {IDM_HIDEFRAME, IDM_OPTIONS, CommandForward},
    {IDM_HELPCONTENTS, IDM_HELPHELP, CommandHelp},
    {IDM_ABOUT, IDM_ABOUT, CommandAbout},
};

static LRESULT OnCommand(HWND hwnd, WPARAM id, LPARAM lParam)
{
    for (const CommandRoute& route : commandRoutes) {
        if (id >= route.first && id <= route.last)
            return route.handler(hwnd, id, lParam);
    }
    return 0;
}

// ---- Creation and destruction

struct PopupItem {
    UINT flags;
    UINT id;
    LPCSTR text;
};

static const PopupItem popupItems[] = {
    {MF_STRING, IDM_NEXTQUOTE, "Next Quote\tSpace"},
    {MF_STRING, IDM_PREVQUOTE, "Previous Quote\tBackspace"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, IDM_CUT, "Cut\tCtrl+X"},
    {MF_STRING, IDM_COPY, "Copy\tCtrl+C"},
    {MF_STRING, IDM_PASTE, "Paste\tCtrl+V"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, IDM_HIDEFRAME, "Hide Frame Controls\tTab"},
    {MF_STRING, IDM_EXIT, "Exit\tEsc"},
};

static LRESULT OnCreate(HWND hwnd)
{
    appState.hwndMain = hwnd;
    appState.fNamed = 0;
    appState.fShowing = 0;
    appState.fFrameHidden = 0;
    fNextRequested = 0;
    SetChanged(0);

    appState.hwndQuote = CreateQuoteWindow(hwnd, appState.hInstance);

    popupMenu = CreatePopupMenu();
    for (const PopupItem& item : popupItems)
        AppendMenu(popupMenu, item.flags, item.id, item.text);

    SetWindowTitle(hwnd, nullptr);
    // A document that an embedding client named but that cannot be read ends the program.
    if (!OpenCommandLineDocument(&appState))
        PostMessage(hwnd, WM_CLOSE, 0, 0);
    ignoreSize = 0;
    ReadSettings(SETTINGS_OPTIONS);
    return 0;
}

static void OnDestroy(HWND hwnd)
{
    KillTimer(hwnd, timerId);
    if (layoutHandle) {
        LocalFree(layoutHandle);
        layoutHandle = 0;
    }
    // An attached menu bar goes with the window; a detached one must be destroyed here.
    if (!GetMenu(hwnd) && detachedMenuBar) {
        DestroyMenu(detachedMenuBar);
        detachedMenuBar = 0;
    }
    DestroyMenu(popupMenu);
    popupMenu = 0;
    WinHelp(hwnd, helpPath, HELP_QUIT, 0);
    PostQuitMessage(0);
}

// ---- Size, ticks, clicks and menus

static void OnSize(HWND hwnd)
{
    if (ignoreSize || !appState.hwndQuote)
        return;
    RECT client;
    GetClientRect(hwnd, &client);
    SendMessage(appState.hwndQuote, WM_QUOTESETRECT, 0, reinterpret_cast<LPARAM>(&client));
    SetChanged(1);
    if (!fitInProgress && !IsIconic(hwnd))
        RefitQuote();
}

// A document with a file keeps the quotation it holds: only the user's own Next and Previous
// change it, never the timer (nor a forced tick of another origin), so that Save never writes
// a quotation the user did not choose.
static bool TickMayChangeQuotation()
{
    const bool requested = fNextRequested || stepBackFlag;
    fNextRequested = 0;
    return !appState.fNamed || requested;
}

// Every tick is counted; every minutesToNext-th one changes the quotation. The first change
// also shows the window, which is created hidden.
static void OnTimer(HWND hwnd)
{
    if (!TickMayChangeQuotation())
        return;
    tickCount = static_cast<INT16>(tickCount + 1);
    if (tickCount < minutesToNext)
        return;
    tickCount = 0;
    PickQuote();
    // A minimised window is laid out when it is restored.
    if (IsIconic(hwnd))
        return;
    RefitQuote();
    ShowMainWindowFirst(hwnd);
}

// The showing's own sizing does not count as a change of the document.
void ShowMainWindowFirst(HWND hwnd)
{
    if (!appState.fFirstShow)
        return;
    appState.fFirstShow = 0;
    appState.fShowing = 1;
    ShowWindow(hwnd, appState.nCmdShow);
    appState.fShowing = 0;
    if (appState.nCmdShow)
        UpdateWindow(hwnd);
}

static void OnRightButtonDown(HWND hwnd, LPARAM lParam)
{
    POINT point = {static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
    ClientToScreen(hwnd, &point);

    EnableMenuItem(popupMenu, IDM_PASTE, IsClipboardFormatAvailable(appState.cfPrivate) ? MF_ENABLED : GRAYED);
    ModifyMenu(popupMenu, IDM_HIDEFRAME, MF_BYCOMMAND | MF_STRING, IDM_HIDEFRAME,
               appState.fFrameHidden ? "Show Frame Controls\tTab" : "Hide Frame Controls\tTab");
    TrackPopupMenu(popupMenu, TPM_RIGHTBUTTON, point.x, point.y, 0, hwnd, nullptr);
}

static void OnInitMenuPopup(HMENU menu, WORD position)
{
    // Save needs a file name, except in embedding mode, where it updates the client.
    if (!appState.fEmbedding && position == 0)
        EnableMenuItem(menu, IDM_SAVE, appState.fNamed ? MF_ENABLED : GRAYED);

    UINT state = appState.fEmbedding ? GRAYED : MF_ENABLED;
    EnableMenuItem(menu, IDM_HIDEFRAME, state);
    EnableMenuItem(menu, IDM_DELETEQUOTE, state);
}

// ---- Closing

// The position saved is the one the user chose, without the shift that kept the window on
// the screen.
static void SaveWindowPosition(HWND hwnd)
{
    RECT rect;
    GetWindowRect(hwnd, &rect);
    rect.top = static_cast<INT16>(rect.top - verticalShift);
    rect.bottom = static_cast<INT16>(rect.bottom - verticalShift);

    char key[256] = "";
    char value[64];
    LoadString(appState.hInstance, static_cast<UINT>(appState.idStringBase + IDS_KEYWINPOS), key, sizeof(key));
    wsprintf(value, "%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
    WritePrivateProfileString(iniSection, key, value, iniFile);
}

// A minimised or maximised window keeps the saved position; an embedding client's window
// and a run without a window never write the settings file.
static void CloseMainWindow(HWND hwnd)
{
    if (!IsIconic(hwnd) && !IsZoomed(hwnd) && !appState.fEmbedding && !runMode)
        SaveWindowPosition(hwnd);
    DestroyWindow(hwnd);
}

static void OnClose(HWND hwnd)
{
    if (CanClose(&appState))
        CloseMainWindow(hwnd);
}

// The session ends whatever the window says: the save question has no Cancel, and the window
// closes after it.
static void OnEndSession(HWND hwnd)
{
    CanEndSession(&appState);
    CloseMainWindow(hwnd);
}

LRESULT PELMWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        return OnCreate(hwnd);
    case WM_DESTROY:
        OnDestroy(hwnd);
        return 0;
    case WM_SIZE:
        OnSize(hwnd);
        return 0;
    case WM_CLOSE:
        OnClose(hwnd);
        return 0;
    case WM_ENDSESSION:
        if (wParam)
            OnEndSession(hwnd);
        return 0;
    case WM_QUERYENDSESSION:
        return 1;      // the save question comes with WM_ENDSESSION
    case WM_ERASEBKGND:
        return 1;      // the quote window covers the whole client area
    case WM_CHAR:
        OnChar(hwnd, wParam);
        return 0;
    case WM_LBUTTONDOWN:
        SendQuoteCommand(hwnd, IDM_NEXTQUOTE);
        return 0;
    case WM_RBUTTONDOWN:
        OnRightButtonDown(hwnd, lParam);
        return 0;
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(static_cast<HMENU>(wParam), LOWORD(lParam));
        return 0;
    case WM_COMMAND:
        return OnCommand(hwnd, wParam, lParam);
    case WM_TIMER:
        OnTimer(hwnd);
        return 0;
    case WM_QUOTECOMMAND:
        OnQuoteCommand(hwnd, wParam);
        return 0;
    case WM_RESTARTTIMER:
        RestartQuoteTimer();
        return 0;
    case WM_FITQUOTE:
        RefitQuote();
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
