#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>

namespace indexer {
class ThumbnailCache;
}

// The thumbnail of one image file in a rounded rectangle, from the shared
// ThumbnailCache: a faint placeholder until the image arrives, the image
// scaled to fill (cropped, never letterboxed), and a 0.5 px outline.
//
// The widget takes the cache's in-memory image at construction (so a known
// thumbnail shows in the first frame) and otherwise asks the cache when it
// is first shown. Once it holds an image it keeps it: to show another
// file, make a new view (a list reusing rows paints through
// ThumbnailLoader and paintThumbnail instead). A file that cannot be read
// keeps the placeholder. Main thread only.
namespace design {

class ThumbnailView : public QWidget {
    Q_OBJECT
public:
    // `cache` null means ThumbnailCache::shared(); it must outlive the view.
    ThumbnailView(const QUrl &url, const QString &contentHash, int maxPixelSize, double cornerRadius,
                  QWidget *parent = nullptr, indexer::ThumbnailCache *cache = nullptr);

    // A new file or key: with an image held nothing changes; with the
    // placeholder showing, the load starts again with the new values.
    void setSource(const QUrl &url, const QString &contentHash);

    bool hasImage() const { return !m_image.isNull(); }
    QImage image() const { return m_image; }
    QSize sizeHint() const override;

Q_SIGNALS:
    // The image arrived from the cache (not emitted for one taken at construction).
    void imageLoaded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void load();

    QUrl m_url;
    QString m_key;
    int m_pixelSize;
    double m_radius;
    indexer::ThumbnailCache &m_cache;
    QImage m_image;
    // Counts loads: an answer for an earlier key or an earlier appearance is dropped.
    quint64 m_generation = 0;
};

} // namespace design
