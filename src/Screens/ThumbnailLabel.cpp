/*
 * Shows a thumbnail it holds in m_image, taken at once from the cache or filled in later by an
 * asynchronous request. A shared generation counter, raised by each new request and by the
 * destructor, lets a late answer be recognised and dropped.
 */
#include "Screens/ThumbnailLabel.h"

#include "Indexer/ThumbnailCache.h"
#include "Screens/LibraryPainting.h"

#include <QPainter>
#include <QPointer>

#include <cmath>

namespace screens {

ThumbnailLabel::ThumbnailLabel(indexer::ThumbnailCache *cache, int pixelSize, qreal radius, qreal aspect,
                               QWidget *parent)
    : QWidget(parent), m_cache(cache), m_pixelSize(pixelSize), m_radius(radius), m_aspect(aspect)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

ThumbnailLabel::~ThumbnailLabel()
{
    ++*m_generation;
}

void ThumbnailLabel::setSource(const QUrl &file, const QString &key)
{
    // The same key is skipped only once its image is here; without one, setting it again asks
    // again.
    if (key == m_key && !m_image.isNull())
        return;
    m_key = key;
    m_image = {};
    const int generation = ++*m_generation;
    // This only schedules a paint, so a cached image assigned below is already there when it runs.
    update();
    if (!m_cache)
        return;
    m_image = m_cache->cachedThumbnail(key, m_pixelSize);
    if (!m_image.isNull())
        return;
    std::weak_ptr<int> current = m_generation;
    QPointer<ThumbnailLabel> self(this);
    // Passing this as the context runs the continuation on the widget's thread, where m_image may
    // be changed.
    m_cache->thumbnail(file, key, m_pixelSize).then(this, [self, current, generation](const QImage &image) {
        const auto live = current.lock();
        // If A is requested as generation 1 and then B as 2, A's answer finds 2 and is dropped.
        if (!self || !live || *live != generation)
            return;
        self->m_image = image;
        self->update();
    });
}

void ThumbnailLabel::setOpacity(qreal opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

int ThumbnailLabel::heightForWidth(int width) const
{
    return static_cast<int>(std::lround(width / m_aspect));
}

QSize ThumbnailLabel::sizeHint() const
{
    return {288, heightForWidth(288)};
}

void ThumbnailLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    paintThumbnail(&painter, rect().adjusted(0, 0, -1, -1), m_radius, m_image, LibraryPalette::resolve(this));
}

} // namespace screens
