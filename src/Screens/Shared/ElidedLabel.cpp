#include "Screens/Shared/ElidedLabel.h"

#include "DesignSystem/ResolvedAppearance.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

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

// Some fonts draw ink below their descent (DejaVu Sans Mono's underscore at
// small sizes) or above their ascent (accented capitals). The line makes room
// for both, so an underscore never vanishes into the row below.
ElidedLabel::LineBox ElidedLabel::lineBox() const
{
    if (m_measuredFont != font()) {
        const QFontMetrics metrics = fontMetrics();
        const QRect ink = metrics.tightBoundingRect(QStringLiteral("_gjpqy\u00C5\u00C9|"));
        // The ink's rows: top() lies above the baseline, bottom() on or below it.
        m_lineBox = {std::max(metrics.ascent(), -ink.top()), std::max(metrics.descent(), ink.bottom() + 1)};
        m_measuredFont = font();
    }
    return m_lineBox;
}

QSize ElidedLabel::sizeHint() const
{
    const LineBox box = lineBox();
    // Rounded up: a text a fraction wider than its width is shortened.
    const double advance = QFontMetricsF(font()).horizontalAdvance(m_text);
    return {int(std::ceil(advance)), box.above + box.below};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const LineBox box = lineBox();
    return {0, box.above + box.below};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(design::ResolvedAppearance::of(this).color(m_color));
    QFont lineFont = font();
    lineFont.setStrikeOut(m_strikeOut);
    painter.setFont(lineFont);
    // Centred by the line box, not the font's height, so the extra ink stays inside.
    const LineBox box = lineBox();
    const int baseline = (height() - box.above - box.below) / 2 + box.above;
    painter.drawText(QPoint(0, baseline), shownText());
}

} // namespace screens
