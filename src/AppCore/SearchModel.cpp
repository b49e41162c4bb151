#include "AppCore/SearchModel.h"

#include "Store/Store.h"

#include <QThreadPool>

#include <algorithm>
#include <exception>
#include <limits>
#include <mutex>

namespace appcore {

struct SearchModel::Channel {
    std::mutex mutex;
    SearchModel *model = nullptr; // none once the model is gone
};

namespace {

// Searches of every model run here, not on the shared pool where thumbnails
// are drawn. Two threads: a stopped search may still be winding down when
// the next one starts.
QThreadPool &searchThreads()
{
    struct SearchThreads : QThreadPool {
        SearchThreads() { setMaxThreadCount(2); }
    };
    static SearchThreads pool;
    return pool;
}

// Spaces (Unicode space separators) and tabs; line breaks are kept.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

SearchModel::SearchModel(std::shared_ptr<store::Store> store, qint64 limit, QObject *parent)
    : SearchModel(std::move(store), limit, defaultDelay, parent)
{
}

SearchModel::SearchModel(std::shared_ptr<store::Store> store, qint64 limit, std::chrono::milliseconds delay,
                         QObject *parent)
    : QObject(parent), m_store(std::move(store)), m_limit(limit), m_channel(std::make_shared<Channel>())
{
    m_channel->model = this;
    // Part of the model: a discarded model takes its waiting search with it.
    m_delay.setSingleShot(true);
    m_delay.setTimerType(Qt::PreciseTimer);
    m_delay.setInterval(delay);
    connect(&m_delay, &QTimer::timeout, this, &SearchModel::startSearch);
}

SearchModel::~SearchModel()
{
    {
        std::lock_guard lock(m_channel->mutex);
        m_channel->model = nullptr;
    }
    supersede();
}

void SearchModel::waitForSearches()
{
    searchThreads().waitForDone();
}

void SearchModel::setQuery(const QString &query)
{
    const bool differs = !store::sameText(m_query, query);
    m_query = query;
    if (!differs)
        return;
    Q_EMIT queryChanged();
    // The search for the previous text is out of date: stop it now.
    supersede();
    // Each change restarts the wait, so a burst of keystrokes makes one search.
    m_delay.start();
}

void SearchModel::setSelectedIndex(qint64 index)
{
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    Q_EMIT selectedIndexChanged();
}

bool SearchModel::isActive() const
{
    qsizetype begin = 0;
    qsizetype end = m_query.size();
    while (begin < end && isBlank(m_query.at(begin)))
        ++begin;
    while (end > begin && isBlank(m_query.at(end - 1)))
        --end;
    return begin < end;
}

int SearchModel::boundedLimit() const
{
    return static_cast<int>(std::min<qint64>(m_limit, std::numeric_limits<int>::max()));
}

void SearchModel::supersede()
{
    ++m_generation;
    if (m_running) {
        m_running->interrupt();
        m_running.reset();
    }
}

void SearchModel::runSearch()
{
    m_delay.stop();
    supersede();
    QList<store::Screenshot> found;
    if (isActive() && m_store && m_limit > 0) {
        try {
            found = m_store->searchScreenshots(m_query, boundedLimit());
        } catch (const std::exception &) {
            // An unreadable library shows no results; nothing else to tell.
        }
    }
    setResults(std::move(found));
    setSelectedIndex(0);
}

void SearchModel::startSearch()
{
    supersede();
    if (!isActive() || !m_store || m_limit <= 0) {
        setResults({});
        setSelectedIndex(0);
        return;
    }
    auto interrupt = std::make_shared<store::ReadInterrupt>();
    m_running = interrupt;
    searchThreads().start([store = m_store, query = m_query, limit = boundedLimit(), interrupt,
                           channel = m_channel, generation = m_generation] {
        QList<store::Screenshot> found;
        try {
            found = store->searchScreenshots(query, limit, *interrupt);
        } catch (const std::exception &) {
            // An unreadable library shows no results; a stopped search nothing.
        }
        if (interrupt->isInterrupted())
            return;
        std::lock_guard lock(channel->mutex);
        if (SearchModel *model = channel->model) {
            QMetaObject::invokeMethod(
                model,
                [model, generation, found = std::move(found)]() mutable {
                    model->searchFinished(generation, std::move(found));
                },
                Qt::QueuedConnection);
        }
    });
}

void SearchModel::searchFinished(quint64 generation, QList<store::Screenshot> found)
{
    if (generation != m_generation)
        return; // a newer search or a clear came since
    m_running.reset();
    setResults(std::move(found));
    setSelectedIndex(0);
}

void SearchModel::clear()
{
    setQuery(QString());
    runSearch();
}

std::optional<store::Screenshot> SearchModel::selectedResult() const
{
    if (m_selectedIndex < 0 || m_selectedIndex >= m_results.size())
        return std::nullopt;
    return m_results.at(m_selectedIndex);
}

void SearchModel::moveSelection(qint64 delta)
{
    if (m_results.isEmpty())
        return;
    const qint64 last = m_results.size() - 1;
    // Saturating, so no delta can wrap around.
    qint64 moved = 0;
    if (__builtin_add_overflow(m_selectedIndex, delta, &moved))
        moved = delta > 0 ? last : 0;
    setSelectedIndex(std::min(last, std::max<qint64>(0, moved)));
}

void SearchModel::flushPendingSearch()
{
    if (hasPendingSearch())
        runSearch();
}

void SearchModel::setResults(QList<store::Screenshot> results)
{
    if (results == m_results)
        return;
    m_results = std::move(results);
    Q_EMIT resultsChanged();
}

} // namespace appcore
