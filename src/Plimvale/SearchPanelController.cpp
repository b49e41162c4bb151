/*
 * Shows the search panel on the screen under the pointer. Each show() makes a new search model and
 * view sized for that screen, while the panel window is reused if it already exists. The view
 * refers to the model held in m_search, so the order in which the two are replaced matters.
 */
#include "Plimvale/SearchPanelController.h"

#include "AppCore/AppState.h"
#include "AppCore/SearchModel.h"
#include "Platform/HotKeyActivation.h"
#include "Screens/SearchPanel/SearchPanelView.h"

#include <QLayout>

#include <algorithm>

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

// The height alone shrinks to a low screen; the width stays as it is.
QSize SearchPanelController::sizeOn(const std::optional<ScreenArea> &screen)
{
    QSize fitted = size;
    if (screen)
        fitted.setHeight(std::min(size.height(), screen->available.height()));
    return fitted;
}

int SearchPanelController::resultLimitFor(const QSize &panelSize)
{
    // topRoom is taken off because show() puts it above the view as a layout margin.
    return std::min(resultLimit, screens::SearchPanelView::rowsFitting(panelSize.height() - topRoom));
}

void SearchPanelController::show(std::uint32_t keyPressTime)
{
    m_state.searchPanelOpened();
    const QList<ScreenArea> screens = m_screens();
    const QPoint pointer = m_pointer();
    const QSize panelSize = sizeOn(placement::screenFor(screens, std::nullopt, pointer));
    // The model holds only the rows shown, so the keys never select one off the panel.
    std::unique_ptr<appcore::SearchModel> search(m_state.makeSearchModel(resultLimitFor(panelSize)));
    if (!m_panel) {
        m_panel = std::make_unique<FloatingPanel>(panelSize);
        // The view hangs from the top with a little room above it.
        m_panel->layout()->setContentsMargins(0, topRoom, 0, 0);
        m_panel->layout()->setAlignment(Qt::AlignTop);
    }
    // The view's close callback may outlive the panel, so it holds a guarded pointer that turns
    // null.
    QPointer<FloatingPanel> panel = m_panel.get();
    m_panel->setContent(m_view(
        m_state, *search,
        [panel] {
            if (panel)
                panel->close();
        },
        m_panel.get()));
    // Done after setContent(), so the previous model stays alive while the views are swapped.
    m_search = std::move(search);
    m_panel->onCopy = [this] {
        const auto selected = m_search ? m_search->selectedResult() : std::nullopt;
        if (!selected)
            return false;
        m_state.copyScreenshot(*selected);
        return true;
    };
    // Set on each show, as a reused panel may have been sized for another screen.
    m_panel->setFixedSize(panelSize);
    // Without screens there is no frame, and the panel is left where it is.
    if (const auto frame = placement::searchPanel(screens, pointer, panelSize))
        m_panel->move(frame->topLeft());
    m_panel->show();
    m_panel->raise();
    // Comes after show(), which creates the native window that windowHandle() returns.
    platform::activateForKeyPress(m_panel->windowHandle(), keyPressTime);
}

void SearchPanelController::close()
{
    if (m_panel)
        m_panel->close();
}

} // namespace shell
