// GDI seams used by the rest of the layer (USER paints windows through these).
#pragma once

#include "win16/internal.h"

#include <QFont>
#include <QImage>

#include <vector>

// A device context drawing into a QImage (a window's backing store or a memory bitmap).
// origin: where the context's (0,0) lies in the image (a child window's offset);
// clip: the part of the image it may touch, in image pixels.
HDC GdiCreateSurfaceDC(QImage* surface, QPoint origin, const QRect& clip);
void GdiDeleteSurfaceDC(HDC hdc);          // releases the context (ReleaseDC/EndPaint)
void GdiSetSurfaceClip(HDC hdc, const QRect& clip);
QFont GdiSystemFont();                     // the font USER draws captions, menus and controls with
QFont GdiQFont(HFONT font);                // the Qt font behind a font handle (for controls)
std::vector<QByteArray> GdiClassicFaceNames();   // the classic faces that map to installed families

// The screen size GetDeviceCaps reports (HORZRES/VERTRES); 1024x768 until USER sets it.
void GdiSetScreenSize(INT16 w, INT16 h);
// USER's answer to which monitor a window's backing image shows on (empty: none of its).
QRect GdiScreenOfSurface(const QImage* surface);

// A bitmap's own dots (more than its pixels when it belongs to a high-resolution window),
// with its device pixel ratio; a null image for anything else.
QImage GdiBitmapDots(HBITMAP hbm);

// The picture behind an icon handle (ARGB at its own size; the system icons are 32x32),
// a null image for anything else.
QImage GdiIconImage(HICON icon);
