/*
 * Gives each GDI test a fresh 64x48 white RGB32 image with a surface device context drawing into
 * it, plus probes that read back what was drawn. SetUp resets the Win16 layer before it creates
 * the DC. TearDown deletes the DC and then every brush and font handed out by Solid and Font,
 * which are kept in made. It then clears the fixed pitch setting and resets the layer again. Every
 * probe forces full alpha before comparing, so only red, green and blue decide a match.
 */
#include "gdi_fixture.h"

#include <cstring>

void GdiTest::SetUp()
{
    Win16TestReset();
    surface = QImage(64, 48, QImage::Format_RGB32);
    surface.fill(kWhitePx);
    hdc = GdiCreateSurfaceDC(&surface, QPoint(0, 0), surface.rect());
    // ASSERT_NE stops the test here, so no test body runs with a null DC.
    ASSERT_NE(hdc, 0);
}

void GdiTest::TearDown()
{
    GdiDeleteSurfaceDC(hdc);
    for (HGDIOBJ h : made)
        DeleteObject(h);
    Win16TestSetFixedPitch(0);
    Win16TestReset();
}

std::vector<std::string> GdiTest::Art(const QImage& image, const QRect& area)
{
    std::vector<std::string> rows;
    // QRect's right() and bottom() are inclusive, so QRect(4, 4, 6, 5) yields 5 rows of 6
    // characters.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::string row;
        for (int x = area.left(); x <= area.right(); ++x) {
            // With alpha forced on, a fully transparent red such as 0x00FF0000 still prints 'r'.
            QRgb p = image.pixel(x, y) | 0xFF000000u;
            switch (p) {
            case 0xFFFFFFFFu: row += '.'; break;
            case 0xFF000000u: row += '#'; break;
            case 0xFFFF0000u: row += 'r'; break;
            case 0xFF00FF00u: row += 'g'; break;
            case 0xFF0000FFu: row += 'b'; break;
            case 0xFFFFFF00u: row += 'y'; break;
            case 0xFF808080u: row += '+'; break;
            // Any other shade prints '?', including the grey steps of smoothed text.
            default: row += '?'; break;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> GdiTest::Art(const QRect& area) const
{
    return Art(surface, area);
}

QRect GdiTest::InkBounds() const
{
    QRect r;
    // Uniting with an empty QRect gives the other rectangle, so the first ink pixel starts the box
    // and no ink leaves it empty.
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            if ((surface.pixel(x, y) | 0xFF000000u) != kWhitePx)
                r |= QRect(x, y, 1, 1);
    return r;
}

QRect GdiTest::InkBounds(QRgb colour) const
{
    QRect r;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            if ((surface.pixel(x, y) | 0xFF000000u) == colour)
                r |= QRect(x, y, 1, 1);
    return r;
}

int GdiTest::CountPixels(QRgb colour) const
{
    int n = 0;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            n += (surface.pixel(x, y) | 0xFF000000u) == colour;
    return n;
}

HBRUSH GdiTest::Solid(COLORREF colour)
{
    HBRUSH b = CreateSolidBrush(colour);
    // Recorded so that TearDown deletes it.
    made.push_back(b);
    return b;
}

HFONT GdiTest::Font(INT16 height, const char* face, BYTE pitchAndFamily, INT16 weight)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfPitchAndFamily = pitchAndFamily;
    // lf was zeroed and at most LF_FACESIZE - 1 bytes are copied, so the name always ends in a
    // zero byte and a longer face name is cut short.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    HFONT f = CreateFontIndirect(&lf);
    made.push_back(f);
    return f;
}

std::string Joined(const std::vector<std::string>& rows)
{
    // The leading newline puts the first row of the picture on a line of its own, after gtest's
    // message prefix.
    std::string s = "\n";
    for (const std::string& r : rows)
        s += r + "\n";
    return s;
}
