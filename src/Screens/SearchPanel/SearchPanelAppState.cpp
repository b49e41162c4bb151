#include "Screens/SearchPanel/SearchPanelAppState.h"

#include "AppCore/AppState.h"
#include "AppCore/LibraryModel.h"
#include "Screens/SearchPanel/SearchPanelView.h"

namespace screens {

QString SearchPanelAppState::recognizedText(const store::Screenshot &screenshot) const
{
    // The library model is replaced after a successful start: ask the current one.
    return m_state.library()->recognizedText(screenshot);
}

QWidget *makeSearchPanelView(appcore::AppState &state, appcore::SearchModel &search,
                             std::function<void()> close, QWidget *parent)
{
    return new SearchPanelView(std::make_unique<SearchPanelAppState>(state), search, std::move(close),
                               QDateTime::currentDateTime(), parent);
}

} // namespace screens
