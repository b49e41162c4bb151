#pragma once

#include "DesignSystem/Tokens.h"
#include "Plimvale/PanelPlacement.h"
#include "Plimvale/ShellViews.h"

#include <QMainWindow>
#include <QMargins>

#include <functional>
#include <memory>

namespace appcore {
class AppState;
}

namespace shell {

// The library window: made on first show and kept for the life of the
// process; its frame is saved under "PlimrookLibrary" and restored on a
// screen that exists. Its view is made again when the state's library
// model is replaced.
class MainWindowController {
public:
    static constexpr QSize contentSize = design::Metrics::windowSize;
    static constexpr QSize minimumSize = design::Metrics::windowMinSize;
    static inline const QString frameName = QStringLiteral("PlimrookLibrary");

    struct Environment {
        // Where window frames are kept (a JSON settings file).
        QString framesFile;
        std::function<QList<ScreenArea>()> screens;
        // Puts the menu bar on the new window.
        std::function<void(QMainWindow &)> installMenus;
        // Run on every show, before the window comes up (the regular policy).
        std::function<void()> onShow;
    };

    MainWindowController(appcore::AppState &state, ShellViews::MainWindowFactory view,
                         std::function<void()> onClose, Environment environment);
    ~MainWindowController();

    void show();
    QMainWindow *window() const { return m_window.get(); }

    // A saved frame placed back on the screens there are: on the screen that
    // holds most of it (else the first), no smaller than the minimum, inside
    // the available area. Without a saved frame, the default size centred.
    // `barHeight` is what the window's menu bar takes above its content;
    // `decoration` is what the window manager draws around the window (its
    // title bar and borders), which must fit in the available area too.
    static QRect restoredFrame(const std::optional<QRect> &saved, const QList<ScreenArea> &screens,
                               int barHeight = 0, const QMargins &decoration = {});

    // The smallest the window may be on a screen: the minimum content and the
    // menu bar, but never more than the available area leaves once the
    // decoration is drawn around it, so a small screen still shows it whole.
    static QSize minimumFor(const QRect &available, int barHeight, const QMargins &decoration);

private:
    void create();
    void saveFrame();
    // Once the window manager has framed the window: the whole frame, title
    // bar included, inside the available area of its screen.
    void fitOnScreen();

    appcore::AppState &m_state;
    ShellViews::MainWindowFactory m_view;
    std::function<void()> m_onClose;
    Environment m_env;
    std::unique_ptr<QMainWindow> m_window;
    int m_barHeight = 0;
};

} // namespace shell
