#pragma once

class QPainter;
class QPixmap;
class QRectF;

namespace screens {

// Draws `picture` into `area` scaled about the area's centre, at `opacity`;
// nothing when it is null or fully transparent. The painter is left as it was.
void paintScaled(QPainter &painter, const QPixmap &picture, const QRectF &area, double scale, double opacity);

} // namespace screens
