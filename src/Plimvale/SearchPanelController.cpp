#include "Plimvale/SearchPanelController.h"

#include "AppCore/AppState.h"
#include "AppCore/SearchModel.h"
#include "Platform/HotKeyActivation.h"

#include <QLayout>

namespace shell {

SearchPanelController::SearchPanelController(appcore::AppState &state, ShellViews::SearchPanelFactory view,
                                             std::function<QList<ScreenArea>()> screens,
                                             std::function<QPoint()> pointer)
    : m_state(state), m_view(std::move(view)), m_screens(std::move(screens)), m_pointer(std::move(pointer))
{
}

SearchPanelController::~SearchPanelController()
{
    // The hosted view holds the search model; it goes first.
    m_panel.reset();
}

void SearchPanelController::show(std::uint32_t keyPressTime)
{
    m_state.searchPanelOpened();
    std::unique_ptr<appcore::SearchModel> search(m_state.makeSearchModel(resultLimit));
    if (!m_panel) {
        m_panel = std::make_unique<FloatingPanel>(size);
        // The view hangs from the top with a little room above it.
        m_panel->layout()->setContentsMargins(0, 8, 0, 0);
        m_panel->layout()->setAlignment(Qt::AlignTop);
    }
    QPointer<FloatingPanel> panel = m_panel.get();
    m_panel->setContent(m_view(
        m_state, *search,
        [panel] {
            if (panel)
                panel->close();
        },
        m_panel.get()));
    m_search = std::move(search);
    m_panel->onCopy = [this] {
        const auto selected = m_search ? m_search->selectedResult() : std::nullopt;
        if (!selected)
            return false;
        m_state.copyScreenshot(*selected);
        return true;
    };
    if (const auto frame = placement::searchPanel(m_screens(), m_pointer(), size))
        m_panel->move(frame->topLeft());
    m_panel->show();
    m_panel->raise();
    platform::activateForKeyPress(m_panel->windowHandle(), keyPressTime);
}

void SearchPanelController::close()
{
    if (m_panel)
        m_panel->close();
}

} // namespace shell
