#pragma once

// What the screen tests share: screenshot records, an isolated thumbnail
// cache folder, pictures of widgets in both schemes.

#include "DesignSystem/Palette.h"
#include "Store/Records.h"
#include "Support/Artifacts.h"
#include "Support/WidgetShots.h"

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

// Writes test-artifacts/<name>-light.png and -dark.png (with `options`'
// other answers), each on the scheme's window background.
inline void shootLightAndDark(QWidget &widget, QSize size, const QString &name, ShotOptions options = {})
{
    for (bool dark : {false, true}) {
        options.dark = dark;
        options.background = design::SystemColor::windowBackground.resolve(dark ? design::ColorScheme::dark
                                                                                : design::ColorScheme::light);
        writeWidgetShot(widget, size, options, name);
    }
}

// The design system's palette for Qt's own widgets in the scheme.
inline QPalette appearancePalette(bool dark)
{
    return design::qtPalette(dark ? design::ColorScheme::dark : design::ColorScheme::light);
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
