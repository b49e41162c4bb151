/*
 * Forwards the library window's reads and operations to the application state and passes the
 * state's change signals on. Nothing is cached here, so a getter called after a signal asks the
 * state again.
 */
#include "Screens/Library/AppStateLibraryActions.h"

#include "AppCore/AppState.h"

namespace screens {

// The state is dereferenced while the members are set up, so it must not be null.
AppStateLibraryActions::AppStateLibraryActions(appcore::AppState *state, QObject *parent)
    : LibraryActions(parent), m_state(state), m_screenshots(*state)
{
    connect(state, &appcore::AppState::libraryChanged, this, &LibraryActions::libraryChanged);
    connect(state, &appcore::AppState::foldersChanged, this, &LibraryActions::foldersChanged);
    // A change in which folders are unavailable is also announced as foldersChanged, so a listener
    // has to reread both folders() and unavailableFolderIDs() on that one signal.
    connect(state, &appcore::AppState::unavailableFolderIDsChanged, this, &LibraryActions::foldersChanged);
    connect(state, &appcore::AppState::cleanupReminderCountChanged, this,
            &LibraryActions::cleanupReminderCountChanged);
}

appcore::LibraryModel *AppStateLibraryActions::library() const
{
    return m_state->library();
}
appcore::BatchRenameModel *AppStateLibraryActions::batch() const
{
    return m_state->batch();
}
QList<store::WatchedFolder> AppStateLibraryActions::folders() const
{
    return m_state->folders();
}
QSet<qint64> AppStateLibraryActions::unavailableFolderIDs() const
{
    return m_state->unavailableFolderIDs();
}
int AppStateLibraryActions::cleanupReminderCount() const
{
    return m_state->cleanupReminderCount();
}

void AppStateLibraryActions::trashCleanupSelection()
{
    m_state->trashCleanupSelection();
}
void AppStateLibraryActions::revealLibrary(const std::optional<appcore::LibrarySection> &section)
{
    m_state->revealLibrary(section);
}

} // namespace screens
