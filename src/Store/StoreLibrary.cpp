// Library lists, counts and watched-folder operations of Store.
#include "Store/Store.h"

#include "Store/Database.h"
#include "Store/DateText.h"
#include "Store/DayStart.h"
#include "Store/RecordRows.h"

#include <QHash>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace store {

// Dates are compared as the text they are stored as, which sorts in time order.
// The lists and counts are served by the createdAt, category, folder, flagged
// and hidden indexes of the schema; the queries keep createdAt bare so they can.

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
    return m_pool->read([&](db::Connection &c) {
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
        db::Statement query(c, std::string("SELECT * FROM screenshot WHERE status != ? AND status != ?") +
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
    return m_pool->read([&](db::Connection &c) {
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
    return m_pool->read([&](db::Connection &c) {
        // Each count is the entries of an index range, counted without looking
        // at their status, less the hidden screenshots in that range, which the
        // hidden index holds apart. (That index answers only a query that names its
        // condition as written, hence the literal statuses.)
        const auto single = [&](db::Statement &query) {
            return query.step() ? static_cast<int>(query.int64(0)) : 0;
        };
        db::Statement hidden(c, "SELECT category, count(*), coalesce(sum(createdAt >= ?), 0)\n"
                                "FROM screenshot INDEXED BY screenshot_hidden_on_category\n"
                                "WHERE status IN ('missing', 'skipped') GROUP BY category");
        hidden.bindAll(dayStart);
        QHash<QString, int> hiddenIn;
        int hiddenToday = 0;
        int hiddenAll = 0;
        while (hidden.step()) {
            const int n = static_cast<int>(hidden.int64(1));
            if (!hidden.isNull(0))
                hiddenIn.insert(hidden.text(0), n);
            hiddenAll += n;
            hiddenToday += static_cast<int>(hidden.int64(2));
        }

        LibraryCounts counts;
        db::Statement rows(c, "SELECT count(*) FROM screenshot");
        counts.all = single(rows) - hiddenAll;
        db::Statement today(c, "SELECT count(*) FROM screenshot WHERE createdAt >= ?");
        today.bindAll(dayStart);
        counts.today = single(today) - hiddenToday;
        // Flagged screenshots have an index of their own that holds the status.
        db::Statement flagged(
            c, "SELECT count(*) FROM screenshot WHERE status != ? AND status != ? AND sensitiveKinds != ''");
        flagged.bindAll(missing, skipped);
        counts.flagged = single(flagged);
        // One range of the category index per category, each found by one seek.
        std::optional<QString> category;
        for (;;) {
            db::Statement next(c, category ? "SELECT min(category) FROM screenshot WHERE category > ?"
                                           : "SELECT min(category) FROM screenshot");
            if (category)
                next.bindAll(*category);
            if (!next.step() || next.isNull(0))
                break;
            category = next.text(0);
            db::Statement inCategory(c, "SELECT count(*) FROM screenshot WHERE category = ?");
            inCategory.bindAll(*category);
            if (const int n = single(inCategory) - hiddenIn.value(*category); n > 0)
                counts.categories.insert(*category, n);
        }
        return counts;
    });
}

QList<Screenshot>
Store::screenshotsCreatedBefore(const QDateTime &cutoff, int limit,
                                const std::function<bool(const Screenshot &)> &take,
                                const std::function<bool(const QString &)> &goneFolder) const
{
    return walkByCreation(cutoff, false, limit, take, goneFolder);
}

QList<Screenshot> Store::screenshotsCreatedSince(const QDateTime &cutoff, int limit,
                                                 const std::function<bool(const Screenshot &)> &take,
                                                 const std::function<bool(const QString &)> &goneFolder) const
{
    return walkByCreation(cutoff, true, limit, take, goneFolder);
}

namespace {

// The folders one walk found gone, each asked about once. Paths are compared
// as their stored UTF-8, so a screenshot below a gone folder costs no text
// conversion; rows of one folder tend to come together, so the last answer
// is kept at hand.
class GoneFolders {
public:
    explicit GoneFolders(const std::function<bool(const QString &)> &isGone) : m_isGone(isGone) {}

    // Whether the folder holding `path` was found gone.
    bool holds(std::string_view path)
    {
        if (!m_isGone)
            return false;
        const std::size_t slash = path.rfind('/');
        if (slash == std::string_view::npos || slash == 0)
            return false;
        const std::string_view folder = path.substr(0, slash);
        if (folder != m_last) {
            m_last.assign(folder);
            auto known = m_answers.find(m_last);
            if (known == m_answers.end()) {
                const bool gone = m_isGone(QString::fromUtf8(folder.data(), qsizetype(folder.size())));
                known = m_answers.emplace(m_last, gone).first;
                if (gone)
                    m_gone.push_back(m_last);
            }
            m_lastGone = known->second;
        }
        return m_lastGone;
    }
    const std::vector<std::string> &gone() const { return m_gone; }

private:
    const std::function<bool(const QString &)> &m_isGone;
    std::unordered_map<std::string, bool> m_answers;
    std::vector<std::string> m_gone;
    std::string m_last;
    bool m_lastGone = false;
};

// After this many screenshots below gone folders, the walk looks for a
// cheaper way through the rest than visiting each of their rows through the
// createdAt index (one look-up in the table each). Up to this many gone
// folders are left out that way.
constexpr int rowsBeforeLeavingOut = 2048;
constexpr std::size_t foldersLeftOut = 32;

// The next byte string after every string that starts with `prefix`.
QByteArray pastPrefix(QByteArray prefix)
{
    // A folder's prefix ends in '/', which is below 0xff: one more closes it.
    prefix.back() = char(prefix.back() + 1);
    return prefix;
}

// The bounds of the path ranges between the gone folders, in order: every
// path below the first bound, between each further pair, or from the last
// on lies outside them. A folder inside another gone one adds nothing.
std::vector<QByteArray> outsideBounds(const std::vector<std::string> &goneFolders)
{
    std::vector<QByteArray> prefixes;
    for (const std::string &folder : goneFolders)
        prefixes.push_back(QByteArray::fromStdString(folder) + '/');
    std::sort(prefixes.begin(), prefixes.end());
    std::vector<QByteArray> bounds;
    for (const QByteArray &prefix : prefixes) {
        if (!bounds.empty() && prefix.startsWith(bounds[bounds.size() - 2]))
            continue;
        bounds.push_back(prefix);
        bounds.push_back(pastPrefix(prefix));
    }
    return bounds;
}

// The ids of the screenshots whose path lies outside the gone folders, read
// from the path index range by range; the bounds are parameters `first` on.
std::string outsideIds(std::size_t bounds, int first)
{
    const auto parameter = [&](std::size_t i) { return "?" + std::to_string(first + int(i)); };
    std::string sql = "SELECT id FROM screenshot WHERE path < " + parameter(0);
    for (std::size_t i = 1; i + 1 < bounds; i += 2)
        sql += " UNION ALL SELECT id FROM screenshot WHERE path >= " + parameter(i) + " AND path < " +
               parameter(i + 1);
    return sql + " UNION ALL SELECT id FROM screenshot WHERE path >= " + parameter(bounds - 1);
}

// The screenshots with these ids, read whole, in this order.
QList<Screenshot> wholeRows(db::Connection &c, const QList<qint64> &ids)
{
    QList<Screenshot> whole;
    whole.reserve(ids.size());
    for (const qint64 id : ids) {
        db::Statement row(c, "SELECT * FROM screenshot WHERE id = ?"); // from the connection's cache
        row.bindAll(id);
        if (std::optional<Screenshot> s = rows::fetchOne<Screenshot>(row))
            whole.append(std::move(*s));
    }
    return whole;
}

} // namespace

QList<Screenshot> Store::walkByCreation(const QDateTime &cutoff, bool since, int limit,
                                        const std::function<bool(const Screenshot &)> &take,
                                        const std::function<bool(const QString &)> &goneFolder) const
{
    return m_pool->read([&](db::Connection &c) {
        // The createdAt index holds the rows in this order (the id breaking
        // ties), so nothing is sorted and the walk stops at the limit. It reads
        // only what `take` looks at; the few rows taken are then read whole.
        const std::string range = since ? "createdAt >= ?1" : "createdAt < ?1";
        db::Statement walk(c, std::string("SELECT id, path, createdAt FROM screenshot\nWHERE ") + range +
                                  " AND status != ?2 AND status != ?3 ORDER BY createdAt, id");
        walk.bindAll(cutoff, missing, skipped);
        QList<qint64> taken;
        GoneFolders gone(goneFolder);
        int belowGone = 0;
        Screenshot probe;
        std::string lastCreated;
        qint64 lastId = 0;
        // One row of either reading; false when the walk should leave out the
        // gone folders from here on.
        const auto visit = [&](db::Statement &rows, bool indexed) {
            const qint64 id = rows.int64(0);
            const std::string_view path = rows.utf8(1);
            const std::string_view created = rows.utf8(2);
            lastCreated.assign(created);
            lastId = id;
            if (gone.holds(path))
                return !indexed || ++belowGone < rowsBeforeLeavingOut || gone.gone().size() > foldersLeftOut;
            const std::optional<QDateTime> createdAt =
                datetext::parse(created.data(), static_cast<int>(created.size()));
            if (!createdAt)
                throw StoreError::decoding(
                    QStringLiteral("Could not read Screenshot.createdAt: \"%1\" is not a date")
                        .arg(QString::fromUtf8(created.data(), qsizetype(created.size()))));
            probe.id = id;
            probe.path = QString::fromUtf8(path.data(), qsizetype(path.size()));
            probe.createdAt = *createdAt;
            if (take(probe))
                taken.append(id);
            return true;
        };
        bool leaveOut = false;
        while (taken.size() < limit && walk.step()) {
            if (!visit(walk, true)) {
                leaveOut = true;
                break;
            }
        }
        if (!leaveOut)
            return wholeRows(c, taken);

        // The rest costs least read one of three ways: on through the index
        // when little is left; through the path index when few screenshots
        // lie outside the gone folders (each looked up, then sorted); else in
        // one pass over the table. Each count stops once its answer is known.
        const std::vector<QByteArray> bounds = outsideBounds(gone.gone());
        const auto bindBounds = [&](db::Statement &query, int first) {
            for (std::size_t i = 0; i < bounds.size(); ++i)
                query.bind(first + int(i), QString::fromUtf8(bounds[i]));
        };
        const QString lastCreatedText = QString::fromStdString(lastCreated);
        db::Statement size(c, "SELECT max(id) FROM screenshot");
        const qint64 large = (size.step() ? size.int64(0) : 0) / 4;
        db::Statement outsideCount(c, "SELECT count(*) FROM (" + outsideIds(bounds.size(), 2) + " LIMIT ?1)");
        outsideCount.bindAll(large + 1);
        bindBounds(outsideCount, 2);
        const qint64 outside = outsideCount.step() ? outsideCount.int64(0) : 0;
        db::Statement leftCount(
            c, "SELECT count(*) FROM (SELECT 1 FROM screenshot WHERE " + range +
                   " AND createdAt >= ?2 AND (createdAt > ?2 OR (createdAt = ?2 AND id > ?3))"
                   " LIMIT ?4)");
        leftCount.bindAll(cutoff, lastCreatedText, lastId, std::min(outside, large) + 1);
        const qint64 left = leftCount.step() ? leftCount.int64(0) : 0;
        const int firstBound = 6;
        std::string sql;
        if (outside <= large && left > outside) {
            // The screenshots outside the gone folders after the last row read.
            sql = "SELECT s.id, s.path, s.createdAt FROM (" + outsideIds(bounds.size(), firstBound) +
                  ") AS o\nCROSS JOIN screenshot AS s ON s.id = o.id\nWHERE s." + range +
                  " AND s.status != ?2 AND s.status != ?3"
                  " AND s.createdAt >= ?4 AND (s.createdAt > ?4 OR (s.createdAt = ?4 AND s.id > ?5))"
                  " ORDER BY s.createdAt, s.id";
        } else if (outside > large && left > large) {
            // The rest after the last row read, without the rows below the
            // folders found gone so far.
            sql = "SELECT id, path, createdAt FROM screenshot NOT INDEXED\nWHERE " + range +
                  " AND status != ?2 AND status != ?3 AND (createdAt > ?4 OR (createdAt = ?4 AND id > ?5))";
            for (std::size_t i = 0; i < bounds.size(); i += 2)
                sql += " AND NOT (path >= ?" + std::to_string(firstBound + int(i)) + " AND path < ?" +
                       std::to_string(firstBound + int(i) + 1) + ")";
            sql += " ORDER BY createdAt, id";
        } else {
            while (taken.size() < limit && walk.step())
                visit(walk, false);
            return wholeRows(c, taken);
        }
        db::Statement rest(c, sql);
        rest.bindAll(cutoff, missing, skipped, lastCreatedText, lastId);
        bindBounds(rest, firstBound);
        while (taken.size() < limit && rest.step())
            visit(rest, false);
        return wholeRows(c, taken);
    });
}

WatchedFolder Store::upsertWatchedFolder(const QString &path, const std::optional<QByteArray> &bookmark,
                                         bool allImages)
{
    return m_pool->write([&](db::Connection &c) {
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
    return m_pool->read([&](db::Connection &c) {
        db::Statement query(c, "SELECT * FROM watched_folder ORDER BY addedAt, id");
        return rows::fetchAll<WatchedFolder>(query);
    });
}

bool Store::deleteWatchedFolder(qint64 id)
{
    return m_pool->write([&](db::Connection &c) {
        db::Statement statement(c, "DELETE FROM watched_folder WHERE id = ?");
        statement.bindAll(id);
        statement.run();
        return c.changes() > 0;
    });
}

std::optional<WatchedFolder> Store::setFolderOptions(qint64 id, bool autoFile,
                                                     const std::optional<QByteArray> &destinationBookmark)
{
    return m_pool->write([&](db::Connection &c) {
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
