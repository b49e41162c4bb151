#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>

namespace screens {

// A screenshot's thumbnail from the shared thumbnail cache in a rounded
// square; a placeholder fill shows until it arrives, and stays when the file
// is missing. Never decodes the image file on the main thread.
class RowThumbnail : public QWidget {
    Q_OBJECT

public:
    RowThumbnail(const QUrl &file, const QString &contentHash, int maxPixelSize, qreal cornerRadius,
                 QWidget *parent = nullptr);

    int maxPixelSize() const { return m_maxPixelSize; }
    bool hasImage() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    int m_maxPixelSize;
    qreal m_cornerRadius;
};

} // namespace screens
