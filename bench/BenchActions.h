/*
 * Stands in for the library screen's actions so that it can be driven without side effects. The
 * constructor builds a LibraryModel on the caller's store and a BatchRenameModel, and the getters
 * lend them out. Questions about folders and reminders get empty or zero answers, and requests,
 * including those on a single screenshot, end in empty bodies.
 */
#pragma once

// The library window's actions for benchmarks: real models, every action a no-op.

#include "AppCore/BatchRenameModel.h"
#include "AppCore/LibraryModel.h"
#include "Screens/Library/LibraryActions.h"
#include "Store/Store.h"

#include <QDateTime>
#include <QTimeZone>

#include <memory>

namespace bench {

class BenchActions : public screens::LibraryActions {
public:
    // The clock handed to the library model gives the same moment on every call and the zone is
    // UTC, so what is worked out from them does not depend on when or where the benchmark runs.
    BenchActions(std::shared_ptr<store::Store> store, const QDateTime &now)
        : m_library(std::make_unique<appcore::LibraryModel>(
              std::move(store), [now] { return now; }, QTimeZone::utc())),
          m_batch(std::make_unique<appcore::BatchRenameModel>([] { return nullptr; }))
    {
    }
    // Still owned by this object, so the pointer must not be deleted or outlive it.
    appcore::LibraryModel *library() const override { return m_library.get(); }
    appcore::BatchRenameModel *batch() const override { return m_batch.get(); }
    QList<store::WatchedFolder> folders() const override { return {}; }
    QSet<qint64> unavailableFolderIDs() const override { return {}; }
    int cleanupReminderCount() const override { return 0; }
    screens::ScreenshotActions &screenshotActions() override { return m_screenshots; }
    void trashCleanupSelection() override {}
    void revealLibrary(const std::optional<appcore::LibrarySection> &) override {}

private:
    class NoScreenshotActions : public screens::ScreenshotActions {
    public:
        void openScreenshot(const store::Screenshot &) override {}
        void openFromSearch(const store::Screenshot &) override {}
        void revealInFinder(const store::Screenshot &) override {}
        void copyScreenshot(const store::Screenshot &) override {}
        bool copyRecognizedText(const store::Screenshot &) override { return false; }
        void renameScreenshot(const store::Screenshot &, const QString &) override {}
        void renameScreenshotAgain(const store::Screenshot &) override {}
        void undoScreenshot(const store::Screenshot &) override {}
        void trashScreenshot(const store::Screenshot &) override {}
    };

    NoScreenshotActions m_screenshots;
    std::unique_ptr<appcore::LibraryModel> m_library;
    std::unique_ptr<appcore::BatchRenameModel> m_batch;
};

} // namespace bench
