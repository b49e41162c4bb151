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

    void openScreenshot(const store::Screenshot &shot) override;
    void openFromSearch(const store::Screenshot &shot) override;
    void revealInFolder(const store::Screenshot &shot) override;
    void copyScreenshot(const store::Screenshot &shot) override;
    bool copyRecognizedText(const store::Screenshot &shot) override;
    void renameScreenshot(const store::Screenshot &shot, const QString &typedName) override;
    void renameScreenshotAgain(const store::Screenshot &shot) override;
    void undoScreenshot(const store::Screenshot &shot) override;
    void trashScreenshot(const store::Screenshot &shot) override;
    void trashCleanupSelection() override;
    void revealLibrary(const std::optional<appcore::LibrarySection> &section) override;

private:
    appcore::AppState *m_state;
};

} // namespace screens
