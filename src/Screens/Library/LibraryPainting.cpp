/*
 * Paints the shared pieces of the library window: a glass capsule, a soft shadow, and the text,
 * thumbnail frames and badges of the cards. The first two draw straight to the caller's painter,
 * while the card pieces go through CardPaintCache, which looks up a key and lays out or rasterizes
 * only on a miss. Text ends up as positioned static lines; frames and badges end up as transparent
 * images made at the painter's pixel ratio. Each of its tables is emptied whole when it reaches
 * its limit, just before the next insert.
 */
#include "Screens/Library/LibraryPainting.h"

#include "DesignSystem/Badges.h"
#include "DesignSystem/Fonts.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Texts.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Library/LibraryMetrics.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <functional>

namespace screens {

void paintGlassCapsule(QPainter *painter, const QRectF &rect, const QWidget *widget)
{
    design::paintGlass(*painter, design::capsule(rect), design::GlassMaterial::control,
                       design::ResolvedAppearance::of(widget));
}

// Leaves the painter without pen or brush, so callers set their own before drawing on.
void paintSoftShadow(QPainter *painter, const QRectF &rect, qreal radius, const QColor &color,
                     const design::Shadow &shadow)
{
    const int blur = int(shadow.blur);
    const qreal drop = shadow.drop;
    // A few widening, fading layers: cheap enough to paint for every card.
    painter->setPen(Qt::NoPen);
    const int layers = 2;
    for (int i = layers; i >= 1; --i) {
        // The outermost layer reaches half the blur. With a blur of 12 the layers grow by 6 and
        // then 3, the larger painted first.
        const qreal grow = blur * i / (2.0 * layers);
        QColor c = color;
        // Replaces any alpha in the given colour. Each layer carries half the opacity, so the
        // shadow is densest where both overlap.
        c.setAlphaF(static_cast<float>(shadow.opacity / layers));
        painter->setBrush(c);
        painter->drawRoundedRect(rect.adjusted(-grow, -grow + drop, grow, grow + drop), radius + grow,
                                 radius + grow);
    }
    painter->setBrush(Qt::NoBrush);
}

namespace {

QColor thumbnailOutline(const design::Look &palette)
{
    return design::withOpacity(palette.ink, design::Opacity::thumbnailOutline);
}

// The placeholder (when `fill` is valid) and the outline of a thumbnail.
void paintThumbnailFrame(QPainter &painter, const QRect &rect, qreal radius, const QColor &fill,
                         const QColor &outline)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), radius, radius);
    // An invalid fill means the picture is already painted underneath and must stay visible.
    if (fill.isValid())
        painter.fillPath(path, fill);
    // The stroke is centred on the path, so half its width falls outside the rectangle; cached
    // images keep a margin for it. The path is also filled with the painter's brush, so the
    // painter must come without one.
    painter.setPen(QPen(outline, design::Stroke::thumbnailOutline));
    painter.drawPath(path);
}

// The lines of wrapped text: at most `lines`, the last one elided, each trimmed.
QStringList wrappedLines(const QFont &font, int width, const QString &text, int lines)
{
    const QFontMetrics fm(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList pieces;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width must be set before the line's length is read, since it decides where the line
        // breaks and the next one starts.
        line.setLineWidth(width);
        const bool last = i == lines - 1;
        // The last allowed line takes all the remaining text rather than its own wrapped part, so
        // eliding it shows an ellipsis exactly when something doesn't fit.
        QString piece = text.mid(line.textStart(), last ? -1 : line.textLength());
        if (last)
            piece = fm.elidedText(piece.simplified(), Qt::ElideRight, width);
        pieces.append(piece.trimmed());
    }
    layout.endLayout();
    return pieces;
}

} // namespace

namespace {

// Enough for a few screens of cards; past it everything is laid out anew.
constexpr qsizetype textLimit = 2000;
// Bounds the badge sizes as well as the images.
constexpr qsizetype imageLimit = 64;
constexpr int imageMargin = LibraryMetrics::cachedShapeMargin;

// Device pixels per point where the painter paints: the device's ratio, or
// the target image's when a widget is rendered into one.
qreal deviceScale(const QPainter *painter)
{
    const QTransform &t = painter->deviceTransform();
    // Rotated, mirrored or unevenly scaled painters have no single scale to read here and fall
    // back to the device's ratio.
    if (t.type() <= QTransform::TxScale && t.m11() > 0 && qFuzzyCompare(t.m11(), t.m22()))
        return t.m11();
    return painter->device()->devicePixelRatioF();
}

} // namespace

// The returned reference points into the cache and holds only until the next call, which may clear
// or grow the table.
const QList<CardPaintCache::Line> &CardPaintCache::linesFor(const QFont &font, const QRect &rect,
                                                            const QString &text, int lines)
{
    // Wrapped lines start at the top, so their height is left out of the key and boxes of equal
    // width share a layout. A single elided line is centred in the box and needs the height.
    TextKey key{text, font, QSize(rect.width(), lines > 0 ? 0 : rect.height()), lines};
    if (const auto hit = m_text.constFind(key); hit != m_text.cend())
        return *hit;
    if (m_text.size() >= textLimit)
        m_text.clear();
    const QFontMetricsF fm(font);
    // As drawText centres a line in a box: its ascent and descent in the middle.
    const int box = lines > 0 ? QFontMetrics(font).lineSpacing() : rect.height();
    // With a box of 20, an ascent of 12 and a descent of 4, the inset is 2, so the second wrapped
    // line has its top at 22.
    const qreal inset = (box - (fm.ascent() + fm.descent())) / 2;
    const QStringList pieces =
        lines > 0 ? wrappedLines(font, rect.width(), text, lines)
                  : QStringList{QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width())};
    QList<Line> laid;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // An empty piece is not drawn but still counts in the index, so the lines below it keep
        // their places.
        if (pieces.at(i).isEmpty())
            continue;
        QStaticText line(pieces.at(i));
        // Names and recognized text are outside input: never markup.
        line.setTextFormat(Qt::PlainText);
        line.setPerformanceHint(QStaticText::AggressiveCaching);
        laid.append({line, i * box + inset});
    }
    return *m_text.insert(std::move(key), laid);
}

void CardPaintCache::drawLines(QPainter *painter, const QRect &rect, const QList<Line> &lines)
{
    for (const Line &line : lines)
        painter->drawStaticText(QPointF(rect.left(), rect.top() + line.top), line.text);
}

void CardPaintCache::paintWrappedText(QPainter *painter, const QRect &rect, const QString &text, int lines)
{
    // Zero lines would select the single elided line in linesFor.
    if (lines > 0)
        drawLines(painter, rect, linesFor(painter->font(), rect, text, lines));
}

void CardPaintCache::paintElidedLine(QPainter *painter, const QRect &rect, const QString &text)
{
    drawLines(painter, rect, linesFor(painter->font(), rect, text, 0));
}

// The key must hold everything the callback's drawing depends on, because on a hit the callback
// isn't run and the stored image is used as it is.
void CardPaintCache::drawImage(QPainter *painter, const QRect &rect, const ImageKey &key,
                               const std::function<void(QPainter &, const QRect &)> &paint)
{
    auto hit = m_images.constFind(key);
    if (hit == m_images.cend()) {
        if (m_images.size() >= imageLimit)
            m_images.clear();
        // A 100 by 20 rectangle with a margin of 2 gives 104 by 24, which at a ratio of 2 is an
        // image of 208 by 48 pixels.
        const QSize size = rect.size() + QSize(2 * imageMargin, 2 * imageMargin);
        QImage image((QSizeF(size) * key.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        // Lets the callback paint in logical units, and lets the finished image be drawn at its
        // logical size.
        image.setDevicePixelRatio(key.ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p, QRect(QPoint(imageMargin, imageMargin), rect.size()));
        p.end();
        hit = m_images.insert(key, image);
    }
    // Steps back by the margin so that the shape itself lands on the rectangle.
    painter->drawImage(rect.topLeft() - QPoint(imageMargin, imageMargin), *hit);
}

void CardPaintCache::paintPreparedThumbnail(QPainter *painter, const QRect &rect, const QImage &prepared,
                                            const design::Look &palette)
{
    const qreal radius = design::Radius::thumbnail;
    // The picture is drawn unscaled and isn't cached here; only the frame over it is, so cards of
    // one size and palette share it.
    if (!prepared.isNull())
        painter->drawImage(rect.topLeft(), prepared);
    ImageKey key;
    key.size = rect.size();
    key.radius = radius;
    key.ratio = deviceScale(painter);
    key.fill = prepared.isNull() ? palette.quaternary : QColor();
    key.outline = thumbnailOutline(palette);
    drawImage(painter, rect, key,
              [&](QPainter &p, const QRect &r) { paintThumbnailFrame(p, r, radius, key.fill, key.outline); });
}

void CardPaintCache::paintCategoryBadge(QPainter *painter, const QPoint &topLeft, const QString &text,
                                        const design::ResolvedAppearance &look)
{
    paintBadge(painter, Shape::categoryBadge, topLeft, text, look);
}

void CardPaintCache::paintSensitiveBadge(QPainter *painter, const QPoint &topLeft,
                                         const design::ResolvedAppearance &look)
{
    paintBadge(painter, Shape::sensitiveBadge, topLeft, design::texts::sensitive(), look);
}

void CardPaintCache::paintBadge(QPainter *painter, Shape shape, const QPoint &corner, const QString &text,
                                const design::ResolvedAppearance &look)
{
    const bool sensitive = shape == Shape::sensitiveBadge;
    const std::pair<bool, QString> measured(sensitive, text);
    auto size = m_badgeSizes.constFind(measured);
    // The size is kept apart from the image because it is part of the image's key and must be
    // known before the lookup.
    if (size == m_badgeSizes.cend()) {
        if (m_badgeSizes.size() >= imageLimit)
            m_badgeSizes.clear();
        size = m_badgeSizes.insert(measured, sensitive ? design::SensitiveBadge::badgeSize()
                                                       : design::CategoryBadge::sizeFor(text));
    }
    const QRect rect(corner, *size);
    ImageKey key;
    key.shape = shape;
    key.text = text;
    key.size = rect.size();
    key.ratio = deviceScale(painter);
    key.look = look;
    drawImage(painter, rect, key, [&](QPainter &p, const QRect &r) {
        if (sensitive)
            design::SensitiveBadge::paint(p, QRectF(r), look);
        else
            design::CategoryBadge::paint(p, QRectF(r), text, look);
    });
}

} // namespace screens
