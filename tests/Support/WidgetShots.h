#pragma once

#include "DesignSystem/WidgetShot.h"
#include "Support/Artifacts.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include <utility>

// Renders any widget to an image in a chosen appearance, for assertions on
// pixels and for the PNGs people look at. Needs a QApplication (a WIDGETS
// suite). The appearance is set application-wide for the shot and put back
// afterwards; animations run with the time scale at 0, so what is drawn is
// each animation's end.
//
//     QWidget &view = …;
//     const QImage light = testsupport::shootWidget(view, {320, 80});
//     const QImage dark = testsupport::writeWidgetShot(view, {320, 80}, {.dark = true}, "banner");
//     // wrote test-artifacts/banner-dark.png
namespace testsupport {

using ShotOptions = design::ShotOptions;
using ShotAppearance = design::ShotAppearance;
using design::shotSuffix;

// shootWidget(widget, size = {}, options = {}): the widget as an image.
using design::shootWidget;

// Shoots the widget and writes test-artifacts/<name>-<suffix>.png.
inline QImage writeWidgetShot(QWidget &widget, QSize size, const ShotOptions &options, const QString &name)
{
    const QImage image = shootWidget(widget, size, options);
    writeArtifact(image, name + QLatin1Char('-') + shotSuffix(options) + QStringLiteral(".png"));
    return image;
}

// Light and dark in one go; returns {light, dark}.
inline std::pair<QImage, QImage> writeLightAndDark(QWidget &widget, QSize size, const QString &name,
                                                   ShotOptions options = {})
{
    options.dark = false;
    QImage light = writeWidgetShot(widget, size, options, name);
    options.dark = true;
    QImage dark = writeWidgetShot(widget, size, options, name);
    return {light, dark};
}

} // namespace testsupport
