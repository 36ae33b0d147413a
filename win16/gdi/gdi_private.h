// GDI's own records: the object table, device contexts and the devices they draw on.
// Private to win16/gdi.
#pragma once

#include "win16/gdi/gdi_internal.h"

#include <QImage>
#include <QRawFont>
#include <QRect>

#include <array>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

enum class GdiKind { Pen, Brush, Font, Bitmap, Palette, Icon, Metafile };

// A font made real at one device height: per-byte glyphs and integer advances, as the
// platform's character width table, so measuring and drawing agree to the pixel.
struct RealFont {
    QRawFont raw;
    QFont font;
    int ascent = 0, descent = 0, leading = 0;   // device pixels
    int emPixels = 0;
    int aveWidth = 0, maxWidth = 0;
    int underlinePos = 0, strikeOutPos = 0, lineThickness = 1;
    std::array<quint32, 256> glyph{};
    std::array<int, 256> advance{};
};

struct GdiObject {
    explicit GdiObject(GdiKind k) : kind(k) {}
    GdiKind kind;
    bool stock = false;
    int selectCount = 0;          // selections in live and saved DC states; deletion waits for 0
    LOGPEN pen{};
    LOGBRUSH brush{};
    LOGFONT font{};
    // Bitmaps
    QImage image;
    bool mono = false;
    HDC selectedIn = 0;           // a bitmap lives in one memory DC at a time
    // Metafiles: the whole file image, header first
    QByteArray wmf;
};

struct DcState {
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    HBITMAP bitmap = 0;           // memory DCs only
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF bkColour = RGB(255, 255, 255);
    INT16 bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    INT16 rop2 = R2_COPYPEN;
    INT16 mapMode = MM_TEXT;
    POINT windowOrg{0, 0}, windowExt{1, 1}, viewportOrg{0, 0}, viewportExt{1, 1};
    POINT pos{0, 0};
};

enum class DcKind { Surface, Memory, Display, Metafile };

class GdiDevice;

struct GdiDC {
    DcKind kind;
    DcState state;
    std::vector<DcState> saved;
    std::unique_ptr<GdiDevice> device;
};

// Options of one text drawing beyond the DC's attributes (DrawText uses them).
struct TextOptions {
    const QRect* clip = nullptr;   // extra clip, in device pixels
    int underlineIndex = -1;       // the character under a '&' prefix
};

// Where a DC's output goes. Every drawing call reaches the device in logical coordinates,
// after the DC has checked its arguments; the raster device paints into a QImage, and a
// recording device (metafiles) can write the call down instead.
class GdiDevice {
public:
    virtual ~GdiDevice() = default;
    virtual BOOL LineTo(GdiDC& dc, INT16 x, INT16 y) = 0;             // from state.pos, end excluded
    virtual BOOL Rectangle(GdiDC& dc, INT16 l, INT16 t, INT16 r, INT16 b) = 0;
    virtual BOOL Ellipse(GdiDC& dc, INT16 l, INT16 t, INT16 r, INT16 b) = 0;
    virtual BOOL PatBlt(GdiDC& dc, INT16 x, INT16 y, INT16 w, INT16 h, DWORD rop) = 0;
    virtual BOOL StretchBlt(GdiDC& dc, INT16 x, INT16 y, INT16 w, INT16 h, GdiDC* src, INT16 xs,
                            INT16 ys, INT16 ws, INT16 hs, DWORD rop) = 0;
    virtual COLORREF SetPixel(GdiDC& dc, INT16 x, INT16 y, COLORREF colour) = 0;
    virtual COLORREF GetPixel(GdiDC& dc, INT16 x, INT16 y) = 0;
    virtual BOOL TextOut(GdiDC& dc, INT16 x, INT16 y, const char* text, INT16 count,
                         const TextOptions& options) = 0;
    virtual BOOL DrawImage(GdiDC& dc, INT16 x, INT16 y, const QImage& image) = 0;
    // A state change of the DC, as the metafile function number and its parameter words;
    // painters ignore it, recorders write it down.
    virtual void Note(GdiDC& dc, WORD function, std::initializer_list<WORD> words) {}
    // The pixels behind the device, when there are any (a source for BitBlt).
    virtual QImage* Surface() { return nullptr; }
    virtual QPoint Origin() const { return {}; }
    virtual QRect Clip() const { return {}; }
    virtual bool Monochrome() const { return false; }
    virtual bool IsRecorder() const { return false; }
};

// The part of an image the program sees, in its pixels (an image of a high-resolution
// screen has several dots for each).
inline QRect GdiLogicalRect(const QImage& image)
{
    const qreal ratio = image.devicePixelRatio();
    return QRect(0, 0, int(image.width() / ratio + 0.5), int(image.height() / ratio + 0.5));
}

// The raster device: paints into a QImage that it may or may not own.
std::unique_ptr<GdiDevice> GdiMakeRasterDevice(QImage* image, QPoint origin, const QRect& clip, bool mono);
// Retargets a raster device (a memory DC's selected bitmap, a window's new clip).
void GdiRasterReset();   // the short cuts back on
void GdiRetargetRaster(GdiDevice* device, QImage* image, QPoint origin, const QRect& clip, bool mono);
void GdiSetRasterClip(GdiDevice* device, const QRect& clip);

// Table access
GdiObject* GdiFindObject(HGDIOBJ h);
GdiObject* GdiFindObject(HGDIOBJ h, GdiKind kind);
GdiDC* GdiFindDC(HDC h);
HANDLE GdiNewHandle();                 // unique across objects and DCs
HGDIOBJ GdiAddObject(std::unique_ptr<GdiObject> obj);
HDC GdiAddDC(std::unique_ptr<GdiDC> dc);
void GdiRemoveObject(HGDIOBJ h);       // no questions asked: the caller has checked
void GdiRemoveDC(HDC h);
void GdiRetain(HGDIOBJ h);
void GdiRelease(HGDIOBJ h);
void GdiRetainState(const DcState& s);
void GdiReleaseState(const DcState& s);
HBITMAP GdiDefaultBitmap();            // the 1x1 monochrome bitmap of a fresh memory DC
void GdiStockReset();
void GdiDCReset();
void GdiIconReset();
void GdiFontReset();

// Mapping: logical to device pixels of the DC (before the surface origin) and back.
struct DevPoint { long long x, y; };
DevPoint GdiToDevice(const DcState& s, long long x, long long y);
DevPoint GdiToLogical(const DcState& s, long long x, long long y);
long long GdiScaleX(const DcState& s, long long dx);   // a logical extent in device pixels
long long GdiScaleY(const DcState& s, long long dy);
long long GdiUnscaleX(const DcState& s, long long dx);  // a device extent in logical units
long long GdiUnscaleY(const DcState& s, long long dy);

// Fonts
// Realised fonts are shared by every handle with the same LOGFONT and device height, so the
// program's habit of creating a font for each drawing costs one table lookup.
std::shared_ptr<const RealFont> GdiRealize(const LOGFONT& lf, int deviceHeight);
std::shared_ptr<const RealFont> GdiRealizeForDC(const GdiDC& dc);
int GdiDeviceFontHeight(const DcState& s, const LOGFONT& lf);
QString GdiResolveFamily(const LOGFONT& lf);
INT16 GdiFixedPitch();                 // 0 unless a test fixed it
int GdiFixedCell(const LOGFONT& lf);   // the cell height in fixed-pitch mode

// Text layout of one run in device pixels, shared by TextOut, GetTextExtent and DrawText.
struct TextRun {
    int width = 0;                     // device pixels
    int height = 0, ascent = 0;        // the cell
    std::vector<int> offsets;          // start of each character, relative to the run
};
TextRun GdiMeasureRun(const GdiDC& dc, const char* text, int count);
// A carried character of a name (Win16ReadCarried): its text and its width in the font.
QString GdiCarriedText(char32_t code);
int GdiCarriedAdvance(const RealFont& rf, char32_t code);
const LOGFONT& GdiCurrentLogFont(const GdiDC& dc);

// Colours
QRgb GdiToRgb(COLORREF c);
COLORREF GdiFromRgb(QRgb p);
COLORREF GdiMonoColour(COLORREF c);    // the nearer of black and white

// Metafiles (metafile_record.cpp, metafile_play.cpp)
// SelectObject on a metafile DC: writes the object down (once) and selects it by its index.
HGDIOBJ GdiRecordSelect(GdiDC& dc, HGDIOBJ h);
// An object is being deleted: every open metafile that holds it frees its index.
void GdiRecordForget(HGDIOBJ h);
// A new metafile handle holding these bytes (a whole metafile, header first).
HMETAFILE GdiAddMetaFile(QByteArray wmf);
// Plays a metafile's bytes into a DC; FALSE when the bytes are damaged (what came before is drawn).
BOOL GdiPlayMetaBits(HDC hdc, const QByteArray& wmf);
