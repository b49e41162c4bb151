/*
 * Shows one thumbnail and requests it from the cache only while it is needed. A cached image is
 * taken at construction; otherwise showing the widget calls load(), whose answer is stored and
 * painted. Hiding, changing the source and starting a load each advance m_generation, which makes
 * earlier answers stale.
 */
#include "DesignSystem/ThumbnailView.h"

#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/ThumbnailPainting.h"
#include "Indexer/ThumbnailCache.h"
#include "Platform/WhenDone.h"

#include <QPainter>

namespace design {

ThumbnailView::ThumbnailView(const QUrl &url, const QString &contentHash, int maxPixelSize,
                             double cornerRadius, QWidget *parent, indexer::ThumbnailCache *cache)
    : QWidget(parent), m_url(url), m_key(contentHash), m_pixelSize(maxPixelSize), m_radius(cornerRadius),
      m_cache(cache ? *cache : indexer::ThumbnailCache::shared())
{
    m_image = m_cache.cachedThumbnail(m_key, m_pixelSize);
}

QSize ThumbnailView::sizeHint() const
{
    return {m_pixelSize, m_pixelSize};
}

void ThumbnailView::setSource(const QUrl &url, const QString &contentHash)
{
    if (url == m_url && contentHash == m_key)
        return;
    m_url = url;
    m_key = contentHash;
    if (hasImage())
        return;
    // Advanced even while hidden, so an answer for the old source cannot fill the view; a hidden
    // view leaves loading to showEvent().
    ++m_generation;
    if (isVisible())
        load();
}

void ThumbnailView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    load();
}

void ThumbnailView::hideEvent(QHideEvent *event)
{
    ++m_generation; // gone from the screen: its load no longer counts
    QWidget::hideEvent(event);
}

void ThumbnailView::load()
{
    if (hasImage())
        return;
    // The callback keeps this number and compares it with the member when the answer arrives.
    const quint64 generation = ++m_generation;
    platform::whenDone(m_cache.thumbnail(m_url, m_key, m_pixelSize), this,
                       [this, generation](const QFuture<QImage> &done) {
                           const QImage image = platform::resultOf(done).value_or(QImage());
                           // A stale answer must not replace the image or announce itself.
                           if (generation != m_generation || hasImage())
                               return;
                           // A failed load leaves this null, so the placeholder stays and the next
                           // show tries again.
                           m_image = image;
                           if (!image.isNull()) {
                               update();
                               Q_EMIT imageLoaded();
                           }
                       });
}

void ThumbnailView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintThumbnail(painter, QRectF(rect()), m_image, m_radius, ResolvedAppearance::of(this).scheme);
}

} // namespace design
