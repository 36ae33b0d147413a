// Fonts: the classic faces mapped to installed families, LOGFONT heights made real, and
// the per-character widths that both measuring and drawing use.
//
// Heights: a negative lfHeight is the character height, which is the em size in pixels
// (QFont::setPixelSize); a positive lfHeight is the cell height (ascent + descent), met by
// the em size whose rounded ascent and descent add up nearest to it; 0 is a 16-pixel cell.
// Hinting and kerning are off, so widths are the fonts' design widths on every machine.
#include "win16/gdi/gdi_private.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>

#include <array>
#include <cstring>

namespace {

INT16 fixedPitch = 0;

constexpr int maxEmPixels = 4096;
constexpr size_t maxCachedFonts = 128;

// A realised font is known by its LOGFONT (height 0, the face name zero-filled) and the
// height in device pixels.
using FontKey = std::array<char, sizeof(LOGFONT) + sizeof(int)>;

std::map<FontKey, std::shared_ptr<const RealFont>>& RealFonts()
{
    static std::map<FontKey, std::shared_ptr<const RealFont>> fonts;
    return fonts;
}

struct FaceRule {
    const char* face;
    const char* family;
};

// The faces of the classic system, and what stands in for them here.
const FaceRule classicFaces[] = {
    {"MS Serif", "Liberation Serif"},
    {"Tms Rmn", "Liberation Serif"},
    {"Times New Roman", "Liberation Serif"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Helv", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"System", "Liberation Sans"},
    {"Courier", "Liberation Mono"},
    {"Courier New", "Liberation Mono"},
    {"Terminal", "Liberation Mono"},
    {"Fixedsys", "Liberation Mono"},
};

}  // namespace

std::vector<QByteArray> GdiClassicFaceNames()
{
    std::vector<QByteArray> names;
    for (const FaceRule& rule : classicFaces)
        names.emplace_back(rule.face);
    return names;
}

namespace {

// The name of a family without the foundry the font database adds when several foundries
// make a family of that name ("Nimbus Roman [urw]" -> "Nimbus Roman").
QStringView WithoutFoundry(const QString& family)
{
    const qsizetype bracket = family.indexOf(QLatin1String(" ["));
    return bracket > 0 && family.endsWith(QLatin1Char(']')) ? QStringView(family).left(bracket) : QStringView(family);
}

// The installed family of that name (in its own spelling, with its foundry where the font
// database needs one to tell it apart), or an empty string. A face names the family itself;
// which foundry's copy draws it does not matter.
QString InstalledFamily(const QString& name)
{
    static QHash<QString, QString> known;
    QString key = name.toLower();
    auto it = known.find(key);
    if (it != known.end())
        return *it;
    QString found;
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families)
        if (family.compare(name, Qt::CaseInsensitive) == 0) {
            found = family;
            break;
        }
    if (found.isEmpty())
        for (const QString& family : families)
            if (WithoutFoundry(family).compare(name, Qt::CaseInsensitive) == 0) {
                found = family;
                break;
            }
    known.insert(key, found);
    return found;
}

BYTE FamilyBitsOf(const QString& family, const LOGFONT& lf)
{
    if (family == QLatin1String("Liberation Serif")) return FF_ROMAN;
    if (family == QLatin1String("Liberation Sans")) return FF_SWISS;
    if (family == QLatin1String("Liberation Mono")) return FF_MODERN;
    return lf.lfPitchAndFamily & 0xF0;
}

QFont BaseFont(const LOGFONT& lf)
{
    QFont f;
    f.setFamilies({GdiResolveFamily(lf)});
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 1, 1000);
    f.setWeight(QFont::Weight(weight));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    return f;
}

// The em size whose rounded ascent and descent come nearest to the cell height.
int EmForCell(const QFont& base, int cell)
{
    QFont probe = base;
    probe.setPixelSize(256);
    QRawFont raw = QRawFont::fromFont(probe);
    double a = raw.isValid() ? raw.ascent() / 256.0 : 0.9;
    double d = raw.isValid() ? raw.descent() / 256.0 : 0.2;
    if (a + d <= 0)
        return cell;
    int estimate = std::max(1, int(std::lround(cell / (a + d))));
    int best = estimate, bestErr = INT_MAX;
    for (int em = std::max(1, estimate - 2); em <= estimate + 2; ++em) {
        int got = int(std::lround(a * em)) + int(std::lround(d * em));
        int err = std::abs(got - cell) * 2 + (got > cell ? 1 : 0);   // ties: the smaller cell
        if (err < bestErr) {
            bestErr = err;
            best = em;
        }
    }
    return best;
}

GdiObject* FontOrSystem(HFONT h)
{
    GdiObject* o = GdiFindObject(h, GdiKind::Font);
    return o ? o : GdiFindObject(GetStockObject(SYSTEM_FONT), GdiKind::Font);
}

} // namespace

QString GdiResolveFamily(const LOGFONT& lf)
{
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    QString name = Win16ToUnicode(face).trimmed();
    for (const FaceRule& rule : classicFaces)
        if (name.compare(QLatin1String(rule.face), Qt::CaseInsensitive) == 0)
            return QLatin1String(rule.family);
    if (!name.isEmpty()) {
        QString installed = InstalledFamily(name);
        if (!installed.isEmpty())
            return installed;
    }
    BYTE family = lf.lfPitchAndFamily & 0xF0;
    BYTE pitch = lf.lfPitchAndFamily & 0x03;
    if (pitch == FIXED_PITCH || family == FF_MODERN)
        return QStringLiteral("Liberation Mono");
    if (family == FF_ROMAN)
        return QStringLiteral("Liberation Serif");
    return QStringLiteral("Liberation Sans");
}

std::shared_ptr<const RealFont> GdiRealize(const LOGFONT& lf, int deviceHeight)
{
    deviceHeight = std::clamp(deviceHeight, -maxEmPixels, maxEmPixels);
    LOGFONT key = lf;
    key.lfHeight = 0;
    size_t faceLength = strnlen(key.lfFaceName, LF_FACESIZE);
    std::memset(key.lfFaceName + faceLength, 0, LF_FACESIZE - faceLength);
    FontKey id;
    std::memcpy(id.data(), &key, sizeof key);
    std::memcpy(id.data() + sizeof key, &deviceHeight, sizeof deviceHeight);
    // The font of the last call: the usual case while a window measures or paints its lines.
    static FontKey lastId;
    static std::shared_ptr<const RealFont> last;
    if (last && id == lastId)
        return last;
    auto& cache = RealFonts();
    auto it = cache.find(id);
    if (it != cache.end()) {
        lastId = id;
        last = it->second;
        return last;
    }
    if (cache.size() >= maxCachedFonts) {
        for (auto c = cache.begin(); c != cache.end();)
            c = c->second.use_count() == 1 ? cache.erase(c) : std::next(c);
    }
    auto rf = std::make_shared<RealFont>();
    QFont f = BaseFont(lf);
    int em = deviceHeight < 0 ? -deviceHeight : EmForCell(f, deviceHeight == 0 ? 16 : deviceHeight);
    em = std::clamp(em, 1, maxEmPixels);
    f.setPixelSize(em);
    rf->font = f;
    rf->emPixels = em;
    rf->raw = QRawFont::fromFont(f);
    if (rf->raw.isValid()) {
        rf->ascent = int(std::lround(rf->raw.ascent()));
        rf->descent = int(std::lround(rf->raw.descent()));
        rf->leading = std::max(0, int(std::lround(rf->raw.leading())));
        rf->aveWidth = int(std::lround(rf->raw.averageCharWidth()));
        rf->maxWidth = int(std::lround(rf->raw.maxCharWidth()));
        rf->underlinePos = std::max(1, int(std::lround(rf->raw.underlinePosition())));
        rf->lineThickness = std::max(1, int(std::lround(rf->raw.lineThickness())));
        rf->strikeOutPos = int(std::lround(QFontMetricsF(f).strikeOutPos()));
        // The character width table: one glyph and one whole-pixel advance per byte.
        QList<quint32> glyphs;
        for (int b = 0; b < 256; ++b) {
            char c = char(b);
            QString u = Win16ToUnicode(&c, 1);
            QList<quint32> g = u.isEmpty() ? QList<quint32>() : rf->raw.glyphIndexesForString(u.left(1));
            glyphs.append(g.isEmpty() ? 0 : g.first());
        }
        QList<QPointF> advances = rf->raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
        for (int b = 0; b < 256; ++b) {
            rf->glyph[b] = glyphs[b];
            rf->advance[b] = b < advances.size() ? int(std::lround(advances[b].x())) : 0;
        }
    } else {
        rf->ascent = em * 4 / 5;
        rf->descent = em - rf->ascent;
        rf->aveWidth = rf->maxWidth = em / 2;
        rf->advance.fill(em / 2);
    }
    cache[id] = rf;
    lastId = id;
    last = rf;
    return rf;
}

int GdiDeviceFontHeight(const DcState& s, const LOGFONT& lf)
{
    if (lf.lfHeight == 0 || s.mapMode == MM_TEXT)
        return lf.lfHeight;
    long long magnitude = std::abs(GdiScaleY(s, std::abs(int(lf.lfHeight))));
    magnitude = std::clamp<long long>(magnitude, 1, maxEmPixels);
    return lf.lfHeight < 0 ? -int(magnitude) : int(magnitude);
}

const LOGFONT& GdiCurrentLogFont(const GdiDC& dc)
{
    return FontOrSystem(dc.state.font)->font;
}

std::shared_ptr<const RealFont> GdiRealizeForDC(const GdiDC& dc)
{
    GdiObject* font = FontOrSystem(dc.state.font);
    return GdiRealize(font->font, GdiDeviceFontHeight(dc.state, font->font));
}

INT16 GdiFixedPitch()
{
    return fixedPitch;
}

int GdiFixedCell(const LOGFONT& lf)
{
    return lf.lfHeight == 0 ? 16 : std::abs(int(lf.lfHeight));
}

QString GdiCarriedText(char32_t code)
{
    return QString::fromUcs4(&code, 1);
}

int GdiCarriedAdvance(const RealFont& rf, char32_t code)
{
    return int(std::lround(QFontMetricsF(rf.font).horizontalAdvance(GdiCarriedText(code))));
}

TextRun GdiMeasureRun(const GdiDC& dc, const char* text, int count)
{
    TextRun run;
    int n = std::max(0, count);
    run.offsets.assign(size_t(n) + 1, 0);
    // A carried character (a file name's character that Windows-1252 lacks) is one character
    // of its own width; its further bytes take no room.
    const bool carried = Win16HasCarried(text, size_t(n));
    auto size = [&](int i) {
        return carried ? std::max<int>(1, int(Win16ReadCarried(text + i, size_t(n - i)).size)) : 1;
    };
    if (fixedPitch > 0) {
        int cell = GdiFixedCell(GdiCurrentLogFont(dc));
        auto at = [&](long long cells) { return int(std::abs(GdiScaleX(dc.state, cells * fixedPitch))); };
        long long cells = 0;
        for (int i = 0; i < n; ++cells) {
            const int k = size(i);
            run.offsets[size_t(i)] = at(cells);
            for (int j = 1; j < k; ++j)
                run.offsets[size_t(i + j)] = at(cells + 1);
            i += k;
        }
        run.offsets[size_t(n)] = at(cells);
        run.height = int(std::abs(GdiScaleY(dc.state, cell)));
        run.ascent = int(std::abs(GdiScaleY(dc.state, cell * 4 / 5)));
    } else {
        std::shared_ptr<const RealFont> font = GdiRealizeForDC(dc);
        const RealFont& rf = *font;
        long long x = 0;
        for (int i = 0; i < n;) {
            const int k = size(i);
            run.offsets[size_t(i)] = int(x);
            if (k == 1) {
                x += rf.advance[static_cast<unsigned char>(text[i])];
            } else {
                x += GdiCarriedAdvance(rf, Win16ReadCarried(text + i, size_t(n - i)).code);
                for (int j = 1; j < k; ++j)
                    run.offsets[size_t(i + j)] = int(x);
            }
            i += k;
        }
        run.offsets[size_t(n)] = int(x);
        run.height = rf.ascent + rf.descent;
        run.ascent = rf.ascent;
    }
    run.width = run.offsets[size_t(n)];
    return run;
}

void GdiFontReset()
{
    fixedPitch = 0;
}

void GdiSetFixedPitch(INT16 charWidth)
{
    fixedPitch = std::max<INT16>(0, charWidth);
}

QFont GdiSystemFont()
{
    GdiObject* font = FontOrSystem(GetStockObject(SYSTEM_FONT));
    return GdiRealize(font->font, font->font.lfHeight)->font;
}

QFont GdiQFont(HFONT h)
{
    GdiObject* font = FontOrSystem(h);
    return GdiRealize(font->font, font->font.lfHeight)->font;
}

// ---- Text metrics ----

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm)
{
    GdiDC* dc = GdiFindDC(hdc);
    // A metafile has no font realised until it is played.
    if (!dc || !tm || dc->kind == DcKind::Metafile)
        return FALSE;
    const LOGFONT& lf = GdiCurrentLogFont(*dc);
    *tm = TEXTMETRIC{};
    tm->tmWeight = INT16(lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight);
    tm->tmItalic = lf.lfItalic ? 1 : 0;
    tm->tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm->tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    tm->tmFirstChar = 0x1F;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmCharSet = ANSI_CHARSET;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    QString family = GdiResolveFamily(lf);
    bool fixedFont = family == QLatin1String("Liberation Mono");
    if (fixedPitch > 0) {
        int cell = GdiFixedCell(lf);
        tm->tmHeight = INT16(cell);
        tm->tmAscent = INT16(cell * 4 / 5);
        tm->tmDescent = INT16(cell - cell * 4 / 5);
        tm->tmAveCharWidth = tm->tmMaxCharWidth = fixedPitch;
        fixedFont = true;
    } else {
        std::shared_ptr<const RealFont> font = GdiRealizeForDC(*dc);
        const RealFont& rf = *font;
        auto ly = [&](int v) { return INT16(std::clamp<long long>(std::abs(GdiUnscaleY(dc->state, v)), 0, 32767)); };
        auto lx = [&](int v) { return INT16(std::clamp<long long>(std::abs(GdiUnscaleX(dc->state, v)), 0, 32767)); };
        tm->tmAscent = ly(rf.ascent);
        tm->tmDescent = ly(rf.descent);
        tm->tmHeight = ly(rf.ascent + rf.descent);
        tm->tmInternalLeading = ly(std::max(0, rf.ascent + rf.descent - rf.emPixels));
        tm->tmExternalLeading = ly(rf.leading);
        tm->tmAveCharWidth = lx(rf.aveWidth);
        tm->tmMaxCharWidth = lx(rf.maxWidth);
        if (!fixedFont)
            fixedFont = QFontInfo(rf.font).fixedPitch();
    }
    // The low bit set means variable pitch, as the platform had it; outline (2) and TrueType (4).
    tm->tmPitchAndFamily = BYTE(FamilyBitsOf(family, lf) | (fixedFont ? 0 : 1) | 2 | 4);
    return TRUE;
}

INT16 GetTextFace(HDC hdc, INT16 cchMax, LPSTR face)
{
    GdiDC* dc = GdiFindDC(hdc);
    if (!dc || !face || cchMax <= 0)
        return 0;
    const QString family = GdiResolveFamily(GdiCurrentLogFont(*dc));
    QByteArray name = Win16FromUnicode(WithoutFoundry(family).toString());
    int n = std::min<int>(name.size(), cchMax - 1);
    std::memcpy(face, name.constData(), size_t(n));
    face[n] = 0;
    return INT16(n);
}
