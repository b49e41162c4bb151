/*
 * Shows a thumbnail without keeping the image itself: each paint asks the loader through image().
 * When the loader reports the current key ready, the widget repaints and asks again.
 */
#include "Screens/Shared/ThumbnailLabel.h"

#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/ThumbnailPainting.h"
#include "DesignSystem/Tokens.h"

#include <QPainter>

#include <cmath>

namespace screens {

ThumbnailLabel::ThumbnailLabel(indexer::ThumbnailCache *cache, int pixelSize, qreal radius, qreal aspect,
                               QWidget *parent)
    : QWidget(parent), m_loader(new design::ThumbnailLoader(this, cache)), m_pixelSize(pixelSize),
      m_radius(radius), m_aspect(aspect)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Makes layouts call heightForWidth(), so the height follows whatever width they give.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(m_loader, &design::ThumbnailLoader::thumbnailReady, this, [this](const QString &key) {
        // The source may have changed since the request, so a thumbnail for an earlier key causes
        // no repaint.
        if (key == m_key)
            update();
    });
}

void ThumbnailLabel::setSource(const QUrl &file, const QString &key)
{
    if (file == m_file && key == m_key)
        return;
    m_file = file;
    m_key = key;
    update();
}

void ThumbnailLabel::setOpacity(qreal opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

QImage ThumbnailLabel::image() const
{
    // An empty key means no source is set, and the loader is not asked.
    return m_key.isEmpty() ? QImage() : m_loader->thumbnail(m_file, m_key, m_pixelSize);
}

int ThumbnailLabel::heightForWidth(int width) const
{
    // At an aspect of 1.6 a width of 288 gives a height of 180. The aspect must not be zero.
    return static_cast<int>(std::lround(width / m_aspect));
}

QSize ThumbnailLabel::sizeHint() const
{
    // The inspector's column inside its padding.
    constexpr int width = int(design::Metrics::inspectorWidth - 2 * design::Spacing::lg);
    return {width, heightForWidth(width)};
}

void ThumbnailLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    design::paintThumbnail(painter, QRectF(rect()), image(), m_radius,
                           design::ResolvedAppearance::of(this).scheme);
}

} // namespace screens
