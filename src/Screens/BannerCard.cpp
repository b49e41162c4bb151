/*
 * Draws one notice as a row of symbol, wrapping text and optional action on a glass background.
 * applyColors runs at construction and again when the palette or the design's appearance changes,
 * because the symbol is a pixmap with its colour baked in. The background resolves the appearance
 * at each paint.
 */
#include "Screens/BannerCard.h"

#include "DesignSystem/Fonts.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/Tokens.h"
#include "Screens/SymbolIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace screens {

namespace {
constexpr int spacing = int(design::Spacing::sm);
constexpr int horizontalPadding = int(design::Spacing::md);
constexpr int verticalPadding = int(design::Spacing::sm);
constexpr int symbolSize = 16;
} // namespace

BannerCard::BannerCard(const QString &symbol, const QString &text, QWidget *action, QWidget *parent)
    : QWidget(parent), m_symbol(symbol)
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(spacing);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(symbolSize, symbolSize);
    m_icon->setAccessibleName(QString());
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_text = new QLabel(text, this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(design::font(design::TextStyle::caption));
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(m_text, 1, Qt::AlignVCenter);
    layout->addSpacing(int(design::Spacing::xs));
    // The layout makes the action a child of the card, which then deletes it. With null the row
    // ends after the text and its spacing.
    if (action)
        layout->addWidget(action, 0, Qt::AlignVCenter);
    setAccessibleName(text);
    applyColors();
}

QString BannerCard::text() const
{
    return m_text->text();
}

// Needs both labels, so the constructor calls it last. The text takes the glass foreground where
// the material gives one, else the ink colour. Setting the label's palette sends no PaletteChange
// to the card, so changeEvent does not loop.
void BannerCard::applyColors()
{
    const auto look = design::ResolvedAppearance::of(this);
    m_icon->setPixmap(
        symbolPixmap(m_symbol, symbolSize, look.color(design::SystemColor::secondary), devicePixelRatioF()));
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, design::glassForeground(design::GlassMaterial::control, look)
                                               .value_or(look.color(design::PlimColor::ink)));
    m_text->setPalette(palette);
}

void BannerCard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

// The design's own event type does not arrive through changeEvent, so it is caught here.
bool BannerCard::event(QEvent *event)
{
    if (event->type() == design::appearanceChangeEvent())
        applyColors();
    return QWidget::event(event);
}

void BannerCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    design::paintGlass(painter, design::roundedRect(QRectF(rect()), design::Radius::control),
                       design::GlassMaterial::control, design::ResolvedAppearance::of(this));
}

} // namespace screens
