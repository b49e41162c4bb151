/*
 * Assembles the field from a frameless line edit, a magnifier label and a clear button, and paints
 * the glass capsule behind them itself. Text lives only in the line edit: its textChanged drives
 * the clear button, while textEdited and returnPressed are passed on as this widget's own signals.
 * Colours are resolved at construction and again on each appearance change or polish, because the
 * tinted magnifier and the palette hold fixed values.
 */
#include "Screens/PopoverSearchField.h"

#include "DesignSystem/Fonts.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/Tokens.h"
#include "Screens/IconButton.h"
#include "Screens/PopoverTexts.h"
#include "Screens/SymbolIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace screens {

namespace {
constexpr int symbolSize = 14;
constexpr int clearSize = 22;
} // namespace

PopoverSearchField::PopoverSearchField(const QString &prompt, int height, QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this))
{
    setFixedHeight(height);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(int(design::Spacing::md), 0, int(design::Spacing::xs) + 2, 0);
    layout->setSpacing(int(design::Spacing::sm));
    auto *magnifier = new QLabel(this);
    magnifier->setObjectName(QStringLiteral("magnifier"));
    magnifier->setFixedSize(symbolSize, symbolSize);
    layout->addWidget(magnifier);

    m_edit->setFrame(false);
    m_edit->setPlaceholderText(prompt);
    m_edit->setAccessibleName(texts::searchLabel.toString());
    m_edit->setFont(design::font(design::TextStyle::body));
    // The native focus ring is off because paintEvent draws its own around the whole capsule.
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    layout->addWidget(m_edit, 1);

    m_clear = new IconButton(
        QStringLiteral("xmark"), texts::clearSearch.toString(),
        [this] {
            // QLineEdit::clear() emits textChanged, which hides this button, but not textEdited,
            // so the signal is sent by hand for listeners to see the query become empty.
            m_edit->clear();
            Q_EMIT textEdited(QString());
        },
        this);
    m_clear->setFixedSize(clearSize, clearSize);
    m_clear->hide();
    layout->addWidget(m_clear);

    // textChanged also fires for setText(), so the button is right for text set from code;
    // textEdited below fires only for user edits, so setText() is not echoed to listeners.
    connect(m_edit, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_clear->setVisible(!text.isEmpty()); });
    connect(m_edit, &QLineEdit::textEdited, this, &PopoverSearchField::textEdited);
    connect(m_edit, &QLineEdit::returnPressed, this, &PopoverSearchField::submitted);
    setFocusProxy(m_edit);
    // Runs last, as it needs both the magnifier and the line edit to exist.
    applyColors();
}

QString PopoverSearchField::text() const
{
    return m_edit->text();
}
void PopoverSearchField::setText(const QString &text)
{
    m_edit->setText(text);
}

void PopoverSearchField::applyColors()
{
    const auto look = design::ResolvedAppearance::of(this);
    // Found by the object name given in the constructor; the two strings must stay equal, as the
    // result is used unchecked.
    auto *magnifier = findChild<QLabel *>(QStringLiteral("magnifier"));
    magnifier->setPixmap(symbolPixmap(QStringLiteral("magnifyingglass"), symbolSize,
                                      look.color(design::SystemColor::secondary), devicePixelRatioF()));
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, look.color(design::PlimColor::ink));
    palette.setColor(QPalette::PlaceholderText, look.color(design::SystemColor::secondary));
    m_edit->setPalette(palette);
}

bool PopoverSearchField::event(QEvent *event)
{
    if (event->type() == design::appearanceChangeEvent() || event->type() == QEvent::Polish)
        applyColors();
    // The event still goes to the base class, so recolouring adds to the normal handling and
    // replaces none of it.
    return QWidget::event(event);
}

void PopoverSearchField::paintEvent(QPaintEvent *)
{
    const auto look = design::ResolvedAppearance::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = design::capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    design::paintGlass(painter, shape, design::GlassMaterial::control, look);
    if (m_edit->hasFocus()) {
        painter.setPen(QPen(design::withOpacity(look.color(design::PlimColor::accent), 0.6), 1.5));
        painter.drawPath(shape);
    }
}

} // namespace screens
