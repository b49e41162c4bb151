/*
 * Declares the adapter through which the library screens reach the application state behind the
 * LibraryActions interface. Actions on screenshots are handed to a member object; the other calls
 * go to the state pointer.
 */
#pragma once

#include "Screens/Library/LibraryActions.h"

namespace appcore {
class AppState;
}

namespace screens {

// The library window's actions over the real application state, which must
// outlive it.
class AppStateLibraryActions : public LibraryActions {
    Q_OBJECT

public:
    explicit AppStateLibraryActions(appcore::AppState *state, QObject *parent = nullptr);

    appcore::LibraryModel *library() const override;
    appcore::BatchRenameModel *batch() const override;
    QList<store::WatchedFolder> folders() const override;
    QSet<qint64> unavailableFolderIDs() const override;
    int cleanupReminderCount() const override;
    // The reference points into this object, so callers must not keep it longer than the object
    // lives.
    ScreenshotActions &screenshotActions() override { return m_screenshots; }

    void trashCleanupSelection() override;
    void revealLibrary(const std::optional<appcore::LibrarySection> &section) override;

private:
    // Borrowed, not owned.
    appcore::AppState *m_state;
    AppStateScreenshotActions m_screenshots;
};

} // namespace screens
