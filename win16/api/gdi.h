// GDI: device contexts, objects, text, lines, shapes, bitmaps, metafiles, mapping modes.
#pragma once

// Device contexts (window contexts come from USER: GetDC, BeginPaint)
HDC CreateCompatibleDC(HDC hdc);
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
BOOL DeleteDC(HDC hdc);
INT16 SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, INT16 saved);
INT16 GetDeviceCaps(HDC hdc, INT16 index);

// Objects
struct BITMAP {
    INT16 bmType;
    INT16 bmWidth;
    INT16 bmHeight;
    INT16 bmWidthBytes;       // bytes per row, rounded up to a word
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    void* bmBits;             // always 0: the bits stay in the layer
};
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);     // the previous object, 0 on failure
BOOL DeleteObject(HGDIOBJ obj);
HGDIOBJ GetStockObject(INT16 index);
INT16 GetObject(HGDIOBJ obj, INT16 cbBuffer, void* buffer);
HFONT CreateFontIndirect(const LOGFONT* lf);
HFONT CreateFont(INT16 height, INT16 width, INT16 escapement, INT16 orientation, INT16 weight,
                 BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face);
HPEN CreatePen(INT16 style, INT16 width, COLORREF colour);
HPEN CreatePenIndirect(const LOGPEN* lp);
HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HBITMAP CreateCompatibleBitmap(HDC hdc, INT16 width, INT16 height);
HBITMAP CreateBitmap(INT16 width, INT16 height, UINT planes, UINT bitsPerPixel, const void* bits);

#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

#define SRCPAINT 0x00EE0086L
#define SRCAND 0x008800C6L
#define SRCINVERT 0x00660046L
#define SRCERASE 0x00440328L
#define NOTSRCCOPY 0x00330008L
#define NOTSRCERASE 0x001100A6L
#define MERGECOPY 0x00C000CAL
#define MERGEPAINT 0x00BB0226L
#define PATPAINT 0x00FB0A09L
#define PATINVERT 0x005A0049L
#define DSTINVERT 0x00550009L

#define CLR_INVALID 0xFFFFFFFFu

// Attributes
COLORREF SetTextColor(HDC hdc, COLORREF colour);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF colour);
COLORREF GetBkColor(HDC hdc);
INT16 SetBkMode(HDC hdc, INT16 mode);
INT16 GetBkMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
INT16 SetROP2(HDC hdc, INT16 rop);
INT16 SetMapMode(HDC hdc, INT16 mode);
INT16 GetMapMode(HDC hdc);
DWORD SetWindowOrg(HDC hdc, INT16 x, INT16 y);
DWORD SetWindowExt(HDC hdc, INT16 x, INT16 y);
DWORD SetViewportOrg(HDC hdc, INT16 x, INT16 y);
DWORD SetViewportExt(HDC hdc, INT16 x, INT16 y);
BOOL DPtoLP(HDC hdc, POINT* points, INT16 count);
BOOL LPtoDP(HDC hdc, POINT* points, INT16 count);

// Text (Windows-1252 strings)
BOOL TextOut(HDC hdc, INT16 x, INT16 y, LPCSTR text, INT16 count);
DWORD GetTextExtent(HDC hdc, LPCSTR text, INT16 count);   // LOWORD width, HIWORD height
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm);
INT16 GetTextFace(HDC hdc, INT16 cchMax, LPSTR face);
INT16 DrawText(HDC hdc, LPCSTR text, INT16 count, RECT* rect, UINT format);

#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_NOCLIP 0x0100
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800

// Lines and shapes (right and bottom edges exclusive, LineTo without its end point)
DWORD MoveTo(HDC hdc, INT16 x, INT16 y);
BOOL LineTo(HDC hdc, INT16 x, INT16 y);
BOOL Rectangle(HDC hdc, INT16 left, INT16 top, INT16 right, INT16 bottom);
BOOL Ellipse(HDC hdc, INT16 left, INT16 top, INT16 right, INT16 bottom);
BOOL PatBlt(HDC hdc, INT16 x, INT16 y, INT16 w, INT16 h, DWORD rop);
BOOL BitBlt(HDC dst, INT16 x, INT16 y, INT16 w, INT16 h, HDC src, INT16 xSrc, INT16 ySrc, DWORD rop);
BOOL StretchBlt(HDC dst, INT16 x, INT16 y, INT16 w, INT16 h, HDC src, INT16 xSrc, INT16 ySrc, INT16 wSrc, INT16 hSrc, DWORD rop);
COLORREF SetPixel(HDC hdc, INT16 x, INT16 y, COLORREF colour);
COLORREF GetPixel(HDC hdc, INT16 x, INT16 y);
INT16 FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
INT16 FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
void InvertRect(HDC hdc, const RECT* rect);
BOOL DrawIcon(HDC hdc, INT16 x, INT16 y, HICON icon);
// The system icons LoadIcon(0, ...) knows besides IDI_APPLICATION
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

// Rectangles and points
void SetRect(RECT* r, INT16 left, INT16 top, INT16 right, INT16 bottom);
void SetRectEmpty(RECT* r);
void CopyRect(RECT* dst, const RECT* src);
void OffsetRect(RECT* r, INT16 dx, INT16 dy);
void InflateRect(RECT* r, INT16 dx, INT16 dy);
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
BOOL IsRectEmpty(const RECT* r);
BOOL PtInRect(const RECT* r, POINT pt);
BOOL EqualRect(const RECT* a, const RECT* b);

// System colours of the classic palette
COLORREF GetSysColor(INT16 index);

// Metafiles (the Windows Metafile format; a name writes a disk metafile when it is closed)
HDC CreateMetaFile(LPCSTR fileName);           // null: a memory metafile
HMETAFILE CloseMetaFile(HDC hdc);
BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf);
BOOL DeleteMetaFile(HMETAFILE hmf);
HMETAFILE CopyMetaFile(HMETAFILE hmf, LPCSTR fileName);   // null: into memory
HGLOBAL GetMetaFileBits(HMETAFILE hmf);        // the handle is no longer valid afterwards
HMETAFILE SetMetaFileBits(HGLOBAL bits);       // takes over the memory block
