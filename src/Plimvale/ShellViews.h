#pragma once

#include "Store/Records.h"

#include <QWidget>

#include <functional>

namespace appcore {
class AppState;
class SearchModel;
} // namespace appcore

namespace shell {

class CapsulePhase;

// The root views the shell hosts in its windows and panels. The screens
// supply them; until one does, a plain placeholder stands in. Each factory
// makes a new widget with the given parent.
struct ShellViews {
    using MainWindowFactory = std::function<QWidget *(appcore::AppState &state, QWidget *parent)>;
    using PopoverFactory =
        std::function<QWidget *(appcore::AppState &state, std::function<void()> openLibrary,
                                std::function<void()> openSettings, QWidget *parent)>;
    using SearchPanelFactory = std::function<QWidget *(appcore::AppState &state, appcore::SearchModel &search,
                                                       std::function<void()> close, QWidget *parent)>;
    using SettingsWindowShow = std::function<void(appcore::AppState &state, QWidget *owner)>;
    using CapsuleFactory = std::function<QWidget *(
        CapsulePhase &phase, std::function<void(const store::Screenshot &)> undo, QWidget *parent)>;

    // The library window's content: the library, or onboarding until it is done.
    MainWindowFactory mainWindow;
    // The tray popover's content (360 × 480).
    PopoverFactory popover;
    // The search panel's content over a fresh search model; `close` closes the panel.
    SearchPanelFactory searchPanel;
    // The capsule's content, driven by its phase only; `undo` takes the renamed screenshot.
    CapsuleFactory capsule;
    // Shows the settings, on their last page, in a window of their own over
    // `owner`: the library window while it shows the guide, which has no
    // settings in place. The guide's own Open Settings brings up the same
    // window. None: the settings come up in the library window.
    SettingsWindowShow settingsOverGuide;

    // Plain placeholders for the four views; no settings over the guide.
    static ShellViews placeholders();
};

} // namespace shell
