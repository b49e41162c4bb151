/*
 * Adapts the application state to the interface the popover uses: three change signals of the
 * state are passed on as the popover's own, and each method hands its call to the state with its
 * arguments unchanged. This class keeps no data itself, so recent() asks the state on each call.
 */
#include "Screens/AppStatePopover.h"

#include "AppCore/SearchModel.h"

namespace screens {

AppStatePopover::AppStatePopover(appcore::AppState *state, std::function<void()> openModelSettings,
                                 QObject *parent)
    : AppStateBannersOver<PopoverState>(state, std::move(openModelSettings), parent)
{
    // Signal to signal: what the state emits goes straight on to the popover's listeners, and Qt
    // drops the links when either object is destroyed.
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

void AppStatePopover::openFromSearch(const store::Screenshot &shot)
{
    appState()->openFromSearch(shot);
}
void AppStatePopover::undoScreenshot(const store::Screenshot &shot)
{
    appState()->undoScreenshot(shot);
}
void AppStatePopover::revealInFinder(const store::Screenshot &shot)
{
    appState()->revealInFinder(shot);
}
void AppStatePopover::openScreenshot(const store::Screenshot &shot)
{
    appState()->openScreenshot(shot);
}

void AppStatePopover::renameScreenshot(const store::Screenshot &shot, const QString &typedName)
{
    appState()->renameScreenshot(shot, typedName);
}

} // namespace screens
