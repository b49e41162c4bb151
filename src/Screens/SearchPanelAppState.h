#pragma once

#include "Screens/SearchPanelActions.h"

namespace appcore {
class AppState;
}

namespace screens {

// The search panel's actions over the application state, which must outlive it.
class SearchPanelAppState : public SearchPanelActions {
public:
    explicit SearchPanelAppState(appcore::AppState &state) : m_state(state) {}

    void openFromSearch(const store::Screenshot &screenshot) override;
    void revealInFinder(const store::Screenshot &screenshot) override;
    QString recognizedText(const store::Screenshot &screenshot) const override;

private:
    appcore::AppState &m_state;
};

} // namespace screens
