#pragma once

#include "DesignSystem/Palette.h"
#include "DesignSystem/ResolvedAppearance.h"

#include <QDBusConnection>
#include <QObject>

#include <memory>
#include <optional>

namespace platform {
class DesktopAppearance;
}

// The application-wide appearance: the app's own setting first (light, dark
// or match the desktop), else the desktop's (XDG portal), else light with
// every accessibility answer off. Environment variables stand in for the
// desktop, for tests and screenshots:
//   PLIMVALE_COLOR_SCHEME=light|dark, PLIMVALE_REDUCE_MOTION=0|1,
//   PLIMVALE_REDUCE_TRANSPARENCY=0|1, PLIMVALE_INCREASE_CONTRAST=0|1,
//   PLIMVALE_COMPOSITING=0|1.
// Any change repaints every widget, sends each the appearance-change event
// and installs the matching QPalette for Qt's own widgets. Created on first
// use inside a QApplication and owned by it; main thread only.
//
// The shell calls setChoice() with the user's appearance setting at start and
// on every settings change.
namespace design {

// The app's own choice of scheme: follow the desktop, or always light or dark.
enum class SchemeChoice { system, light, dark };

// What the desktop (or a test standing in for it) says.
struct SystemAppearance {
    ColorScheme scheme = ColorScheme::light;
    bool reduceMotion = false;
    bool reduceTransparency = false;
    bool increaseContrast = false;

    bool operator==(const SystemAppearance &) const = default;
};

class AppearanceSource : public QObject {
    Q_OBJECT
public:
    static AppearanceSource &instance();

    void setChoice(SchemeChoice choice);
    SchemeChoice choice() const { return m_choice; }

    // The desktop's answers with the environment's over them, or what
    // setSystemForTesting() forced.
    SystemAppearance system() const;
    // The scheme after the app's own setting.
    ColorScheme scheme() const;
    // Whether a compositing manager blends translucent windows, as last seen.
    bool compositing() const { return m_forcedCompositing.value_or(m_compositing); }

    // Replace the desktop's answers (and the compositor check) until reset
    // with std::nullopt. For tests and widget-shots.
    void setSystemForTesting(std::optional<SystemAppearance> system);
    void setCompositingForTesting(std::optional<bool> compositing);
    // Listen to the desktop's settings on another bus (a test's private one).
    void watchDesktopForTesting(QDBusConnection bus);

    // Asks the display server again whether a compositor runs. Called when a
    // translucent window is shown.
    void refreshCompositing();

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppearanceSource();
    struct State {
        SystemAppearance system;
        ColorScheme scheme;
        bool compositing;
        bool operator==(const State &) const = default;
    };
    State state() const;
    // Repaints and notifies when the answers differ from the last ones applied.
    void applyChange();

    SchemeChoice m_choice = SchemeChoice::system;
    platform::DesktopAppearance *m_desktop = nullptr;
    std::optional<SystemAppearance> m_forced;
    std::optional<bool> m_forcedCompositing;
    bool m_compositing = false;
    State m_applied{};
};

} // namespace design
