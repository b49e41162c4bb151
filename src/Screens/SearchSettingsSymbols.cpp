/*
 * Draws small line symbols with QPainter and returns each as a transparent square pixmap. Shapes
 * are placed in fractions of the requested side, so the same numbers serve different sizes, and
 * one pen set up before the switch gives them a common stroke.
 */
#include "Screens/SearchSettingsSymbols.h"

#include <QPainter>
#include <QPainterPath>

namespace screens {

QPixmap symbolPixmap(SearchSettingsSymbol symbol, const QColor &colour, int size, qreal devicePixelRatio)
{
    // Size 16 at ratio 2 allocates 32 by 32 pixels, while drawing still uses coordinates from 0 to
    // 16. The ratio must be set before the painter opens, and the fill is needed because a new
    // pixmap's contents are undefined.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The stroke grows with the symbol but stays at least 1.2: size 22 gives 2.0, while size 11
    // would give 1.0 and gets 1.2.
    p.setPen(QPen(colour, std::max(1.2, s / 11.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (symbol) {
    case SearchSettingsSymbol::magnifier: {
        const qreal r = s * 0.3;
        const QPointF centre(s * 0.42, s * 0.42);
        p.drawEllipse(centre, r, r);
        // 0.72 of the radius along both axes is about 1.02 radii diagonally, so the handle starts
        // right at the ring.
        p.drawLine(centre + QPointF(r * 0.72, r * 0.72), QPointF(s * 0.88, s * 0.88));
        break;
    }
    case SearchSettingsSymbol::folder: {
        QPainterPath path;
        path.moveTo(s * 0.1, s * 0.25);
        path.lineTo(s * 0.4, s * 0.25);
        path.lineTo(s * 0.5, s * 0.35);
        path.lineTo(s * 0.9, s * 0.35);
        path.lineTo(s * 0.9, s * 0.8);
        path.lineTo(s * 0.1, s * 0.8);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case SearchSettingsSymbol::warning: {
        QPainterPath path;
        path.moveTo(s * 0.5, s * 0.12);
        path.lineTo(s * 0.92, s * 0.86);
        path.lineTo(s * 0.08, s * 0.86);
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(QPointF(s * 0.5, s * 0.4), QPointF(s * 0.5, s * 0.6));
        // The round cap turns this single point into a dot as wide as the stroke.
        p.drawPoint(QPointF(s * 0.5, s * 0.73));
        break;
    }
    case SearchSettingsSymbol::minusCircle:
        p.drawEllipse(QPointF(s / 2, s / 2), s * 0.38, s * 0.38);
        p.drawLine(QPointF(s * 0.32, s / 2), QPointF(s * 0.68, s / 2));
        break;
    case SearchSettingsSymbol::lockShield: {
        QPainterPath shield;
        shield.moveTo(s * 0.5, s * 0.08);
        shield.lineTo(s * 0.86, s * 0.22);
        shield.cubicTo(s * 0.86, s * 0.6, s * 0.7, s * 0.8, s * 0.5, s * 0.92);
        shield.cubicTo(s * 0.3, s * 0.8, s * 0.14, s * 0.6, s * 0.14, s * 0.22);
        shield.closeSubpath();
        p.drawPath(shield);
        p.drawRoundedRect(QRectF(s * 0.37, s * 0.45, s * 0.26, s * 0.2), 1.5, 1.5);
        // Angles count in sixteenths of a degree from three o'clock, so this is the upper half of
        // the oval. Its ends lie at 0.44 of the side, just above the body's top at 0.45.
        p.drawArc(QRectF(s * 0.41, s * 0.33, s * 0.18, s * 0.22), 0, 180 * 16);
        break;
    }
    case SearchSettingsSymbol::eyeSlash: {
        QPainterPath eye;
        eye.moveTo(s * 0.08, s * 0.5);
        // A quadratic curve goes only halfway to its control point, so the lids peak at 0.3 and
        // 0.7 of the side.
        eye.quadTo(s * 0.5, s * 0.1, s * 0.92, s * 0.5);
        eye.quadTo(s * 0.5, s * 0.9, s * 0.08, s * 0.5);
        p.drawPath(eye);
        p.drawEllipse(QPointF(s / 2, s / 2), s * 0.13, s * 0.13);
        p.drawLine(QPointF(s * 0.15, s * 0.85), QPointF(s * 0.85, s * 0.15));
        break;
    }
    }
    return pixmap;
}

} // namespace screens
