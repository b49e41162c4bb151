/*
 * Paints the pieces of a screenshot card with the caller's painter: glass shapes, a soft shadow,
 * the thumbnail with its outline, two badges and wrapped text. Colours come from the widget's
 * resolved appearance or from the arguments. The functions change the painter's pen, brush or font
 * without saving them, so a caller that needs the old values must restore them itself.
 */
#include "Screens/LibraryPainting.h"

#include "DesignSystem/Fonts.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Texts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace screens {

void paintGlassCapsule(QPainter *painter, const QRectF &rect, const QWidget *widget)
{
    design::paintGlass(*painter, design::capsule(rect), design::GlassMaterial::control,
                       design::ResolvedAppearance::of(widget));
}

void paintGlassRect(QPainter *painter, const QRectF &rect, qreal radius, const QWidget *widget)
{
    design::paintGlass(*painter, design::roundedRect(rect, radius), design::GlassMaterial::control,
                       design::ResolvedAppearance::of(widget));
}

void paintSoftShadow(QPainter *painter, const QRectF &rect, qreal radius, const QColor &color, qreal opacity,
                     int blur)
{
    // A few widening, fading layers: cheap enough to paint for every card.
    painter->setPen(Qt::NoPen);
    const int layers = 2;
    // The widest layer goes first and the narrower one overlaps it, which makes the middle darker
    // than the rim. With a blur of 12 the layers grow by 6 and then 3; with an opacity of 0.2 each
    // is painted at 0.1.
    for (int i = layers; i >= 1; --i) {
        const qreal grow = blur * i / (2.0 * layers);
        QColor c = color;
        c.setAlphaF(static_cast<float>(opacity / layers));
        painter->setBrush(c);
        painter->drawRoundedRect(rect.adjusted(-grow, -grow + 6, grow, grow + 6), radius + grow,
                                 radius + grow);
    }
    painter->setBrush(Qt::NoBrush);
}

// The image is drawn at its own size from the top left corner, neither scaled nor clipped, so it
// must come already fitted to the rectangle and its rounded corners. Only the placeholder and the
// outline follow the path.
void paintPreparedThumbnail(QPainter *painter, const QRect &rect, qreal radius, const QImage &prepared,
                            const LibraryPalette &palette)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), radius, radius);
    if (prepared.isNull())
        painter->fillPath(path, palette.placeholder);
    else
        painter->drawImage(rect.topLeft(), prepared);
    QColor outline = palette.ink;
    outline.setAlphaF(0.10f);
    painter->setPen(QPen(outline, 0.5));
    // drawPath() also fills with the painter's current brush, so a brush left set by the caller
    // would cover the thumbnail.
    painter->drawPath(path);
}

namespace {

constexpr int badgeHeight = 20;
constexpr int badgePadding = 7;

// The corner is the badge's top right when `right` is set, else its top left. A text 40 wide makes
// a badge 54 wide; with its right corner at x = 200 it starts at 146.
QRect badgeRect(const QPoint &corner, int textWidth, bool right)
{
    const int width = textWidth + 2 * badgePadding;
    return QRect(right ? corner.x() - width : corner.x(), corner.y(), width, badgeHeight);
}

} // namespace

void paintCategoryBadge(QPainter *painter, const QPoint &topLeft, const QString &text, const QWidget *widget)
{
    const QFont font = design::font(design::TextStyle::caption2, QFont::DemiBold);
    const QRect rect = badgeRect(topLeft, QFontMetrics(font).horizontalAdvance(text), false);
    const design::ResolvedAppearance look = design::ResolvedAppearance::of(widget);
    design::paintGlass(*painter, design::capsule(rect), design::GlassMaterial::clear, look);
    painter->setFont(font);
    painter->setPen(design::glassForeground(design::GlassMaterial::clear, look).value_or(Qt::white));
    painter->drawText(rect, Qt::AlignCenter, text);
}

void paintSensitiveBadge(QPainter *painter, const QPoint &topRight, const QWidget *widget)
{
    const QFont font = design::font(design::TextStyle::caption2, QFont::DemiBold);
    const QString text = design::texts::sensitive();
    const QRect rect = badgeRect(topRight, QFontMetrics(font).horizontalAdvance(text), true);
    const design::ResolvedAppearance look = design::ResolvedAppearance::of(widget);
    painter->fillPath(design::capsule(rect), look.color(design::PlimColor::orange));
    painter->setFont(font);
    painter->setPen(design::PlimColor::onOrange);
    painter->drawText(rect, Qt::AlignCenter, text);
}

void paintWrappedText(QPainter *painter, const QRect &rect, const QString &text, int lines)
{
    const QFontMetrics fm(painter->font());
    QTextLayout layout(text, painter->font());
    QTextOption option;
    // A word longer than the line is broken inside, so a long file name cannot run past the
    // rectangle.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int y = 0;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        // The text ran out before the allowed number of lines.
        if (!line.isValid())
            break;
        // The line has to get its width first, as its textLength() depends on where it wraps.
        line.setLineWidth(rect.width());
        const bool last = i == lines - 1;
        // The last allowed line takes all the remaining text, not just what fits, so that
        // elidedText() can mark what is cut off. simplified() turns line breaks in that rest into
        // single spaces.
        QString piece = text.mid(line.textStart(), last ? -1 : line.textLength());
        if (last)
            piece = fm.elidedText(piece.simplified(), Qt::ElideRight, rect.width());
        painter->drawText(QRect(rect.left(), rect.top() + y, rect.width(), fm.lineSpacing()),
                          Qt::AlignLeft | Qt::AlignVCenter, piece.trimmed());
        y += fm.lineSpacing();
    }
    layout.endLayout();
}

} // namespace screens
