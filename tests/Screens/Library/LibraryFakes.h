/*
 * Lets tests drive the library window through its actions interface and read back what it asked
 * for. Getters hand out the owned models and plain fields; setters replace those fields, then emit
 * the change signal so that listeners can read the new values. Trash and reveal commands only
 * append text to a list, which is also handed to the screenshot actions.
 */
#pragma once

// A recording stand-in for the application state under the library window:
// real models over a real library file, every action written down as text.

#include "AppCore/BatchRenameModel.h"
#include "AppCore/LibraryFiles.h"
#include "AppCore/LibraryModel.h"
#include "Screens/Library/LibraryActions.h"
#include "Screens/Shared/RecordingScreenshotActions.h"

#include <QStringList>
#include <QTimeZone>

#include <memory>

namespace librarytest {

using appcoretest::Shot;
using appcoretest::utc;

// Mid-afternoon on a Wednesday, in UTC as every test's zone.
inline QDateTime testNow()
{
    return utc(2026, 12, 16, 15, 0);
}

inline store::WatchedFolder watchedFolder(qint64 id, const QString &path)
{
    store::WatchedFolder folder;
    folder.id = id;
    folder.path = path;
    return folder;
}

class RecordingLibraryActions : public screens::LibraryActions {
public:
    // The lambda copies now, so the library model's time stays fixed even if a test moves its own
    // clock on.
    explicit RecordingLibraryActions(std::shared_ptr<store::Store> store, const QDateTime &now = testNow())
        : m_library(std::make_unique<appcore::LibraryModel>(
              std::move(store), [now] { return now; }, QTimeZone::utc())),
          m_batch(std::make_unique<appcore::BatchRenameModel>([] { return nullptr; }))
    {
    }

    appcore::LibraryModel *library() const override { return m_library.get(); }
    appcore::BatchRenameModel *batch() const override { return m_batch.get(); }
    QList<store::WatchedFolder> folders() const override { return folderList; }
    QSet<qint64> unavailableFolderIDs() const override { return unavailable; }
    int cleanupReminderCount() const override { return reminder; }
    screens::ScreenshotActions &screenshotActions() override { return m_screenshots; }

    void trashCleanupSelection() override { calls.append(QStringLiteral("trashCleanup")); }
    void revealLibrary(const std::optional<appcore::LibrarySection> &section) override
    {
        // With no section the entry is "revealLibrary " and keeps its trailing space.
        calls.append(QStringLiteral("revealLibrary ") + (section ? section->sectionTitle() : QString()));
    }

    void setFolders(QList<store::WatchedFolder> folders, QSet<qint64> unavailableIds = {})
    {
        // Both fields change before the signal, so a slot sees a matching pair; omitting the
        // second argument makes every folder available again.
        folderList = std::move(folders);
        unavailable = std::move(unavailableIds);
        Q_EMIT foldersChanged();
    }
    void setReminder(int count)
    {
        reminder = count;
        Q_EMIT cleanupReminderCountChanged();
    }

    QStringList calls;
    QList<store::WatchedFolder> folderList;
    QSet<qint64> unavailable;
    int reminder = 0;

private:
    // Must stay declared after calls, which its initializer uses, since members are built in
    // declaration order.
    testsupport::RecordingScreenshotActions m_screenshots{calls};
    std::unique_ptr<appcore::LibraryModel> m_library;
    std::unique_ptr<appcore::BatchRenameModel> m_batch;
};

} // namespace librarytest
