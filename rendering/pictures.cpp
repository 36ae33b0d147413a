// The quotation for other programs: a bitmap and a metafile painted by PaintQuote, exactly as
// the screen shows it, the metafile picture that wraps the metafile, and the quotation as plain
// text. Also the two conversions between pixels and hundredths of a millimetre.
#include "rendering/rendering_private.h"
#include "resources/resources.h"

#include <cstring>


// GetClientRect always gives a rectangle at 0,0, so its right and bottom are the client width and
// height, the size every picture here is made at.
static void GetPictureSize(HWND hwnd, INT16* width, INT16* height)
{
    RECT client;
    GetClientRect(hwnd, &client);
    *width = client.right;
    *height = client.bottom;
}

HBITMAP RenderQuoteBitmap(HWND hwnd, QuoteWindowData* data)
{
    INT16 width, height;
    HDC windowDC = GetDC(hwnd);
    HDC memoryDC = CreateCompatibleDC(windowDC);
    GetPictureSize(hwnd, &width, &height);
    // The bitmap is made compatible with the window's context rather than the memory context,
    // whose own bitmap is one monochrome pixel, so it keeps the screen's colour format.
    HBITMAP bitmap = memoryDC ? CreateCompatibleBitmap(windowDC, width, height) : 0;
    if (bitmap) {
        HGDIOBJ oldBitmap = SelectObject(memoryDC, bitmap);
        // paintedFlag is 1 only while PaintQuote runs for the rendering, and is set back to 0
        // afterwards.
        data->paintedFlag = 1;
        PaintQuote(hwnd, memoryDC, data);
        data->paintedFlag = 0;
        // The old bitmap goes back into the memory context before DeleteDC, so the quote bitmap
        // survives for the caller, who owns it. If any step failed, 0 is returned.
        SelectObject(memoryDC, oldBitmap);
    }
    if (memoryDC)
        DeleteDC(memoryDC);
    ReleaseDC(hwnd, windowDC);
    return bitmap;
}

HMETAFILE RenderQuoteMetaFile(HWND hwnd, QuoteWindowData* data)
{
    // A null file name makes a metafile in memory.
    HDC metaDC = CreateMetaFile(nullptr);
    if (!metaDC)
        return 0;
    // The extent is the window in pixels; whoever plays the picture chooses the viewport.
    INT16 width, height;
    GetPictureSize(hwnd, &width, &height);
    SetMapMode(metaDC, MM_ANISOTROPIC);
    SetWindowOrg(metaDC, 0, 0);
    SetWindowExt(metaDC, width, height);
    data->paintedFlag = 1;
    PaintQuote(hwnd, metaDC, data);
    data->paintedFlag = 0;
    // CloseMetaFile ends recording and returns the handle the caller owns, or 0 on failure.
    return CloseMetaFile(metaDC);
}

HGLOBAL RenderQuotePicture(HWND hwnd)
{
    // The metafile is asked for by message, so the window procedure supplies it through
    // RenderQuoteMetaFile with the window's own data.
    HMETAFILE metafile = (HMETAFILE)SendMessage(hwnd, WM_QUOTEMETAFILE, 0, 0);
    if (!metafile)
        return 0;
    // GMEM_DDESHARE lets the block be handed to other programs, as the clipboard needs.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
    METAFILEPICT* picture = block ? (METAFILEPICT*)GlobalLock(block) : nullptr;
    if (!picture) {
        if (block)
            GlobalFree(block);
        // Every failure path deletes the metafile, which would otherwise have no owner.
        DeleteMetaFile(metafile);
        return 0;
    }
    RECT size;
    GetClientRect(hwnd, &size);
    ClientToHimetric(hwnd, &size);
    picture->mm = MM_ANISOTROPIC;
    // The extents are the client size in hundredths of a millimetre, both positive after
    // ClientToHimetric; MM_ANISOTROPIC takes them as the suggested picture size.
    picture->xExt = size.right;
    picture->yExt = size.bottom;
    picture->hMF = metafile;
    GlobalUnlock(block);
    return block;
}

// No memory for the text: the program cannot go on safely and closes.
static HGLOBAL TextMemoryFailure()
{
    ErrorBox(MB_ICONHAND, IDS_NOMEMCOPY);
    PostMessage(appState.hwndMain, WM_CLOSE, 0, 0);
    // Returns 0 so a caller can return its result as the failed handle.
    return 0;
}

HGLOBAL RenderQuoteText(HWND hwnd, const QuoteWindowData* data)
{
    return RenderTextOf(data->quoteText);
}

HGLOBAL RenderTextOf(LPCSTR quoteText)
{
    // The work block holds the expanded text at its largest possible size; the result is then
    // copied into a block exactly length + 1 bytes long.
    HGLOBAL work = GlobalAlloc(GMEM_MOVEABLE, QUOTE_PLAIN_TEXT_SIZE);
    char* expanded = work ? (char*)GlobalLock(work) : nullptr;
    if (!expanded) {
        if (work)
            GlobalFree(work);
        return TextMemoryFailure();
    }
    ExpandQuoteText(quoteText, expanded);

    HGLOBAL result = 0;
    size_t length = strlen(expanded);
    // An empty expansion gives 0 and allocates no result block.
    if (length != 0) {
        result = GlobalAlloc(GMEM_MOVEABLE, (DWORD)length + 1);
        char* text = result ? (char*)GlobalLock(result) : nullptr;
        if (text) {
            memcpy(text, expanded, length + 1);
            GlobalUnlock(result);
        } else {
            if (result)
                GlobalFree(result);
            result = TextMemoryFailure();
        }
    }
    // The work block is released on every path after it was locked.
    GlobalUnlock(work);
    GlobalFree(work);
    return result;
}

void ClientToHimetric(HWND hwnd, RECT* rect)
{
    HDC hdc = GetDC(hwnd);
    // MM_HIMETRIC has y growing upward, so client y values map to zero or below. Negating them
    // gives positive sizes, held to 16 bits.
    SetMapMode(hdc, MM_HIMETRIC);
    POINT corner = { rect->left, rect->top };
    DPtoLP(hdc, &corner, 1);
    rect->left = corner.x;
    rect->top = ClampToInt16(-(long)corner.y);
    corner = { rect->right, rect->bottom };
    DPtoLP(hdc, &corner, 1);
    rect->right = corner.x;
    rect->bottom = ClampToInt16(-(long)corner.y);
    ReleaseDC(hwnd, hdc);
}

void HimetricToDevice(HWND hwnd, RECT* rect)
{
    HDC hdc = GetDC(hwnd);
    SetMapMode(hdc, MM_HIMETRIC);
    POINT corner = { rect->left, rect->bottom };
    LPtoDP(hdc, &corner, 1);
    rect->left = corner.x;
    rect->bottom = corner.y;
    corner = { rect->right, rect->top };
    LPtoDP(hdc, &corner, 1);
    rect->right = corner.x;
    rect->top = corner.y;
    ReleaseDC(hwnd, hdc);
}
