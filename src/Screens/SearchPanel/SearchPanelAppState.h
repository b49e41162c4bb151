#pragma once

#include "Screens/SearchPanel/SearchPanelActions.h"

#include <QWidget>

#include <functional>

namespace appcore {
class AppState;
class SearchModel;
} // namespace appcore

namespace screens {

// The search panel's actions over the application state, which must outlive it.
class SearchPanelAppState : public SearchPanelActions {
public:
    explicit SearchPanelAppState(appcore::AppState &state) : m_state(state), m_screenshots(state) {}

    ScreenshotActions &screenshotActions() override { return m_screenshots; }
    QString recognizedText(const store::Screenshot &screenshot) const override;

private:
    appcore::AppState &m_state;
    AppStateScreenshotActions m_screenshots;
};

// The search panel's content over the application state, as the shell hosts
// it: a new view for each opening, over that opening's model, opened now.
QWidget *makeSearchPanelView(appcore::AppState &state, appcore::SearchModel &search,
                             std::function<void()> close, QWidget *parent);

} // namespace screens
