#include "Watcher/FileSettler.h"

#include "Platform/Files.h"

#include <QThread>

#include <algorithm>
#include <thread>

namespace watcher {

namespace {

bool quietLongEnough(const platform::files::FileStatus &status, SettleClock::duration stablePeriod,
                     const SettleTiming &timing)
{
    const auto quietFor = std::chrono::milliseconds(status.changeTime.msecsTo(timing.wallNow()));
    return status.size > 0 && quietFor >= watcherDebounce + stablePeriod;
}

} // namespace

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
    return status && quietLongEnough(*status, stablePeriod, timing);
}

bool FileSettler::waitUntilSettled(const QUrl &file, Clock::duration stablePeriod,
                                   Clock::duration pollInterval, Clock::duration timeLimit,
                                   const Timing &timing)
{
    SettleLooks looks(file, stablePeriod, timeLimit, timing);
    for (;;) {
        if (const std::optional<bool> settled = looks.look())
            return *settled;
        const Clock::time_point until = timing.now() + pollInterval;
        if (timing.sleepUntil)
            timing.sleepUntil(until);
        else
            std::this_thread::sleep_until(until);
    }
}

SettleLooks::SettleLooks(const QUrl &file, SettleClock::duration stablePeriod, SettleClock::duration timeLimit,
                         const SettleTiming &timing)
    : m_path(file.path()), m_stablePeriod(stablePeriod), m_timing(&timing), m_deadline(timing.now() + timeLimit)
{
}

std::optional<bool> SettleLooks::look()
{
    if (m_timing->now() >= m_deadline)
        return false;
    const std::optional<platform::files::FileStatus> status = platform::files::status(m_path);
    if (!status)
        return false;
    // The kernel's change time (which no program can set back, unlike the
    // modification time) shows how long the file has been left alone. Quiet
    // for the watcher's debounce and a whole stable period after it, as a file
    // that waited in the queue during a burst is, it needs no polling. A file
    // delivered right after the debounce is polled: a writer may only have
    // paused. A change time in the future proves nothing.
    const bool first = !m_looked;
    m_looked = true;
    if (first && quietLongEnough(*status, m_stablePeriod, *m_timing))
        return true;
    const SettleClock::time_point t = m_timing->now();
    if (m_lastSize && status->size == *m_lastSize && status->size != 0) {
        if (t - m_stableSince >= m_stablePeriod)
            return true;
    } else {
        m_stableSince = t;
    }
    m_lastSize = status->size;
    return std::nullopt;
}

struct SettlingLine::Entry {
    Wait wait;
    std::optional<SettleLooks> looks; // from the first look on
    SettleClock::time_point due;
    // Real time, whatever the line's clock: `slow` is about the files behind.
    SettleClock::time_point added = SettleClock::now();
    bool toldSlow = false;
};

SettlingLine::SettlingLine(SettleTiming timing) : m_timing(std::move(timing)) {}

SettlingLine::~SettlingLine()
{
    stop();
}

void SettlingLine::add(Wait wait)
{
    std::unique_lock lock(m_mutex);
    if (m_stopping) {
        lock.unlock();
        if (wait.done)
            wait.done(false);
        return;
    }
    Entry entry;
    entry.wait = std::move(wait);
    entry.due = m_timing.now();
    m_entries.push_back(std::move(entry));
    if (m_running) {
        m_changed.notify_one();
        return;
    }
    // A thread that found nothing left has ended or is about to.
    if (m_thread)
        m_thread->wait();
    m_running = true;
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->setObjectName(QStringLiteral("settling"));
    m_thread->start();
}

void SettlingLine::stop()
{
    std::unique_lock lock(m_mutex);
    m_stopping = true;
    m_changed.notify_one();
    lock.unlock();
    // add() no longer starts a thread, so this one is the last.
    if (m_thread)
        m_thread->wait();
}

void SettlingLine::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_stopping) {
            std::vector<Entry> ended;
            ended.swap(m_entries);
            lock.unlock();
            for (Entry &entry : ended)
                if (entry.wait.done)
                    entry.wait.done(false);
            lock.lock();
            if (m_entries.empty()) {
                m_running = false;
                return;
            }
            continue;
        }
        if (m_entries.empty()) {
            m_running = false;
            return;
        }
        const auto first = std::min_element(m_entries.begin(), m_entries.end(),
                                             [](const Entry &a, const Entry &b) { return a.due < b.due; });
        const SettleClock::time_point next = first->due;
        if (next > m_timing.now()) {
            if (m_timing.sleepUntil) {
                lock.unlock();
                m_timing.sleepUntil(next);
                lock.lock();
            } else {
                m_changed.wait_until(lock, next);
            }
            continue;
        }
        // Looked at outside the lock, so adding a file never waits for a
        // look; the file goes back with its next look due.
        Entry entry = std::move(*first);
        m_entries.erase(first);
        lock.unlock();
        std::optional<bool> settled;
        if (!entry.looks) {
            if (entry.wait.admit && !entry.wait.admit())
                settled = false;
            else
                entry.looks.emplace(entry.wait.file, entry.wait.stablePeriod, entry.wait.timeLimit, m_timing);
        }
        if (!settled)
            settled = entry.looks->look();
        if (!settled && !entry.toldSlow && SettleClock::now() - entry.added >= entry.wait.pollInterval) {
            entry.toldSlow = true;
            if (entry.wait.slow)
                entry.wait.slow();
        }
        if (settled) {
            if (entry.wait.done)
                entry.wait.done(*settled);
            lock.lock();
            continue;
        }
        entry.due = m_timing.now() + entry.wait.pollInterval;
        lock.lock();
        m_entries.push_back(std::move(entry));
    }
}

} // namespace watcher
