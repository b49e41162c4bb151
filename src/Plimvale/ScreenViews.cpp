/*
 * Binds the shell's view factories to the concrete screens. Each lambda in screenViews() runs when
 * a window or panel needs its content, and builds the view over the state passed in then. Helper
 * objects made along the way are handed to the view they serve through Qt parenthood, so they go
 * when it goes. The status pointer and folder chooser are captured once and shared by the views
 * that need them.
 */
#include "Plimvale/ScreenViews.h"

#include "AppCore/LibraryModel.h"
#include "Plimvale/AppDelegate.h"
#include "Plimvale/CapsulePhase.h"
#include "Screens/Library/AppStateLibraryActions.h"
#include "Screens/Library/LibraryView.h"
#include "Screens/Onboarding/MainWindowView.h"
#include "Screens/Onboarding/OnboardingAppState.h"
#include "Screens/Popover/AppStatePopover.h"
#include "Screens/Popover/CapsuleState.h"
#include "Screens/Popover/NamingCapsuleView.h"
#include "Screens/SearchPanel/SearchPanelAppState.h"
#include "Screens/Settings/SettingsAppState.h"
#include "Screens/Settings/ShellStatus.h"

#include <QDateTime>

namespace shell {

namespace {

// The capsule's view follows the shell's phase through a state of its own.
screens::CapsuleState::Phase viewPhase(const CapsulePhase &phase)
{
    // A renamed phase without a screenshot has nothing to display, so it leaves the switch and
    // ends as hidden, like the hidden kind itself.
    switch (phase.kind()) {
    case CapsulePhase::Kind::naming:
        return screens::CapsuleState::Phase::naming();
    case CapsulePhase::Kind::renamed:
        if (phase.screenshot())
            return screens::CapsuleState::Phase::renamed(*phase.screenshot());
        break;
    case CapsulePhase::Kind::hidden:
        break;
    }
    return screens::CapsuleState::Phase::hidden();
}

} // namespace

ShellViews screenViews(screens::ShellStatus *status, appcore::FolderChooser chooseFolder)
{
    ShellViews views;
    // This can run more than once for the same window, since the main window asks for a new view
    // when the library model is replaced. Each run makes its own backend and root.
    views.mainWindow = [status, chooseFolder](appcore::AppState &state, QWidget *parent) -> QWidget * {
        // The guide shows no settings of its own: its Open Settings brings
        // them up in a window over it, on the page that shows the local model.
        auto *backend = new screens::OnboardingAppState(
            state, {chooseFolder, [&state, status, parent] {
                        screens::showSettingsWindow(state, status, parent, screens::SettingsPage::naming);
                    }});
        // Passed to the root as a factory, so the root supplies the library's parent. It captures
        // the state by reference, which must therefore outlive the root.
        auto makeLibrary = [&state, status](QWidget *libraryParent) -> QWidget * {
            auto *actions = new screens::AppStateLibraryActions(&state);
            auto *library = new screens::LibraryView(
                actions, [] { return QDateTime::currentDateTime(); },
                [&state, status](QWidget *settingsParent) {
                    return screens::makeSettingsView(state, status, settingsParent);
                },
                nullptr, libraryParent);
            // The actions are needed to construct the library, so they start without a parent and
            // are adopted once it exists.
            actions->setParent(library);
            return library;
        };
        auto *root = new screens::MainWindowView(*backend, makeLibrary, parent);
        // Same order as for the library: the root takes the backend by reference, then owns it.
        backend->setParent(root);
        return root;
    };
    // The page is read from the library model at the moment of the call; a stored name that
    // matches no page opens the general one.
    views.settingsOverGuide = [status](appcore::AppState &state, QWidget *owner) {
        screens::showSettingsWindow(state, status, owner,
                                    screens::settingsPageFromString(state.library()->settingsPage())
                                        .value_or(screens::SettingsPage::general));
    };
    views.popover = [](appcore::AppState &state, std::function<void()> openLibrary,
                       std::function<void()> openSettings, QWidget *parent) {
        return screens::makePopoverView(state, std::move(openLibrary), std::move(openSettings), parent);
    };
    views.searchPanel = [](appcore::AppState &state, appcore::SearchModel &search,
                           std::function<void()> close, QWidget *parent) {
        return screens::makeSearchPanelView(state, search, std::move(close), parent);
    };
    views.capsule = [](CapsulePhase &phase, std::function<void(const store::Screenshot &)> undo,
                       QWidget *parent) -> QWidget * {
        // Starts from the current phase, because the connection below brings just later changes.
        auto *state = new screens::CapsuleState(viewPhase(phase));
        auto *view = new screens::NamingCapsuleView(state, std::move(undo), parent);
        state->setParent(view);
        // With the state as context object, the connection ends when the view deletes it, so a
        // later phase change cannot reach a dead state.
        QObject::connect(&phase, &CapsulePhase::changed, state,
                         [state, &phase] { state->setPhase(viewPhase(phase)); });
        return view;
    };
    return views;
}

void followHotKeyStatus(AppDelegate &delegate, screens::ShellStatus &status)
{
    const auto update = [&delegate, &status] {
        // Unset (no shortcut chosen) and no key grab on this desktop are not a clash.
        const auto result = delegate.hotKeyStatus();
        // No result counts as registered, and so does any result other than refused.
        status.setHotkeyRegistered(!result || *result != platform::HotKey::Result::refused);
    };
    // Run once by hand so the status is right before the first change signal arrives.
    update();
    QObject::connect(&delegate, &AppDelegate::hotKeyStatusChanged, &status, update);
}

} // namespace shell
