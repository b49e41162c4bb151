#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace platform {

// The kernel's change notifications for the direct children of one folder
// (inotify): created, written and closed, modified, moved in, metadata or
// attributes changed. One descriptor per folder; wait() is meant for one
// thread, wake() may be called from any.
class DirectoryEvents {
public:
    struct Event {
        QString name; // the child's name, no path
        bool isDirectory = false;
    };
    struct Batch {
        QList<Event> events;
        // The kernel dropped events: the caller must look at the folder itself.
        bool overflowed = false;
        // Names that are not valid UTF-8: no path can be made of them, so
        // they are left out of `events`, kept raw for the caller to report.
        QList<QByteArray> undecodableNames;
        // The folder itself went away (deleted, moved, unmounted) and is no
        // longer watched: why, in a few words.
        std::optional<QString> folderLost;
    };

    // A limit of the system's that kept a folder from being watched.
    enum class Limit { none, instances, watches };

    // None with the system's error number when the folder cannot be watched
    // (missing, not a folder, not readable, or out of watches), and in
    // `limit` whether the user's share of inotify instances or watches is
    // used up.
    static std::unique_ptr<DirectoryEvents> open(const QString &folder, int *errorNumber = nullptr,
                                                 Limit *limit = nullptr);
    ~DirectoryEvents();
    DirectoryEvents(const DirectoryEvents &) = delete;
    DirectoryEvents &operator=(const DirectoryEvents &) = delete;

    // Blocks until events arrive, wake() is called or the timeout (none: no
    // limit) passes; an empty batch for the last two.
    Batch wait(std::optional<std::chrono::milliseconds> timeout);
    // Makes a blocked or the next wait() return.
    void wake();

private:
    DirectoryEvents(int notifyFd, int wakeFd);
    int m_notifyFd;
    int m_wakeFd;
};

} // namespace platform
