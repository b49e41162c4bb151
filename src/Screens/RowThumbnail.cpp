/*
 * Shows a cached image at once when the cache has it, otherwise starts a load whose result is
 * stored and triggers a repaint. Painting works from m_image alone, so it never waits for the
 * load.
 */
#include "Screens/RowThumbnail.h"

#include "Indexer/ThumbnailCache.h"
#include "Screens/ScreenLook.h"

#include <QPainter>
#include <QPainterPath>

namespace screens {

RowThumbnail::RowThumbnail(const QUrl &file, const QString &contentHash, int maxPixelSize, qreal cornerRadius,
                           QWidget *parent)
    : QWidget(parent), m_maxPixelSize(maxPixelSize), m_cornerRadius(cornerRadius)
{
    auto &cache = indexer::ThumbnailCache::shared();
    m_image = cache.cachedThumbnail(contentHash, maxPixelSize);
    // Without a content hash no load is started and the placeholder stays.
    if (m_image.isNull() && !contentHash.isEmpty()) {
        // With this as context, the continuation runs on the widget's thread and is dropped if the
        // widget is destroyed first.
        cache.thumbnail(file, contentHash, maxPixelSize).then(this, [this](const QImage &image) {
            if (image.isNull())
                return;
            m_image = image;
            update();
        });
    }
}

void RowThumbnail::paintEvent(QPaintEvent *)
{
    const bool dark = look::isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Half of the 0.5 wide outline falls outside the path, so a 0.25 inset keeps it within the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath shape;
    shape.addRoundedRect(box, m_cornerRadius, m_cornerRadius);
    painter.fillPath(shape, look::controlFill(dark));
    if (!m_image.isNull()) {
        painter.save();
        painter.setClipPath(shape);
        // Fill the square, cropping the longer side.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        // An 80 x 60 image in a 40 x 40 box scales to about 53.3 x 40, and the clip cuts about 6.7
        // from each side.
        const QRectF target(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
        painter.drawImage(target, m_image);
        // Ends the clip, which would cut away the outer half of the outline.
        painter.restore();
    }
    QColor outline = look::ink(dark);
    outline.setAlphaF(0.1);
    painter.setPen(QPen(outline, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

} // namespace screens
