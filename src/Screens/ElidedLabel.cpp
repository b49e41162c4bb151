/*
 * Draws one line of text cut to the width the widget has at that moment. The full string stays
 * stored and is what the accessible name carries, while shownText works out the shortened form
 * anew for each paint, so a resize needs no extra state.
 */
#include "Screens/ElidedLabel.h"

#include "DesignSystem/ResolvedAppearance.h"

#include <QPainter>

namespace screens {

ElidedLabel::ElidedLabel(const QString &text, Qt::TextElideMode mode, QWidget *parent)
    : QWidget(parent), m_text(text), m_mode(mode)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void ElidedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    // sizeHint depends on the text, so the layout must be told; a change of strike or colour only
    // needs a repaint.
    updateGeometry();
    update();
}

QString ElidedLabel::shownText() const
{
    // A line feed in a name must not break the line.
    QString line = m_text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return fontMetrics().elidedText(line, m_mode, width());
}

void ElidedLabel::setStrikeOut(bool on)
{
    if (on == m_strikeOut)
        return;
    m_strikeOut = on;
    update();
}

void ElidedLabel::setColor(const design::DynamicColor &color)
{
    m_color = color;
    update();
}

QSize ElidedLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    // A minimum width of zero lets a layout squeeze the label below its text width, which is when
    // eliding sets in.
    return {0, fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(design::ResolvedAppearance::of(this).color(m_color));
    QFont lineFont = font();
    lineFont.setStrikeOut(m_strikeOut);
    painter.setFont(lineFont);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

} // namespace screens
