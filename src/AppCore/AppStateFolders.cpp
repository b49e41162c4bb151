/*
 * Follows the watched folders and carries their new files to the pipeline. refreshWatchers starts
 * a watcher for each folder that can be reached; its signal leads to takeNextFile, which queues
 * the files. Each one settles on its own, and feedPipeline hands over a settled file whenever the
 * pipeline has answered for the one before. Files held up by a library or folder that refuses
 * writes are kept in separate lists and queued again later. The queues, tallies and maps have no
 * lock, so they must be touched on the main thread only.
 */
#include "AppCore/AppState.h"

#include "AppCore/ErrorText.h"
#include "AppCore/LibraryModel.h"
#include "AppCore/SuggestedFolder.h"
#include "AppCore/Texts.h"
#include "Pipeline/FolderMatch.h"
#include "Platform/Bookmarks.h"
#include "Platform/FolderAccess.h"
#include "Platform/Log.h"
#include "Watcher/FolderWatcher.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace appcore {

namespace {
// The counter has no lock; startWatching calls it on the main thread. The first value is 1, so the
// default 0 of a FolderConsumer is not handed out.
quint64 nextConsumerSerial()
{
    static quint64 serial = 0;
    return ++serial;
}

// Removes trailing and doubled slashes and resolves dots, so "/a/b/" and "/a/b" compare equal when
// addFolderAt looks for a folder it already knows.
QString cleanFolderPath(const QUrl &url)
{
    return QDir::cleanPath(url.toLocalFile());
}
} // namespace

std::optional<QUrl> AppState::resolveFolderURL(const store::WatchedFolder &folder)
{
    if (!folder.bookmark)
        return QUrl::fromLocalFile(folder.path);
    // A bookmark that does not resolve gives none; the stored path is not tried in its place, and
    // refreshWatchers then marks the folder unavailable.
    const std::optional<QUrl> resolved = platform::bookmarks::resolve(*folder.bookmark);
    if (!resolved)
        return std::nullopt;
    // Access to a resolved folder needs no call here and never goes stale.
    if (folder.id)
        m_scopedURLs.insert(*folder.id, *resolved);
    return resolved;
}

// Replaces only the list. Watchers already running go on, even when a failed read leaves the list
// empty.
void AppState::reloadFolders()
{
    if (!m_store) {
        setFolders({});
        return;
    }
    try {
        setFolders(m_store->watchedFolders());
    } catch (const std::exception &) {
        setFolders({});
    }
}

void AppState::refreshWatchers(bool listExisting)
{
    if (!m_store)
        return;
    reloadFolders();
    // Walking a copy keeps the loop valid should a listener to the changes made below replace
    // m_folders.
    const QList<store::WatchedFolder> folders = m_folders;
    for (const store::WatchedFolder &folder : folders) {
        // A folder already watched is passed over, so repeated calls do no harm. It also means
        // that a changed record reaches its watcher only after stopWatching, as in setAllImages.
        if (!folder.id || m_watchers.count(*folder.id) != 0)
            continue;
        const std::optional<QUrl> url = resolveFolderURL(folder);
        if (!url) {
            insertUnavailable(*folder.id);
            continue;
        }
        if (m_unavailableFolderIDs.contains(*folder.id))
            removeUnavailable(*folder.id);
        startWatching(*url, folder, *folder.id, listExisting);
    }
}

void AppState::startWatching(const QUrl &url, const store::WatchedFolder &folder, qint64 id,
                             bool listExisting)
{
    auto folderWatcher = std::make_unique<watcher::FolderWatcher>(url, m_options.watcherDebounceMilliseconds);
    try {
        folderWatcher->start();
    } catch (const std::exception &error) {
        const auto *unwatchable = dynamic_cast<const watcher::WatcherError *>(&error);
        // Logged once, not at every retry.
        if (!m_unavailableFolderIDs.contains(id))
            qCCritical(platform::log::app(), "could not watch folder %lld (%s): %s", static_cast<long long>(id),
                       qUtf8Printable(platform::log::privateValue(url.toLocalFile())),
                       unwatchable ? qUtf8Printable(unwatchable->reason()) : "it cannot be opened");
        insertUnavailable(id);
        return;
    }
    if (listExisting)
        folderWatcher->relist();
    // Emitted on the watcher's thread; taken here on the main thread.
    connect(
        &folderWatcher->events(), &watcher::UrlStream::available, this, [this, id] { takeNextFile(id); },
        Qt::QueuedConnection);
    auto consumer = std::make_unique<FolderConsumer>();
    consumer->folder = folder;
    consumer->serial = nextConsumerSerial();
    // Both entries must be in place before the queued call below runs, since takeNextFile returns
    // without reading anything when either is missing.
    m_watchers[id] = std::move(folderWatcher);
    m_watcherTasks[id] = std::move(consumer);
    // Files that arrived before the connection was made.
    QMetaObject::invokeMethod(
        this, [this, id] { takeNextFile(id); }, Qt::QueuedConnection);
}

// Calls are queued, so one may arrive after stopWatching removed the folder; the missing entries
// then end it.
void AppState::takeNextFile(qint64 id)
{
    const auto watcherEntry = m_watchers.find(id);
    const auto taskEntry = m_watcherTasks.find(id);
    if (watcherEntry == m_watchers.end() || taskEntry == m_watcherTasks.end() || !m_pipeline)
        return;
    // Looked at before the stream is read, because folderLost erases both entries and neither
    // iterator may be used after it.
    if (const std::optional<QString> reason = watcherEntry->second->lost()) {
        folderLost(id, *reason);
        return;
    }
    const FolderConsumer &task = *taskEntry->second;
    bool listed = false;
    // Empties the whole stream on one call, so a later call for the same batch finds nothing and
    // does no harm. tryNext also tells whether the file was found by listing the folder.
    while (const std::optional<QUrl> url = watcherEntry->second->events().tryNext(&listed)) {
        if (m_options.delivered)
            m_options.delivered(*url);
        // The stream is read during a pause too, so what arrived meanwhile is not left in it to be
        // named when the pause ends.
        if (m_isPaused) {
            // Dropped for good.
            if (m_options.droppedWhilePaused)
                m_options.droppedWhilePaused(*url);
            continue;
        }
        queueNewFile(*url, task.folder, listed);
    }
}

// Needs m_pipeline to be set; the callers here test it first.
void AppState::queueNewFile(const QUrl &url, const std::optional<store::WatchedFolder> &record, bool listed)
{
    NewFile file;
    file.url = url;
    file.record = record;
    file.folderId = record ? record->id : std::nullopt;
    // Counting up before use keeps 0 free to mean "no file" in m_fileInPipeline and m_namingFile.
    // The serial, not the URL, identifies the entry, as one URL may be queued more than once.
    file.serial = ++m_nextFileSerial;
    file.listed = listed;
    // Each count added here is taken off by one listedFileDone, whether the file is handled or
    // dropped.
    if (listed && file.folderId)
        ++m_listingTallies[*file.folderId].waiting;
    // Read before the file is moved into its line; the continuation keeps the number because an
    // iterator or reference would not survive changes to the deque.
    const quint64 serial = file.serial;
    (listed ? m_listedFiles : m_liveFiles).push_back(std::move(file));
    // Settling waits for the writer to finish; it needs no turn, so every
    // file settles while others are named.
    m_pipeline->settleAhead(url)
        .then(this, [this, serial](const pipeline::Pipeline::Settling &settling) {
            fileSettled(serial, settling);
        });
}

void AppState::fileSettled(quint64 serial, const pipeline::Pipeline::Settling &settling)
{
    for (std::deque<NewFile> *line : {&m_liveFiles, &m_listedFiles})
        for (NewFile &file : *line)
            if (file.serial == serial) {
                file.settling = settling;
                // feedPipeline may erase from the line being walked, so the loop has to be left
                // straight after it.
                feedPipeline();
                return;
            }
    // Dropped while it settled.
}

// Hands over at most one file. m_fileInPipeline is the gate: set before the hand-over, cleared
// when the result is back, which then calls this again for the next file. It is also called
// whenever a file settles, to get an idle line going.
void AppState::feedPipeline()
{
    if (m_fileInPipeline != 0 || !m_pipeline || m_libraryFailed)
        return;
    // A live file still settling keeps the listed ones waiting: it is only
    // moments away from its turn.
    std::deque<NewFile> &line = m_liveFiles.empty() ? m_listedFiles : m_liveFiles;
    // Takes the first settled file, not the first in line: with A still settling and B settled, B
    // goes now and A gets its turn later.
    const auto next =
        std::find_if(line.begin(), line.end(), [](const NewFile &file) { return file.settling.has_value(); });
    if (next == line.end())
        return;
    // Copied before erase makes the iterator invalid; the continuation needs the file as well, for
    // the listing tally.
    const NewFile file = *next;
    line.erase(next);

    // The folder's current record wins over the one from delivery, so a destination chosen while
    // the file waited already applies to it. The older record serves only when the folder is no
    // longer listed.
    std::optional<store::WatchedFolder> record = file.record;
    if (file.folderId)
        for (const store::WatchedFolder &listedFolder : std::as_const(m_folders))
            if (listedFolder.id == file.folderId)
                record = listedFolder;
    m_fileInPipeline = file.serial;
    // Naming starts when the pipeline has found a new screenshot, not on
    // delivery: the files our own renames leave behind, files that are no
    // screenshots and files that are gone are no naming.
    const quint64 serial = file.serial;
    // The pipeline's thread is joined before this object goes, so the word
    // is always posted to a live object.
    m_pipeline
        ->handleSettled(file.url, record, destinationURL(record), *file.settling,
                        [this, serial] {
                            QMetaObject::invokeMethod(
                                this, [this, serial] { namingStarted(serial); }, Qt::QueuedConnection);
                        })
        .then(this, [this, serial, file](const pipeline::PipelineEvent &event) {
            listedFileDone(file, event.kind == pipeline::PipelineEvent::Kind::skipped);
            // Naming is switched off only if it was switched on for this file; a skipped file may
            // never have reached namingStarted.
            if (m_namingFile == serial) {
                m_namingFile = 0;
                setIsNaming(false);
            }
            // The gate must be open before the next call, or feedPipeline would return at its
            // first test and the line would stand still.
            m_fileInPipeline = 0;
            feedPipeline();
        });
}

void AppState::namingStarted(quint64 serial)
{
    // A late word for a file whose handling has already come back is no naming.
    if (serial != m_fileInPipeline)
        return;
    m_namingFile = serial;
    setIsNaming(true);
}

void AppState::listedFileDone(const NewFile &file, bool leftAlone)
{
    if (!file.listed || !file.folderId)
        return;
    const auto tally = m_listingTallies.find(*file.folderId);
    if (tally == m_listingTallies.end())
        return;
    tally->second.leftAlone += leftAlone ? 1 : 0;
    // With three listed files of which two are left alone, waiting goes 3, 2, 1, 0 while leftAlone
    // reaches 2, and the line below reports 2 images. Erasing the tally afterwards lets the next
    // listing start from zero.
    if (--tally->second.waiting > 0)
        return;
    // One line for the folder, not one for each photo a Pictures folder holds.
    if (const int count = tally->second.leftAlone; count > 0) {
        const QString name = file.record ? QFileInfo(file.record->path).fileName() : QString();
        qCInfo(platform::log::app(), "folder \u201c%s\u201d: %d image(s) already there left alone "
                                     "(not new screenshots, or named before)",
               qUtf8Printable(name), count);
    }
    m_listingTallies.erase(tally);
}

void AppState::dropWaitingFiles(const std::function<bool(const NewFile &)> &which, bool reported)
{
    // The file already in the pipeline is in neither line, so it is not dropped and its result
    // still comes back.
    for (std::deque<NewFile> *line : {&m_liveFiles, &m_listedFiles})
        for (auto it = line->begin(); it != line->end();) {
            if (!which(*it)) {
                ++it;
                continue;
            }
            if (reported && m_options.droppedWhilePaused)
                m_options.droppedWhilePaused(it->url);
            // Has to come before erase, as it reads the file. A dropped file lowers the waiting
            // count but is not counted as left alone.
            listedFileDone(*it, false);
            it = line->erase(it);
        }
}

void AppState::retryUnwrittenFiles()
{
    if (m_retryingLibrary || m_unwrittenFiles.isEmpty() || !m_pipeline || m_libraryFailed)
        return;
    // Held across both asynchronous steps, so that another call meanwhile does not start a second
    // recovery for the same files.
    m_retryingLibrary = true;
    m_pipeline->libraryWritable().then(this, [this](bool writable) {
        if (!writable) {
            // The files stay in m_unwrittenFiles and the retry timer is left as it is, for a later
            // attempt.
            m_retryingLibrary = false;
            return;
        }
        // A file whose row or job was written before the library refused is
        // settled as after an interrupted run: handed back when it still has
        // its name, recorded when it was already moved.
        m_pipeline->recoverInterruptedJobs().then(this, [this](const QList<QUrl> &recovered) {
            m_retryingLibrary = false;
            // Empties the list and merges in the recovered files without duplicates: {a, b} with
            // recovered {b, c} becomes {a, b, c}, so b is not queued twice.
            QList<QUrl> again = std::exchange(m_unwrittenFiles, {});
            for (const QUrl &url : recovered)
                if (!again.contains(url))
                    again.append(url);
            m_libraryRetry.stop();
            // The list was emptied above, so a pause drops these files too.
            if (m_isPaused)
                return;
            // Queued as live files: they go ahead of the listed ones and take no part in a
            // folder's tally.
            for (const QUrl &url : std::as_const(again))
                queueNewFile(url, folderContaining(url), false);
        });
    });
}

void AppState::waitForWrites(const pipeline::PipelineEvent &event)
{
    const QUrl url = QUrl::fromLocalFile(event.path);
    // One entry for each URL; a file that is already waiting keeps the refusal it was first
    // entered with.
    if (std::none_of(m_waitingForWrites.cbegin(), m_waitingForWrites.cend(),
                     [&](const WaitingForWrites &file) { return file.url == url; }))
        m_waitingForWrites.push_back({url, event});
    // One line for each folder while it refuses, not one for every file.
    for (const QString &folder : pipeline::foldersStillRefusing(event))
        if (!m_foldersToldUnwritable.contains(folder)) {
            m_foldersToldUnwritable.insert(folder);
            qCWarning(platform::log::app(),
                      "the folder %s cannot be written: %s; its new screenshots keep their names and are "
                      "named once it can be",
                      qUtf8Printable(platform::log::privateValue(folder)),
                      qUtf8Printable(event.unwritableReason));
        }
    // Starting a running QTimer would restart its interval, and a steady flow of refused files
    // could then put off the retry again and again.
    if (!m_writeRetry.isActive())
        m_writeRetry.start();
}

void AppState::retryFilesWaitingForWrites()
{
    if (!m_pipeline || m_libraryFailed)
        return;
    // A pause drops what has not started, these files as the others.
    if (m_isPaused)
        m_waitingForWrites.clear();
    for (auto it = m_waitingForWrites.begin(); it != m_waitingForWrites.end();) {
        const std::optional<store::WatchedFolder> folder = folderContaining(it->url);
        // Gone, or its folder no longer watched: nothing to name.
        if (!folder || !QFileInfo::exists(it->url.toLocalFile())) {
            it = m_waitingForWrites.erase(it);
            continue;
        }
        // One folder of the refusal that still refuses is enough to keep the file waiting.
        if (!pipeline::foldersStillRefusing(it->refusal).isEmpty()) {
            ++it;
            continue;
        }
        // Forgetting the folders here lets a later refusal be logged again.
        for (const QString &f : std::as_const(it->refusal.unwritableFolders))
            m_foldersToldUnwritable.remove(f);
        // Has to come before erase, because the URL is read from the entry.
        queueNewFile(it->url, folder, false);
        it = m_waitingForWrites.erase(it);
    }
    if (m_waitingForWrites.empty())
        m_writeRetry.stop();
}

void AppState::folderLost(qint64 id, const QString &reason)
{
    const auto entry = m_watchers.find(id);
    // The path is read from the watcher now, since stopWatching destroys it.
    const QString path = entry != m_watchers.end() ? entry->second->folder().toLocalFile() : QString();
    qCWarning(platform::log::app(), "watched folder %lld (%s) is unavailable: %s; trying again every %lld s",
              static_cast<long long>(id), qUtf8Printable(platform::log::privateValue(path)),
              qUtf8Printable(reason), static_cast<long long>(m_options.folderRetryInterval.count() / 1000));
    stopWatching(id);
    insertUnavailable(id);
}

// May be called for an id that is not watched; the removals then find nothing. A file of the
// folder already in the pipeline is not recalled.
void AppState::stopWatching(qint64 id)
{
    if (const auto entry = m_watchers.find(id); entry != m_watchers.end()) {
        entry->second->stop();
        m_watchers.erase(entry);
    }
    m_watcherTasks.erase(id);
    m_scopedURLs.remove(id);
    // The folder's files that have not started are no longer its to hand on.
    dropWaitingFiles([id](const NewFile &file) { return file.folderId == id; }, false);
}

std::optional<QUrl> AppState::destinationURL(const std::optional<store::WatchedFolder> &folder)
{
    // Without filing switched on and a destination bookmark, there is no destination for the file.
    if (!folder || !folder->id || !folder->autoFile || !folder->destinationBookmark)
        return std::nullopt;
    // The resolved URL is kept by folder id and not compared with the bookmark, so whoever changes
    // the bookmark must remove the entry first, as chooseDestination and stopFiling do.
    if (const auto held = m_scopedDestinations.constFind(*folder->id); held != m_scopedDestinations.cend())
        return *held;
    const std::optional<QUrl> resolved = platform::bookmarks::resolve(*folder->destinationBookmark);
    // A failure is not kept, so the bookmark is tried again for the next file.
    if (!resolved)
        return std::nullopt;
    m_scopedDestinations.insert(*folder->id, *resolved);
    return resolved;
}

std::optional<store::WatchedFolder> AppState::folderContaining(const QUrl &file) const
{
    if (!m_store)
        return std::nullopt;
    QList<store::WatchedFolder> folders;
    try {
        // Read from the store rather than m_folders, so the answer does not depend on when that
        // list was last reloaded.
        folders = m_store->watchedFolders();
    } catch (const std::exception &) {
        return std::nullopt;
    }
    return pipeline::watchedFolderFor(file, folders);
}

void AppState::addFolder()
{
    if (m_desktop)
        m_desktop->bringToFront();
    if (!m_chooseFolder)
        return;
    FolderRequest request;
    request.prompt = texts::watchFolderPrompt.toString();
    request.message = texts::watchFolderMessage.toString();
    request.canCreateFolders = false;
    // Where the user's screenshot tool saves, as the guide suggests too.
    request.startIn = QUrl::fromLocalFile(appcore::suggestedScreenshotFolder());
    const std::optional<QUrl> chosen = m_chooseFolder(request);
    if (!chosen || chosen->isEmpty())
        return;
    addFolderAt(*chosen);
}

void AppState::addFolderAt(const QUrl &folder)
{
    QByteArray bookmark;
    try {
        // Made before anything is changed: if it fails, a watcher already running for this folder
        // goes on.
        bookmark = platform::bookmarks::create(folder);
    } catch (const std::exception &error) {
        setLastError(texts::folderAccessFailed.toString() + reasonText(error));
        return;
    }
    const QString path = cleanFolderPath(folder);
    // For a folder added again, the running watcher is stopped, because refreshWatchers passes
    // over watched ids and would leave it with the old record.
    for (const store::WatchedFolder &known : QList<store::WatchedFolder>(m_folders))
        if (known.path == path && known.id)
            stopWatching(*known.id);
    if (m_store) {
        try {
            const store::WatchedFolder added = m_store->upsertWatchedFolder(path, bookmark, false);
            qCInfo(platform::log::ui(), "folder %lld (%s) watched from now on", static_cast<long long>(added.id.value_or(0)),
                   qUtf8Printable(platform::log::privateValue(path)));
        } catch (const std::exception &error) {
            setLastError(texts::folderAccessFailed.toString() + reasonText(error));
            return;
        }
    }
    // listExisting stays false, so files already in the folder are not queued, only those that
    // arrive from now on.
    refreshWatchers();
}

void AppState::setAllImages(const store::WatchedFolder &folder, bool value)
{
    if (!folder.id)
        return;
    qCInfo(platform::log::ui(), "folder %lld: every new image counted as a screenshot: %s",
           static_cast<long long>(*folder.id), value ? "on" : "off");
    if (m_store) {
        try {
            m_store->upsertWatchedFolder(folder.path, folder.bookmark, value);
        } catch (const std::exception &) {
        }
    }
    // The restart gives the consumer the record with the new choice; refreshWatchers alone would
    // pass over a folder that is still watched.
    stopWatching(*folder.id);
    refreshWatchers();
}

void AppState::removeFolder(const store::WatchedFolder &folder)
{
    if (!folder.id)
        return;
    qCInfo(platform::log::ui(), "folder %lld no longer watched", static_cast<long long>(*folder.id));
    // Stopped before the row is deleted, so no further file is queued under an id that is gone.
    stopWatching(*folder.id);
    if (m_store) {
        try {
            m_store->deleteWatchedFolder(*folder.id);
        } catch (const std::exception &) {
        }
    }
    // The retry timer runs while some folder is unavailable, so a removed folder must not stay in
    // that set.
    removeUnavailable(*folder.id);
    reloadFolders();
    reloadLibrary();
}

void AppState::chooseDestination(const store::WatchedFolder &folder)
{
    if (!folder.id)
        return;
    if (m_desktop)
        m_desktop->bringToFront();
    if (!m_chooseFolder)
        return;
    FolderRequest request;
    request.prompt = texts::fileHerePrompt.toString();
    request.message = texts::fileHereMessage.toString();
    request.canCreateFolders = true;
    const std::optional<QUrl> chosen = m_chooseFolder(request);
    if (!chosen || chosen->isEmpty())
        return;
    const auto fail = [this](const std::exception &error) {
        setLastError(texts::destinationAccessFailed.toString() + reasonText(error));
    };
    QByteArray bookmark;
    try {
        bookmark = platform::bookmarks::create(*chosen);
    } catch (const std::exception &error) {
        fail(error);
        return;
    }
    // Without this, destinationURL would go on answering with the folder chosen before.
    m_scopedDestinations.remove(*folder.id);
    if (m_store) {
        try {
            // Switches filing on and stores the bookmark in one call; destinationURL needs both.
            m_store->setFolderOptions(*folder.id, true, bookmark);
        } catch (const std::exception &error) {
            fail(error);
            return;
        }
        try {
            // Renewing the list is enough and no watcher is restarted, because feedPipeline looks
            // up the current record for each file.
            setFolders(m_store->watchedFolders());
        } catch (const std::exception &) {
        }
    }
}

void AppState::stopFiling(const store::WatchedFolder &folder)
{
    if (!folder.id)
        return;
    m_scopedDestinations.remove(*folder.id);
    if (!m_store)
        return;
    try {
        // Clears the switch and the bookmark together, so destinationURL gives none for files
        // handed over after the reload.
        m_store->setFolderOptions(*folder.id, false, std::nullopt);
    } catch (const std::exception &) {
    }
    try {
        setFolders(m_store->watchedFolders());
    } catch (const std::exception &) {
    }
}

std::optional<QString> AppState::destinationName(const store::WatchedFolder &folder) const
{
    if (!folder.autoFile || !folder.destinationBookmark)
        return std::nullopt;
    // Resolved anew at each call rather than taken from m_scopedDestinations, so it follows the
    // record passed in. A destination "/a/Shots" gives "Shots".
    const std::optional<QUrl> resolved = platform::bookmarks::resolve(*folder.destinationBookmark);
    if (!resolved)
        return std::nullopt;
    return QFileInfo(resolved->toLocalFile()).fileName();
}

} // namespace appcore
