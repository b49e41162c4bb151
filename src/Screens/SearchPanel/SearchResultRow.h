#pragma once

#include "Store/Records.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

class QMimeData;

namespace design {
class ThumbnailLoader;
}

namespace screens {

// One result of the search panel: thumbnail, name, matching line and date,
// highlighted while selected. A click anywhere on it emits activated; dragging
// it hands out the screenshot's file. Texts are painted as plain text.
class SearchResultRow : public QWidget {
    Q_OBJECT

public:
    SearchResultRow(store::Screenshot screenshot, QString subtitle, QWidget *parent = nullptr);

    const store::Screenshot &screenshot() const { return m_screenshot; }
    const QString &subtitle() const { return m_subtitle; }
    void setSubtitle(const QString &subtitle);
    QString nameText() const;
    QString dateText() const;
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    // Every row's height: it follows the fonts only.
    static int heightHint();

    // The file as a drag hands it out: its URL, or nothing when the file is gone.
    static QMimeData *dragData(const store::Screenshot &screenshot);

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The thumbnail once loaded, else a null image (its load then starts).
    QImage thumbnail();
    void updateAccessibleName();

    store::Screenshot m_screenshot;
    QString m_subtitle;
    bool m_selected = false;
    design::ThumbnailLoader *m_thumbnails;
    QPoint m_pressAt;
    bool m_pressed = false;
};

} // namespace screens
