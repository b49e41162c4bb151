#pragma once

#include "AppCore/SettingChoices.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/ResolvedAppearance.h"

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
// The shell calls setMode() with PlimSettings::appearance() at start and on
// every settings change.
namespace design {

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

    void setMode(appcore::AppearanceMode mode);
    appcore::AppearanceMode mode() const { return m_mode; }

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

    appcore::AppearanceMode m_mode = appcore::AppearanceMode::system;
    platform::DesktopAppearance *m_desktop = nullptr;
    std::optional<SystemAppearance> m_forced;
    std::optional<bool> m_forcedCompositing;
    bool m_compositing = false;
    State m_applied{};
};

} // namespace design
