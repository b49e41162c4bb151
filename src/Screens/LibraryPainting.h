#pragma once

#include "Screens/LibraryPalette.h"

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;

// Small painting pieces the library window's painted views share.
namespace screens {

// A capsule-shaped control surface with a hairline edge.
void paintGlassCapsule(QPainter *painter, const QRectF &rect, const LibraryPalette &palette);
// A rounded control surface with a hairline edge.
void paintGlassRect(QPainter *painter, const QRectF &rect, qreal radius, const LibraryPalette &palette);
// A soft shadow under a rounded rectangle, offset 6 points down.
void paintSoftShadow(QPainter *painter, const QRectF &rect, qreal radius, const QColor &color, qreal opacity,
                     int blur);
// The thumbnail filling a rounded rectangle (cropped to it), or the
// placeholder fill while `image` is null; with a faint outline.
void paintThumbnail(QPainter *painter, const QRect &rect, qreal radius, const QImage &image,
                    const LibraryPalette &palette);
// The same with a thumbnail already scaled and rounded to the rectangle.
void paintPreparedThumbnail(QPainter *painter, const QRect &rect, qreal radius, const QImage &prepared,
                            const LibraryPalette &palette);
// A small 20-point pill with `text`, anchored at `corner` on its left or right.
void paintBadge(QPainter *painter, const QPoint &corner, const QString &text, const QFont &base,
                const LibraryPalette &palette, Qt::Alignment side);
// Plain text wrapped into at most `lines` lines, the last one elided.
void paintWrappedText(QPainter *painter, const QRect &rect, const QString &text, int lines);
// Each word with an upper-case first letter and the rest lower case.
QString capitalizedWords(const QString &text);

} // namespace screens
