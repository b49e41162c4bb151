#pragma once

#include "DesignSystem/Palette.h"

#include <QEvent>

#include <optional>

class QWidget;

// One answer per widget to four questions: light or dark, reduce motion,
// reduce transparency, increase contrast; plus whether translucency is
// possible where the widget sits.
//
// How a screen uses it:
// - Resolve it where it is needed, at paint or layout time, never cache it:
//       const auto look = design::ResolvedAppearance::of(this);
//       painter.setPen(look.color(design::PlimColor::ink));
//       if (!look.reduceMotion()) { … start the float … }
// - Every widget is repainted (update()) when any answer changes, so a widget
//   that only paints needs nothing more. A widget that caches pixmaps, or
//   starts timers by the answers, watches for the event:
//       bool event(QEvent *e) override {
//           if (e->type() == design::appearanceChangeEvent()) m_cache = {};
//           return Base::event(e);
//       }
//   or connects to design::AppearanceSource::instance().changed().
// - A subtree can force answers with setAppearanceOverrides() (tests, and any
//   view that must look a fixed way); the nearest ancestor that sets an answer
//   wins, otherwise the system's answer holds.
namespace design {

enum class Contrast { standard, increased };

// Answers a widget or a subtree forces; an absent answer falls through.
struct AppearanceOverrides {
    std::optional<bool> reduceTransparency = std::nullopt;
    std::optional<bool> increaseContrast = std::nullopt;
    std::optional<bool> reduceMotion = std::nullopt;
    std::optional<ColorScheme> scheme = std::nullopt;

    bool operator==(const AppearanceOverrides &) const = default;
};

struct ResolvedAppearance {
    bool systemReduceTransparency = false;
    Contrast systemContrast = Contrast::standard;
    bool systemReduceMotion = false;
    std::optional<bool> reduceTransparencyOverride = std::nullopt;
    std::optional<bool> increaseContrastOverride = std::nullopt;
    std::optional<bool> reduceMotionOverride = std::nullopt;
    ColorScheme scheme = ColorScheme::light;
    // False inside a translucent top-level window while no compositor runs:
    // its glass must use the opaque fills, or it would show black.
    bool translucencyAvailable = true;
    // True for glass in a composited translucent window whose backdrop, other
    // windows, nothing blurs: its tint must hide their text by itself.
    bool sharpBackdrop = false;

    bool reduceMotion() const { return reduceMotionOverride.value_or(systemReduceMotion); }
    bool reduceTransparency() const { return reduceTransparencyOverride.value_or(systemReduceTransparency); }
    bool increaseContrast() const
    {
        return increaseContrastOverride.value_or(systemContrast == Contrast::increased);
    }
    bool isDark() const { return scheme == ColorScheme::dark; }
    QColor color(const DynamicColor &dynamic) const { return dynamic.resolve(scheme); }
    bool operator==(const ResolvedAppearance &) const = default;

    // The answers for `widget`: its own and its ancestors' overrides over the
    // application's (AppearanceSource). A null widget gets the application's.
    static ResolvedAppearance of(const QWidget *widget);
};

// Forces answers for `widget` and everything inside it; an override with no
// answers removes them. The subtree is repainted and receives the
// appearance-change event. A forced scheme also gives the subtree's Qt
// widgets the matching palette.
void setAppearanceOverrides(QWidget *widget, const AppearanceOverrides &overrides);
AppearanceOverrides appearanceOverrides(const QWidget *widget);

// The event every widget receives after an answer that concerns it changed.
QEvent::Type appearanceChangeEvent();

// Sends the appearance-change event to `root` and all its descendants and
// repaints them.
void notifyAppearanceChanged(QWidget *root);

} // namespace design
