// USER: windows, messages, queue, timers, input, focus, capture, cursor, painting.
#pragma once

// Classes and windows
ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCSTR className, HINSTANCE hInst);
BOOL GetClassInfo(HINSTANCE hInst, LPCSTR className, WNDCLASS* wc);
HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, INT16 x, INT16 y, INT16 cx, INT16 cy,
                  HWND parent, HMENU menu, HINSTANCE hInst, LPVOID param);
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, INT16 x, INT16 y,
                    INT16 cx, INT16 cy, HWND parent, HMENU menu, HINSTANCE hInst, LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LONG GetWindowLong(HWND hwnd, INT16 index);
LONG SetWindowLong(HWND hwnd, INT16 index, LONG value);
WORD GetWindowWord(HWND hwnd, INT16 index);
WORD SetWindowWord(HWND hwnd, INT16 index, WORD value);
WNDPROC GetWindowProc(HWND hwnd);                       // the procedure, pointer-sized
WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc);
INT16 GetClassName(HWND hwnd, LPSTR buffer, INT16 cchMax);
void SetWindowText(HWND hwnd, LPCSTR text);
INT16 GetWindowText(HWND hwnd, LPSTR buffer, INT16 cchMax);
INT16 GetWindowTextLength(HWND hwnd);
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND parent);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetDesktopWindow();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND FindWindow(LPCSTR className, LPCSTR title);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
BOOL IsChild(HWND parent, HWND hwnd);

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

// WM_ACTIVATE wParam; lParam: the other window in the low word, minimised in the high word
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
// Mouse messages on the frame (wParam the hit test code, lParam the screen point)
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3

// Size, place and state
BOOL ShowWindow(HWND hwnd, INT16 cmdShow);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, INT16 x, INT16 y, INT16 cx, INT16 cy, UINT flags);
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
BOOL MoveWindow(HWND hwnd, INT16 x, INT16 y, INT16 cx, INT16 cy, BOOL repaint);
void GetWindowRect(HWND hwnd, RECT* rect);               // screen coordinates
void GetClientRect(HWND hwnd, RECT* rect);               // (0, 0, width, height)
void AdjustWindowRect(RECT* rect, DWORD style, BOOL hasMenu);
void AdjustWindowRectEx(RECT* rect, DWORD style, BOOL hasMenu, DWORD exStyle);
void ClientToScreen(HWND hwnd, POINT* pt);
void ScreenToClient(HWND hwnd, POINT* pt);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);                // the previous disabled state
BOOL BringWindowToTop(HWND hwnd);
INT16 GetSystemMetrics(INT16 index);
// SPI_GETWORKAREA: the screen without the desktop's panels and docks, in screen coordinates.
#define SPI_GETWORKAREA 0x0030
BOOL SystemParametersInfo(UINT action, UINT param, void* data, UINT winIni);

// Painting
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
INT16 ReleaseDC(HWND hwnd, HDC hdc);
void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);   // hwnd 0: every window
void ValidateRect(HWND hwnd, const RECT* rect);
void UpdateWindow(HWND hwnd);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// The focus frame: every other pixel of the rectangle's edge inverted, so that drawing it again
// takes it away.
void DrawFocusRect(HDC hdc, const RECT* rect);

// Messages and the queue
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);   // hwnd 0: posted to the queue
void PostQuitMessage(INT16 exitCode);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
void WaitMessage();
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
DWORD GetMessagePos();
LONG GetMessageTime();
BOOL InSendMessage();

// Timers: WM_TIMER is coalesced per timer and comes after input and paint
UINT SetTimer(HWND hwnd, UINT idEvent, UINT elapse, TIMERPROC proc);   // 0 when no timer is left
BOOL KillTimer(HWND hwnd, UINT idEvent);

// Input, focus, capture, cursor
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetCapture(HWND hwnd);
void ReleaseCapture();
HWND GetCapture();
INT16 GetKeyState(INT16 vkey);
HCURSOR LoadCursor(HINSTANCE hInst, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);
HICON LoadIcon(HINSTANCE hInst, LPCSTR name);
void GetCursorPos(POINT* pt);
INT16 ShowCursor(BOOL show);
void MessageBeep(UINT type);

// Menus
HMENU LoadMenu(HINSTANCE hInst, LPCSTR name);
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL AppendMenu(HMENU menu, UINT flags, UINT idNewItem, LPCSTR text);   // idNewItem: the popup's handle with MF_POPUP
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT idNewItem, LPCSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT idNewItem, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT idItem, UINT enable);   // the previous state, -1 when absent
BOOL CheckMenuItem(HMENU menu, UINT idItem, UINT check);
UINT GetMenuState(HMENU menu, UINT id, UINT flags);          // (UINT)-1 when absent
INT16 GetMenuString(HMENU menu, UINT id, LPSTR buffer, INT16 cchMax, UINT flags);
INT16 GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, INT16 position);
HMENU GetSubMenu(HMENU menu, INT16 position);
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
void DrawMenuBar(HWND hwnd);
BOOL TrackPopupMenu(HMENU menu, UINT flags, INT16 x, INT16 y, INT16 reserved, HWND owner, const RECT* rect);
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

// Accelerators
HACCEL LoadAccelerators(HINSTANCE hInst, LPCSTR name);
INT16 TranslateAccelerator(HWND hwnd, HACCEL accel, MSG* msg);

// Message boxes
INT16 MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);   // caption 0 reads "Error"

// Clipboard
BOOL OpenClipboard(HWND hwnd);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
UINT RegisterClipboardFormat(LPCSTR name);
INT16 GetClipboardFormatName(UINT format, LPSTR buffer, INT16 cchMax);
UINT EnumClipboardFormats(UINT format);
HWND GetClipboardOwner();

// Scroll bars: the range and thumb position of a SCROLLBAR control (bar SB_CTL).
void SetScrollRange(HWND hwnd, INT16 bar, INT16 minPos, INT16 maxPos, BOOL redraw);
void GetScrollRange(HWND hwnd, INT16 bar, INT16* minPos, INT16* maxPos);
INT16 SetScrollPos(HWND hwnd, INT16 bar, INT16 pos, BOOL redraw);
INT16 GetScrollPos(HWND hwnd, INT16 bar);

// Help program
// data is pointer-sized: HELP_KEY and HELP_PARTIALKEY pass the key text in it.
BOOL WinHelp(HWND hwnd, LPCSTR helpFile, UINT command, LPARAM data);

// Output of a run from the command line that shows no window: Windows-1252 text written to
// standard output as UTF-8 with CR LF ends as line feeds, and a bitmap saved as a PNG file
// (replaced whole, or left as it was on failure). FALSE when the output could not be written.
BOOL Win16PrintText(LPCSTR text);
BOOL Win16SaveBitmapPng(HBITMAP hbm, LPCSTR path);
// A message on standard error as one line "pelm: text" in UTF-8 (blanks and line ends made
// single spaces), as an unattended message box tells it.
void Win16PrintError(LPCSTR text);
