#include "Watcher/FileSettler.h"

#include "Platform/Files.h"

#include <thread>

namespace watcher {

std::optional<qint64> FileSettler::fileSize(const QUrl &file)
{
    const std::optional<platform::files::FileStatus> status = platform::files::status(file.path());
    if (!status)
        return std::nullopt;
    return status->size;
}

bool FileSettler::settledAlready(const QUrl &file, Clock::duration stablePeriod, const Timing &timing)
{
    const std::optional<platform::files::FileStatus> status = platform::files::status(file.path());
    if (!status)
        return false;
    const auto quietFor = std::chrono::milliseconds(status->changeTime.msecsTo(timing.wallNow()));
    return status->size > 0 && quietFor >= watcherDebounce + stablePeriod;
}

bool FileSettler::waitUntilSettled(const QUrl &file, Clock::duration stablePeriod,
                                   Clock::duration pollInterval, Clock::duration timeLimit,
                                   const Timing &timing)
{
    const auto sleepUntil = [&timing](Clock::time_point until) {
        if (timing.sleepUntil)
            timing.sleepUntil(until);
        else
            std::this_thread::sleep_until(until);
    };
    const Clock::time_point deadline = timing.now() + timeLimit;
    std::optional<qint64> lastSize;
    Clock::time_point stableSince;
    // The kernel's change time (which no program can set back, unlike the
    // modification time) shows how long the file has been left alone. Quiet
    // for the watcher's debounce and a whole stable period after it, as a file
    // that waited in the queue during a burst is, it needs no polling. A file
    // delivered right after the debounce is polled: a writer may only have
    // paused. A change time in the future proves nothing.
    if (timing.now() < deadline) {
        if (!platform::files::status(file.path()))
            return false;
        if (settledAlready(file, stablePeriod, timing))
            return true;
    }
    for (;;) {
        if (timing.now() >= deadline)
            return false;
        const std::optional<qint64> size = fileSize(file);
        if (!size)
            return false;
        const Clock::time_point t = timing.now();
        if (lastSize && *size == *lastSize && *size != 0) {
            if (t - stableSince >= stablePeriod)
                return true;
        } else {
            stableSince = t;
        }
        lastSize = size;
        sleepUntil(timing.now() + pollInterval);
    }
}

} // namespace watcher
