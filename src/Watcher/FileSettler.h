#pragma once

#include <QDateTime>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace watcher {

using SettleClock = std::chrono::steady_clock;

// How long a folder watcher waits without a further event before it delivers
// a file: the quiet a file has already had when settling starts.
inline constexpr std::chrono::milliseconds watcherDebounce{500};

// The time source and the sleep of settling, injectable so tests need not wait.
struct SettleTiming {
    std::function<SettleClock::time_point()> now = [] { return SettleClock::now(); };
    // Empty: sleep the calling thread.
    std::function<void(SettleClock::time_point)> sleepUntil;
    // Wall-clock time, compared with the file's change time.
    std::function<QDateTime()> wallNow = [] { return QDateTime::currentDateTimeUtc(); };
};

// Waits until a file has been written completely.
class FileSettler {
public:
    FileSettler() = delete;

    using Clock = SettleClock;
    using Timing = SettleTiming;

    // The size in bytes, or none when it cannot be read (the file vanished).
    static std::optional<qint64> fileSize(const QUrl &file);

    // Blocks the calling thread (never the main thread) until the file has
    // kept the same non-zero size for stablePeriod, reading it every
    // pollInterval: true then. A non-empty file whose data and metadata last
    // changed at least watcherDebounce + stablePeriod ago (and not in the
    // future) has been quiet for all of it and settles at once. False when the time limit passes first, the
    // size cannot be read, or the limit is not positive.
    static bool waitUntilSettled(const QUrl &file, Clock::duration stablePeriod, Clock::duration pollInterval,
                                 Clock::duration timeLimit, const Timing &timing = {});
    // The first look of waitUntilSettled alone, without waiting: whether the
    // file is non-empty and has been quiet long enough to settle at once.
    static bool settledAlready(const QUrl &file, Clock::duration stablePeriod, const Timing &timing = {});
};

} // namespace watcher
