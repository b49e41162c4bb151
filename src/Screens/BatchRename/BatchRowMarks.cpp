/*
 * Paints a batch row's check box and status mark, both at an opacity the row hands in. showKind
 * stores what to show and drives an animator running from 0 to 1, whose value sets the check
 * mark's scale and alpha in paintEvent. After a row is put back the kind is already none, yet a
 * leaving flag keeps the mark's room and its picture until the animator ends at 0.
 */
#include "Screens/BatchRename/BatchRowMarks.h"

#include "DesignSystem/Fonts.h"
#include "DesignSystem/Look.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/Tokens.h"
#include "Screens/BatchRename/BatchRenameMetrics.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace screens {

namespace {

constexpr int kSymbolSize = int(design::Metrics::largeSymbol);
// The capsule: caption2 semibold.
constexpr int kBadgePadding = int(design::Spacing::snug);
constexpr int kBadgeHeight = int(BatchRenameMetrics::statusBadgeHeight);

QFont badgeFont()
{
    return design::font(design::TextStyle::caption2, QFont::DemiBold);
}

} // namespace

void DimmingCheckBox::setOpacity(double opacity)
{
    // An unchanged value asks for no repaint, so the row can pass its opacity on as often as it
    // likes.
    if (m_opacity == opacity)
        return;
    m_opacity = opacity;
    update();
}

// The style draws the control from the box's real state, so it keeps the native look; the
// painter's opacity does the dimming.
void DimmingCheckBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setOpacity(m_opacity);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_CheckBox, option);
}

BatchStatusMark::BatchStatusMark(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&m_mark, &design::Animator::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&m_mark, &design::Animator::finished, this, [this] {
        // The animator also finishes after growing in, hence both tests. The room is given up
        // here, since sizeHint drops to zero once the flag is cleared.
        if (m_markLeaving && m_mark.value() <= 0) {
            m_markLeaving = false;
            updateGeometry();
            update();
        }
    });
}

void BatchStatusMark::showKind(Kind kind, const QString &text, const QPixmap &symbol, bool animate,
                               const design::Animation &animation, bool fadeOnly)
{
    const Kind before = m_kind;
    m_kind = kind;
    m_text = text;
    m_symbol = symbol;
    m_fadeOnly = fadeOnly;
    setToolTip(kind == Kind::error ? text : QString());
    setAccessibleName(text);
    if (kind == Kind::renamed) {
        // Kept apart from m_symbol, which the next showKind overwrites, often with an empty
        // pixmap, while the check mark may still have to shrink away.
        m_check = symbol;
        m_markLeaving = false;
        // Growth starts from the present value, so a mark caught at 0.4 while leaving goes on from
        // 0.4. A repeated call during the growth leaves the animation running instead of jumping
        // to the end.
        if (animate && before != Kind::renamed)
            m_mark.start(animation, m_mark.value(), 1);
        else if (!m_mark.isRunning())
            m_mark.stop(1);
    } else if (before == Kind::renamed && kind == Kind::none && animate) {
        // Put back: the check mark shrinks away where it stood.
        m_markLeaving = true;
        m_mark.start(animation, m_mark.value(), 0);
    } else {
        // An error or the capsule replaces a check mark at once, with no shrinking.
        m_markLeaving = false;
        m_mark.stop(0);
    }
    updateGeometry();
    update();
}

void BatchStatusMark::setRowOpacity(double opacity)
{
    if (m_rowOpacity == opacity)
        return;
    m_rowOpacity = opacity;
    update();
}

// Runs from Motion::markScale at progress 0 to 1 at full progress; the clamp keeps a value outside
// that range from drawing the mark too large or too small.
double BatchStatusMark::markScale() const
{
    if (m_fadeOnly)
        return 1;
    const double p = std::clamp(m_mark.value(), 0.0, 1.0);
    return design::Motion::markScale + (1 - design::Motion::markScale) * p;
}

QSize BatchStatusMark::sizeHint() const
{
    if (m_kind == Kind::alreadyNamed)
        return {QFontMetrics(badgeFont()).horizontalAdvance(m_text) + 2 * kBadgePadding, kBadgeHeight};
    // A leaving mark still claims the full symbol size, so its neighbours do not shift during the
    // animation.
    if (m_kind == Kind::none && !m_markLeaving)
        return {0, 0};
    return {kSymbolSize, kSymbolSize};
}

void BatchStatusMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area(rect());
    painter.setOpacity(m_rowOpacity);
    switch (m_kind) {
    case Kind::alreadyNamed: {
        const design::Look p = design::Look::of(this);
        // Fills the widget's width but keeps a fixed height, centred; a radius of half that height
        // makes the ends round.
        const QRectF capsule(area.center() - QPointF(area.width() / 2, kBadgeHeight / 2.0),
                             QSizeF(area.width(), kBadgeHeight));
        QPainterPath path;
        path.addRoundedRect(capsule, kBadgeHeight / 2.0, kBadgeHeight / 2.0);
        painter.fillPath(path, p.raised);
        painter.setFont(badgeFont());
        painter.setPen(p.ink);
        painter.drawText(capsule, Qt::AlignCenter | Qt::TextSingleLine, m_text);
        return;
    }
    case Kind::error:
        // The source is the pixmap's full rectangle in its own pixels, so a high-density symbol is
        // scaled into the same logical size.
        painter.drawPixmap(
            QRectF(area.center() - QPointF(kSymbolSize, kSymbolSize) / 2, QSizeF(kSymbolSize, kSymbolSize)),
            m_symbol, QRectF(m_symbol.rect()));
        return;
    case Kind::renamed:
    case Kind::none:
        break;
    }
    if (m_kind == Kind::none && !m_markLeaving)
        return;
    const double p = std::clamp(m_mark.value(), 0.0, 1.0);
    const double size = kSymbolSize * markScale();
    // setOpacity replaces the earlier value rather than multiplying it, so the row's opacity is
    // included again: 0.55 at half progress gives 0.275.
    painter.setOpacity(m_rowOpacity * p);
    painter.drawPixmap(QRectF(area.center() - QPointF(size, size) / 2, QSizeF(size, size)), m_check,
                       QRectF(m_check.rect()));
}

void BatchStatusMark::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The capsule reads its colours while painting, so a repaint is enough for it. The symbols
    // arrive already tinted and change colour only through a new showKind.
    if (event->type() == QEvent::PaletteChange)
        update();
}

} // namespace screens
