#pragma once

#include "DesignSystem/Tokens.h"
#include "Plimvale/FloatingPanel.h"
#include "Plimvale/PanelPlacement.h"
#include "Plimvale/ShellViews.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace appcore {
class AppState;
class SearchModel;
} // namespace appcore

namespace shell {

// The global search panel: opened on the screen under the pointer with a
// fresh search, closed on Esc, on losing activation, or by its view.
class SearchPanelController {
public:
    static constexpr QSize size{680, 600};
    static constexpr int resultLimit = design::Metrics::searchResultLimit;
    // The room above the hosted view.
    static constexpr int topRoom = 8;
    // The panel on a screen: shorter where the screen is (a small screen at a
    // large scale), so that it stays on the screen.
    static QSize sizeOn(const std::optional<ScreenArea> &screen);
    // The results a panel this tall asks for: as many as it shows whole.
    static int resultLimitFor(const QSize &panelSize);

    SearchPanelController(appcore::AppState &state, ShellViews::SearchPanelFactory view,
                          std::function<QList<ScreenArea>()> screens, std::function<QPoint()> pointer);
    ~SearchPanelController();

    // Opens the panel, or renews it (fresh query, pointer's screen) when open.
    // `keyPressTime` is the X time of the hot-key press that asked for it, so
    // the window manager lets the panel take the keyboard; 0 when none.
    void show(std::uint32_t keyPressTime = 0);
    bool isVisible() const { return m_panel && m_panel->isVisible(); }
    void close();

    FloatingPanel *panel() const { return m_panel.get(); }
    appcore::SearchModel *search() const { return m_search.get(); }

private:
    appcore::AppState &m_state;
    ShellViews::SearchPanelFactory m_view;
    std::function<QList<ScreenArea>()> m_screens;
    std::function<QPoint()> m_pointer;
    std::unique_ptr<FloatingPanel> m_panel;
    std::unique_ptr<appcore::SearchModel> m_search;
};

} // namespace shell
