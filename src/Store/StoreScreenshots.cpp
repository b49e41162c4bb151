// Screenshot, rename-log and job operations of Store.
#include "Store/Store.h"

#include "Store/Database.h"
#include "Store/RecordRows.h"
#include "Store/SearchIndex.h"

namespace store {

namespace {

// The texts the status column holds, bound into the statements below. screenshotsInBatch spells
// the first two as literals in its SQL, so a change of spelling has to be made there too.
const QString named = toString(ScreenshotStatus::named);
const QString fallbackNamed = toString(ScreenshotStatus::fallbackNamed);
const QString missing = toString(ScreenshotStatus::missing);

// Marks every row on `path` except `spare` missing and moves it off the path,
// so the unique path column lets another row take it.
void vacatePath(db::Connection &connection, const QString &path, std::optional<qint64> spare)
{
    // The id in the new path keeps it unique: row 7 at /s/a.png moves to missing:7:/s/a.png, and a
    // later row lost from the same path gets its own number. The right-hand side reads the old
    // path, as SQL evaluates it before assigning.
    db::Statement statement(connection,
                            "UPDATE screenshot SET status = ?, path = 'missing:' || id || ':' || path\n"
                            "WHERE path = ? AND (? IS NULL OR id != ?)");
    // `spare` fills two placeholders. Without an id the NULL test lets every row on the path
    // match; id != NULL alone would match none.
    statement.bindAll(missing, path, spare, spare);
    statement.run();
}

} // namespace

std::optional<Screenshot> Store::screenshotById(qint64 id) const
{
    return m_pool->read([&](db::Connection &c) {
        db::Statement query(c, "SELECT * FROM screenshot WHERE id = ?");
        query.bindAll(id);
        return rows::fetchOne<Screenshot>(query);
    });
}

std::optional<Screenshot> Store::screenshotAtPath(const QString &path) const
{
    return m_pool->read([&](db::Connection &c) {
        db::Statement query(c, "SELECT * FROM screenshot WHERE path = ?");
        query.bindAll(path);
        return rows::fetchOne<Screenshot>(query);
    });
}

std::optional<Screenshot> Store::screenshotWithContentHash(const QString &contentHash) const
{
    return m_pool->read([&](db::Connection &c) {
        // Several rows can share a content hash; the one inserted last is taken.
        db::Statement query(c, "SELECT * FROM screenshot WHERE contentHash = ? ORDER BY id DESC LIMIT 1");
        query.bindAll(contentHash);
        return rows::fetchOne<Screenshot>(query);
    });
}

QList<Screenshot> Store::recentNamed(int limit) const
{
    return m_pool->read([&](db::Connection &c) {
        db::Statement query(
            c, "SELECT * FROM screenshot WHERE status IN (?, ?) ORDER BY processedAt DESC LIMIT ?");
        query.bindAll(named, fallbackNamed, limit);
        return rows::fetchAll<Screenshot>(query);
    });
}

QList<Screenshot> Store::screenshotsInBatch(const QString &batchId) const
{
    return m_pool->read([&](db::Connection &c) {
        // Only the newest log entry decides the batch. A screenshot renamed in batch A and then
        // again outside any batch has a NULL there, which equals nothing, so it no longer counts
        // as part of A.
        db::Statement query(
            c, "SELECT screenshot.* FROM screenshot\n"
               "WHERE screenshot.status IN ('named', 'fallbackNamed')\n"
               "  AND (SELECT batchId FROM rename_log WHERE rename_log.screenshotId = screenshot.id\n"
               "       ORDER BY rename_log.id DESC LIMIT 1) = ?\n"
               "ORDER BY screenshot.id");
        query.bindAll(batchId);
        return rows::fetchAll<Screenshot>(query);
    });
}

std::optional<QString> Store::latestBatchId() const
{
    return m_pool->read([&](db::Connection &c) {
        // Renames outside a batch are skipped, so this batch can be older than the latest rename.
        db::Statement query(
            c, "SELECT batchId FROM rename_log WHERE batchId IS NOT NULL ORDER BY id DESC LIMIT 1");
        return rows::firstText(query);
    });
}

QList<RenameLogEntry> Store::renameHistory(qint64 screenshotId) const
{
    return m_pool->read([&](db::Connection &c) {
        db::Statement query(c, "SELECT * FROM rename_log WHERE screenshotId = ? ORDER BY id");
        query.bindAll(screenshotId);
        return rows::fetchAll<RenameLogEntry>(query);
    });
}

qint64 Store::screenshotCount() const
{
    return m_pool->read([&](db::Connection &c) {
        db::Statement query(c, "SELECT count(*) FROM screenshot");
        return query.step() ? query.int64(0) : 0;
    });
}

Screenshot Store::insertScreenshot(Screenshot screenshot)
{
    return m_pool->write([&](db::Connection &c) {
        Screenshot saved = screenshot;
        rows::insert(c, saved);
        return saved;
    });
}

std::pair<Screenshot, Job> Store::insertScreenshotWithJob(Screenshot screenshot, JobKind kind)
{
    // The screenshot goes in first because the job needs the id that the insert puts into `saved`.
    return m_pool->write([&](db::Connection &c) {
        Screenshot saved = screenshot;
        rows::insert(c, saved);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Job is filled by position, so this list has to follow the order of its fields. One clock
        // reading serves both timestamps, which makes them equal in a new job.
        Job job{std::nullopt,     saved.id, saved.path,   std::nullopt, kind,
                JobState::queued, 0,        std::nullopt, now,          now};
        rows::insert(c, job);
        return std::pair{saved, job};
    });
}

QList<Screenshot> Store::pendingScreenshotsWithoutJob() const
{
    return m_pool->read([&](db::Connection &c) {
        // A job in any state, finished or not, keeps its screenshot out of this list.
        db::Statement query(c, "SELECT * FROM screenshot WHERE status = ? AND NOT EXISTS\n"
                               "  (SELECT 1 FROM job WHERE job.screenshotId = screenshot.id) ORDER BY id");
        query.bindAll(toString(ScreenshotStatus::pending));
        return rows::fetchAll<Screenshot>(query);
    });
}

void Store::updateScreenshot(const Screenshot &screenshot)
{
    // All columns are overwritten, so a record read long ago also puts its old values back. The
    // search index is not touched here, unlike in recordRename.
    m_pool->write([&](db::Connection &c) { rows::updateAllColumns(c, screenshot); });
}

void Store::markMissing(const QString &path)
{
    // No row is spared, since the file itself is gone. Afterwards screenshotAtPath finds nothing
    // under this path, but the row and its id remain.
    m_pool->write([&](db::Connection &c) { vacatePath(c, path, std::nullopt); });
}

void Store::deleteScreenshot(qint64 id)
{
    // The index row shares the screenshot's id and is removed in the same write as the screenshot.
    m_pool->write([&](db::Connection &c) {
        searchindex::remove(c, id);
        db::Statement statement(c, "DELETE FROM screenshot WHERE id = ?");
        statement.bindAll(id);
        statement.run();
    });
}

Screenshot Store::recordRename(Screenshot screenshot, const QString &fromName, const QString &toName,
                               const QDateTime &at, RenameSource source,
                               const std::optional<QString> &batchId,
                               const std::optional<QString> &recognizedText)
{
    return m_pool->write([&](db::Connection &c) {
        // Work on a copy: when a step fails the caller's record keeps no id it never got.
        Screenshot saved = screenshot;
        // This has to precede the update or insert, which would otherwise break the unique path.
        // If row 5 is renamed to a path that row 3 still holds, row 3 becomes missing and row 5
        // takes the path. A new screenshot has no id yet, so nothing is spared.
        vacatePath(c, saved.path, saved.id);
        if (saved.id)
            rows::updateAllColumns(c, saved);
        else
            rows::insert(c, saved);
        // Both branches above leave an id in `saved`, so it can be dereferenced here and for the
        // index.
        RenameLogEntry entry{std::nullopt, *saved.id, fromName, toName, at, source, batchId};
        rows::insert(c, entry);
        // The index takes its name from currentName while the log takes toName, so the caller sets
        // the new name and path in the record before calling.
        searchindex::upsert(c, *saved.id, searchindex::nameWithoutExtension(saved.currentName),
                            recognizedText, saved.tags);
        return saved;
    });
}

Job Store::enqueueJob(std::optional<qint64> screenshotId, const QString &path, JobKind kind)
{
    return m_pool->write([&](db::Connection &c) {
        // The screenshot id may be absent, for a job known only by its path.
        Job job{std::nullopt,
                screenshotId,
                path,
                std::nullopt,
                kind,
                JobState::queued,
                0,
                std::nullopt,
                QDateTime::currentDateTimeUtc(),
                QDateTime::currentDateTimeUtc()};
        rows::insert(c, job);
        return job;
    });
}

void Store::updateJob(Job job)
{
    m_pool->write([&](db::Connection &c) {
        // `job` is the method's own copy, so the caller's record keeps its earlier updatedAt.
        job.updatedAt = QDateTime::currentDateTimeUtc();
        rows::updateAllColumns(c, job);
    });
}

QList<Job> Store::jobsInStates(const QList<JobState> &states) const
{
    // The statement starts with one placeholder, which an empty list would leave unbound.
    if (states.isEmpty())
        return {};
    return m_pool->read([&](db::Connection &c) {
        std::string sql = "SELECT * FROM job WHERE state IN (?";
        // Starts at 1 because the first placeholder is already in the text: three states give (?,
        // ?, ?).
        for (qsizetype i = 1; i < states.size(); ++i)
            sql += ", ?";
        sql += ") ORDER BY id";
        db::Statement query(c, sql);
        // SQL parameters count from 1 and the list from 0, hence i + 1.
        for (qsizetype i = 0; i < states.size(); ++i)
            query.bind(static_cast<int>(i + 1), toString(states[i]));
        return rows::fetchAll<Job>(query);
    });
}

} // namespace store
