#include "Screens/SearchPanelAppState.h"

#include "AppCore/AppState.h"
#include "AppCore/LibraryModel.h"

namespace screens {

void SearchPanelAppState::openFromSearch(const store::Screenshot &screenshot)
{
    m_state.openFromSearch(screenshot);
}

void SearchPanelAppState::revealInFinder(const store::Screenshot &screenshot)
{
    m_state.revealInFinder(screenshot);
}

QString SearchPanelAppState::recognizedText(const store::Screenshot &screenshot) const
{
    // The library model is replaced after a successful start: ask the current one.
    return m_state.library()->recognizedText(screenshot);
}

} // namespace screens
