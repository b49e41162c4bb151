#pragma once

#include <QObject>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace watcher {

// An unbounded, thread-safe stream of file URLs: one side feeds it (yield,
// finish), the other takes URLs one after another in arrival order.
//
// A consumer on the main thread connects to available() (queued, since it is
// emitted on the feeding thread) and takes with tryNext() as long as it gives
// a URL; it may take one, hand it on, and take the next only when that work is
// done: nothing is lost meanwhile. A consumer on its own thread may block in
// next() instead. After finish() the URLs already yielded can still be taken;
// then atEnd() holds.
class UrlStream : public QObject {
    Q_OBJECT
public:
    explicit UrlStream(QObject *parent = nullptr);

    // Feeding side. A URL yielded after finish() is dropped. `listed` marks a
    // file found by looking at the folder rather than by an event of its own.
    void yield(const QUrl &url, bool listed = false);
    void finish();

    // Consuming side, from any thread.
    // With `listed`, tells whether the URL was yielded as listed.
    std::optional<QUrl> tryNext(bool *listed = nullptr);
    // Waits up to timeout for a URL; none on timeout or at the end.
    std::optional<QUrl> next(std::chrono::milliseconds timeout);
    // Finished, and every URL taken.
    bool atEnd() const;

Q_SIGNALS:
    // A URL was yielded, or the stream finished.
    void available();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    struct Entry {
        QUrl url;
        bool listed = false;
    };
    std::deque<Entry> m_urls;
    bool m_finished = false;
};

} // namespace watcher
