/*
 * Draws a widget into an image under a temporary, application-wide appearance. shootWidget() holds
 * a ShotAppearance for its whole run, so polishing, layout and painting all see the overrides, and
 * its destructor lifts them on return. shotSuffix() turns the same options into a name part.
 */
#include "DesignSystem/WidgetShot.h"

#include "DesignSystem/AppearanceSource.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/Palette.h"

#include <QCoreApplication>
#include <QLayout>
#include <QPainter>
#include <QWidget>

namespace design {

// Background, window background and pixel ratio leave no trace here, so shots differing only in
// those get equal suffixes.
QString shotSuffix(const ShotOptions &options)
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

ShotAppearance::ShotAppearance(const ShotOptions &options) : m_scale(timeScale())
{
    auto &source = AppearanceSource::instance();
    source.setSystemForTesting(SystemAppearance{options.dark ? ColorScheme::dark : ColorScheme::light,
                                                options.reduceMotion, options.reduceTransparency,
                                                options.increaseContrast});
    source.setCompositingForTesting(options.compositing);
    setTimeScale(0);
}

ShotAppearance::~ShotAppearance()
{
    auto &source = AppearanceSource::instance();
    // The overrides are removed, not put back to earlier ones, so holders must not overlap; only
    // the time scale returns to its saved value.
    source.setSystemForTesting(std::nullopt);
    source.setCompositingForTesting(std::nullopt);
    setTimeScale(m_scale);
}

QImage shootWidget(QWidget &widget, QSize size, const ShotOptions &options)
{
    const ShotAppearance appearance(options);
    // A default QSize is invalid and keeps the current size; a given size stays on the widget
    // afterwards.
    if (size.isValid())
        widget.resize(size);
    widget.ensurePolished();
    if (QLayout *layout = widget.layout())
        layout->activate();
    QCoreApplication::sendPostedEvents();
    // A 200 by 100 widget at ratio 2 gets 400 by 200 pixels, while painting still uses widget
    // coordinates.
    QImage image(widget.size() * options.devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(options.devicePixelRatio);
    const bool translucentWindow = widget.isWindow() && widget.testAttribute(Qt::WA_TranslucentBackground);
    const ColorScheme scheme = options.dark ? ColorScheme::dark : ColorScheme::light;
    // A view shot on its own stands on the window colour it would have on
    // screen, even one that paints no background of its own.
    image.fill(options.background ? *options.background
               : (options.windowBackground && !translucentWindow)
                   ? SystemColor::windowBackground.resolve(scheme)
                   : QColor(Qt::transparent));
    QPainter painter(&image);
    // Without DrawWindowBackground, render() leaves the fill chosen above in place under the
    // widget.
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace design
