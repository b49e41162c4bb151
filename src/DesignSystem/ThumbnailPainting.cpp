/*
 * Paints cropped, rounded thumbnails and loads their images on demand for views that paint rows.
 * ThumbnailLoader answers from the cache or starts a load and returns null; its signals tell the
 * view to paint again, and that repaint fetches the image from the cache. Two sets of key-and-size
 * entries keep repeated paints from repeating a pending or failed request.
 */
#include "DesignSystem/ThumbnailPainting.h"

#include "DesignSystem/Glass.h"
#include "DesignSystem/Tokens.h"
#include "Indexer/ThumbnailCache.h"
#include "Platform/WhenDone.h"

#include <QPainter>

namespace design {

void paintThumbnail(QPainter &painter, const QRectF &rect, const QImage &image, double cornerRadius,
                    ColorScheme scheme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPainterPath shape = roundedRect(rect, cornerRadius);
    // Intersecting keeps the painter's existing clip in force while the fill and image are drawn.
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.fillRect(rect, SystemColor::quaternary.resolve(scheme));
    if (!image.isNull() && !image.size().isEmpty()) {
        // Scale to fill: the shorter side fits, the longer one is cropped.
        const QSizeF source = image.size();
        // A 400 by 200 image in a 100 by 100 rectangle gets scale 0.5, so the middle 200 by 200 of
        // the source is drawn, starting at x = 100.
        const double scale = std::max(rect.width() / source.width(), rect.height() / source.height());
        const QSizeF shown(rect.width() / scale, rect.height() / scale);
        const QRectF cropped((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2,
                             shown.width(), shown.height());
        painter.drawImage(rect, image, cropped);
    }
    // The pen straddles the path, so clipping to the shape would cut off the outline's outer half.
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withOpacity(SystemColor::primaryOpaque.resolve(scheme), Opacity::thumbnailOutline),
                        Stroke::thumbnailOutline));
    painter.drawPath(shape);
    painter.restore();
}

ThumbnailLoader::ThumbnailLoader(QObject *parent, indexer::ThumbnailCache *cache)
    : QObject(parent), m_cache(cache ? *cache : indexer::ThumbnailCache::shared())
{
}

namespace {
// The size is part of the entry, so a failure at one size does not block another.
QString entryFor(const QString &key, int pixelSize)
{
    return key + QLatin1Char('|') + QString::number(pixelSize);
}
} // namespace

bool ThumbnailLoader::hasFailed(const QString &key, int pixelSize) const
{
    return m_failed.contains(entryFor(key, pixelSize));
}

QImage ThumbnailLoader::thumbnail(const QUrl &url, const QString &key, int pixelSize)
{
    const QImage cached = m_cache.cachedThumbnail(key, pixelSize);
    if (!cached.isNull())
        return cached;
    const QString entry = entryFor(key, pixelSize);
    if (m_loading.contains(entry) || m_failed.contains(entry))
        return {};
    m_loading.insert(entry);
    platform::whenDone(m_cache.thumbnail(url, key, pixelSize), this,
                       [this, entry, key, pixelSize](const QFuture<QImage> &done) {
                           const QImage image = platform::resultOf(done).value_or(QImage());
                           // Cleared before either signal, so a slot that calls thumbnail() again
                           // does not find the entry still loading.
                           m_loading.remove(entry);
                           if (image.isNull()) {
                               // Nothing takes entries out again, so a failure lasts as long as
                               // the loader.
                               m_failed.insert(entry);
                               Q_EMIT thumbnailFailed(key, pixelSize);
                               return;
                           }
                           Q_EMIT thumbnailReady(key, pixelSize);
                       });
    return {};
}

} // namespace design
