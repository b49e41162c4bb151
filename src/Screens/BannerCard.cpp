#include "Screens/BannerCard.h"

#include "Screens/ScreenLook.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace screens {

namespace {
constexpr int spacing = 8;
constexpr int horizontalPadding = 12;
constexpr int verticalPadding = 8;
constexpr int symbolSize = 16;
constexpr qreal cornerRadius = 12;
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
    m_text->setFont(look::caption());
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(m_text, 1, Qt::AlignVCenter);
    layout->addSpacing(4);
    if (action)
        layout->addWidget(action, 0, Qt::AlignVCenter);
    setAccessibleName(text);
    applyColors();
}

QString BannerCard::text() const
{
    return m_text->text();
}

void BannerCard::applyColors()
{
    const bool dark = look::isDark(this);
    m_icon->setPixmap(look::symbolPixmap(m_symbol, symbolSize, look::secondary(dark), devicePixelRatioF()));
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, look::ink(dark));
    m_text->setPalette(palette);
}

void BannerCard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

void BannerCard::paintEvent(QPaintEvent *)
{
    const bool dark = look::isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(shape, look::controlFill(dark));
    painter.setPen(QPen(look::hairline(dark), 1));
    painter.drawPath(shape);
}

} // namespace screens
