/*
 * Watches one folder through an inotify descriptor, paired with an eventfd that lets another
 * thread interrupt the wait. open() acquires both and hands them to the object, whose destructor
 * closes them. wait() polls the two together, drains the queued notifications and sorts them into
 * a Batch: named children, undecodable names, an overflow mark, or the reason the folder was lost.
 * wake() only makes the eventfd readable.
 */
#include "Platform/DirectoryEvents.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace platform {

std::unique_ptr<DirectoryEvents> DirectoryEvents::open(const QString &folder, int *errorNumber, Limit *limit)
{
    if (limit)
        *limit = Limit::none;
    // Fills whichever outputs the caller asked for and returns null, so each failure below is a
    // single return.
    const auto failed = [errorNumber, limit](int error, Limit reached = Limit::none) {
        if (errorNumber)
            *errorNumber = error;
        if (limit)
            *limit = reached;
        return nullptr;
    };
    const QByteArray path = QFile::encodeName(folder);
    // inotify does not check read permission on the folder; the folder must be
    // listable, or a lost-events recovery could not look at it.
    const int probe = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (probe < 0)
        return failed(errno);
    ::close(probe);

    const int notifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The probe just got a descriptor, so EMFILE here is the user's limit
    // of inotify instances, not this process's limit of open files.
    if (notifyFd < 0)
        return failed(errno, errno == EMFILE ? Limit::instances : Limit::none);
    // Children deleted or moved out are not in the mask and so are not reported. IN_ONLYDIR makes
    // the call fail if the path stopped being a folder since the probe.
    const uint32_t mask = IN_CREATE | IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF |
                          IN_MOVE_SELF | IN_ONLYDIR;
    if (::inotify_add_watch(notifyFd, path.constData(), mask) < 0) {
        // Saved first, since close() may overwrite errno.
        const int error = errno;
        ::close(notifyFd);
        return failed(error, error == ENOSPC ? Limit::watches : Limit::none);
    }
    const int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) {
        const int error = errno;
        ::close(notifyFd);
        return failed(error);
    }
    return std::unique_ptr<DirectoryEvents>(new DirectoryEvents(notifyFd, wakeFd));
}

DirectoryEvents::DirectoryEvents(int notifyFd, int wakeFd) : m_notifyFd(notifyFd), m_wakeFd(wakeFd) {}

DirectoryEvents::~DirectoryEvents()
{
    ::close(m_notifyFd);
    ::close(m_wakeFd);
}

DirectoryEvents::Batch DirectoryEvents::wait(std::optional<std::chrono::milliseconds> timeout)
{
    Batch batch;
    struct pollfd fds[2] = {{m_notifyFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    // poll() takes an int: 3000000000 ms is cut to 2147483647, and -1 blocks without limit.
    const int ms = timeout ? static_cast<int>(std::min<qint64>(timeout->count(), INT_MAX)) : -1;
    const int ready = ::poll(fds, 2, ms);
    // Zero is a timeout and a negative result an error such as an interrupting signal; the caller
    // gets an empty batch for both.
    if (ready <= 0)
        return batch;
    // Reading resets the counter to 0. Without it the next poll() would return at once; with it,
    // several wake() calls collapse into one return.
    if (fds[1].revents & POLLIN) {
        uint64_t count;
        [[maybe_unused]] const ssize_t n = ::read(m_wakeFd, &count, sizeof count);
    }
    if (!(fds[0].revents & POLLIN))
        return batch;

    alignas(struct inotify_event) char buffer[64 * 1024];
    // The descriptor is non-blocking, so read() fails once the queue is empty, and that ends the
    // loop.
    for (;;) {
        const ssize_t length = ::read(m_notifyFd, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
            // len counts the name with its NUL padding: a 16-byte header and "a.txt" padded to 16
            // advance by 32. Done before the event is handled because the branches below use
            // continue.
            at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
            // Must precede the test for an empty name, as an overflow record has no name either.
            if (event->mask & IN_Q_OVERFLOW) {
                batch.overflowed = true;
                continue;
            }
            if (event->len == 0) {
                // About the folder itself; the first reason given is kept.
                if (!batch.folderLost) {
                    // A deletion is followed by IN_IGNORED; keeping the first reason preserves "it
                    // was deleted" over the vaguer text.
                    if (event->mask & IN_UNMOUNT)
                        batch.folderLost = QStringLiteral("its file system was unmounted");
                    else if (event->mask & IN_DELETE_SELF)
                        batch.folderLost = QStringLiteral("it was deleted");
                    else if (event->mask & IN_MOVE_SELF)
                        batch.folderLost = QStringLiteral("it was moved");
                    else if (event->mask & IN_IGNORED)
                        batch.folderLost = QStringLiteral("it can no longer be watched");
                }
                continue;
            }
            const QByteArray raw(event->name);
            const QString name = QFile::decodeName(raw);
            // A name that does not encode back to the same bytes would lead to a different path.
            if (QFile::encodeName(name) != raw)
                batch.undecodableNames.append(raw);
            else
                batch.events.append({name, (event->mask & IN_ISDIR) != 0});
        }
    }
    return batch;
}

void DirectoryEvents::wake()
{
    const uint64_t one = 1;
    // The counter keeps its value until read, so a wake() that comes before wait() is not lost. A
    // write that would overflow it fails, but the eventfd is then readable anyway.
    [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
}

} // namespace platform
