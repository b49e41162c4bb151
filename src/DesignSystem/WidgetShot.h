#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

#include <optional>

class QWidget;

// Renders a widget offscreen to an image in a chosen appearance: for the
// widget-shots tool and for tests (tests/Support/WidgetShots.h). Main
// thread of a QApplication.
namespace design {

struct ShotOptions {
    bool dark = false;
    bool reduceMotion = false;
    bool reduceTransparency = false;
    bool increaseContrast = false;
    // Whether translucent windows are composited (false: their glass turns opaque).
    bool compositing = true;
    // Painted under the widget; absent means the window colour (see below).
    std::optional<QColor> background = std::nullopt;
    // Whether the shot stands on the window colour of the scheme, as a view
    // inside a window does, when no `background` is given; false shows only
    // what the widget paints itself. Translucent windows always stand on
    // nothing.
    bool windowBackground = true;
    qreal devicePixelRatio = 1;
};

// "light", "dark-solid-contrast", … for file names.
QString shotSuffix(const ShotOptions &options);

// Holds an appearance application-wide while it lives, with the time scale
// at 0 so what is drawn is each animation's end.
class ShotAppearance {
public:
    explicit ShotAppearance(const ShotOptions &options);
    ~ShotAppearance();
    ShotAppearance(const ShotAppearance &) = delete;
    ShotAppearance &operator=(const ShotAppearance &) = delete;

private:
    double m_scale;
};

// The widget at `size` (its current size when empty), premultiplied ARGB.
QImage shootWidget(QWidget &widget, QSize size = {}, const ShotOptions &options = {});

} // namespace design
