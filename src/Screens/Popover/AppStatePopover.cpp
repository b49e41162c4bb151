/*
 * Adapts the application state to the popover: reads are forwarded to it, and its signals are
 * re-emitted as the popover's own. The factory then joins such an adapter to a new view.
 */
#include "Screens/Popover/AppStatePopover.h"

#include "AppCore/SearchModel.h"
#include "Screens/Popover/PopoverView.h"

namespace screens {

AppStatePopover::AppStatePopover(appcore::AppState *state, std::function<void()> openModelSettings,
                                 QObject *parent)
    : AppStateBannersOver<PopoverState>(state, std::move(openModelSettings), parent), m_screenshots(*state)
{
    // The base constructor already connected the folder and pause signals to changed(), so each of
    // those emits both changed() and its specific signal here.
    connect(state, &appcore::AppState::recentChanged, this, &PopoverState::recentChanged);
    connect(state, &appcore::AppState::foldersChanged, this, &PopoverState::foldersChanged);
    connect(state, &appcore::AppState::isPausedChanged, this, &PopoverState::pausedChanged);
}

QList<store::Screenshot> AppStatePopover::recent() const
{
    return appState()->recent();
}

appcore::SearchModel *AppStatePopover::makeSearchModel(int limit, QObject *parent)
{
    return appState()->makeSearchModel(limit, parent);
}

QWidget *makePopoverView(appcore::AppState &state, std::function<void()> openLibrary,
                         std::function<void()> openSettings, QWidget *parent)
{
    // With no openModelSettings callback passed, the adapter falls back to revealModelSettings()
    // on the state.
    auto *adapter = new AppStatePopover(&state);
    auto *view = new PopoverView(adapter, std::move(openLibrary), std::move(openSettings),
                                 QDateTime::currentDateTime(), QString(), std::nullopt, parent);
    // Made after the view's own children, so destroyed after them.
    adapter->setParent(view);
    return view;
}

} // namespace screens
