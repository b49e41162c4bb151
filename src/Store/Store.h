#pragma once

#include "Store/LibraryTypes.h"
#include "Store/ReadInterrupt.h"
#include "Store/Records.h"
#include "Store/StoreError.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace store {

namespace db {
class Database;
}

// The one gateway to the library database. Every operation is synchronous,
// blocks the calling thread until the database answers, makes exactly one read
// snapshot or one write transaction, and throws StoreError on failure (database
// errors unchanged). Safe to call from any thread at once: writes run one at a
// time on the writer connection, reads on up to five reader connections.
// Shared by its users; the last owner to let go closes the database.
class Store {
public:
    // Opens the library file at `path`, creating its folder (0700) and the file
    // (0600) when missing. An existing file with migrations pending is first
    // copied to "<name>-backup-<UTC stamp>.sqlite" beside it.
    static std::shared_ptr<Store> openStore(const QString &path);
    // A store over a fresh private in-memory database, migrated.
    static std::shared_ptr<Store> inMemoryStore();

    ~Store();

    // SQLite's quick_check over the whole file (slow on a large library: call
    // it off the main thread); it leaves no map of the file behind. A damaged
    // file makes the store damaged().
    bool quickCheck();
    // Whether the file was found damaged, by quickCheck() or by SQLite's
    // answer to any call; every write is refused from then on.
    bool damaged() const;
    // Commits one write that changes nothing a reader sees; throws the
    // database's error when the library cannot be written (busy past the
    // timeout, full, read-only).
    void probeWrite();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // --- Screenshots, rename log and jobs ---
    std::optional<Screenshot> screenshotById(qint64 id) const;
    // Exact, case-sensitive match of the path.
    std::optional<Screenshot> screenshotAtPath(const QString &path) const;
    // The highest id among rows with that hash, whatever its status.
    std::optional<Screenshot> screenshotWithContentHash(const QString &contentHash) const;
    // Named or fallback-named screenshots, latest processedAt first.
    QList<Screenshot> recentNamed(int limit) const;
    // Named screenshots whose latest rename-log entry carries this batch id, by id.
    QList<Screenshot> screenshotsInBatch(const QString &batchId) const;
    std::optional<QString> latestBatchId() const;
    // Oldest first.
    QList<RenameLogEntry> renameHistory(qint64 screenshotId) const;
    // Rows of every status.
    qint64 screenshotCount() const;

    // `screenshot` must have no id; returns it with its new id.
    Screenshot insertScreenshot(Screenshot screenshot);
    // All or nothing: inserts the screenshot (no id) and a queued job for it on
    // its path, so no run can end with a pending row that no job will finish.
    std::pair<Screenshot, Job> insertScreenshotWithJob(Screenshot screenshot, JobKind kind);
    // Pending screenshots no job refers to, by id.
    QList<Screenshot> pendingScreenshotsWithoutJob() const;
    // Writes every field into the row with the record's id (recordNotFound if none).
    void updateScreenshot(const Screenshot &screenshot);
    // Every row on `path` becomes missing and gives the path up ("missing:<id>:<path>").
    void markMissing(const QString &path);
    // Deletes the row, its full-text entry and (by the database) its rename log;
    // its jobs lose their screenshot id. An unknown id is no error.
    void deleteScreenshot(qint64 id);
    // All or nothing: frees the path from any other row, saves the record
    // (insert without id, else update), appends the rename-log entry and refreshes
    // its full-text entry (recognized text replaced only when given).
    Screenshot recordRename(Screenshot screenshot, const QString &fromName, const QString &toName,
                            const QDateTime &at, RenameSource source, const std::optional<QString> &batchId,
                            const std::optional<QString> &recognizedText);
    // A queued job with no attempts, created and updated now.
    Job enqueueJob(std::optional<qint64> screenshotId, const QString &path, JobKind kind);
    // Stamps updatedAt with the current time and writes every field.
    void updateJob(Job job);
    // By id ascending; an empty list gives no jobs.
    QList<Job> jobsInStates(const QList<JobState> &states) const;

    // --- Full-text index and search ---
    // Empties the indexed recognized text of every flagged screenshot (of any
    // status), giving one an entry when it had none; returns how many.
    int purgeFlaggedText();
    // Best match first (name over keywords over recognized text, then newest);
    // missing and skipped screenshots are left out. A query without a usable
    // word gives an empty list without touching the database.
    QList<Screenshot> searchScreenshots(const QString &query, int limit) const;
    // The same, stopped by `interrupt` (an interrupted StoreError).
    QList<Screenshot> searchScreenshots(const QString &query, int limit, ReadInterrupt &interrupt) const;
    // All or nothing: a screenshot's text read whole after its naming (which
    // a reading budget cut short) takes the place of its indexed text, and
    // the kinds of sensitive values found in it those of the row. Name and
    // tags stay; an unknown id is no error.
    void replaceRecognizedText(qint64 id, const QString &sensitiveKinds, const QString &recognizedText);
    // The indexed recognized text (possibly empty), or none without an index row.
    std::optional<QString> recognizedTextFor(qint64 id) const;
    // The FTS5 match expression for a user's query: each of its words
    // (SearchQuery) as a quoted prefix term, so no input can act as query
    // syntax. None when no word is left.
    static std::optional<QString> matchExpression(const QString &query);

    // --- Library lists, counts and watched folders ---
    // "Today" starts at the first instant of the current date in `zone`.
    QList<Screenshot> libraryScreenshots(const LibraryFilter &filter, const QTimeZone &zone,
                                         const QDateTime &now, int limit) const;
    LibraryCounts libraryCounts(const QTimeZone &zone, const QDateTime &now) const;
    // Visible screenshots created before `cutoff`, oldest first (equal times
    // by id), of which `take` picks up to `limit` in one walk. `take` sees only
    // each one's id, path and createdAt and runs while the read is open, so it
    // should be quick; the picked come back whole, in walk order. With
    // `goneFolder`, each folder holding a screenshot (its path up to the last
    // slash) is asked once whether it is gone, and `take` never sees the
    // screenshots below a gone one: a library whose files went with their
    // folder is walked without visiting each of them.
    QList<Screenshot>
    screenshotsCreatedBefore(const QDateTime &cutoff, int limit,
                             const std::function<bool(const Screenshot &)> &take,
                             const std::function<bool(const QString &)> &goneFolder = {}) const;
    // The same walk over the visible screenshots created at or after `cutoff`.
    QList<Screenshot>
    screenshotsCreatedSince(const QDateTime &cutoff, int limit,
                            const std::function<bool(const Screenshot &)> &take,
                            const std::function<bool(const QString &)> &goneFolder = {}) const;
    // One page of the named and fallback-named screenshots, newest createdAt
    // first (ties by higher id), starting after `after` (the last row of the
    // previous page; none for the first page). Rows change status without
    // disturbing the pages: the position is the row's createdAt and id.
    QList<Screenshot> renamedScreenshotsPage(const std::optional<Screenshot> &after, int limit) const;

    // Adds the folder, or refreshes bookmark and allImages of the one on that path.
    WatchedFolder upsertWatchedFolder(const QString &path, const std::optional<QByteArray> &bookmark,
                                      bool allImages);
    // Oldest addedAt first.
    QList<WatchedFolder> watchedFolders() const;
    // True when a row was deleted.
    bool deleteWatchedFolder(qint64 id);
    // None (and nothing changed) when no folder has that id.
    std::optional<WatchedFolder> setFolderOptions(qint64 id, bool autoFile,
                                                  const std::optional<QByteArray> &destinationBookmark);

private:
    explicit Store(std::unique_ptr<db::Database> pool);
    QList<Screenshot> search(const QString &query, int limit, ReadInterrupt *interrupt) const;
    // The walk of screenshotsCreatedBefore (since false) and screenshotsCreatedSince.
    QList<Screenshot> walkByCreation(const QDateTime &cutoff, bool since, int limit,
                                     const std::function<bool(const Screenshot &)> &take,
                                     const std::function<bool(const QString &)> &goneFolder) const;

    // The library's connections: the one writer and the readers.
    std::unique_ptr<db::Database> m_pool;
};

} // namespace store
