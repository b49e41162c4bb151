#pragma once

#include "AppCore/DesktopActions.h"
#include "AppCore/LibrarySection.h"
#include "AppCore/ModelBanner.h"
#include "AppCore/PileScan.h"
#include "AppCore/PlimSettings.h"
#include "AppCore/SettingChoices.h"
#include "AppCore/UpdateChecking.h"
#include "Pipeline/BatchProposal.h"
#include "Pipeline/Pipeline.h"
#include "Platform/ModelClient.h"
#include "Store/Records.h"
#include "Store/Store.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace watcher {
class FolderWatcher;
}

namespace appcore {

class BatchRenameModel;
class LibraryModel;
class SearchModel;

// What a folder chooser is asked to show.
struct FolderRequest {
    QString prompt;
    QString message;
    bool canCreateFolders = false;
    // Where the chooser starts; none lets it choose.
    std::optional<QUrl> startIn;
};
// Asks the user for one folder; none when the user cancels.
using FolderChooser = std::function<std::optional<QUrl>(const FolderRequest &)>;

// What a test may replace; the defaults are the program's own.
struct AppStateOptions {
    // The library file; empty for the standard location.
    QString libraryPath;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    platform::ModelConfig modelConfig = platform::ModelConfig::fromEnvironment();
    // How often the model status is probed again.
    std::chrono::milliseconds modelRecheckInterval{30000};
    // The model's part of a warm-up, run off the main thread after the
    // pipeline's recognizer was warmed; by default the model's prewarm.
    std::function<void()> prewarmModel;
    // Moves a file to the Trash; by default the desktop's trash.
    pipeline::Pipeline::Trasher trasher;
    pipeline::PipelineOptions pipelineOptions;
    int watcherDebounceMilliseconds = 500;
    // How often a watched folder that went away or could not be opened is tried again.
    std::chrono::milliseconds folderRetryInterval{10000};
    // Told of each new file dropped while renaming is paused, or delivered
    // but not started when renaming was paused (tests watch it).
    std::function<void(const QUrl &)> droppedWhilePaused;
    // Told of each file a watcher delivers, on the main thread (tests watch it).
    std::function<void(const QUrl &)> delivered;
    // How often files the library could not take are tried again while it
    // keeps refusing writes; a rename that succeeds meanwhile retries at once.
    std::chrono::milliseconds libraryRetryInterval{10000};
};

// The hub through which the shell and the screens reach the library, the
// pipeline and the settings. Lives on the main thread, like everything it
// owns except the pipeline's worker and the folder watchers' threads. Setters
// of observed fields notify only on a real change.
class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isNaming READ isNaming NOTIFY isNamingChanged)
    Q_PROPERTY(bool isPaused READ isPaused WRITE setIsPaused NOTIFY isPausedChanged)
    Q_PROPERTY(int cleanupReminderCount READ cleanupReminderCount NOTIFY cleanupReminderCountChanged)
    Q_PROPERTY(int searchPanelOpens READ searchPanelOpens NOTIFY searchPanelOpensChanged)

public:
    explicit AppState(PlimSettings *settings, AppStateOptions options = {}, QObject *parent = nullptr);
    ~AppState() override;

    // --- Observed fields ---
    const QList<store::Screenshot> &recent() const { return m_recent; }
    const QList<store::WatchedFolder> &folders() const { return m_folders; }
    const QSet<qint64> &unavailableFolderIDs() const { return m_unavailableFolderIDs; }
    bool isNaming() const { return m_isNaming; }
    const std::optional<QString> &lastError() const { return m_lastError; }
    ModelBanner modelBanner() const { return m_modelBanner; }
    // The local model the program asks for names, and how it last answered
    // (none before the first probe came back); probed off the main thread.
    const platform::ModelConfig &modelConfig() const { return m_options.modelConfig; }
    const std::optional<namer::ModelStatus> &modelStatus() const { return m_lastModelStatus; }
    bool isPaused() const { return m_isPaused; }
    void setIsPaused(bool value);
    // Replaced once, by a successful start: views rebind on libraryChanged.
    // The model before it (and its search) is released only after that
    // signal was delivered, with deleteLater.
    LibraryModel *library() const { return m_library.get(); }
    const std::optional<QString> &pendingUpdateVersion() const { return m_pendingUpdateVersion; }
    void setPendingUpdateVersion(const std::optional<QString> &value);
    BatchRenameModel *batch() const { return m_batch.get(); }
    int cleanupReminderCount() const { return m_cleanupReminderCount; }
    int searchPanelOpens() const { return m_searchPanelOpens; }

    // --- Unobserved fields ---
    PlimSettings *settings() const { return m_settings; }
    const std::shared_ptr<UpdateChecking> &updates() const { return m_updates; }
    void setUpdates(std::shared_ptr<UpdateChecking> updates) { m_updates = std::move(updates); }
    const std::shared_ptr<store::Store> &store() const { return m_store; }
    pipeline::Pipeline *pipeline() const { return m_pipeline.get(); }

    std::function<void(const store::Screenshot &)> onAutoRename;
    std::function<void(bool)> onNamingChanged;
    // Naming has been quiet long enough for recognition to go; called just
    // before memory goes back to the system, for the shell to let go of what
    // it keeps for views not on screen.
    std::function<void()> onQuiet;
    std::function<void()> onShellSettingsChanged;
    std::function<void()> onRevealMainWindow;

    // The shell's desktop services and folder chooser; without them the
    // actions that need them do nothing.
    void setDesktopActions(std::shared_ptr<DesktopActions> actions) { m_desktop = std::move(actions); }
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    // --- Start ---
    // Runs once: opens the library, creates the pipeline, settles interrupted
    // work, starts the watchers. The future finishes when start-up is done
    // (also after a failed start); a second call answers a finished future.
    QFuture<void> start();

    // Warms the naming ahead of the next file: text recognition on the
    // pipeline's own thread (its turn in the queue), then the model, off the
    // main thread. Run by start; the shell runs it after wake and every 1800 s.
    // Never blocks and never fails; the future finishes when both are done
    // (at once without a pipeline for the recognition).
    QFuture<void> warmUp();

    SearchModel *makeSearchModel(int limit, QObject *parent = nullptr) const;
    void refreshRecent();
    // (undone, failed); (0, 0) without a pipeline.
    QFuture<std::pair<qint64, qint64>> restoreAllOriginalNamesAction();
    void revealSettings();
    // The settings page where the local model is shown: Naming.
    void revealModelSettings();
    void revealLibrary(const std::optional<LibrarySection> &section = std::nullopt);

    // --- Menu bar, cleanup reminder ---
    MenuBarState menuBarState() const;
    // Counts the candidates off the main thread; the count is set when the
    // returned future finishes (a dismissal meanwhile wins).
    QFuture<void> updateCleanupReminder(const QDateTime &now);
    void dismissCleanupReminder();
    void reviewCleanup();

    // --- Watched folders and filing ---
    void addFolder();
    // Watches a folder the user chose (the part of addFolder after the chooser).
    void addFolderAt(const QUrl &folder);
    void setAllImages(const store::WatchedFolder &folder, bool value);
    void removeFolder(const store::WatchedFolder &folder);
    void chooseDestination(const store::WatchedFolder &folder);
    void stopFiling(const store::WatchedFolder &folder);
    std::optional<QString> destinationName(const store::WatchedFolder &folder) const;
    // Whether a watcher runs for the folder id.
    bool isWatching(qint64 folderId) const { return m_watchers.count(folderId) != 0; }

    // --- Actions on screenshots ---
    void undoScreenshot(const store::Screenshot &screenshot);
    void undoLastRename();
    void renameScreenshot(const store::Screenshot &screenshot, const QString &typedName);
    void renameScreenshotAgain(const store::Screenshot &screenshot);
    void trashScreenshot(const store::Screenshot &screenshot);
    void trashCleanupSelection();
    void revealInFinder(const store::Screenshot &screenshot);
    void openScreenshot(const store::Screenshot &screenshot);
    void copyScreenshot(const store::Screenshot &screenshot);
    bool copyRecognizedText(const store::Screenshot &screenshot);
    void searchPanelOpened();
    void openFromSearch(const store::Screenshot &screenshot);
    void recordSearchHit();
    void clearLastError();

    // --- Piles of older screenshots ---
    // The pile of the first available watched folder; none without one. The
    // folder is read off the main thread.
    QFuture<std::optional<PileScan>> scanPiles();
    // Proposed names for the newest `limit` files of the pile, one after
    // another; a file that is gone is left out. Changes nothing.
    QFuture<QList<pipeline::BatchProposal>> pileProposals(const PileScan &pile, int limit);
    // Hands the folder's files to the batch rename and shows it.
    void openPileInBatch(const QUrl &folder);

    // The namer the pipeline asks for with every file it names; safe on any thread.
    std::shared_ptr<const namer::ScreenshotNamer> makeNamer() const;

Q_SIGNALS:
    void recentChanged();
    void foldersChanged();
    void unavailableFolderIDsChanged();
    void isNamingChanged();
    void lastErrorChanged();
    void modelBannerChanged();
    void modelStatusChanged();
    void isPausedChanged();
    void libraryChanged();
    void pendingUpdateVersionChanged();
    void cleanupReminderCountChanged();
    void searchPanelOpensChanged();

private:
    // The consuming side of one folder's watcher.
    struct FolderConsumer {
        // The record as it was when watching started, for a folder no longer listed.
        store::WatchedFolder folder;
        // Tells this consumer from a later one of the same folder.
        quint64 serial = 0;
    };

    void setRecent(const QList<store::Screenshot> &value);
    void setFolders(const QList<store::WatchedFolder> &value);
    void insertUnavailable(qint64 id);
    void removeUnavailable(qint64 id);
    void setIsNaming(bool value);
    void setLastError(const std::optional<QString> &value);
    // A damaged library: says so, naming the file and the backup beside it,
    // and stops feeding the pipeline. Once per run.
    void enterLibraryFailed();
    void setModelBanner(ModelBanner value);
    void setCleanupReminderCount(int value);

    // Start-up, after the recovery pass.
    void handleRecovered(const QList<QUrl> &urls, qsizetype index,
                         const std::shared_ptr<QPromise<void>> &promise);
    void finishStart(const std::shared_ptr<QPromise<void>> &promise);
    void onEventsAvailable();
    void handleEvent(const pipeline::PipelineEvent &event);
    void settingsChanged();
    QList<store::Screenshot> loadRecent() const;
    void reloadLibrary();

    // The model status, probed off the main thread.
    void probeModel();
    void applyModelStatus(const namer::ModelStatus &status);

    // Folders.
    std::optional<QUrl> resolveFolderURL(const store::WatchedFolder &folder);
    // Starts watching every listed folder not watched yet; with `listExisting`
    // the files already in those folders go through the road once (at start
    // and when a folder comes back).
    void refreshWatchers(bool listExisting = false);
    void folderLost(qint64 id, const QString &reason);
    void startWatching(const QUrl &url, const store::WatchedFolder &folder, qint64 id,
                       bool listExisting = false);
    void stopWatching(qint64 id);
    std::optional<QUrl> destinationURL(const std::optional<store::WatchedFolder> &folder);
    void takeNextFile(qint64 id);

    // New files wait here, not in the pipeline's queue, so a user's action
    // waits for at most the one file being named: each settles at once, off
    // the queue, and one at a time goes to the pipeline, files that arrived
    // while running before files found by looking at a folder.
    struct NewFile {
        QUrl url;
        std::optional<qint64> folderId;
        // The folder's record when it was delivered, for a folder no longer listed.
        std::optional<store::WatchedFolder> record;
        quint64 serial = 0;
        // Found by looking at the folder, not by an event of its own.
        bool listed = false;
        // Set once settling ended.
        std::optional<pipeline::Pipeline::Settling> settling;
    };
    void queueNewFile(const QUrl &url, const std::optional<store::WatchedFolder> &record, bool listed);
    void feedPipeline();
    // Drops the waiting files `which` selects; those that were `reported`
    // go to the droppedWhilePaused hook.
    void dropWaitingFiles(const std::function<bool(const NewFile &)> &which, bool reported);
    void fileSettled(quint64 serial, const pipeline::Pipeline::Settling &settling);
    // A listed file handled or dropped; once its folder's listing is through,
    // one line says how many of them were left alone.
    void listedFileDone(const NewFile &file, bool leftAlone);
    void namingStarted(quint64 serial);
    // Hands the files the library could not take back to the line, once it
    // takes a write again.
    void retryUnwrittenFiles();
    void waitForWrites(const pipeline::PipelineEvent &event);
    void retryFilesWaitingForWrites();
    std::optional<store::WatchedFolder> folderContaining(const QUrl &file) const;
    void reloadFolders();
    void trashNextCandidate(const QList<qint64> &ids, qsizetype index);
    void proposeNext(const QList<QUrl> &files, qsizetype index, QList<pipeline::BatchProposal> collected,
                     const std::shared_ptr<QPromise<QList<pipeline::BatchProposal>>> &promise);

    // Runs one user action on the pipeline; its failure becomes lastError.
    template <class T>
    void runAction(const store::Screenshot &screenshot,
                   const std::function<QFuture<T>(pipeline::Pipeline &, qint64)> &call);
    template <class T> void showFailure(QFuture<T> future);

    PlimSettings *const m_settings;
    AppStateOptions m_options;

    QList<store::Screenshot> m_recent;
    QList<store::WatchedFolder> m_folders;
    QSet<qint64> m_unavailableFolderIDs;
    bool m_isNaming = false;
    std::optional<QString> m_lastError;
    ModelBanner m_modelBanner = ModelBanner::none;
    std::optional<namer::ModelStatus> m_lastModelStatus;
    bool m_isPaused = false;
    std::unique_ptr<LibraryModel> m_library;
    std::shared_ptr<UpdateChecking> m_updates;
    std::optional<QString> m_pendingUpdateVersion;
    std::unique_ptr<BatchRenameModel> m_batch;
    int m_cleanupReminderCount = 0;
    quint64 m_reminderGeneration = 0; // a count started before a dismissal is dropped
    int m_searchPanelOpens = 0;
    std::shared_ptr<store::Store> m_store;
    std::unique_ptr<pipeline::Pipeline> m_pipeline;
    QHash<qint64, QUrl> m_scopedDestinations;
    bool m_excludedFlaggedText = false;
    std::map<qint64, std::unique_ptr<watcher::FolderWatcher>> m_watchers;
    std::map<qint64, std::unique_ptr<FolderConsumer>> m_watcherTasks;
    QHash<qint64, QUrl> m_scopedURLs;
    bool m_started = false;
    bool m_libraryFailed = false;
    std::deque<NewFile> m_liveFiles;
    std::deque<NewFile> m_listedFiles;
    // For each folder being looked through: its listed files still waiting
    // and those left alone so far.
    struct ListingTally {
        int waiting = 0;
        int leftAlone = 0;
    };
    std::map<qint64, ListingTally> m_listingTallies;
    quint64 m_nextFileSerial = 0;
    // The file in the pipeline and the file being named; 0 for none.
    quint64 m_fileInPipeline = 0;
    quint64 m_namingFile = 0;
    // Files not handled because the library refused writes, in arrival order.
    QList<QUrl> m_unwrittenFiles;
    QTimer m_libraryRetry;
    bool m_retryingLibrary = false;
    // Files a folder refused to rename or file (no permission, read-only, a
    // full disk, a file in the month folder's place), each with the refusal
    // that must pass first; and the folders whose refusal the log has told of.
    struct WaitingForWrites {
        QUrl url;
        pipeline::PipelineEvent refusal;
    };
    std::vector<WaitingForWrites> m_waitingForWrites;
    QSet<QString> m_foldersToldUnwritable;
    // Runs only while some file waits for its folder to take writes.
    QTimer m_writeRetry;
    QString m_libraryPath;
    bool m_trashingCleanup = false;
    QFuture<void> m_startFuture;

    std::shared_ptr<DesktopActions> m_desktop;
    FolderChooser m_chooseFolder;

    // Read by the pipeline's thread through makeNamer.
    std::shared_ptr<ModelStatusSnapshot> m_modelStatus;
    QTimer m_modelRecheck;
    // Runs only while some folder is unavailable.
    QTimer m_folderRetry;
    // A renamed file's refresh of the recent list and the library, at most
    // one a second (refreshRecentSoon).
    QTimer m_recentRefresh;
    QElapsedTimer m_lastRefresh;
    void refreshRecentSoon();
    // Runs once naming has been quiet for a while.
    QTimer m_idleTrim;
    QTimer m_idleEngines;
    bool m_bannerSettled = false;
    bool m_probing = false;
    QFuture<void> m_firstProbe;
    // The model's prewarms; waited for on destruction: they use Qt, which
    // must outlive them.
    QThreadPool m_warmUps;
};

} // namespace appcore
