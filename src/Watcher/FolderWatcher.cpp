/*
 * Watches one folder on a thread of its own and delivers image files once they have been quiet for
 * the debounce interval. start() opens the event source and the thread; run() turns events and
 * relistings into deadlines per name and yields each file when its deadline passes. Other threads
 * steer it through flags followed by a wake of the source, since it may be asleep in wait(). A
 * watcher runs once: after stop(), start() does nothing. The event stream ends either through
 * stop() or when the folder is lost, and then lost() holds the reason.
 */
#include "Watcher/FolderWatcher.h"

#include "Platform/DirectoryEvents.h"
#include "Platform/Files.h"
#include "Platform/Log.h"
#include "Watcher/ScreenshotQualifier.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace watcher {

namespace {

using Clock = std::chrono::steady_clock;

bool isWatchedName(const QString &name)
{
    return !name.startsWith(u'.') && ScreenshotQualifier::hasImageExtension(name);
}

// canonicalFilePath() is empty for a path that does not exist, so a folder still to be created
// keeps its cleaned path until start() resolves it again.
QString resolve(const QUrl &folder)
{
    const QString resolved = QFileInfo(folder.path()).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(folder.path()) : resolved;
}

// The user can lift these; the log says which and how.
QString limitReached(platform::DirectoryEvents::Limit limit)
{
    switch (limit) {
    case platform::DirectoryEvents::Limit::instances:
        return QStringLiteral("the system's limit of inotify instances is reached "
                              "(raise it with the sysctl fs.inotify.max_user_instances)");
    case platform::DirectoryEvents::Limit::watches:
        return QStringLiteral("the system's limit of inotify watches is reached "
                              "(raise it with the sysctl fs.inotify.max_user_watches)");
    case platform::DirectoryEvents::Limit::none:
        break;
    }
    // The empty text makes couldNotStart() fall back to its general reason.
    return QString();
}

} // namespace

WatcherError WatcherError::couldNotStart(const QString &path, const QString &reason)
{
    return WatcherError(Kind::couldNotStart, path,
                        reason.isEmpty() ? QStringLiteral("it cannot be opened") : reason);
}

WatcherError::WatcherError(Kind kind, const QString &path, const QString &reason)
    : std::runtime_error(QStringLiteral("couldNotStart(\"%1\")").arg(path).toStdString()), m_kind(kind),
      m_path(path), m_reason(reason)
{
}

FolderWatcher::FolderWatcher(const QUrl &folder, int debounceMilliseconds)
    : m_folder(folder), m_debounce(debounceMilliseconds), m_resolvedFolderPath(resolve(folder))
{
}

FolderWatcher::~FolderWatcher()
{
    // Destroying a std::thread that is still joinable would terminate the program.
    stop();
}

void FolderWatcher::start()
{
    std::lock_guard lock(m_control);
    if (m_stopped || m_source)
        return;
    platform::DirectoryEvents::Limit limit = platform::DirectoryEvents::Limit::none;
    std::unique_ptr<platform::DirectoryEvents> source =
        platform::DirectoryEvents::open(m_folder.path(), nullptr, &limit);
    // Thrown before any member changes, so start() can be tried again later.
    if (!source)
        throw WatcherError::couldNotStart(m_folder.path(), limitReached(limit));
    // The folder exists now even if it did not when this watcher was made.
    m_resolvedFolderPath = resolve(m_folder);
    // Device and inode identify the directory itself, whatever its path leads to later;
    // stillWatches() compares against them.
    if (const std::optional<platform::files::FileStatus> seen = platform::files::status(m_resolvedFolderPath)) {
        m_device = seen->device;
        m_inode = seen->inode;
    }
    // Set before the thread starts, because run() uses it at once.
    m_source = std::move(source);
    m_thread = std::thread([this] { run(); });
}

void FolderWatcher::stop()
{
    {
        // The lock is held across the join, so run() must never take m_control or both would wait
        // forever. That is why m_lost has its own mutex.
        std::lock_guard lock(m_control);
        if (m_stopped)
            return;
        m_stopped = true;
        if (m_source) {
            // The flag comes before the wake: run() tests it as soon as wait() returns, and would
            // go back to sleep if it were not yet set.
            m_stopRequested = true;
            m_source->wake();
            m_thread.join();
            m_source.reset();
        }
    }
    // Comes after the join, so no file is yielded to a finished stream. After a lost folder run()
    // has already called it once.
    m_events.finish();
}

void FolderWatcher::relist()
{
    std::lock_guard lock(m_control);
    // Set before the wake for the same reason as in stop(). Without a source it stays set until
    // run() first returns from a wait.
    m_relist = true;
    if (m_source)
        m_source->wake();
}

bool FolderWatcher::stillWatches() const
{
    std::lock_guard lock(m_control);
    if (!m_source)
        return true;
    // Resolves the path afresh, so a folder replaced by another of the same name, or a link
    // pointed elsewhere, shows up as a different inode.
    const std::optional<platform::files::FileStatus> now = platform::files::status(resolve(m_folder));
    return now && now->device == m_device && now->inode == m_inode;
}

std::optional<QString> FolderWatcher::lost() const
{
    std::lock_guard lock(m_lostMutex);
    return m_lost;
}

void FolderWatcher::run()
{
    // Only this thread touches the pending deliveries, so they need no lock.
    QHash<QString, Clock::time_point> pending;
    // Pending files found only by a relisting, with no event of their own:
    // they are delivered as listed, so a file arriving now can go first.
    QSet<QString> listedOnly;
    // Each sighting restarts the quiet interval: with a debounce of 500 ms, events at 0 and 300 ms
    // deliver the file at 800 ms. An event clears the listed mark, while a listing never sets it
    // on a name already pending from an event.
    const auto schedule = [&](const QString &name, bool listed) {
        if (!isWatchedName(name))
            return;
        if (!listed)
            listedOnly.remove(name);
        else if (!pending.contains(name))
            listedOnly.insert(name);
        pending.insert(name, Clock::now() + m_debounce);
    };
    // Keyed by the raw bytes, since different invalid names can decode to the same text. Each is
    // logged once per run.
    QSet<QByteArray> reportedNames;
    const auto reportUndecodable = [&](const QList<QByteArray> &names) {
        for (const QByteArray &raw : names) {
            if (reportedNames.contains(raw))
                continue;
            reportedNames.insert(raw);
            qCWarning(platform::log::pipeline(), "skipped %s in %s: its name is not valid UTF-8",
                      qUtf8Printable(platform::log::privateValue(QString::fromUtf8(raw))),
                      qUtf8Printable(platform::log::privateValue(m_resolvedFolderPath)));
        }
    };

    while (!m_stopRequested) {
        // Left empty when nothing is pending, so the thread sleeps until an event or a wake.
        std::optional<std::chrono::milliseconds> timeout;
        if (!pending.isEmpty()) {
            const Clock::time_point first = *std::min_element(pending.cbegin(), pending.cend());
            // Rounded up, as 0.4 ms left would otherwise become 0 and the loop would spin until
            // the deadline. A deadline already past gives 0, not a negative wait.
            timeout = std::max(std::chrono::milliseconds(0),
                               std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now()));
        }
        const platform::DirectoryEvents::Batch batch = m_source->wait(timeout);
        if (m_stopRequested)
            break;

        // Files still pending are dropped. The reason is stored before the stream finishes, so
        // whoever sees the end can read it.
        if (batch.folderLost) {
            {
                std::lock_guard lock(m_lostMutex);
                m_lost = batch.folderLost;
            }
            m_events.finish();
            return;
        }
        // Read and cleared in one step before listing, so a relist() that arrives during the
        // listing causes another one.
        const bool relisting = m_relist.exchange(false);
        if (batch.overflowed)
            qCWarning(platform::log::pipeline()) << "watcher lost file events; looking at the folder again";
        if (batch.overflowed || relisting) {
            QList<QByteArray> undecodable;
            // After lost events every file may be a new arrival.
            for (const QString &name : platform::files::childNames(m_resolvedFolderPath, &undecodable))
                schedule(name, !batch.overflowed);
            reportUndecodable(undecodable);
        }
        reportUndecodable(batch.undecodableNames);
        for (const platform::DirectoryEvents::Event &event : batch.events)
            if (!event.isDirectory)
                schedule(event.name, false);

        // Due deliveries go out in the order their quiet intervals ended.
        const Clock::time_point now = Clock::now();
        // Collected first because the hash has no useful order. Names falling due after `now` wait
        // for the next pass.
        std::vector<std::pair<Clock::time_point, QString>> due;
        for (auto it = pending.begin(); it != pending.end();) {
            if (it.value() > now) {
                ++it;
                continue;
            }
            due.emplace_back(it.value(), it.key());
            it = pending.erase(it);
        }
        // Equal deadlines are ordered by name.
        std::sort(due.begin(), due.end());
        for (const auto &[deadline, name] : due) {
            // Taking the mark away lets a later sighting of the same name be judged anew.
            const bool listed = listedOnly.remove(name);
            const QString path = m_resolvedFolderPath + u'/' + name;
            // Deleted or renamed away while waiting: nothing to deliver. A
            // symbolic link is not followed: what it names lies outside the folder.
            const std::optional<platform::files::FileStatus> status = platform::files::status(path);
            // Directories with an image name also end here, as the name test lets them through.
            if (status && status->isRegularFile)
                m_events.yield(QUrl::fromLocalFile(path), listed);
        }
    }
}

} // namespace watcher
