// Library lists, counts and watched-folder operations of Store.
#include "Store/Store.h"

#include "Store/Database.h"
#include "Store/DateText.h"
#include "Store/DayStart.h"
#include "Store/RecordRows.h"

namespace store {

// Dates are compared as the text they are stored as, which sorts in time order.
// The lists and counts are served by the createdAt, category, folder and
// flagged indexes of the schema; the queries keep createdAt bare so they can.

namespace {

const QString missing = toString(ScreenshotStatus::missing);
const QString skipped = toString(ScreenshotStatus::skipped);

QDateTime startOfToday(const QTimeZone &zone, const QDateTime &now)
{
    return startOfDay(dayIn(now, zone), zone);
}

} // namespace

QList<Screenshot> Store::libraryScreenshots(const LibraryFilter &filter, const QTimeZone &zone,
                                            const QDateTime &now, int limit) const
{
    return m_writer->read([&](db::Connection &c) {
        const char *narrowing = "";
        switch (filter.kind()) {
        case LibraryFilter::Kind::all:
            break;
        case LibraryFilter::Kind::today:
            narrowing = " AND createdAt >= ?";
            break;
        case LibraryFilter::Kind::flagged:
            narrowing = " AND sensitiveKinds != ''";
            break;
        case LibraryFilter::Kind::category:
            narrowing = " AND category = ?";
            break;
        case LibraryFilter::Kind::folder:
            narrowing = " AND folderId = ?";
            break;
        }
        db::Statement query(c, std::string("SELECT * FROM screenshot WHERE status NOT IN (?, ?)") +
                                   narrowing + " ORDER BY createdAt DESC LIMIT ?");
        query.bindAll(missing, skipped);
        int next = 3;
        if (filter.kind() == LibraryFilter::Kind::today)
            query.bind(next++, startOfToday(zone, now));
        else if (filter.kind() == LibraryFilter::Kind::category)
            query.bind(next++, filter.categoryName());
        else if (filter.kind() == LibraryFilter::Kind::folder)
            query.bind(next++, filter.folderId());
        query.bind(next, limit);
        return rows::fetchAll<Screenshot>(query, limit);
    });
}

QList<Screenshot> Store::renamedScreenshotsPage(const std::optional<Screenshot> &after, int limit) const
{
    return m_writer->read([&](db::Connection &c) {
        const char *renamed = "SELECT * FROM screenshot WHERE status IN ('named', 'fallbackNamed')";
        const char *order = " ORDER BY createdAt DESC, id DESC LIMIT ?";
        if (!after || !after->id) {
            db::Statement query(c, std::string(renamed) + order);
            query.bindAll(limit);
            return rows::fetchAll<Screenshot>(query);
        }
        db::Statement query(c, std::string(renamed) + " AND (createdAt < ? OR (createdAt = ? AND id < ?))" +
                                   order);
        query.bindAll(after->createdAt, after->createdAt, *after->id, limit);
        return rows::fetchAll<Screenshot>(query);
    });
}

LibraryCounts Store::libraryCounts(const QTimeZone &zone, const QDateTime &now) const
{
    const QDateTime dayStart = startOfToday(zone, now);
    return m_writer->read([&](db::Connection &c) {
        LibraryCounts counts;
        // Each count reads an index rather than the table. The categories'
        // counts read the category index whole, so the total is theirs plus
        // the uncategorised, which that index finds at once.
        auto count = [&](const char *narrowing, const std::optional<QDateTime> &since) {
            db::Statement query(c, std::string("SELECT count(*) FROM screenshot WHERE status NOT IN (?, ?)") +
                                       narrowing);
            query.bindAll(missing, skipped);
            if (since)
                query.bind(3, *since);
            return query.step() ? static_cast<int>(query.int64(0)) : 0;
        };
        db::Statement categories(c, "SELECT category, count(*) AS n FROM screenshot\n"
                                    "WHERE category IS NOT NULL AND status NOT IN (?, ?)\n"
                                    "GROUP BY category");
        categories.bindAll(missing, skipped);
        counts.all = count(" AND category IS NULL", std::nullopt);
        while (categories.step()) {
            const int n = static_cast<int>(categories.int64(1));
            counts.categories.insert(categories.text(0), n);
            counts.all += n;
        }
        counts.today = count(" AND createdAt >= ?", dayStart);
        counts.flagged = count(" AND sensitiveKinds != ''", std::nullopt);
        return counts;
    });
}

QList<Screenshot> Store::screenshotsCreatedBefore(const QDateTime &cutoff, int limit,
                                                  const std::function<bool(const Screenshot &)> &take) const
{
    return walkByCreation(cutoff, false, limit, take);
}

QList<Screenshot> Store::screenshotsCreatedSince(const QDateTime &cutoff, int limit,
                                                 const std::function<bool(const Screenshot &)> &take) const
{
    return walkByCreation(cutoff, true, limit, take);
}

QList<Screenshot> Store::walkByCreation(const QDateTime &cutoff, bool since, int limit,
                                        const std::function<bool(const Screenshot &)> &take) const
{
    return m_writer->read([&](db::Connection &c) {
        // The createdAt index holds the rows in this order (the id breaking
        // ties), so nothing is sorted and the walk stops at the limit. It reads
        // only what `take` looks at; the few rows taken are then read whole.
        db::Statement walk(c, since ? "SELECT id, path, createdAt FROM screenshot\n"
                                      "WHERE createdAt >= ? AND status NOT IN (?, ?) ORDER BY createdAt, id"
                                    : "SELECT id, path, createdAt FROM screenshot\n"
                                      "WHERE createdAt < ? AND status NOT IN (?, ?) ORDER BY createdAt, id");
        walk.bindAll(cutoff, missing, skipped);
        QList<qint64> taken;
        Screenshot probe;
        while (taken.size() < limit && walk.step()) {
            const std::string_view created = walk.utf8(2);
            const std::optional<QDateTime> createdAt =
                datetext::parse(created.data(), static_cast<int>(created.size()));
            if (!createdAt)
                throw StoreError::decoding(
                    QStringLiteral("Could not read Screenshot.createdAt: \"%1\" is not a date")
                        .arg(QString::fromUtf8(created.data(), qsizetype(created.size()))));
            probe.id = walk.int64(0);
            probe.path = walk.text(1);
            probe.createdAt = *createdAt;
            if (take(probe))
                taken.append(*probe.id);
        }
        QList<Screenshot> whole;
        whole.reserve(taken.size());
        for (const qint64 id : taken) {
            db::Statement row(c, "SELECT * FROM screenshot WHERE id = ?"); // from the connection's cache
            row.bindAll(id);
            if (std::optional<Screenshot> s = rows::fetchOne<Screenshot>(row))
                whole.append(std::move(*s));
        }
        return whole;
    });
}

WatchedFolder Store::upsertWatchedFolder(const QString &path, const std::optional<QByteArray> &bookmark,
                                         bool allImages)
{
    return m_writer->write([&](db::Connection &c) {
        db::Statement lookup(c, "SELECT * FROM watched_folder WHERE path = ?");
        lookup.bindAll(path);
        std::optional<WatchedFolder> folder = rows::fetchOne<WatchedFolder>(lookup);
        if (!folder) {
            WatchedFolder added{std::nullopt,
                                path,
                                bookmark,
                                allImages,
                                false,
                                std::nullopt,
                                QDateTime::currentDateTimeUtc()};
            rows::insert(c, added);
            return added;
        }
        folder->bookmark = bookmark;
        folder->allImages = allImages;
        rows::updateAllColumns(c, *folder);
        return *folder;
    });
}

QList<WatchedFolder> Store::watchedFolders() const
{
    return m_writer->read([&](db::Connection &c) {
        db::Statement query(c, "SELECT * FROM watched_folder ORDER BY addedAt, id");
        return rows::fetchAll<WatchedFolder>(query);
    });
}

bool Store::deleteWatchedFolder(qint64 id)
{
    return m_writer->write([&](db::Connection &c) {
        db::Statement statement(c, "DELETE FROM watched_folder WHERE id = ?");
        statement.bindAll(id);
        statement.run();
        return c.changes() > 0;
    });
}

std::optional<WatchedFolder> Store::setFolderOptions(qint64 id, bool autoFile,
                                                     const std::optional<QByteArray> &destinationBookmark)
{
    return m_writer->write([&](db::Connection &c) {
        db::Statement lookup(c, "SELECT * FROM watched_folder WHERE id = ?");
        lookup.bindAll(id);
        std::optional<WatchedFolder> folder = rows::fetchOne<WatchedFolder>(lookup);
        if (!folder)
            return folder;
        folder->autoFile = autoFile;
        folder->destinationBookmark = destinationBookmark;
        rows::updateAllColumns(c, *folder);
        return folder;
    });
}

} // namespace store
