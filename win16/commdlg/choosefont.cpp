// ChooseFont: face, style, size, effects and the text colour, in a dialog of our own
// (Qt's font dialog has no colour).
#include "win16/commdlg/commdlg_internal.h"
#include "win16/gdi/gdi_internal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <cstring>

const StandardColour commdlgStandardColours[16] = {
    {RGB(0, 0, 0), "Black"},        {RGB(128, 0, 0), "Maroon"},   {RGB(0, 128, 0), "Green"},
    {RGB(128, 128, 0), "Olive"},    {RGB(0, 0, 128), "Navy"},     {RGB(128, 0, 128), "Purple"},
    {RGB(0, 128, 128), "Teal"},     {RGB(128, 128, 128), "Gray"}, {RGB(192, 192, 192), "Silver"},
    {RGB(255, 0, 0), "Red"},        {RGB(0, 255, 0), "Lime"},     {RGB(255, 255, 0), "Yellow"},
    {RGB(0, 0, 255), "Blue"},       {RGB(255, 0, 255), "Fuchsia"}, {RGB(0, 255, 255), "Aqua"},
    {RGB(255, 255, 255), "White"},
};

namespace {

constexpr DWORD kChooseFontSize = 46;   // the classic record
constexpr INT16 kStandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
enum { STYLE_REGULAR, STYLE_ITALIC, STYLE_BOLD, STYLE_BOLDITALIC };

INT16 ScreenPixelsPerInch()
{
    HDC hdc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    INT16 dpi = hdc ? GetDeviceCaps(hdc, LOGPIXELSY) : 0;
    if (hdc)
        DeleteDC(hdc);
    return dpi > 0 ? dpi : 96;
}

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The installed family that the layer draws a LOGFONT's face with.
QString FamilyOf(const LOGFONT& lf)
{
    HFONT font = CreateFontIndirect(&lf);
    QString family = font ? GdiQFont(font).family() : GdiSystemFont().family();
    if (font)
        DeleteObject(font);
    return family;
}

// The point size and font type the record reports beside the LOGFONT.
void DescribeChoice(CHOOSEFONT* cf, const LOGFONT& lf)
{
    cf->iPointSize = static_cast<INT16>(CommdlgPointsFromHeight(lf.lfHeight) * 10);
    UINT type = SCREEN_FONTTYPE;
    type |= lf.lfWeight >= FW_BOLD ? BOLD_FONTTYPE : REGULAR_FONTTYPE;
    if (lf.lfItalic)
        type |= ITALIC_FONTTYPE;
    cf->nFontType = type;
}

// Without effects the caller's colour is not the dialog's to change.
void Commit(CHOOSEFONT* cf, LOGFONT* lf, CHOOSEFONT record, const LOGFONT& chosen)
{
    if (!(cf->Flags & CF_EFFECTS))
        record.rgbColors = cf->rgbColors;
    *cf = record;
    *lf = chosen;
}

LOGFONT DefaultLogFont()
{
    LOGFONT lf{};
    lf.lfHeight = CommdlgHeightFromPoints(10);
    lf.lfWeight = FW_NORMAL;
    QByteArray face = Win16FromUnicode(GdiSystemFont().family()).left(LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, face.constData(), face.size());
    return lf;
}

}  // namespace

INT16 CommdlgPointsFromHeight(INT16 lfHeight)
{
    if (lfHeight == 0)
        return 10;
    INT16 pixels = lfHeight < 0 ? static_cast<INT16>(-lfHeight) : lfHeight;
    return MulDiv(pixels, 72, ScreenPixelsPerInch());
}

INT16 CommdlgHeightFromPoints(INT16 points)
{
    return static_cast<INT16>(-MulDiv(points, ScreenPixelsPerInch(), 72));
}

FontChooserDialog::FontChooserDialog(const CHOOSEFONT& cf, const LOGFONT& initial, QWidget* parent)
    : QDialog(parent), effects_((cf.Flags & CF_EFFECTS) != 0), initial_(initial)
{
    setWindowTitle(QStringLiteral("Font"));

    faceBox = new QFontComboBox(this);
    faceBox->setCurrentFont(QFont(FamilyOf(initial)));

    styleBox = new QComboBox(this);
    styleBox->addItems({QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold"),
                        QStringLiteral("Bold Italic")});
    bool bold = initial.lfWeight >= FW_SEMIBOLD;
    styleBox->setCurrentIndex((bold ? STYLE_BOLD : STYLE_REGULAR) + (initial.lfItalic ? 1 : 0));

    sizeBox = new QComboBox(this);
    sizeBox->setEditable(true);
    sizeBox->setValidator(new QIntValidator(1, 999, sizeBox));
    for (INT16 size : kStandardSizes)
        sizeBox->addItem(QString::number(size));
    sizeBox->setCurrentText(QString::number(CommdlgPointsFromHeight(initial.lfHeight)));

    underlineBox = new QCheckBox(QStringLiteral("&Underline"), this);
    underlineBox->setChecked(initial.lfUnderline != 0);
    strikeOutBox = new QCheckBox(QStringLiteral("Stri&keout"), this);
    strikeOutBox->setChecked(initial.lfStrikeOut != 0);

    colourBox = new QComboBox(this);
    int current = 0;
    for (int i = 0; i < 16; ++i) {
        QPixmap swatch(16, 12);
        swatch.fill(ToQColor(commdlgStandardColours[i].rgb));
        colourBox->addItem(QIcon(swatch), QString::fromLatin1(commdlgStandardColours[i].name));
        if (commdlgStandardColours[i].rgb == (cf.rgbColors & 0x00FFFFFF))
            current = i;
    }
    colourBox->setCurrentIndex(current);

    sample = new QLabel(QStringLiteral("AaBbYyZz"), this);
    sample->setAlignment(Qt::AlignCenter);
    sample->setMinimumSize(200, 60);
    sample->setFrameStyle(QFrame::Sunken | QFrame::Panel);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Font:"), faceBox);
    form->addRow(QStringLiteral("Font St&yle:"), styleBox);
    form->addRow(QStringLiteral("&Size:"), sizeBox);

    auto* effectsBox = new QGroupBox(QStringLiteral("Effects"), this);
    auto* effectsLayout = new QVBoxLayout(effectsBox);
    effectsLayout->addWidget(strikeOutBox);
    effectsLayout->addWidget(underlineBox);
    auto* colourRow = new QHBoxLayout;
    auto* colourLabel = new QLabel(QStringLiteral("&Color:"), effectsBox);
    colourLabel->setBuddy(colourBox);
    colourRow->addWidget(colourLabel);
    colourRow->addWidget(colourBox);
    effectsLayout->addLayout(colourRow);
    effectsBox->setVisible(effects_);

    auto* sampleBox = new QGroupBox(QStringLiteral("Sample"), this);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(sample);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* lower = new QHBoxLayout;
    lower->addWidget(effectsBox);
    lower->addWidget(sampleBox, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(lower);
    layout->addWidget(buttons);

    auto update = [this] { UpdateSample(); };
    connect(faceBox, &QFontComboBox::currentFontChanged, this, update);
    connect(styleBox, &QComboBox::currentIndexChanged, this, update);
    connect(sizeBox, &QComboBox::currentTextChanged, this, update);
    connect(underlineBox, &QCheckBox::toggled, this, update);
    connect(strikeOutBox, &QCheckBox::toggled, this, update);
    connect(colourBox, &QComboBox::currentIndexChanged, this, update);
    UpdateSample();
}

void FontChooserDialog::UpdateSample()
{
    QFont font(faceBox->currentFont().family());
    int style = styleBox->currentIndex();
    font.setBold(style == STYLE_BOLD || style == STYLE_BOLDITALIC);
    font.setItalic(style == STYLE_ITALIC || style == STYLE_BOLDITALIC);
    int points = sizeBox->currentText().toInt();
    font.setPointSize(points > 0 ? points : 10);
    font.setUnderline(effects_ && underlineBox->isChecked());
    font.setStrikeOut(effects_ && strikeOutBox->isChecked());
    sample->setFont(font);
    QPalette palette = sample->palette();
    palette.setColor(QPalette::WindowText,
                     effects_ ? ToQColor(commdlgStandardColours[colourBox->currentIndex()].rgb) : Qt::black);
    sample->setPalette(palette);
}

void FontChooserDialog::Result(CHOOSEFONT* cf, LOGFONT* lf) const
{
    LOGFONT out = initial_;
    QByteArray face = Win16FromUnicode(faceBox->currentFont().family()).left(LF_FACESIZE - 1);
    std::memset(out.lfFaceName, 0, sizeof out.lfFaceName);
    std::memcpy(out.lfFaceName, face.constData(), face.size());

    int points = sizeBox->currentText().toInt();
    if (points > 0 && points != CommdlgPointsFromHeight(initial_.lfHeight))
        out.lfHeight = CommdlgHeightFromPoints(static_cast<INT16>(points));
    out.lfWidth = 0;

    // A weight the styles cannot name (light, semibold) survives while its boldness is kept.
    int style = styleBox->currentIndex();
    bool bold = style == STYLE_BOLD || style == STYLE_BOLDITALIC;
    bool wasBold = initial_.lfWeight >= FW_SEMIBOLD;
    if (bold != wasBold || initial_.lfWeight == 0)
        out.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    out.lfItalic = (style == STYLE_ITALIC || style == STYLE_BOLDITALIC) ? 1 : 0;
    if (effects_) {
        out.lfUnderline = underlineBox->isChecked() ? 1 : 0;
        out.lfStrikeOut = strikeOutBox->isChecked() ? 1 : 0;
        cf->rgbColors = commdlgStandardColours[colourBox->currentIndex()].rgb;
    }
    QFontInfo info(QFont(faceBox->currentFont().family()));
    out.lfPitchAndFamily = info.fixedPitch() ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_DONTCARE);
    out.lfCharSet = ANSI_CHARSET;
    *lf = out;
    DescribeChoice(cf, out);
}

BOOL ChooseFont(CHOOSEFONT* cf, LOGFONT* lf)
{
    CommdlgSetError(0);
    if (!cf || !lf) {
        CommdlgSetError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if (cf->lStructSize != kChooseFontSize) {
        CommdlgSetError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    DWORD failure = 0;
    if (CommdlgTakeFailure(&failure)) {
        CommdlgSetError(failure);
        return FALSE;
    }

    // The dialog opens on the caller's font only when asked to; its colour only with effects.
    LOGFONT shown = (cf->Flags & CF_INITTOLOGFONTSTRUCT) ? *lf : DefaultLogFont();
    CHOOSEFONT record = *cf;
    if (!(cf->Flags & CF_EFFECTS))
        record.rgbColors = RGB(0, 0, 0);

    if (Win16InTestMode()) {
        auto answer = CommdlgTakeFontAnswer();
        if (!answer || !answer(&record, &shown))
            return FALSE;
        // The answer stands for the person: what it left in the copies is the choice.
        DescribeChoice(&record, shown);
        Commit(cf, lf, record, shown);
        return TRUE;
    }

    FontChooserDialog dialog(record, shown, CommdlgOwnerWidget(cf->hwndOwner));
    if (dialog.exec() != QDialog::Accepted)
        return FALSE;
    dialog.Result(&record, &shown);
    Commit(cf, lf, record, shown);
    return TRUE;
}
