// Start-up, the message loop and the clean-up at exit.
#include "shell/shell_private.h"

#include "document/document.h"
#include "quotestore/quotestore.h"
#include "rendering/rendering.h"
#include "resources/resources.h"
#include "settings/settings.h"

#include <algorithm>
#include <initializer_list>


INT16 WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, INT16 nCmdShow)
{
    if (DecideRunMode(hInstance, lpCmdLine) && !RunNeedsWindow())
        return RunForScript();
    if (!StartApplication(hInstance, hPrevInstance, lpCmdLine, nCmdShow))
        return runMode ? 1 : 0;
    if (runMode)
        return RunWithoutWindow();

    HACCEL accelerators = LoadAccelerators(hInstance, MAKEINTRESOURCE(IDR_ACCELERATORS));
    MSG msg{};
    while (GetMessage(&msg, 0, 0, 0)) {
        if (!TranslateAccelerator(appState.hwndMain, accelerators, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    CleanupApplication(&appState);
    return static_cast<INT16>(msg.wParam);
}

BOOL StartApplication(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, INT16 nCmdShow)
{
    appState.lpCmdLine = lpCmdLine;
    appState.nCmdShow = nCmdShow;
    appState.hInstance = hInstance;
    appState.fFirstShow = 1;
    LoadString(hInstance, IDS_TRUE, trueText, sizeof(trueText));
    LoadString(hInstance, IDS_FALSE, falseText, sizeof(falseText));

    if (!InitApplication(&appState, hPrevInstance)) {
        CleanupApplication(&appState);
        return FALSE;
    }

    HWND hwnd = CreateWindow(FixedString(IDS_MAINCLASS), FixedString(IDS_APPNAME), WS_OVERLAPPEDWINDOW,
                             CW_USEDEFAULT, CW_USEDEFAULT, 400, 200, 0, 0, hInstance, 0);
    if (!hwnd) {
        CleanupApplication(&appState);
        return FALSE;
    }
    // Everything from here on works on the quote window's record: without the quote window
    // (its record could not be allocated) the program cannot run.
    if (!appState.hwndQuote || !InitInstance(hInstance, nCmdShow)) {
        DestroyWindow(hwnd);
        CleanupApplication(&appState);
        return FALSE;
    }

    BuildHelpPath(helpPath);
    return TRUE;
}

BOOL InitApplication(AppState* app, HINSTANCE hPrevInstance)
{
    BOOL result = TRUE;

    HLOCAL strings = LoadFixedStrings(app);
    if (!strings)
        return FALSE;
    app->hStrings = strings;

    if (!RegisterWindowClasses(app, hPrevInstance)) {
        LocalFree(app->hStrings);
        app->hStrings = 0;
        return FALSE;
    }

    app->cfPrivate = RegisterClipboardFormat(FixedString(IDS_MAINCLASS));

    // An argument list that cannot be allocated counts as empty.
    HLOCAL argumentList = SplitCommandLine(app->lpCmdLine);
    LPSTR noArguments[1] = {0};
    LPSTR* args = argumentList ? reinterpret_cast<LPSTR*>(LocalLock(argumentList)) : noArguments;
    ReadRunSwitches(args);

    ReadDocumentArgument(args, app->szDocPath);
    // A run for a script hides its window and leaves the registration to a window start.
    if (runMode) {
        app->nCmdShow = SW_HIDE;
        runNamesDocument = app->szDocPath[0] != 0;
    }

    if (!runMode && !WriteRegistrationEntries()) {
        if (argumentList)
            LocalFree(argumentList);
        return FALSE;
    }

    INT16 show = app->nCmdShow;
    if (StartEmbeddingServer(FixedString(IDS_MAINCLASS), args, &show))
        app->nCmdShow = show;
    else
        result = FALSE;

    if (argumentList)
        LocalFree(argumentList);

    DetectLanguage();
    return result;
}

BOOL RegisterWindowClasses(AppState* app, HINSTANCE hPrevInstance)
{
    if (hPrevInstance)
        return TRUE;

    WNDCLASS main{};
    main.style = CS_HREDRAW | CS_VREDRAW;
    main.lpfnWndProc = PELMWNDPROC;
    main.hInstance = app->hInstance;
    main.hIcon = LoadIcon(app->hInstance, "Icon");
    main.hCursor = LoadCursor(0, IDC_ARROW);
    main.hbrBackground = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    main.lpszMenuName = MAKEINTRESOURCE(IDR_MAINMENU);
    main.lpszClassName = FixedString(IDS_MAINCLASS);
    if (!RegisterClass(&main))
        return FALSE;

    WNDCLASS quote{};
    quote.style = CS_HREDRAW | CS_VREDRAW;
    quote.lpfnWndProc = QuoteWndProc;
    quote.cbWndExtra = 2;     // word 0: the local handle of the QuoteWindowData
    quote.hInstance = app->hInstance;
    quote.hCursor = LoadCursor(0, IDC_ARROW);
    quote.lpszClassName = FixedString(IDS_QUOTECLASS);
    if (!RegisterClass(&quote))
        return FALSE;
    return TRUE;
}

// A saved place off the screen (a screen that has gone, a damaged file) would bring the window
// up where nobody can see or grab it. A place whose top edge is on the screen, with enough of
// the window across it to grab, is kept as the user left it; any other is moved just onto the
// screen. The bottom is the fitting's business: it lifts a window that runs off the screen.
static void KeepWindowReachable(INT16* left, INT16* top, INT16 width, INT16 height)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int grip = std::min<int>(width, GetSystemMetrics(SM_CXMIN));
    const int across = std::min<int>(*left + width, screenWidth) - std::max<int>(*left, 0);
    const bool topOnScreen = *top >= 0 && *top + GetSystemMetrics(SM_CYCAPTION) <= screenHeight;
    if (topOnScreen && across >= grip)
        return;
    *left = static_cast<INT16>(std::clamp<int>(*left, 0, std::max(screenWidth - width, 0)));
    *top = static_cast<INT16>(std::clamp<int>(*top, 0, std::max(screenHeight - height, 0)));
}

BOOL InitInstance(HINSTANCE hInstance, INT16 nCmdShow)
{
    MergeAdditionFile();
    InitQuoteDefaults();
    // The settings have replaced the look of a document read at the window's creation: it is
    // read again, so that it looks as it was saved.
    QuoteWindowData document;
    if (appState.fNamed && ReadDocumentFile(appState.szDocPath, &document))
        SendMessage(appState.hwndQuote, WM_QUOTESETDATA, 1, reinterpret_cast<LPARAM>(&document));

    if (!appState.fEmbedding && appState.fFrameHidden)
        ToggleFrameControls();

    ResetFindState();
    ResetQuoteHistory();
    verticalShift = 0;

    appState.cfLink = RegisterClipboardFormat("Link");
    if (!appState.cfLink)
        return FALSE;

    MeasureLineMetrics(appState.hwndQuote);

    INT16 hour, minute, second;
    GetTimeOfDay(&hour, &minute, &second);
    SeedQuoteRandom(ChooseQuoteSeed(static_cast<DWORD>(minute * 60 + second)));

    timerId = SetTimer(appState.hwndMain, 0, QuoteTimerPeriod(), nullptr);
    if (!timerId)
        TimerFailure();

    // The saved window rectangle. Only a complete one with a positive size is applied:
    // missing numbers would make a rectangle out of the default -32768.
    char key[256] = "";
    LoadString(hInstance, static_cast<UINT>(appState.idStringBase + IDS_KEYWINPOS), key, sizeof(key));
    LoadSettingsValue(iniSection, key, iniFile);
    INT16 left = NextSettingsInt(-32768);
    if (left != -32768) {
        INT16 top = NextSettingsInt(-32768);
        INT16 right = NextSettingsInt(-32768);
        INT16 bottom = NextSettingsInt(-32768);
        // 16-bit extents, as the rectangle is kept. The user cannot make the window larger
        // than the screen; a larger saved size comes from a damaged file and is cut to it.
        INT16 width = static_cast<INT16>(right - left);
        INT16 height = static_cast<INT16>(bottom - top);
        width = std::min(width, GetSystemMetrics(SM_CXSCREEN));
        height = std::min(height, GetSystemMetrics(SM_CYSCREEN));
        if (top != -32768 && right != -32768 && bottom != -32768 && width > 0 && height > 0) {
            KeepWindowReachable(&left, &top, width, height);
            SetWindowPos(appState.hwndMain, 0, left, top, width, height, SWP_NOZORDER | SWP_NOREDRAW);
        }
    }

    // The first quotation: picked at once by a first tick, unless a document brought one.
    QuoteWindowData* data = GetQuoteData();
    bool holdsNoQuote = !data || data->quoteText[0] == 0;
    if ((appState.szDocPath[0] == 0 && !appState.fEmbedding) || (appState.fEmbedding && holdsNoQuote)) {
        ForceNextQuote(appState.hwndMain);
    } else {
        FitWindowToQuote(appState.hwndQuote);
        // A document's quotation is shown at once; an embedding client shows its own window.
        if (!appState.fEmbedding)
            ShowMainWindowFirst(appState.hwndMain);
    }
    return TRUE;
}

// The font dialog's record beside each font: what the font dialog is started with.
static void FillFontRecords(FontChoice* font)
{
    CHOOSEFONT& cf = font->chooseFont;
    cf.lStructSize = sizeof(CHOOSEFONT);
    cf.lpLogFont = 0;          // the LOGFONT is the one beside it in the same FontChoice
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
    cf.lCustData = 0;
    cf.lpfnHook = 0;
    cf.lpTemplateName = 0;
    cf.hInstance = 0;
    cf.lpszStyle = 0;
    cf.nFontType = SCREEN_FONTTYPE;
    cf.nSizeMin = 0;
    cf.nSizeMax = 0;

    LOGFONT& lf = font->logFont;
    lf.lfWidth = 0;
    lf.lfEscapement = 0;
    lf.lfOrientation = 0;
    lf.lfWeight = font->bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = 0;
    lf.lfOutPrecision = 0;
    lf.lfClipPrecision = 0;
    lf.lfQuality = 0;
}

void InitQuoteDefaults()
{
    WORD version = LOWORD(GetVersion());
    appState.winVersion[0] = LOBYTE(version);
    appState.winVersion[1] = HIBYTE(version);

    ReadSettings(SETTINGS_VERSION | SETTINGS_OPTIONS | SETTINGS_COLORS | SETTINGS_MOREOPTIONS);

    QuoteWindowData* data = GetQuoteData();
    if (!data)
        return;
    for (FontChoice* font : {&data->quoteFont, &data->bylineFont})
        FillFontRecords(font);
}

HWND CreateQuoteWindow(HWND parent, HINSTANCE hInstance)
{
    RECT client;
    GetClientRect(parent, &client);
    return CreateWindowEx(WS_EX_NOPARENTNOTIFY, FixedString(IDS_QUOTECLASS), FixedString(IDS_QUOTECLASS),
                          WS_CHILD | WS_VISIBLE, client.left, client.top,
                          static_cast<INT16>(client.right - client.left),
                          static_cast<INT16>(client.bottom - client.top),
                          parent, ID_QUOTEWINDOW, hInstance, 0);
}

// The help file lies beside the program file. A folder too long for the name gets "?", which
// names no help file. The program file's name is taken whole first: cut to the buffer, it
// could lose its last separator and name the wrong folder.
void BuildHelpPath(char* buffer)
{
    const INT16 size = 128;
    char program[512] = "";
    GetModuleFileName(appState.hInstance, program, sizeof(program));

    INT16 cut = 0;
    for (INT16 i = lstrlen(program); i > 0; i--) {
        char c = program[i - 1];
        if (c == '/' || c == '\\' || c == ':') {
            cut = i;
            break;
        }
    }
    if (cut + 13 < size) {
        lstrcpyn(buffer, program, static_cast<INT16>(cut + 1));
        lstrcat(buffer, "PELM.HLP");
    } else {
        INT16 kept = cut < size - 2 ? cut : static_cast<INT16>(size - 2);
        lstrcpyn(buffer, program, static_cast<INT16>(kept + 1));
        lstrcat(buffer, "?");
    }
}

void GetTimeOfDay(INT16* hour, INT16* minute, INT16* second)
{
    Win16GetTimeOfDay(hour, minute, second);
    if (*hour >= 12)
        *hour = static_cast<INT16>(*hour - 12);
}

void CleanupApplication(AppState* app)
{
    FreeFixedStrings(app);
    StopEmbeddingServer();
}
