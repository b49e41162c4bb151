#pragma once

#include <QDateTime>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <memory>
#include <vector>

class QThread;

namespace watcher {

using SettleClock = std::chrono::steady_clock;

// How long a folder watcher waits without a further event before it delivers
// a file: the quiet a file has already had when settling starts.
inline constexpr std::chrono::milliseconds watcherDebounce{500};

// The time source and the sleep of settling, injectable so tests need not
// wait. Replace both or neither.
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
    // future) has been quiet for all of it and settles at once. False when
    // the time limit passes first, the size cannot be read, or the limit is
    // not positive.
    static bool waitUntilSettled(const QUrl &file, Clock::duration stablePeriod, Clock::duration pollInterval,
                                 Clock::duration timeLimit, const Timing &timing = {});
    // The first look of waitUntilSettled alone, without waiting: whether the
    // file is non-empty and has been quiet long enough to settle at once.
    static bool settledAlready(const QUrl &file, Clock::duration stablePeriod, const Timing &timing = {});
};

// One file's settling, look by look, as waitUntilSettled waits for it.
class SettleLooks {
public:
    SettleLooks(const QUrl &file, SettleClock::duration stablePeriod, SettleClock::duration timeLimit,
                const SettleTiming &timing);
    // Looks at the file now: settled or not once that is decided, none while
    // it is to be looked at again after a poll interval.
    std::optional<bool> look();

private:
    QString m_path;
    SettleClock::duration m_stablePeriod;
    const SettleTiming *m_timing;
    SettleClock::time_point m_deadline;
    bool m_looked = false;
    std::optional<qint64> m_lastSize;
    SettleClock::time_point m_stableSince;
};

// Settles any number of files on one thread that sleeps until the next look
// is due: settling is mostly waiting, so a burst of files needs no thread of
// its own for each. The thread runs only while files settle. A look is a
// stat(), which can block on a network or removable disk for as long as that
// disk does; it is kept off the caller's thread (the main thread) so that
// such a disk holds up settling, never the user interface.
class SettlingLine {
public:
    struct Wait {
        QUrl file;
        SettleClock::duration stablePeriod{};
        SettleClock::duration pollInterval{};
        SettleClock::duration timeLimit{};
        // Runs on the settling thread before the first look; false: the file
        // is not waited for and ends unsettled.
        std::function<bool()> admit;
        // Told once when the file is still unsettled a poll interval of real
        // time after it was added.
        std::function<void()> slow;
        // Told once with whether the file settled.
        std::function<void(bool settled)> done;
    };

    explicit SettlingLine(SettleTiming timing = {});
    // Stops the line.
    ~SettlingLine();
    SettlingLine(const SettlingLine &) = delete;
    SettlingLine &operator=(const SettlingLine &) = delete;

    // Callbacks run on the settling thread.
    void add(Wait wait);
    // Ends every file still settling, and any added later, unsettled (later
    // ones on the caller's thread), and returns once the thread has ended.
    void stop();

private:
    struct Entry;
    void run();

    const SettleTiming m_timing;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Entry> m_entries;
    bool m_running = false;
    bool m_stopping = false;
    std::unique_ptr<QThread> m_thread;
};

} // namespace watcher
