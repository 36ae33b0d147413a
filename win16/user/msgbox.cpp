// USER: MessageBox. In test mode the box is answered by script (or its default button) and
// recorded; otherwise it is a modal Qt dialog with the classic keys.
#include "win16/user/menu_internal.h"
#include "win16/user/user_internal.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

struct BUTTONDEF {
    INT16 id;
    const char* text;
    char letter;          // answers the button without Alt
};

const BUTTONDEF kOk = {IDOK, "OK", 'O'};
const BUTTONDEF kCancel = {IDCANCEL, "Cancel", 'C'};
const BUTTONDEF kAbort = {IDABORT, "&Abort", 'A'};
const BUTTONDEF kRetry = {IDRETRY, "&Retry", 'R'};
const BUTTONDEF kIgnore = {IDIGNORE, "&Ignore", 'I'};
const BUTTONDEF kYes = {IDYES, "&Yes", 'Y'};
const BUTTONDEF kNo = {IDNO, "&No", 'N'};

struct BOXKIND {
    std::vector<BUTTONDEF> buttons;
    INT16 escape;         // what Esc answers; 0 when Esc does nothing
};

// Indexed by the MB_TYPEMASK bits; unknown kinds show OK.
const BOXKIND& KindOf(UINT type)
{
    static const BOXKIND kinds[] = {
        {{kOk}, IDOK},                              // MB_OK
        {{kOk, kCancel}, IDCANCEL},                 // MB_OKCANCEL
        {{kAbort, kRetry, kIgnore}, 0},             // MB_ABORTRETRYIGNORE
        {{kYes, kNo, kCancel}, IDCANCEL},           // MB_YESNOCANCEL
        {{kYes, kNo}, 0},                           // MB_YESNO
        {{kRetry, kCancel}, IDCANCEL},              // MB_RETRYCANCEL
    };
    const UINT kind = type & MB_TYPEMASK;
    return kind < std::size(kinds) ? kinds[kind] : kinds[0];
}

size_t DefaultIndex(UINT type, const BOXKIND& kind)
{
    const size_t n = (type & MB_DEFMASK) >> 8;
    return n < kind.buttons.size() ? n : 0;
}

class MessageBoxDialog : public QDialog {
public:
    MessageBoxDialog(QWidget* parent, const QString& text, const QString& caption, UINT type)
        : QDialog(parent), kind_(KindOf(type))
    {
        setWindowTitle(caption);
        setModal(true);
        auto* top = new QHBoxLayout;
        QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
        switch (type & MB_ICONMASK) {
        case MB_ICONHAND: icon = QStyle::SP_MessageBoxCritical; break;
        case MB_ICONQUESTION: icon = QStyle::SP_MessageBoxQuestion; break;
        case MB_ICONEXCLAMATION: icon = QStyle::SP_MessageBoxWarning; break;
        case MB_ICONASTERISK: icon = QStyle::SP_MessageBoxInformation; break;
        }
        if (icon != QStyle::SP_CustomBase) {
            auto* iconLabel = new QLabel;
            const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
            iconLabel->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(size, size));
            iconLabel->setAlignment(Qt::AlignTop);
            top->addWidget(iconLabel);
        }
        auto* label = new QLabel(text);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(text.size() > 60);
        top->addWidget(label, 1);

        auto* row = new QHBoxLayout;
        row->addStretch();
        const size_t def = DefaultIndex(type, kind_);
        for (size_t i = 0; i < kind_.buttons.size(); ++i) {
            const BUTTONDEF& b = kind_.buttons[i];
            auto* button = new QPushButton(QString::fromLatin1(b.text));
            button->setAutoDefault(true);   // Enter presses the button that has the focus
            const INT16 id = b.id;
            connect(button, &QPushButton::clicked, this, [this, id] { done(id); });
            row->addWidget(button);
            if (i == def) {
                button->setDefault(true);
                button->setFocus();
            }
        }
        row->addStretch();
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(top);
        layout->addLayout(row);
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            if (kind_.escape)
                done(kind_.escape);
            return;
        }
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
            QDialog::keyPressEvent(event);
            return;
        }
        const QString typed = event->text().toUpper();
        for (const BUTTONDEF& b : kind_.buttons) {
            if (typed.size() == 1 && typed[0] == QLatin1Char(b.letter)) {
                done(b.id);
                return;
            }
        }
        QDialog::keyPressEvent(event);   // Enter presses the focused (default) button
    }
    void reject() override
    {
        // The close box counts as Esc; a box that Esc cannot answer stays.
        if (kind_.escape)
            done(kind_.escape);
    }

private:
    const BOXKIND& kind_;
};

} // namespace

INT16 MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const BOXKIND& kind = KindOf(type);
    if (Win16InTestMode()) {
        INT16 result = 0;
        if (!MsgBoxTestTakeAnswer(&result))
            result = kind.buttons[DefaultIndex(type, kind)].id;
        MsgBoxTestRecord(owner, text, caption, type, result);
        return result;
    }

    const QString title = caption ? Win16ToUnicode(caption) : QStringLiteral("Error");
    QWidget* parent = owner ? Win16TopLevelWidget(owner) : nullptr;
    MessageBoxDialog dialog(parent, Win16ToUnicode(text ? text : ""), title, type);

    // The owner takes no input while the box is up.
    HWND top = owner;
    while (top && GetParent(top))
        top = GetParent(top);
    const bool wasEnabled = top && IsWindowEnabled(top);
    if (wasEnabled)
        EnableWindow(top, FALSE);
    // The program's other windows go on getting their messages (timers, paint) meanwhile.
    bool finished = false;
    int result = 0;
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&](int r) {
        finished = true;
        result = r;
    });
    dialog.show();
    Win16RunModalLoop([&] { return !finished; });
    if (!finished)
        dialog.done(0);   // the program is quitting: no answer
    if (wasEnabled && IsWindow(top))
        EnableWindow(top, TRUE);
    return static_cast<INT16>(result);
}
