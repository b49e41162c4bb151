/*
 * Resolves how a widget should look by combining application-wide answers with overrides stored as
 * dynamic properties on widgets. Setting overrides writes those properties, adjusts the palette if
 * the scheme changed, then announces the change through a custom event. Resolution walks from the
 * widget up through its parents, so an override reaches a whole subtree without being copied into
 * it. Nothing is cached here: each call reads the properties and the source again.
 */
#include "DesignSystem/ResolvedAppearance.h"

#include "DesignSystem/AppearanceSource.h"
#include "DesignSystem/Glass.h"

#include <QCoreApplication>
#include <QWidget>

namespace design {
namespace {

constexpr const char *kReduceTransparency = "plimReduceTransparency";
constexpr const char *kIncreaseContrast = "plimIncreaseContrast";
constexpr const char *kReduceMotion = "plimReduceMotion";
constexpr const char *kScheme = "plimColorScheme";

std::optional<bool> flagProperty(const QWidget *widget, const char *name)
{
    // An absent property yields an invalid QVariant, which keeps "no override" distinct from an
    // explicit false.
    const QVariant value = widget->property(name);
    if (!value.isValid())
        return std::nullopt;
    return value.toBool();
}

void setFlagProperty(QWidget *widget, const char *name, std::optional<bool> value)
{
    // Setting an invalid QVariant removes the dynamic property, so the widget inherits again.
    widget->setProperty(name, value ? QVariant(*value) : QVariant());
}

} // namespace

QEvent::Type appearanceChangeEvent()
{
    // The static registers the type once; registering on every call would give senders and
    // receivers different types.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

AppearanceOverrides appearanceOverrides(const QWidget *widget)
{
    AppearanceOverrides overrides;
    if (!widget)
        return overrides;
    overrides.reduceTransparency = flagProperty(widget, kReduceTransparency);
    overrides.increaseContrast = flagProperty(widget, kIncreaseContrast);
    overrides.reduceMotion = flagProperty(widget, kReduceMotion);
    const QVariant scheme = widget->property(kScheme);
    if (scheme.isValid())
        overrides.scheme = scheme.toInt() == int(ColorScheme::dark) ? ColorScheme::dark : ColorScheme::light;
    return overrides;
}

void setAppearanceOverrides(QWidget *widget, const AppearanceOverrides &overrides)
{
    if (!widget)
        return;
    // Compare before the properties are overwritten below, or the change would go unseen.
    const bool schemeChanged = appearanceOverrides(widget).scheme != overrides.scheme;
    setFlagProperty(widget, kReduceTransparency, overrides.reduceTransparency);
    setFlagProperty(widget, kIncreaseContrast, overrides.increaseContrast);
    setFlagProperty(widget, kReduceMotion, overrides.reduceMotion);
    widget->setProperty(kScheme, overrides.scheme ? QVariant(int(*overrides.scheme)) : QVariant());
    // A default QPalette drops the widget's own colours and lets it inherit again.
    if (schemeChanged)
        widget->setPalette(overrides.scheme ? qtPalette(*overrides.scheme) : QPalette());
    notifyAppearanceChanged(widget);
}

void notifyAppearanceChanged(QWidget *root)
{
    if (!root)
        return;
    QEvent event(appearanceChangeEvent());
    QCoreApplication::sendEvent(root, &event);
    root->update();
    // findChildren is recursive, so deeper descendants are notified too.
    for (QWidget *child : root->findChildren<QWidget *>()) {
        QEvent childEvent(appearanceChangeEvent());
        QCoreApplication::sendEvent(child, &childEvent);
        child->update();
    }
}

ResolvedAppearance ResolvedAppearance::of(const QWidget *widget)
{
    const AppearanceSource &source = AppearanceSource::instance();
    const SystemAppearance system = source.system();
    ResolvedAppearance look;
    look.systemReduceTransparency = system.reduceTransparency;
    look.systemContrast = system.increaseContrast ? Contrast::increased : Contrast::standard;
    look.systemReduceMotion = system.reduceMotion;
    look.scheme = source.scheme();

    // Kept apart from look.scheme, which already holds the source's scheme and cannot show whether
    // an override was found.
    std::optional<ColorScheme> scheme;
    // The nearest override wins, field by field: a child with reduceMotion false under a parent
    // with reduceMotion true and a dark scheme resolves to false and dark.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const AppearanceOverrides overrides = appearanceOverrides(w);
        if (!look.reduceTransparencyOverride)
            look.reduceTransparencyOverride = overrides.reduceTransparency;
        if (!look.increaseContrastOverride)
            look.increaseContrastOverride = overrides.increaseContrast;
        if (!look.reduceMotionOverride)
            look.reduceMotionOverride = overrides.reduceMotion;
        if (!scheme)
            scheme = overrides.scheme;
    }
    if (scheme)
        look.scheme = *scheme;
    if (widget) {
        const QWidget *window = widget->window();
        // Translucency is a property of the window, so an opaque one skips the compositing and
        // blur checks.
        if (window->testAttribute(Qt::WA_TranslucentBackground)) {
            look.translucencyAvailable = source.compositing();
            look.sharpBackdrop = look.translucencyAvailable && !backdropBlurred(window);
        }
    }
    return look;
}

} // namespace design
