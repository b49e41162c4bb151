#pragma once

#include "DesignSystem/Palette.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QUrl>

class QPainter;

namespace indexer {
class ThumbnailCache;
}

namespace design {

// Draws a thumbnail the way ThumbnailView does: the placeholder fill, the
// image (if not null) scaled to fill and cropped, clipped to a rounded
// rectangle of `cornerRadius`, and the 0.5 px outline. For item delegates.
void paintThumbnail(QPainter &painter, const QRectF &rect, const QImage &image, double cornerRadius,
                    ColorScheme scheme);

// Thumbnails for item delegates, by key and size, so a reused row always
// paints the image of the item it now shows:
//
//     QImage image = m_loader.thumbnail(url, key, 120); // null until loaded
//     design::paintThumbnail(*painter, rect, image, design::Radius::thumbnail, look.scheme);
//     … and once: connect(&m_loader, &ThumbnailLoader::thumbnailReady, view->viewport(),
//     qOverload<>(&QWidget::update));
//
// Each key and size is asked of the cache once while it loads; one that
// could not be made is not asked again, and is told by thumbnailFailed, so a
// view waiting for it can draw the placeholder. Main thread only.
class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    // `cache` null means ThumbnailCache::shared(); it must outlive the loader.
    explicit ThumbnailLoader(QObject *parent = nullptr, indexer::ThumbnailCache *cache = nullptr);

    // The image in the cache's memory, or null after starting its load.
    QImage thumbnail(const QUrl &url, const QString &key, int pixelSize);
    // Whether the load of this key and size ended without an image.
    bool hasFailed(const QString &key, int pixelSize) const;

Q_SIGNALS:
    void thumbnailReady(const QString &key, int pixelSize);
    void thumbnailFailed(const QString &key, int pixelSize);

private:
    indexer::ThumbnailCache &m_cache;
    QSet<QString> m_loading;
    QSet<QString> m_failed;
};

} // namespace design
