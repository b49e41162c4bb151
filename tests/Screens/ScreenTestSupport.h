#pragma once

// What the screen tests share: screenshot records, an isolated thumbnail
// cache folder, widgets drawn in a light or dark appearance into PNGs.

#include "Store/Records.h"
#include "Support/Artifacts.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QPalette>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace testsupport {

// Keeps the shared thumbnail cache of this test process out of the user's
// cache folder; call before the first widget that shows a thumbnail.
inline void isolateCaches()
{
    static QTemporaryDir caches;
    if (qgetenv("XDG_CACHE_HOME") != caches.path().toUtf8())
        qputenv("XDG_CACHE_HOME", caches.path().toUtf8());
}

inline QDateTime referenceNow()
{
    return QDateTime(QDate(2026, 3, 5), QTime(14, 30), Qt::UTC);
}

inline store::Screenshot renamedShot(qint64 id, const QString &originalName, const QString &currentName,
                                     qint64 secondsAgo = 300)
{
    store::Screenshot shot;
    shot.id = id;
    shot.path = QStringLiteral("/nonexistent/") + currentName;
    shot.originalName = originalName;
    shot.currentName = currentName;
    shot.createdAt = referenceNow().addSecs(-secondsAgo - 5);
    shot.processedAt = referenceNow().addSecs(-secondsAgo);
    shot.status = store::ScreenshotStatus::named;
    shot.contentHash = QStringLiteral("%1").arg(id, 64, 16, QLatin1Char('0'));
    return shot;
}

inline QPalette appearancePalette(bool dark)
{
    QPalette palette;
    const QColor window = dark ? QColor(0x14, 0x15, 0x26) : QColor(0xF4, 0xF3, 0xFA);
    const QColor text = dark ? QColor(0xE9, 0xE8, 0xF6) : QColor(0x24, 0x26, 0x5A);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Base, dark ? QColor(0x22, 0x25, 0x3F) : Qt::white);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Button, dark ? QColor(0x2A, 0x2D, 0x4A) : QColor(0xEE, 0xED, 0xF8));
    return palette;
}

// Draws the widget at its current size in the appearance and writes it to
// test-artifacts/<name>-light.png or -dark.png.
inline QImage shoot(QWidget &widget, bool dark, const QString &name)
{
    widget.setPalette(appearancePalette(dark));
    widget.setAutoFillBackground(true);
    widget.ensurePolished();
    QApplication::processEvents();
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    widget.render(&image);
    writeArtifact(image, name + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
    return image;
}

} // namespace testsupport
