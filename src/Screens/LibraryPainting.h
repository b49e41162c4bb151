#pragma once

#include "Screens/LibraryPalette.h"

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

// Small painting pieces the library window's painted views share.
namespace screens {

// Control glass in a capsule, in the appearance of `widget`.
void paintGlassCapsule(QPainter *painter, const QRectF &rect, const QWidget *widget);
// Control glass in a rounded rectangle, in the appearance of `widget`.
void paintGlassRect(QPainter *painter, const QRectF &rect, qreal radius, const QWidget *widget);
// A soft shadow under a rounded rectangle, offset 6 points down.
void paintSoftShadow(QPainter *painter, const QRectF &rect, qreal radius, const QColor &color, qreal opacity,
                     int blur);
// A thumbnail already scaled and rounded to the rectangle, or the
// placeholder fill while it is null; with a faint outline.
void paintPreparedThumbnail(QPainter *painter, const QRect &rect, qreal radius, const QImage &prepared,
                            const LibraryPalette &palette);
// The card badges, 20 points high, anchored at `corner` on their left
// (category: white on clear glass) or right (sensitive: dark on orange).
void paintCategoryBadge(QPainter *painter, const QPoint &topLeft, const QString &text, const QWidget *widget);
void paintSensitiveBadge(QPainter *painter, const QPoint &topRight, const QWidget *widget);
// Plain text wrapped into at most `lines` lines, the last one elided.
void paintWrappedText(QPainter *painter, const QRect &rect, const QString &text, int lines);

} // namespace screens
