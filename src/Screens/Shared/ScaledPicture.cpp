/*
 * Draws a pixmap stretched to an area, enlarged or shrunk about its centre.
 */
#include "Screens/Shared/ScaledPicture.h"

#include <QPainter>
#include <QPixmap>
#include <QRectF>

namespace screens {

void paintScaled(QPainter &painter, const QPixmap &picture, const QRectF &area, double scale, double opacity)
{
    if (picture.isNull() || opacity <= 0)
        return;
    painter.save();
    painter.setOpacity(opacity);
    // With the origin at the centre, scaling leaves that point fixed; the second translate moves
    // the coordinates back.
    painter.translate(area.center());
    painter.scale(scale, scale);
    painter.translate(-area.center());
    painter.drawPixmap(area, picture, QRectF(picture.rect()));
    painter.restore();
}

} // namespace screens
