// GDI seams used by the rest of the layer (USER paints windows through these).
#pragma once

#include "win16/kernel/kernel_internal.h"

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
// Which monitor a window's backing image shows on (empty: none of USER's windows), by the
// routine USER gives with GdiSetScreenFinder (USER lies above GDI).
using GDISCREENFINDER = QRect (*)(const QImage* surface);
void GdiSetScreenFinder(GDISCREENFINDER finder);
QRect GdiScreenOfSurface(const QImage* surface);

// A bitmap's own dots (more than its pixels when it belongs to a high-resolution window),
// with its device pixel ratio; a null image for anything else.
QImage GdiBitmapDots(HBITMAP hbm);

// The picture behind an icon handle (ARGB at its own size; the system icons are 32x32),
// a null image for anything else.
QImage GdiIconImage(HICON icon);

// ---- Metafiles and bitmaps leaving the layer (metafile_file.cpp, bitmap_image.cpp) ----
// A metafile as a placeable WMF file (22-byte placeable header with a bounding box and units
// per inch chosen so that the picture's size is widthHimetric x heightHimetric hundredths of a
// millimetre). Empty on failure.
QByteArray Win16MetaFileToPlaceable(HMETAFILE hmf, INT16 widthHimetric, INT16 heightHimetric);
// Back from a placeable (or plain) WMF file, checked record by record; 0 when the bytes are not
// a sound metafile. The picture's size in hundredths of a millimetre comes back through the two
// pointers (may be null).
HMETAFILE Win16MetaFileFromPlaceable(const QByteArray& wmf, INT16* widthHimetric, INT16* heightHimetric);
// A bitmap's pixels as an image, and a bitmap made from an image (0 when it is too large for the
// layer's 16-bit sizes or memory).
QImage Win16BitmapToImage(HBITMAP hbm);
HBITMAP Win16BitmapFromImage(const QImage& image);

// Test mode's measuring and drawing, set by the testing library: every character charWidth
// pixels wide (0: the real fonts); the raster device's short cuts off or on.
void GdiSetFixedPitch(INT16 charWidth);
void GdiRasterShortcuts(BOOL on);
// Forgets every object and device context between tests.
void Win16GdiResetForTests();
