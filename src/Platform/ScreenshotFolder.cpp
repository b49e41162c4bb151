#include "Platform/ScreenshotFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

QString screenshotFolder()
{
    // The XDG pictures folder is where the common screenshot tools save, in a
    // Screenshots folder of their own when they make one.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty()) {
        const QString screenshots = QDir(pictures).filePath(QStringLiteral("Screenshots"));
        if (QFileInfo(screenshots).isDir())
            return screenshots;
        if (QFileInfo(pictures).isDir())
            return pictures;
    }
    return QDir::homePath();
}

} // namespace platform
