#pragma once

#include "Store/Records.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace store {
class ReadInterrupt;
class Store;
} // namespace store

namespace appcore {

// The model behind every field that searches the library: the typed query, a
// full-text search of the store a moment after the last change of the query,
// and a keyboard selection among the results. Lives on the main thread. The
// search that follows typing runs on a worker thread, so a broad or pasted
// query never holds up the window; a newer search stops the one still running,
// and only the newest query's results are ever shown. runSearch() searches on
// the calling thread. Each property notifies only when its value really changes.
class SearchModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QList<store::Screenshot> results READ results NOTIFY resultsChanged)
    Q_PROPERTY(qint64 selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(bool isActive READ isActive NOTIFY queryChanged)

public:
    // How long the model waits after the last change of the query.
    static constexpr std::chrono::milliseconds defaultDelay{60};

    // Without a store every search gives no results.
    SearchModel(std::shared_ptr<store::Store> store, qint64 limit, QObject *parent = nullptr);
    SearchModel(std::shared_ptr<store::Store> store, qint64 limit, std::chrono::milliseconds delay,
                QObject *parent = nullptr);
    ~SearchModel() override;

    // Waits for the searches of models already gone, which wind down on
    // threads of their own holding the library: the process calls it before
    // the application goes, so none runs on after main() returned.
    static void waitForSearches();

    const QString &query() const { return m_query; }
    // A different text (canonical equivalents count as equal) schedules a
    // search; the same text schedules nothing.
    void setQuery(const QString &query);
    const QList<store::Screenshot> &results() const { return m_results; }
    // Not bounded: selectedResult treats an index outside the results as none.
    qint64 selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(qint64 index);
    qint64 limit() const { return m_limit; }

    // Whether the query holds something besides spaces and tabs at its ends.
    bool isActive() const;
    // Searches now with the query as typed, cancelling a scheduled search;
    // results are at most `limit`, a store error gives none; the index goes to 0.
    void runSearch();
    // Empties the query and the results at once.
    void clear();
    std::optional<store::Screenshot> selectedResult() const;
    // Moves the selection by `delta`, stopping at the first and last result.
    void moveSelection(qint64 delta);

    // Whether a search waits for the delay to pass or has not answered yet.
    bool hasPendingSearch() const { return isDelaying() || isSearching(); }
    // Whether the delay after the last change of the query still runs.
    bool isDelaying() const { return m_delay.isActive(); }
    // Whether a search runs off the main thread and has not answered yet.
    bool isSearching() const { return m_running != nullptr; }
    // When a search waits or runs, searches now, as runSearch() does, so the
    // results are the current query's on return (a key that acts on them).
    void flushPendingSearch();

Q_SIGNALS:
    void queryChanged();
    void resultsChanged();
    void selectedIndexChanged();

private:
    struct Channel;

    void setResults(QList<store::Screenshot> results);
    // The end of the delay: hands the query to a worker thread.
    void startSearch();
    void searchFinished(quint64 generation, QList<store::Screenshot> found);
    // Stops the search still running and makes any answer of it stale.
    void supersede();
    int boundedLimit() const;

    std::shared_ptr<store::Store> m_store;
    qint64 m_limit;
    QTimer m_delay;
    // Reaches the model from the worker while the model lives.
    std::shared_ptr<Channel> m_channel;
    std::shared_ptr<store::ReadInterrupt> m_running;
    // Counts the searches started; an answer of an earlier one is stale.
    quint64 m_generation = 0;
    QString m_query;
    QList<store::Screenshot> m_results;
    qint64 m_selectedIndex = 0;
};

} // namespace appcore
