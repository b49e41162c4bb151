#include "Screens/Library/AppStateLibraryActions.h"

#include "AppCore/AppState.h"

namespace screens {

AppStateLibraryActions::AppStateLibraryActions(appcore::AppState *state, QObject *parent)
    : LibraryActions(parent), m_state(state)
{
    connect(state, &appcore::AppState::libraryChanged, this, &LibraryActions::libraryChanged);
    connect(state, &appcore::AppState::foldersChanged, this, &LibraryActions::foldersChanged);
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

void AppStateLibraryActions::openScreenshot(const store::Screenshot &shot)
{
    m_state->openScreenshot(shot);
}
void AppStateLibraryActions::openFromSearch(const store::Screenshot &shot)
{
    m_state->openFromSearch(shot);
}
void AppStateLibraryActions::revealInFolder(const store::Screenshot &shot)
{
    m_state->revealInFinder(shot);
}
void AppStateLibraryActions::copyScreenshot(const store::Screenshot &shot)
{
    m_state->copyScreenshot(shot);
}
bool AppStateLibraryActions::copyRecognizedText(const store::Screenshot &shot)
{
    return m_state->copyRecognizedText(shot);
}
void AppStateLibraryActions::renameScreenshot(const store::Screenshot &shot, const QString &typedName)
{
    m_state->renameScreenshot(shot, typedName);
}
void AppStateLibraryActions::renameScreenshotAgain(const store::Screenshot &shot)
{
    m_state->renameScreenshotAgain(shot);
}
void AppStateLibraryActions::undoScreenshot(const store::Screenshot &shot)
{
    m_state->undoScreenshot(shot);
}
void AppStateLibraryActions::trashScreenshot(const store::Screenshot &shot)
{
    m_state->trashScreenshot(shot);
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
