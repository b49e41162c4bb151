#include "AppCore/SearchModel.h"

#include "Store/Store.h"

#include <algorithm>
#include <exception>
#include <limits>

namespace appcore {

namespace {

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
    : QObject(parent), m_store(std::move(store)), m_limit(limit)
{
    // Part of the model: a discarded model takes its waiting search with it.
    m_delay.setSingleShot(true);
    m_delay.setTimerType(Qt::PreciseTimer);
    m_delay.setInterval(delay);
    connect(&m_delay, &QTimer::timeout, this, &SearchModel::runSearch);
}

SearchModel::~SearchModel() = default;

void SearchModel::setQuery(const QString &query)
{
    const bool differs = !store::sameText(m_query, query);
    m_query = query;
    if (!differs)
        return;
    Q_EMIT queryChanged();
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

void SearchModel::runSearch()
{
    m_delay.stop();
    QList<store::Screenshot> found;
    if (isActive() && m_store && m_limit > 0) {
        const int limit = static_cast<int>(std::min<qint64>(m_limit, std::numeric_limits<int>::max()));
        try {
            found = m_store->searchScreenshots(m_query, limit);
        } catch (const std::exception &) {
            // An unreadable library shows no results; nothing else to tell.
        }
    }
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
    if (m_delay.isActive())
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
