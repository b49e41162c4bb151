#pragma once

#include "AppCore/SettingChoices.h"
#include "DesignSystem/Tokens.h"
#include "Plimvale/FloatingPanel.h"
#include "Plimvale/PanelPlacement.h"
#include "Plimvale/ShellViews.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace appcore {
class AppState;
}

namespace shell {

// The tray icon, its states and pulse, and the popover it opens: beside the
// icon where the tray tells its place, else at the click, else at the top
// right of the screen under the pointer.
class StatusItemController : public QObject {
    Q_OBJECT
public:
    // The popover's content (360 × 480) plus this margin on every side.
    static constexpr int inset = 12;
    static constexpr QSize panelSize{design::Metrics::popoverSize.width() + 2 * inset,
                                     design::Metrics::popoverSize.height() + 2 * inset};
    // The panel on a screen: shorter where the screen is (a small screen at
    // a large scale), its list of rows scrolling then.
    static QSize panelSizeOn(const std::optional<ScreenArea> &screen);
    static constexpr std::chrono::milliseconds reopenGuard{300};
    // The pulse fades to `pulseDimmed` over one step and back over another.
    static constexpr std::chrono::milliseconds pulseStep{300};
    static constexpr std::chrono::milliseconds pulseFrame{40};
    static constexpr qreal pulseDimmed = 0.35;

    struct Environment {
        std::function<QList<ScreenArea>()> screens;
        std::function<QPoint()> pointer;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        std::function<bool()> reduceMotion = [] { return false; };
    };

    StatusItemController(appcore::AppState &state, std::function<void()> openLibrary,
                         std::function<void()> openSettings, ShellViews::PopoverFactory view,
                         QMenu *contextMenu, Environment environment);
    ~StatusItemController() override;

    // Whether a tray host embeds the icon.
    bool trayAvailable() const;
    // A click on the icon: closes an open popover, else opens it (not within
    // 0.3 s after it closed, so the click that closed it does not reopen it).
    void togglePopover(const std::optional<QPoint> &clickPoint = std::nullopt);
    void show(const std::optional<QPoint> &clickPoint = std::nullopt);
    bool isPopoverOpen() const { return m_panel && m_panel->isVisible(); }
    // The icon's rectangle on screen, when the tray reports one.
    std::optional<QRect> buttonScreenRect() const;
    void pulse();

    FloatingPanel *panel() const { return m_panel.get(); }
    QSystemTrayIcon &trayIcon() { return m_tray; }
    appcore::MenuBarState shownState() const { return m_shown; }
    QString label() const;

    // The app's own icon for a state, at `opacity` (below 1 while it pulses).
    static QIcon iconFor(appcore::MenuBarState state, qreal opacity = 1.0);
    static QString labelFor(appcore::MenuBarState state);

private:
    void refreshIcon();
    void stepPulse();

    appcore::AppState &m_state;
    std::function<void()> m_openLibrary;
    std::function<void()> m_openSettings;
    ShellViews::PopoverFactory m_view;
    Environment m_env;
    QSystemTrayIcon m_tray;
    std::unique_ptr<FloatingPanel> m_panel;
    QDateTime m_lastClosed;
    appcore::MenuBarState m_shown = appcore::MenuBarState::watching;
    QTimer m_pulseTimer;
    QElapsedTimer m_pulseClock;
    qreal m_pulseOpacity = 1.0;
};

} // namespace shell
