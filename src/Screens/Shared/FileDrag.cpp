/*
 * Turns a file path into drag data and runs the drag with it.
 */
#include "Screens/Shared/FileDrag.h"

#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace screens {

QMimeData *screenshotMimeData(const QString &path)
{
    auto *data = new QMimeData;
    const QFileInfo file(path);
    if (!path.isEmpty() && file.isFile() && file.isReadable())
        data->setUrls({QUrl::fromLocalFile(file.absoluteFilePath())});
    return data;
}

void dragScreenshot(QWidget *source, const QString &path)
{
    auto *drag = new QDrag(source);
    // The drag takes ownership of the data. A missing file or a folder still starts a drag, just
    // without URLs.
    drag->setMimeData(screenshotMimeData(path));
    drag->exec(Qt::CopyAction);
}

} // namespace screens
