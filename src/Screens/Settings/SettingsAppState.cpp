/*
 * Serves the settings pages by passing each question or request on to the application state, its
 * library model or the shell's status. It keeps no copies, so a getter answers with the value of
 * that moment. In the other direction, change signals of those three objects are re-emitted as the
 * signals the pages redraw on. The two free functions at the end tie such an object to a view and
 * put that view into a window of its own.
 */
#include "Screens/Settings/SettingsAppState.h"

#include "AppCore/AppState.h"
#include "AppCore/LibraryModel.h"
#include "Screens/Settings/SettingsView.h"
#include "Screens/Settings/SettingsWindow.h"
#include "Screens/Settings/ShellStatus.h"
#include "Screens/Shared/LocalModelLine.h"

namespace screens {

SettingsAppState::SettingsAppState(appcore::AppState &state, ShellStatus *shell, QObject *parent)
    : SettingsActions(parent), m_state(state), m_shell(shell)
{
    connect(&m_state, &appcore::AppState::foldersChanged, this, &SettingsActions::foldersChanged);
    connect(&m_state, &appcore::AppState::modelStatusChanged, this, &SettingsActions::localModelChanged);
    // A folder that becomes available or unavailable changes how the list is drawn, not the list
    // itself; the one signal covers both, so a page reads both again.
    connect(&m_state, &appcore::AppState::unavailableFolderIDsChanged, this,
            &SettingsActions::foldersChanged);
    // The start replaces the library model; the page follows the new one.
    connect(&m_state, &appcore::AppState::libraryChanged, this, [this] {
        // Reconnect before emitting, so that a page change made in answer to the signal is already
        // heard from the new model. The emit is needed because the new model may hold another page
        // without having signalled a change.
        followLibrary();
        Q_EMIT settingsPageChanged();
    });
    followLibrary();
    if (m_shell)
        connect(m_shell, &ShellStatus::changed, this, &SettingsActions::hotkeyRegisteredChanged);
}

void SettingsAppState::followLibrary()
{
    // On the first call the handle is still empty and this does nothing. Later it drops the link
    // to the previous model, whose page changes would otherwise still be forwarded if it lived on.
    disconnect(m_pageConnection);
    m_pageConnection = connect(m_state.library(), &appcore::LibraryModel::settingsPageChanged, this,
                               &SettingsActions::settingsPageChanged);
}

appcore::PlimSettings &SettingsAppState::settings() const
{
    // Dereferenced without a check: the application state must hold its settings for as long as
    // pages can ask.
    return *m_state.settings();
}

QString SettingsAppState::settingsPage() const
{
    return m_state.library()->settingsPage();
}

void SettingsAppState::setSettingsPage(const QString &page)
{
    m_state.library()->setSettingsPage(page);
}

appcore::UpdateChecking *SettingsAppState::updates() const
{
    // The pointer is lent and stays owned by the state; the caller must not delete it.
    return m_state.updates().get();
}

bool SettingsAppState::updateFeedSet() const
{
    // With no shell given, or once it is destroyed and the guarded pointer reads null, the answer
    // is true, as for the hotkey below: no status counts as nothing to report.
    return !m_shell || m_shell->updateFeedSet();
}

bool SettingsAppState::hotkeyRegistered() const
{
    return !m_shell || m_shell->hotkeyRegistered();
}

QFuture<std::optional<std::pair<qint64, qint64>>> SettingsAppState::restoreAllOriginalNames()
{
    using Counts = std::optional<std::pair<qint64, qint64>>;
    // Without a pipeline the library never opened: there is nothing to restore from.
    if (!m_state.pipeline())
        return QtFuture::makeReadyFuture(Counts());
    // Counts of 0 and 0 still arrive as a value, distinct from the empty result above. The
    // continuation captures nothing, so it needs neither this object nor a particular thread.
    return m_state.restoreAllOriginalNamesAction().then(
        [](const std::pair<qint64, qint64> &counts) { return Counts(counts); });
}

QList<store::WatchedFolder> SettingsAppState::folders() const
{
    return m_state.folders();
}

QSet<qint64> SettingsAppState::unavailableFolderIDs() const
{
    return m_state.unavailableFolderIDs();
}

std::optional<QString> SettingsAppState::destinationName(const store::WatchedFolder &folder) const
{
    return m_state.destinationName(folder);
}

void SettingsAppState::addFolder()
{
    m_state.addFolder();
}

void SettingsAppState::removeFolder(const store::WatchedFolder &folder)
{
    m_state.removeFolder(folder);
}

void SettingsAppState::setAllImages(const store::WatchedFolder &folder, bool value)
{
    m_state.setAllImages(folder, value);
}

void SettingsAppState::chooseDestination(const store::WatchedFolder &folder)
{
    m_state.chooseDestination(folder);
}

void SettingsAppState::stopFiling(const store::WatchedFolder &folder)
{
    m_state.stopFiling(folder);
}

QString SettingsAppState::localModelLine() const
{
    return screens::localModelLine(m_state.modelConfig(), m_state.modelStatus());
}

QWidget *makeSettingsView(appcore::AppState &state, ShellStatus *shell, QWidget *parent)
{
    // Made without a parent because the view, its later owner, needs the reference in its
    // constructor.
    auto *actions = new SettingsAppState(state, shell);
    auto *view = new SettingsView(*actions, std::nullopt, confirmRestoreWithDialog, parent);
    // Destroyed after the view's own children, which use it until then.
    actions->setParent(view);
    return view;
}

SettingsWindow *showSettingsWindow(appcore::AppState &state, ShellStatus *shell, QWidget *owner,
                                   SettingsPage page)
{
    if (!owner)
        return nullptr;
    // A window from an earlier call is found by its type among the direct children and reused;
    // `state` and `shell` then affect only the page choice below, not the view it already holds.
    auto *window = owner->findChild<SettingsWindow *>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new SettingsWindow(makeSettingsView(state, shell, nullptr), owner);
    // The page is the library model's, as for the settings in the library window.
    state.library()->setSettingsPage(toString(page));
    window->showOverOwner();
    return window;
}

} // namespace screens
