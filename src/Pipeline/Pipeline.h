#pragma once

#include "Namer/NamingTypes.h"
#include "Namer/SensitiveScanner.h"
#include "Pipeline/BatchProposal.h"
#include "Pipeline/PipelineTypes.h"
#include "Store/Store.h"
#include "Watcher/FileSettler.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QSize>
#include <QUrl>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace platform {
class RegularFile;
}

namespace pipeline {

class OwnPanels;

// Everything a test may replace; the defaults are the real thing.
struct PipelineOptions {
    // Wall-clock time for ages, processedAt and rename times.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    // Time source and sleep of settling.
    watcher::SettleTiming settleTiming;
    // Poll interval of settling.
    std::chrono::milliseconds settlePollInterval{200};
    // How long the text of one capture is read at most before it is named,
    // in the CPU time of the threads that read it (the most any one of them
    // spent), so that one capture (a tall page of small text) holds the ones
    // behind it back for about this long on an idle machine, while a busy
    // machine, which only slows the read, cuts no capture short. The lines
    // read by then name it; the rest is read once nothing else waits and
    // completes the library's text. None: every capture is read whole
    // before it is named (the program sets it; tests read whole pages).
    std::optional<std::chrono::milliseconds> readBudget;
    // Where the shell's own panels showed: a new capture taken while one did
    // is read without it. None: every capture is read as it is.
    std::shared_ptr<const OwnPanels> ownPanels;
    // Fault injection: called with the name of each failure point just before
    // that step runs; a test makes the step fail by throwing from it.
    std::function<void(std::string_view point)> faultPoint;
};

// The one object through which every screenshot file is renamed, moved or
// trashed and every such change recorded.
//
// Threads: one worker thread, owned here, runs whole operations one at a time
// in the order they were asked for (the gate). Public operations may be called
// from any thread; they return at once with a QFuture whose result (or
// exception) arrives when the operation has run. settings(), updateSettings()
// and takeEvents() take no turn and are safe from any thread.
//
// The namer provider and the trasher are called on the worker thread.
class Pipeline : public QObject {
    Q_OBJECT

public:
    using NamerProvider = std::function<std::shared_ptr<const namer::ScreenshotNamer>()>;
    // Moves a file to the Trash; throws on failure.
    using Trasher = std::function<void(const QUrl &)>;

    Pipeline(std::shared_ptr<store::Store> store, PipelineSettings settings, NamerProvider namerProvider,
             Trasher trasher, PipelineOptions options = {}, QObject *parent = nullptr);
    // Lets the running operation finish; operations still waiting are cancelled.
    ~Pipeline() override;

    PipelineSettings settings() const;
    // A running operation sees the new value at its next read.
    void updateSettings(const PipelineSettings &settings);

    // How waiting for a new file to stop growing went: whether it settled,
    // and how long it took.
    struct Settling {
        bool settled = false;
        StageClock::Clock::duration took{};
    };
    // Told on the pipeline's thread when a handed file turns out to be a new
    // screenshot and its naming begins (its row and job are written).
    using NamingStarts = std::function<void()>;

    // The road of a file that recovery handed back (or of any file handed
    // alone): it settles off the queue, then takes its turn in the order the
    // files were handed. Never fails: every outcome is an event, which is also
    // queued for takeEvents().
    QFuture<PipelineEvent> retryRecovered(const QUrl &url, const std::optional<store::WatchedFolder> &folder,
                                          const std::optional<QUrl> &destination);
    // The road of a new file for an owner that keeps its own line of new
    // files (the folder watchers'): settleAhead waits for the file off the
    // queue, handleSettled takes its turn with that outcome.
    QFuture<Settling> settleAhead(const QUrl &url);
    QFuture<PipelineEvent> handleSettled(const QUrl &url, const std::optional<store::WatchedFolder> &folder,
                                         const std::optional<QUrl> &destination, const Settling &settling,
                                         NamingStarts namingStarts = {});
    // Whether the library takes a write now, in turn; never fails.
    QFuture<bool> libraryWritable();

    // User-driven operations on one screenshot; they fail with PipelineError,
    // FileOpsError or the store's and file system's errors.
    QFuture<store::Screenshot> undo(qint64 screenshotId);
    QFuture<store::Screenshot> renameManually(qint64 screenshotId, const QString &typedName);
    QFuture<store::Screenshot> renameAgain(qint64 screenshotId);
    QFuture<void> trash(qint64 screenshotId);

    // Settles the jobs an interrupted run left behind; returns the files to
    // handle again, in job order. Never fails and sends no events.
    QFuture<QList<QUrl>> recoverInterruptedJobs();

    // Empties the indexed text of every flagged screenshot, in its turn: a file
    // being named when the purge is asked for is recorded first, and a file
    // named afterwards sees the settings in force by then. Returns how many
    // entries were emptied; fails with the store's error.
    QFuture<int> purgeFlaggedText();

    // Warms the text recognition of the pipeline's own thread, the engine that
    // recognises every file (engines are per thread), in its turn. Never fails.
    QFuture<void> warmUpRecognizer();

    // The undelivered events, oldest first; at most the newest 100 are kept.
    QList<PipelineEvent> takeEvents();

    const std::shared_ptr<store::Store> &store() const { return m_store; }

    // --- Batches ---
    // The files of one folder that a batch may rename: visible regular files
    // that pass the screenshot test (every image with allImages), newest
    // creation date first. Takes no turn; runs on the caller's thread. An
    // unreadable folder gives an empty list.
    static QList<QUrl> scanPile(const QUrl &folder, bool allImages);
    // Whether the program renamed the file before: it carries its original-name
    // attribute or, as on a file system without user attributes, the library
    // has a row at its path. Callable from any thread.
    static bool carriesOriginalName(const store::Store *store, const QUrl &file);
    // Names the file as a new screenshot would be named, changing nothing on
    // disk or in the library. None when the file is gone; never fails.
    QFuture<std::optional<BatchProposal>> proposeName(const QUrl &url);
    // Renames one file in place to the confirmed name and records it with
    // source batch and the batch id; one turn per call, so other work can run
    // between two rows of a batch. Fails with PipelineError, FileOpsError or
    // the store's and file system's errors.
    QFuture<store::Screenshot> applyProposal(const BatchProposal &proposal, const QString &name,
                                             const QString &batchId,
                                             std::optional<qint64> folderId = std::nullopt);
    // Reverts every screenshot still named by the batch. Never fails.
    QFuture<RevertCounts> undoBatch(const QString &batchId);
    // Reverts every renamed screenshot in the library. Never fails.
    QFuture<RevertCounts> restoreAllOriginalNames();

    // The library's integrity check, in turn (it reads the whole file). False
    // for a damaged library; every operation after it then fails at once,
    // before it touches a file.
    QFuture<bool> checkLibrary();

    // After a model request timed out, files are named by the heuristic namer
    // until this is called (by the owner, when a probe finds the model ready).
    void modelReady() { m_modelStalled = false; }
    bool modelStalled() const { return m_modelStalled; }

Q_SIGNALS:
    // Emitted from the worker thread after an event was queued.
    void eventsAvailable();
    // Emitted from the worker thread when a model request timed out.
    void modelTimedOut();

private:
    std::atomic<bool> m_modelStalled{false};
    // Set first when the pipeline goes away, so the operation at hand ends soon.
    std::atomic<bool> m_quitting{false};
    // Each file settles on its own (m_settling), then takes its turn in
    // arrival order; a file still unsettled after one poll interval stops
    // holding up the files that arrived after it.
    std::unique_ptr<watcher::SettlingLine> m_settling;
    struct Arrival {
        bool settled = false;
        bool slow = false;
        Settling settling;
        std::function<void(const Settling &)> takeTurn;
    };
    std::mutex m_arrivalsMutex;
    quint64 m_nextArrival = 0;
    std::map<quint64, Arrival> m_arrivals;
    // Under m_arrivalsMutex: hands every file that may go now to the queue.
    void releaseArrivalsLocked();
    void arrivalSettled(quint64 ticket, const Settling &settling);
    void arrivalSlow(quint64 ticket);

    void enqueueRoad(const std::shared_ptr<QPromise<PipelineEvent>> &promise, const QUrl &url,
                     const std::optional<store::WatchedFolder> &folder,
                     const std::optional<QUrl> &destination, const Settling &settling,
                     NamingStarts namingStarts);
    template <class T> QFuture<T> runGated(std::function<T()> work);
    // Runs `work` in turn, its result going to `promise`.
    template <class T> void enqueue(std::shared_ptr<QPromise<T>> promise, std::function<T()> work);
    void workerLoop();
    void publish(const PipelineEvent &event);
    void faultPoint(std::string_view point) const;
    void throwIfLibraryDamaged() const;
    QDateTime now() const { return m_options.now(); }

    // The road of a new file: settle on the settling line (`slow` is told
    // once when the file is still unsettled after one poll interval), the
    // rest on the worker thread, inside the gate.
    void settleOnLine(const QUrl &url, std::function<void()> slow, std::function<void(const Settling &)> done);
    // Waits on the calling thread (the worker's) for a file written again
    // after it was read, for at most `limit`.
    Settling settleAgain(const QUrl &url, StageClock::Clock::duration limit);
    PipelineEvent processTimed(const QUrl &url, const std::optional<store::WatchedFolder> &folder,
                               const std::optional<QUrl> &destination, const Settling &settling,
                               const NamingStarts &namingStarts);
    class Road;
    PipelineEvent process(const QUrl &url, const std::optional<store::WatchedFolder> &folder,
                          const std::optional<QUrl> &destination, const Settling &settling,
                          const NamingStarts &namingStarts, StageClock &clock);
    // Whether the file at `url`, of this content and creation date, is a
    // recorded screenshot whose file is gone; its row then takes the new path.
    bool adoptMovedFile(const QUrl &url, const QString &contentHash, const std::optional<QDateTime> &created);

    // Reading a capture's text ends without a result when the pipeline quits.
    struct Quitting : std::runtime_error {
        Quitting() : std::runtime_error("quitting") {}
    };

    struct NamingResult {
        namer::NamingOutput output;
        bool usedFallback = false;
    };
    NamingResult nameWithFallback(const namer::NamingInput &input);

    // The text read on one file and the sensitive values in that text.
    struct Reading {
        namer::RecognizedTextResult recognized;
        QString fullText;
        QList<namer::SensitiveFinding> findings;
        // The file could not be read as an image; it has no text.
        bool unreadable = false;
        // The reading budget ended the read: the text is not all of it.
        bool cut = false;
    };
    // Recognises the image's text, as far as it was read within the read
    // budget, and scans it. Marks "ocr" on `clock`. Throws Quitting when a
    // quit stopped the read, so that nothing is named or moved on the way
    // out. `madeAt`: when a new capture's file was made, so that our own
    // panels in it are not read.
    Reading readFile(const QUrl &image, StageClock *clock = nullptr,
                     const std::optional<QDateTime> &madeAt = std::nullopt) const;
    // One file named: its reading, the namers' output and the stem composed
    // from it.
    struct Naming {
        Reading text;
        NamingResult result;
        QString stem;
    };
    // What an empty composed stem becomes: "Screenshot" and the date for a new
    // file and a batch preview; rename again keeps it empty and refuses it.
    enum class EmptyStem { screenshotAndDate, keepEmpty };
    // The one way a file is named from its reading: name it with fallback and
    // compose the stem for `date` under the settings in force. Marks
    // "name:<kind>" on `clock`.
    Naming nameFile(const QUrl &image, Reading text, bool variation, const QDateTime &date,
                    EmptyStem emptyStem, StageClock *clock = nullptr);
    // The naming fields a library row keeps, as the library writes them.
    struct RowNaming {
        std::optional<QString> category;
        std::optional<QString> app;
        QString tags;
        QString sensitiveKinds;
        QString namerKind;
        bool usedFallback = false;

        static RowNaming of(const Naming &naming);
        static RowNaming of(const BatchProposal &proposal);
        // Category, app, tags, sensitive kinds, namer kind and the status.
        void fill(store::Screenshot &row) const;
    };
    // The text the search index takes: none of it when the scanner flagged
    // values and the settings keep flagged text out.
    static QString indexedText(const QString &fullText, const QString &sensitiveKinds,
                               const PipelineSettings &settings);
    // The category's tag on a renamed file, when the settings write tags.
    static void tagWithCategory(const std::optional<QString> &category, const QUrl &file,
                                const PipelineSettings &settings);
    // The image's pixel size from its header, without decoding; none when
    // either side is unknown.
    static std::optional<QSize> pixelSize(const QUrl &url);

    // Shared steps of the user-driven operations.
    store::Screenshot loadVerified(qint64 screenshotId);
    store::Screenshot performUndo(const store::Screenshot &row);

    // Gives `current` the first free name of stem + extension in targetFolder:
    // finds the free name, writes originalName into the original-name attribute
    // unless the file has one, runs beforeMove(target), then moves. When this call
    // wrote the attribute and a later step fails, the attribute is removed again,
    // so a file that was never renamed is never marked as renamed. Where the
    // file system keeps no user attributes the move goes on without one.
    // The file is the one `takenUp` holds open, else it is taken up here; a
    // name that no longer holds it throws FileOpsError::notTheFile.
    void noteFolderWithoutAttributes(const QUrl &file);
    // Counts each folder's images in a row that were no screenshots and, the
    // tenth time, logs once how to have them named; a screenshot starts the
    // count afresh. Worker thread only.
    // Returns whether it told just now.
    bool noteScreenshotTest(const QUrl &file, const std::optional<store::WatchedFolder> &folder,
                            bool qualified);
    QUrl moveToFreeName(const QUrl &current, const QString &originalName, const QString &stem,
                        const QString &extension, const QUrl &targetFolder,
                        const std::function<void(const QUrl &target)> &beforeMove = {},
                        const platform::RegularFile *takenUp = nullptr);

    // Batches (worker thread, inside the gate).
    std::optional<BatchProposal> proposeNow(const QUrl &url);
    store::Screenshot applyNow(const BatchProposal &proposal, const QString &name, const QString &batchId,
                               std::optional<qint64> folderId);
    // Counts into `counts`; sends undone for each reverted screenshot.
    void revertScreenshots(const QList<store::Screenshot> &screenshots, RevertCounts &counts);

    const std::shared_ptr<store::Store> m_store;
    const NamerProvider m_namerProvider;
    const Trasher m_trasher;
    const PipelineOptions m_options;

    mutable std::mutex m_settingsMutex;
    PipelineSettings m_settings;

    // Folders already logged as keeping no user attributes.
    std::mutex m_noAttributeFoldersMutex;
    QSet<QString> m_noAttributeFolders;
    // By folder: images in a row that were no screenshots (worker thread only).
    std::map<QString, int> m_notScreenshotsInARow;
    // By path: files a folder refused to rename, with their creation date
    // and when they were judged young enough to name (worker thread only).
    struct RefusedYoung {
        QDateTime created;
        QDateTime judgedAt;
    };
    std::map<QString, RefusedYoung> m_refusedYoung;

    std::mutex m_eventsMutex;
    std::deque<PipelineEvent> m_events;

    // Reads whole the text of a screenshot whose reading budget cut it short
    // and puts it into the library; its name stays. Asked to stop as soon as
    // other work waits (or the pipeline quits): false then, to be read again
    // when the worker is next idle. Worker thread only.
    bool readRest(qint64 screenshotId);
    // Has the screenshot's text read whole once the queue is empty.
    void readRestLater(qint64 screenshotId);

    std::mutex m_queueMutex;
    std::condition_variable m_queueChanged;
    std::deque<std::function<void()>> m_queue;
    // Under m_queueMutex: screenshots whose text is to be read whole, oldest
    // first; read only while m_queue is empty.
    std::deque<qint64> m_unreadRests;
    bool m_stopping = false;
    std::thread m_worker;
};

template <class T> QFuture<T> Pipeline::runGated(std::function<T()> work)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    enqueue<T>(std::move(promise), std::move(work));
    return future;
}

template <class T> void Pipeline::enqueue(std::shared_ptr<QPromise<T>> promise, std::function<T()> work)
{
    std::unique_lock lock(m_queueMutex);
    if (m_stopping) {
        // Asked from a continuation while this pipeline goes away: the queue
        // is no longer run, so the future is cancelled at once, outside the lock.
        lock.unlock();
        promise.reset();
        return;
    }
    m_queue.push_back([this, promise, work = std::move(work)] {
        try {
            throwIfLibraryDamaged();
            if constexpr (std::is_void_v<T>) {
                work();
            } else {
                promise->addResult(work());
            }
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    m_queueChanged.notify_one();
}

} // namespace pipeline
