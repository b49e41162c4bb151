#pragma once

#include "DesignSystem/AppearanceSource.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/Palette.h"
#include "Support/Artifacts.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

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

struct ShotOptions {
    bool dark = false;
    bool reduceMotion = false;
    bool reduceTransparency = false;
    bool increaseContrast = false;
    // Whether translucent windows are composited (false: their glass turns opaque).
    bool compositing = true;
    // Painted under the widget; absent leaves the image transparent.
    std::optional<QColor> background = std::nullopt;
    // Whether the shot stands on the window colour of the scheme, as a view
    // inside a window does, when no `background` is given; false shows only
    // what the widget paints itself. Translucent windows always stand on
    // nothing.
    bool windowBackground = true;
    qreal devicePixelRatio = 1;
};

// "light", "dark-contrast", "light-solid-contrast", … for file names.
inline QString shotSuffix(const ShotOptions &options)
{
    QString suffix = options.dark ? QStringLiteral("dark") : QStringLiteral("light");
    if (options.reduceTransparency)
        suffix += QStringLiteral("-solid");
    if (options.increaseContrast)
        suffix += QStringLiteral("-contrast");
    if (options.reduceMotion)
        suffix += QStringLiteral("-still");
    if (!options.compositing)
        suffix += QStringLiteral("-opaque");
    return suffix;
}

// Holds an appearance application-wide while it lives.
class ShotAppearance {
public:
    explicit ShotAppearance(const ShotOptions &options) : m_scale(design::timeScale())
    {
        auto &source = design::AppearanceSource::instance();
        source.setSystemForTesting(design::SystemAppearance{
            options.dark ? design::ColorScheme::dark : design::ColorScheme::light, options.reduceMotion,
            options.reduceTransparency, options.increaseContrast});
        source.setCompositingForTesting(options.compositing);
        design::setTimeScale(0);
    }
    ~ShotAppearance()
    {
        auto &source = design::AppearanceSource::instance();
        source.setSystemForTesting(std::nullopt);
        source.setCompositingForTesting(std::nullopt);
        design::setTimeScale(m_scale);
    }
    ShotAppearance(const ShotAppearance &) = delete;
    ShotAppearance &operator=(const ShotAppearance &) = delete;

private:
    double m_scale;
};

// The widget at `size` (its current size when empty) as a premultiplied ARGB
// image.
inline QImage shootWidget(QWidget &widget, QSize size = {}, const ShotOptions &options = {})
{
    const ShotAppearance appearance(options);
    if (size.isValid())
        widget.resize(size);
    widget.ensurePolished();
    if (QLayout *layout = widget.layout())
        layout->activate();
    QCoreApplication::sendPostedEvents();
    const QSize logical = widget.size();
    QImage image(logical * options.devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(options.devicePixelRatio);
    const bool translucentWindow = widget.isWindow() && widget.testAttribute(Qt::WA_TranslucentBackground);
    // A view shot on its own stands on the window colour it would have on
    // screen, even one that paints no background of its own.
    const QColor underlay = options.background ? *options.background
                            : (options.windowBackground && !translucentWindow)
                                ? design::SystemColor::windowBackground.resolve(
                                      options.dark ? design::ColorScheme::dark : design::ColorScheme::light)
                                : QColor(Qt::transparent);
    image.fill(underlay);
    QPainter painter(&image);
    const QWidget::RenderFlags flags = QWidget::DrawChildren;
    widget.render(&painter, QPoint(), QRegion(), flags);
    painter.end();
    return image;
}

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
