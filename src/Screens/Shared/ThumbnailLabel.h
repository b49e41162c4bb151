#pragma once

#include <QUrl>
#include <QWidget>

namespace design {
class ThumbnailLoader;
}
namespace indexer {
class ThumbnailCache;
}

namespace screens {

// One thumbnail at a fixed aspect ratio whose file can change and which can
// be dimmed: the design's thumbnail painting over its loader, so the image is
// decoded off the main thread and the placeholder shows until it arrives.
class ThumbnailLabel : public QWidget {
    Q_OBJECT

public:
    ThumbnailLabel(indexer::ThumbnailCache *cache, int pixelSize, qreal radius, qreal aspect,
                   QWidget *parent = nullptr);

    void setSource(const QUrl &file, const QString &key);
    void setOpacity(qreal opacity);
    // The thumbnail when it has arrived, else a null image.
    QImage image() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    design::ThumbnailLoader *m_loader;
    int m_pixelSize;
    qreal m_radius;
    qreal m_aspect;
    qreal m_opacity = 1.0;
    QUrl m_file;
    QString m_key;
};

} // namespace screens
