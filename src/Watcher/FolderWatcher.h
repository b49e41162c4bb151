#pragma once

#include "Watcher/UrlStream.h"

#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace platform {
class DirectoryEvents;
}

namespace watcher {

// A folder that could not be watched. It has no user-facing text; the owner
// reports it by the folder's record.
class WatcherError : public std::runtime_error {
public:
    enum class Kind { couldNotStart };

    // `reason` says why for the log; by default the folder cannot be opened.
    static WatcherError couldNotStart(const QString &path, const QString &reason = QString());

    Kind kind() const { return m_kind; }
    QString path() const { return m_path; }
    // Why, in words for the log: "it cannot be opened", or which of the
    // system's limits is reached and the setting that raises it.
    QString reason() const { return m_reason; }

private:
    WatcherError(Kind kind, const QString &path, const QString &reason);
    Kind m_kind;
    QString m_path;
    QString m_reason;
};

// Watches one folder and yields on events() every image file directly inside
// it (extension png, jpg, jpeg or heic in any case, name not beginning with a
// dot) that was created, written, moved in or had its metadata or attributes
// changed, once debounce has passed without a further event for that file and
// the file still exists. A file may be delivered more than once. Delivered
// URLs name the file inside the folder with symbolic links resolved.
//
// The owner (the main thread) creates it, calls start() and stop(), and
// consumes events(); the kernel's events and the debounce run on the
// watcher's own thread. start() and stop() must not be called from that
// thread (so never from a slot connected directly to events().available()).
class FolderWatcher {
public:
    FolderWatcher(const QUrl &folder, int debounceMilliseconds);
    // Stops a running watcher.
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher &) = delete;
    FolderWatcher &operator=(const FolderWatcher &) = delete;

    // Starts watching; a second call while watching, or a call after stop(),
    // does nothing. Throws WatcherError::couldNotStart for a folder that is
    // missing, not a folder or not readable, or when the system's inotify
    // limits are used up.
    void start();
    // Ends watching, drops every pending delivery and finishes events().
    void stop();

    // Delivers every file in the folder once more, marked as listed (unless
    // an event of its own arrives first): for files that arrived while
    // nothing watched it. After lost events the folder is looked at again
    // the same way, unmarked, since any file may have just arrived.
    void relist();
    // Why the folder stopped being watched on its own (deleted, moved,
    // unmounted); events() has finished then. None while it is watched.
    std::optional<QString> lost() const;
    // Whether the folder's path still names the folder the watch started on
    // (same device and inode). False once a file system was mounted on it or
    // taken off it, or the folder was replaced: the watch then sees nothing
    // of what the path shows, and the owner starts a new one.
    bool stillWatches() const;

    QUrl folder() const { return m_folder; }
    QString resolvedFolderPath() const { return m_resolvedFolderPath; }
    UrlStream &events() { return m_events; }

private:
    void run();

    QUrl m_folder;
    UrlStream m_events;
    std::chrono::milliseconds m_debounce;
    QString m_resolvedFolderPath;

    mutable std::mutex m_control; // start() against stop()
    bool m_stopped = false;
    std::unique_ptr<platform::DirectoryEvents> m_source;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    std::atomic<bool> m_stopRequested = false;
    std::atomic<bool> m_relist = false;
    mutable std::mutex m_lostMutex;
    std::optional<QString> m_lost;
    std::thread m_thread;
};

} // namespace watcher
