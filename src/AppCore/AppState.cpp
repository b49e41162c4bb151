#include "AppCore/AppState.h"

#include "AppCore/BatchRenameModel.h"
#include "AppCore/LibraryModel.h"
#include "AppCore/SearchModel.h"
#include "AppCore/Texts.h"
#include "Namer/ModelStatus.h"
#include "Platform/FolderAccess.h"
#include "Platform/Log.h"
#include "Platform/Memory.h"
#include "Platform/MountChanges.h"
#include "Platform/Paths.h"
#include "Platform/Trash.h"
#include "Platform/WhenDone.h"
#include "Watcher/FolderWatcher.h"

#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QTimeZone>
#include <QtConcurrent/QtConcurrentRun>

#include <thread>

namespace appcore {

namespace {

// What the model banner says, in the log's words.
QString modelInWords(ModelBanner banner)
{
    switch (banner) {
    case ModelBanner::none:
        return QStringLiteral("the local model answers");
    case ModelBanner::intelligenceOff:
        return QStringLiteral("no local model answers: names come from the text on screen");
    case ModelBanner::downloading:
        return QStringLiteral("the local model is not ready yet");
    case ModelBanner::notEligible:
        return QStringLiteral("this computer cannot run a local model");
    }
    return {};
}

} // namespace

using platform::whenDone;

namespace {

constexpr int kRecentLimit = 5;
constexpr int kListLimit = 5000;
constexpr int kNamerMaxPixelSize = 1024;
constexpr qint64 kReminderQuietMilliseconds = 604800LL * 1000;
constexpr int kReminderMinimum = 5;
// Free memory goes back to the system this long after naming ends.
constexpr std::chrono::seconds kIdleTrim{2};
// Recognition's helper engines take about 16 MB each (some 100 MB for the six
// of an 8-core machine) and a third of a second each to start, one after
// another: started afresh for every capture of a series they cost more CPU
// than the reading and left the capture to be read by fewer engines. They
// are kept while captures keep coming, through the pauses of someone taking
// screenshots as they work, and given back after a minute without one, so
// that a quiet app holds none of that memory. The engine that reads goes with
// them (some 14 MB, a fifth of a quiet app): a capture on its way starts it
// again while it settles, which takes longer than the start.
constexpr std::chrono::seconds kIdleEngines{60};
// Files of a burst are renamed a few tenths of a second apart; the library
// shows them at most this often meanwhile.
constexpr std::chrono::milliseconds kRefreshEvery{1000};

const char *boolText(bool value)
{
    return value ? "true" : "false";
}

} // namespace

AppState::AppState(PlimSettings *settings, AppStateOptions options, QObject *parent)
    : QObject(parent), m_settings(settings), m_options(std::move(options)),
      m_modelStatus(std::make_shared<ModelStatusSnapshot>())
{
    m_library = std::make_unique<LibraryModel>(nullptr, m_options.now);
    m_excludedFlaggedText = m_settings->excludeFlaggedText();
    QPointer<AppState> self(this);
    m_settings->setOnChange([self] {
        if (self)
            self->settingsChanged();
    });
    m_batch = std::make_unique<BatchRenameModel>(
        [self]() -> pipeline::Pipeline * { return self ? self->pipeline() : nullptr; });
    m_modelRecheck.setInterval(m_options.modelRecheckInterval);
    connect(&m_modelRecheck, &QTimer::timeout, this, &AppState::probeModel);
    m_folderRetry.setInterval(m_options.folderRetryInterval);
    // A watch whose folder's path names another folder now (a disk mounted
    // on it or taken off) sees nothing there: it starts again and lists the
    // files it missed.
    const auto rewatchMovedFolders = [this] {
        std::vector<qint64> moved;
        for (const auto &[id, folderWatcher] : m_watchers)
            if (!folderWatcher->stillWatches() && m_watcherTasks.count(id) != 0)
                moved.push_back(id);
        for (const qint64 id : moved) {
            const QUrl url = m_watchers[id]->folder();
            const store::WatchedFolder folder = m_watcherTasks[id]->folder;
            qCInfo(platform::log::app(), "watched folder %lld is another folder now; watching it again",
                   static_cast<long long>(id));
            stopWatching(id);
            startWatching(url, folder, id, true);
        }
    };
    auto *mounts = new platform::MountChanges(this);
    connect(mounts, &platform::MountChanges::changed, this, rewatchMovedFolders);
    connect(&m_folderRetry, &QTimer::timeout, this, [this, rewatchMovedFolders] {
        rewatchMovedFolders();
        if (m_unavailableFolderIDs.isEmpty() || m_libraryFailed) {
            m_folderRetry.stop();
            return;
        }
        refreshWatchers(true);
    });
    m_libraryRetry.setInterval(m_options.libraryRetryInterval);
    connect(&m_libraryRetry, &QTimer::timeout, this, &AppState::retryUnwrittenFiles);
    m_writeRetry.setInterval(m_options.folderRetryInterval);
    connect(&m_writeRetry, &QTimer::timeout, this, &AppState::retryFilesWaitingForWrites);
    m_recentRefresh.setSingleShot(true);
    connect(&m_recentRefresh, &QTimer::timeout, this, &AppState::refreshRecent);
    // Naming a burst of screenshots leaves decoded images' memory with the
    // allocator; once naming is quiet it goes back to the system.
    m_idleTrim.setSingleShot(true);
    m_idleTrim.setInterval(kIdleTrim);
    connect(&m_idleTrim, &QTimer::timeout, this, [] { platform::memory::trimFreeMemory(); });
    m_idleEngines.setSingleShot(true);
    m_idleEngines.setInterval(kIdleEngines);
    connect(&m_idleEngines, &QTimer::timeout, this, [this] { platform::memory::releaseFreeMemory(onQuiet); });
}

AppState::~AppState()
{
    // Consumers before their watchers, watchers before the pipeline they feed.
    m_watcherTasks.clear();
    m_watchers.clear();
    // The pipeline before the batch model: its worker finishes futures that
    // continue in the model, and a model destroyed meanwhile on this thread
    // races with that thread's look at it.
    m_pipeline.reset();
    m_batch.reset();
    // A prewarm left running while the process tears Qt down crashes in its
    // socket calls. The pipeline is gone, so none is started after this.
    m_warmUps.waitForDone();
}

QFuture<void> AppState::warmUp()
{
    std::function<void()> prewarm = m_options.prewarmModel;
    if (!prewarm)
        prewarm = [config = m_options.modelConfig] { namer::prewarmModel(config); };
    // No recognition to warm without a pipeline; none either once it is going.
    QFuture<void> recognizer = m_pipeline ? m_pipeline->warmUpRecognizer() : QtFuture::makeReadyFuture();
    // The warmed engine waits for a capture as long as a series' last one
    // would, then goes with the rest: one comes back while a capture settles.
    return recognizer
        .then(this,
              [this] {
                  if (!m_isNaming)
                      m_idleEngines.start();
              })
        .then(&m_warmUps, [prewarm] { prewarm(); });
}

// --- Observed fields ---

void AppState::setRecent(const QList<store::Screenshot> &value)
{
    if (m_recent == value)
        return;
    m_recent = value;
    Q_EMIT recentChanged();
}

void AppState::setFolders(const QList<store::WatchedFolder> &value)
{
    if (m_folders == value)
        return;
    m_folders = value;
    Q_EMIT foldersChanged();
}

void AppState::insertUnavailable(qint64 id)
{
    m_unavailableFolderIDs.insert(id);
    Q_EMIT unavailableFolderIDsChanged();
    if (!m_folderRetry.isActive())
        m_folderRetry.start();
}

void AppState::removeUnavailable(qint64 id)
{
    m_unavailableFolderIDs.remove(id);
    Q_EMIT unavailableFolderIDsChanged();
}

void AppState::setIsNaming(bool value)
{
    if (m_isNaming == value)
        return;
    m_isNaming = value;
    for (QTimer *idle : {&m_idleTrim, &m_idleEngines}) {
        if (value)
            idle->stop();
        else
            idle->start();
    }
    Q_EMIT isNamingChanged();
    if (onNamingChanged)
        onNamingChanged(value);
}

void AppState::setLastError(const std::optional<QString> &value)
{
    // The damaged library's message stays for the rest of the run.
    if (m_lastError == value || m_libraryFailed)
        return;
    m_lastError = value;
    Q_EMIT lastErrorChanged();
}

void AppState::setModelBanner(ModelBanner value)
{
    if (m_modelBanner == value)
        return;
    m_modelBanner = value;
    Q_EMIT modelBannerChanged();
}

void AppState::setIsPaused(bool value)
{
    if (m_isPaused == value)
        return;
    m_isPaused = value;
    qCInfo(platform::log::ui(), "renaming %s", value ? "paused" : "resumed");
    // Files delivered but not started are dropped like those arriving now.
    if (value)
        dropWaitingFiles([](const NewFile &) { return true; }, true);
    Q_EMIT isPausedChanged();
}

void AppState::setPendingUpdateVersion(const std::optional<QString> &value)
{
    if (m_pendingUpdateVersion == value)
        return;
    m_pendingUpdateVersion = value;
    Q_EMIT pendingUpdateVersionChanged();
}

void AppState::setCleanupReminderCount(int value)
{
    if (m_cleanupReminderCount == value)
        return;
    m_cleanupReminderCount = value;
    Q_EMIT cleanupReminderCountChanged();
}

// --- Start ---

QFuture<void> AppState::start()
{
    if (m_started)
        return m_startFuture;
    m_started = true;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    m_startFuture = promise->future();

    std::shared_ptr<store::Store> opened;
    try {
        const QString path =
            m_options.libraryPath.isEmpty() ? platform::paths::libraryFile() : m_options.libraryPath;
        m_libraryPath = path;
        opened = store::Store::openStore(path);
    } catch (const std::exception &error) {
        setLastError(texts::libraryOpenFailed.toString() + QString::fromUtf8(error.what()));
        qCCritical(platform::log::app(), "start failed: %s", error.what());
        promise->finish();
        return m_startFuture;
    }

    // The namer provider runs on the pipeline's thread: it reads only the
    // snapshot, never this object.
    pipeline::Pipeline::NamerProvider namerProvider = [snapshot = m_modelStatus,
                                                       config = m_options.modelConfig] {
        return namer::NamingRouter::namer(snapshot->get(), kNamerMaxPixelSize, config);
    };
    pipeline::Pipeline::Trasher trasher = m_options.trasher;
    if (!trasher)
        trasher = [](const QUrl &url) { platform::moveToTrash(url.toLocalFile()); };
    m_store = opened;
    m_pipeline =
        std::make_unique<pipeline::Pipeline>(opened, m_settings->pipelineSettings(), std::move(namerProvider),
                                             std::move(trasher), m_options.pipelineOptions);

    // A request that timed out makes the model not ready until a probe finds
    // it answering again; meanwhile the pipeline names files by heuristics.
    connect(m_pipeline.get(), &pipeline::Pipeline::modelTimedOut, this, [this] {
        namer::ModelStatus stalled = m_modelStatus->get();
        stalled.available = false;
        stalled.unavailableReason = QStringLiteral("The local model did not answer in time");
        m_modelStatus->set(stalled);
    });

    // Views that hold the store-less model rebind on libraryChanged; it stays
    // valid until that signal was delivered.
    std::unique_ptr<LibraryModel> previous =
        std::exchange(m_library, std::make_unique<LibraryModel>(m_store, m_options.now));
    Q_EMIT libraryChanged();
    previous->setParent(this);
    previous.release()->deleteLater();

    probeModel();

    connect(m_pipeline.get(), &pipeline::Pipeline::eventsAvailable, this, &AppState::onEventsAvailable,
            Qt::QueuedConnection);

    warmUp();

    // The namer of the first file follows the model status, so naming waits
    // for the first probe (bounded by the probe's short timeout).
    // The integrity check runs first in the pipeline's turn, off this thread:
    // a damaged library is neither recovered nor written.
    QFuture<bool> checked = m_pipeline->checkLibrary();
    whenDone(m_firstProbe, this, [this, promise, checked](QFuture<void>) {
        whenDone(checked, this, [this, promise](QFuture<bool> done) {
            bool sound = false;
            try {
                sound = done.result();
            } catch (const std::exception &error) {
                qCCritical(platform::log::app(), "library check failed: %s", error.what());
            }
            if (!sound || m_store->damaged()) {
                enterLibraryFailed();
                promise->finish();
                return;
            }
            m_pipeline->recoverInterruptedJobs().then(
                this, [this, promise](const QList<QUrl> &urls) { handleRecovered(urls, 0, promise); });
        });
    });
    return m_startFuture;
}

void AppState::handleRecovered(const QList<QUrl> &urls, qsizetype index,
                               const std::shared_ptr<QPromise<void>> &promise)
{
    if (index == urls.size()) {
        finishStart(promise);
        return;
    }
    // A retried file keeps what its folder would have given it.
    const std::optional<store::WatchedFolder> folder = folderContaining(urls.at(index));
    m_pipeline->retryRecovered(urls.at(index), folder, destinationURL(folder))
        .then(this, [this, urls, index, promise](const pipeline::PipelineEvent &) {
            handleRecovered(urls, index + 1, promise);
        });
}

void AppState::finishStart(const std::shared_ptr<QPromise<void>> &promise)
{
    // Screenshots that arrived while the program was down are still young
    // enough to be named: each folder is looked at once.
    refreshWatchers(true);
    setRecent(loadRecent());
    reloadLibrary();
    updateCleanupReminder(m_options.now());
    qCInfo(platform::log::app(), "started: %lld folder(s); %s", static_cast<long long>(m_folders.size()),
           qUtf8Printable(modelInWords(m_modelBanner)));
    promise->finish();
}

SearchModel *AppState::makeSearchModel(int limit, QObject *parent) const
{
    return new SearchModel(m_store, limit, parent);
}

QList<store::Screenshot> AppState::loadRecent() const
{
    if (!m_store)
        return {};
    try {
        return m_store->recentNamed(kRecentLimit);
    } catch (const std::exception &) {
        return {};
    }
}

void AppState::reloadLibrary()
{
    m_library->reload();
}

void AppState::refreshRecent()
{
    m_recentRefresh.stop();
    m_lastRefresh.start();
    setRecent(loadRecent());
    // While the cleanup selection goes, the library is reloaded once at the end.
    if (!m_trashingCleanup)
        reloadLibrary();
}

// Reading the library again takes this thread a good part of a second with
// 100,000 screenshots (thousands of rows and its counts), and the next file
// goes to the pipeline from this thread: refreshed after every file of a
// burst, the files queued behind those reads. The refresh comes after the
// file's turn has been handed on, and at most once a second.
void AppState::refreshRecentSoon()
{
    if (m_recentRefresh.isActive())
        return;
    const std::chrono::milliseconds since{m_lastRefresh.isValid() ? m_lastRefresh.elapsed()
                                                                  : kRefreshEvery.count()};
    m_recentRefresh.start(std::max(std::chrono::milliseconds(0), kRefreshEvery - since));
}

QFuture<std::pair<qint64, qint64>> AppState::restoreAllOriginalNamesAction()
{
    if (!m_pipeline)
        return QtFuture::makeReadyFuture(std::pair<qint64, qint64>(0, 0));
    return m_pipeline->restoreAllOriginalNames().then(this, [this](const pipeline::RevertCounts &counts) {
        refreshRecent();
        return std::pair(counts.undone, counts.failed);
    });
}

void AppState::revealSettings()
{
    m_library->search()->clear();
    m_library->setSection(LibrarySection::settings());
    if (onRevealMainWindow)
        onRevealMainWindow();
}

void AppState::revealModelSettings()
{
    m_library->setSettingsPage(QStringLiteral("naming"));
    revealSettings();
}

void AppState::revealLibrary(const std::optional<LibrarySection> &section)
{
    if (section) {
        m_library->search()->clear();
        m_library->setSection(*section);
    }
    if (onRevealMainWindow)
        onRevealMainWindow();
}

// --- Pipeline events ---

void AppState::onEventsAvailable()
{
    if (!m_pipeline)
        return;
    const QList<pipeline::PipelineEvent> events = m_pipeline->takeEvents();
    for (const pipeline::PipelineEvent &event : events)
        handleEvent(event);
    if (m_store && m_store->damaged())
        enterLibraryFailed();
}

void AppState::enterLibraryFailed()
{
    if (m_libraryFailed)
        return;
    const QFileInfo library(m_libraryPath);
    QStringList backups = library.absoluteDir().entryList(
        {library.completeBaseName() + QStringLiteral("-backup-*.sqlite")}, QDir::Files, QDir::Name);
    QString text = texts::libraryDamaged.toString().arg(m_libraryPath);
    // The stamp in the name sorts by time: the last is the newest.
    text += backups.isEmpty()
                ? texts::libraryNoBackup.toString()
                : texts::libraryBackupBeside.toString().arg(library.absoluteDir().filePath(backups.last()));
    qCCritical(platform::log::app(), "library damaged: %s", qUtf8Printable(m_libraryPath));
    // No watcher feeds the pipeline any more; the pipeline refuses what is left.
    m_watcherTasks.clear();
    m_watchers.clear();
    m_liveFiles.clear();
    m_listedFiles.clear();
    m_listingTallies.clear();
    m_libraryRetry.stop();
    setLastError(text);
    m_libraryFailed = true;
}

void AppState::handleEvent(const pipeline::PipelineEvent &event)
{
    using Kind = pipeline::PipelineEvent::Kind;
    switch (event.kind) {
    case Kind::renamed:
        setLastError(std::nullopt);
        refreshRecentSoon();
        if (m_settings->showToast() && onAutoRename)
            onAutoRename(event.screenshot);
        // The library took a write: what it refused before goes again.
        retryUnwrittenFiles();
        break;
    case Kind::skipped:
        qCDebug(platform::log::app(), "skipped: %s", qUtf8Printable(pipeline::toString(event.reason)));
        if (event.toldOfEveryImage)
            if (const std::optional<store::WatchedFolder> folder = folderContaining(QUrl::fromLocalFile(event.path));
                folder && folder->id)
                m_settings->noteFolderToldOfEveryImage(*folder->id);
        // Not gone but out of reach: the folder is listed again once it can
        // be read, as a folder that went away is when it comes back.
        if (event.reason == pipeline::SkipReason::gone && platform::deniedOnTheWay(event.path))
            if (const std::optional<store::WatchedFolder> folder = folderContaining(QUrl::fromLocalFile(event.path));
                folder && folder->id && m_watchers.count(*folder->id) != 0)
                folderLost(*folder->id, QStringLiteral("it cannot be read"));
        break;
    case Kind::failed:
        setLastError(event.message);
        if (event.folderUnwritable) {
            waitForWrites(event);
            break;
        }
        if (event.libraryUnwritable) {
            const QUrl url = QUrl::fromLocalFile(event.path);
            if (!m_unwrittenFiles.contains(url))
                m_unwrittenFiles.append(url);
            // One line while the library refuses, not one for every file.
            if (!m_libraryRetry.isActive()) {
                m_libraryRetry.start();
                qCCritical(platform::log::app(), "the library cannot be written: %s; new files will be retried",
                           qUtf8Printable(event.unwritableReason));
            }
            break;
        }
        // The message holds the path; the cause says what went wrong in words.
        if (event.cause.isEmpty())
            qCCritical(platform::log::app(), "failed: %s",
                       qUtf8Printable(platform::log::privateValue(event.message)));
        else
            qCCritical(platform::log::app(), "failed: %s (%s)", qUtf8Printable(event.cause),
                       qUtf8Printable(platform::log::privateValue(event.message)));
        break;
    case Kind::undone:
    case Kind::updated:
        refreshRecent();
        break;
    }
}

// --- Settings ---

void AppState::settingsChanged()
{
    // The pipeline takes the new settings before anything else reacts, so no
    // file is named under settings the user has already left.
    if (m_pipeline)
        m_pipeline->updateSettings(m_settings->pipelineSettings());

    qCInfo(platform::log::ui(), "settings changed: appearance=%s toast=%s dock=%s template=%s hotkey=%s",
           qUtf8Printable(toString(m_settings->appearance())), boolText(m_settings->showToast()),
           boolText(m_settings->showDockIcon()), qUtf8Printable(namer::toString(m_settings->nameTemplate())),
           qUtf8Printable(toString(m_settings->hotkey())));

    // The purge waits its turn behind a file being named, which may still
    // index text under the old setting; files named after it see the new one.
    if (m_settings->excludeFlaggedText() && !m_excludedFlaggedText && m_pipeline)
        m_pipeline->purgeFlaggedText().then(this, [](QFuture<int> done) {
            try {
                done.waitForFinished();
            } catch (...) {
                // A failed purge is retried only when the setting is switched on again.
            }
        });
    m_excludedFlaggedText = m_settings->excludeFlaggedText();

    if (onShellSettingsChanged)
        onShellSettingsChanged();
}

// --- Model banner ---

void AppState::probeModel()
{
    if (m_probing)
        return;
    m_probing = true;
    auto probed = std::make_shared<QPromise<void>>();
    probed->start();
    if (!m_firstProbe.isValid())
        m_firstProbe = probed->future();
    whenDone(
        QtConcurrent::run([config = m_options.modelConfig] { return namer::ModelStatus::current(config); }),
        this, [this, probed](QFuture<namer::ModelStatus> done) {
            m_probing = false;
            applyModelStatus(done.result());
            probed->finish();
        });
}

void AppState::applyModelStatus(const namer::ModelStatus &status)
{
    m_modelStatus->set(status);
    if (m_lastModelStatus != status) {
        m_lastModelStatus = status;
        Q_EMIT modelStatusChanged();
    }
    if (status.available && m_pipeline)
        m_pipeline->modelReady();
    // The banner follows the model until it is first available; the namer's
    // snapshot keeps following it for the whole run.
    if (!m_bannerSettled) {
        setModelBanner(bannerFor(status));
        m_bannerSettled = m_modelBanner == ModelBanner::none;
    }
    if (!m_modelRecheck.isActive())
        m_modelRecheck.start();
}

std::shared_ptr<const namer::ScreenshotNamer> AppState::makeNamer() const
{
    return namer::NamingRouter::namer(m_modelStatus->get(), kNamerMaxPixelSize, m_options.modelConfig);
}

// --- Menu bar, cleanup reminder ---

MenuBarState AppState::menuBarState() const
{
    if (m_isPaused)
        return MenuBarState::paused;
    if (m_lastError)
        return MenuBarState::attention;
    if (!m_unavailableFolderIDs.isEmpty())
        return MenuBarState::attention;
    if (m_folders.isEmpty())
        return MenuBarState::attention;
    if (m_pendingUpdateVersion)
        return MenuBarState::updateAvailable;
    return MenuBarState::watching;
}

QFuture<void> AppState::updateCleanupReminder(const QDateTime &now)
{
    const quint64 generation = ++m_reminderGeneration;
    const std::optional<QDateTime> seen = m_settings->cleanupReminderSeen();
    if (!m_store || (seen && seen->msecsTo(now) < kReminderQuietMilliseconds)) {
        setCleanupReminderCount(0);
        return QtFuture::makeReadyFuture();
    }
    // The same candidates the cleanup list shows, so the announced number is
    // the number the user then finds there. The walk checks files, so it runs
    // off the main thread and never holds up the start.
    return QtConcurrent::run([store = m_store, now] {
               try {
                   return static_cast<int>(LibraryModel::findCleanupCandidates(*store, now).size());
               } catch (const std::exception &) {
                   return 0;
               }
           })
        .then(this, [this, generation](int count) {
            if (generation == m_reminderGeneration)
                setCleanupReminderCount(count >= kReminderMinimum ? count : 0);
        });
}

void AppState::dismissCleanupReminder()
{
    ++m_reminderGeneration;
    m_settings->setCleanupReminderSeen(m_options.now());
    setCleanupReminderCount(0);
}

void AppState::reviewCleanup()
{
    dismissCleanupReminder();
    revealLibrary(LibrarySection::cleanup());
}

} // namespace appcore
