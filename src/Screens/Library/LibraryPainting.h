#pragma once

#include "DesignSystem/Look.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QStaticText>
#include <QString>

#include <functional>

class QPainter;
class QWidget;

// Small painting pieces the library window's painted views share.
namespace screens {

// Control glass in a capsule, in the appearance of `widget`.
void paintGlassCapsule(QPainter *painter, const QRectF &rect, const QWidget *widget);
// A soft shadow of `color` under a rounded rectangle.
void paintSoftShadow(QPainter *painter, const QRectF &rect, qreal radius, const QColor &color,
                     const design::Shadow &shadow);
// The pieces of the painted cards. Those that cost far more to lay out or
// rasterize than to copy are made once and kept: text lines by text, font and
// box; the thumbnail's outline and placeholder and the badges by size, colours,
// appearance and pixel ratio. One per delegate, main thread only.
class CardPaintCache {
public:
    // Plain text wrapped into at most `lines` lines, the last one elided.
    void paintWrappedText(QPainter *painter, const QRect &rect, const QString &text, int lines);
    // One line of plain text elided on the right, centred vertically.
    void paintElidedLine(QPainter *painter, const QRect &rect, const QString &text);
    // A thumbnail already scaled and rounded to the rectangle, or the
    // placeholder fill while it is null; with a faint outline. Its corners
    // are design::Radius::thumbnail.
    void paintPreparedThumbnail(QPainter *painter, const QRect &rect, const QImage &prepared,
                                const design::Look &palette);
    // The design system's card badges, at their top left corner.
    void paintCategoryBadge(QPainter *painter, const QPoint &topLeft, const QString &text,
                            const design::ResolvedAppearance &look);
    void paintSensitiveBadge(QPainter *painter, const QPoint &topLeft,
                             const design::ResolvedAppearance &look);

private:
    struct TextKey {
        QString text;
        QFont font;
        QSize box;
        int lines = 0; // 0 for one elided line
        bool operator==(const TextKey &) const = default;
    };
    friend size_t qHash(const TextKey &key, size_t seed)
    {
        return qHashMulti(seed, key.text, key.box.width(), key.box.height(), key.lines);
    }
    struct Line {
        QStaticText text;
        qreal top = 0; // from the top of the line's box
    };
    enum class Shape { thumbnailFrame, categoryBadge, sensitiveBadge };
    struct ImageKey {
        Shape shape = Shape::thumbnailFrame;
        QString text;
        QSize size;
        qreal radius = 0;
        qreal ratio = 1;
        QColor fill;
        QColor outline;
        design::ResolvedAppearance look;
        bool operator==(const ImageKey &) const = default;
    };
    friend size_t qHash(const ImageKey &key, size_t seed)
    {
        return qHashMulti(seed, static_cast<int>(key.shape), key.text, key.size.width(), key.size.height(),
                          key.fill.rgba(), key.outline.rgba());
    }

    const QList<Line> &linesFor(const QFont &font, const QRect &rect, const QString &text, int lines);
    void drawLines(QPainter *painter, const QRect &rect, const QList<Line> &lines);
    void drawImage(QPainter *painter, const QRect &rect, const ImageKey &key,
                   const std::function<void(QPainter &, const QRect &)> &paint);
    void paintBadge(QPainter *painter, Shape shape, const QPoint &corner, const QString &text,
                    const design::ResolvedAppearance &look);

    QHash<TextKey, QList<Line>> m_text;
    QHash<ImageKey, QImage> m_images;
    // Badge sizes by kind (sensitive or not) and text.
    QHash<std::pair<bool, QString>, QSize> m_badgeSizes;
};

} // namespace screens
