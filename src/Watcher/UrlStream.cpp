/*
 * A mutex guards the queue and the finished flag; feeding wakes takers through the condition
 * variable and the signal, both after the lock is released, so a directly connected slot can call
 * tryNext() without deadlock.
 */
#include "Watcher/UrlStream.h"

namespace watcher {

UrlStream::UrlStream(QObject *parent) : QObject(parent) {}

void UrlStream::yield(const QUrl &url, bool listed)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return;
        m_urls.push_back({url, listed});
    }
    m_changed.notify_all();
    Q_EMIT available();
}

void UrlStream::finish()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return;
        m_finished = true;
    }
    m_changed.notify_all();
    Q_EMIT available();
}

std::optional<QUrl> UrlStream::tryNext(bool *listed)
{
    std::lock_guard lock(m_mutex);
    if (m_urls.empty())
        return std::nullopt;
    Entry entry = m_urls.front();
    m_urls.pop_front();
    if (listed)
        *listed = entry.listed;
    return entry.url;
}

std::optional<QUrl> UrlStream::next(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // The predicate also ends the wait on finish, so a successful wait can still meet an empty
    // queue, where front() must not be called.
    if (!m_changed.wait_for(lock, timeout, [this] { return !m_urls.empty() || m_finished; }) ||
        m_urls.empty())
        return std::nullopt;
    QUrl url = m_urls.front().url;
    m_urls.pop_front();
    return url;
}

bool UrlStream::atEnd() const
{
    std::lock_guard lock(m_mutex);
    return m_finished && m_urls.empty();
}

} // namespace watcher
