#pragma once

// Distinct rendered captures for the tests and benchmarks that drop
// screenshots into watched folders. Needs tests/Namer/RenderedScreenshot.cpp
// compiled into the target and a QGuiApplication.

#include "Namer/RenderedScreenshot.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>

namespace testsupport {

// A capture with a large title and a few lines of text, different for each index.
inline QImage renderScreenshot(int index)
{
    static const QStringList titles{
        QStringLiteral("Quarterly Budget Review"), QStringLiteral("Flight Booking Confirmation"),
        QStringLiteral("Weather Forecast Berlin"), QStringLiteral("Kitchen Renovation Plan"),
        QStringLiteral("Release Notes Summary"),   QStringLiteral("Garden Watering Schedule"),
        QStringLiteral("Library Opening Hours"),   QStringLiteral("Train Departure Board")};
    const QString title = titles.at(index % titles.size());
    return testing_support::paintLines(
        QSize(900, 560), index % 2 == 1,
        {{title, 36, QPoint(40, 40), true},
         {QStringLiteral("Prepared for the team meeting on Monday"), 18, QPoint(40, 130), false},
         {QStringLiteral("Item %1 of the weekly list").arg(index), 18, QPoint(40, 170), false}});
}

// The name a screenshot tool gives its capture number `index`.
inline QString screenshotName(int index)
{
    return QStringLiteral("Screenshot from 2026-12-16 10-%1-%2.png")
        .arg(index / 60, 2, 10, QLatin1Char('0'))
        .arg(index % 60, 2, 10, QLatin1Char('0'));
}

// Renders capture `index` into `scratch`, then copies it into `directory` the
// way a file arrives there; returns the new file's path, empty on failure.
inline QString dropRenderedScreenshot(const QString &scratch, const QString &directory, int index)
{
    const QString rendered = QDir(scratch).filePath(QStringLiteral("render-%1.png").arg(index));
    if (!QFileInfo::exists(rendered) && !renderScreenshot(index).save(rendered))
        return {};
    const QString target = QDir(directory).filePath(screenshotName(index));
    return QFile::copy(rendered, target) ? target : QString();
}

} // namespace testsupport
