#pragma once

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace indexer {
class ThumbnailCache;
}

namespace screens {

// One thumbnail in a rounded rectangle at a fixed aspect ratio, asked of the
// cache off the main thread; the placeholder fill shows until it arrives and
// stays when the file is missing.
class ThumbnailLabel : public QWidget {
    Q_OBJECT

public:
    ThumbnailLabel(indexer::ThumbnailCache *cache, int pixelSize, qreal radius, qreal aspect,
                   QWidget *parent = nullptr);
    ~ThumbnailLabel() override;

    void setSource(const QUrl &file, const QString &key);
    const QImage &image() const { return m_image; }
    void setOpacity(qreal opacity);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    indexer::ThumbnailCache *m_cache;
    int m_pixelSize;
    qreal m_radius;
    qreal m_aspect;
    qreal m_opacity = 1.0;
    QString m_key;
    QImage m_image;
    std::shared_ptr<int> m_generation = std::make_shared<int>(0);
};

} // namespace screens
