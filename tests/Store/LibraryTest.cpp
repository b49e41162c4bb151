#include "StoreTestSupport.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace storetest;
using namespace store;
using namespace Qt::Literals::StringLiterals;

namespace {

class Library : public StoreFixture {
protected:
    Screenshot add(const QString &key, const QDateTime &createdAt,
                   ScreenshotStatus status = ScreenshotStatus::named,
                   std::optional<QString> category = std::nullopt, QString sensitiveKinds = {},
                   std::optional<qint64> folderId = std::nullopt)
    {
        Screenshot s = screenshot(u"/p/"_s + key);
        s.createdAt = createdAt;
        s.status = status;
        s.category = std::move(category);
        s.sensitiveKinds = std::move(sensitiveKinds);
        s.folderId = folderId;
        return store->insertScreenshot(s);
    }
    QStringList list(const LibraryFilter &filter, const QTimeZone &zone, const QDateTime &now,
                     int limit = 5000)
    {
        QStringList keys;
        for (const Screenshot &s : store->libraryScreenshots(filter, zone, now, limit))
            keys.append(s.path.mid(3));
        return keys;
    }
};

} // namespace

TEST_F(Library, TodayStartsAtLocalMidnightOfTheGivenZone)
{
    const QTimeZone plusTwo = QTimeZone(7200);
    // Now is 00:30 local (22:30 UTC the day before).
    const QDateTime now = utc("2026-06-01T22:30:00");
    add(u"local-00-10"_s, utc("2026-06-01T22:10:00"));
    add(u"exactly-midnight"_s, utc("2026-06-01T22:00:00"));
    add(u"second-before"_s, utc("2026-06-01T21:59:59"));
    add(u"utc-morning-before"_s, utc("2026-06-01T08:00:00"));
    add(u"future"_s, utc("2026-06-03T08:00:00"));

    EXPECT_EQ(list(LibraryFilter::today(), plusTwo, now),
              (QStringList{u"future"_s, u"local-00-10"_s, u"exactly-midnight"_s}));
    EXPECT_EQ(store->libraryCounts(plusTwo, now).today, 3);
    // The same instant seen from UTC is still June 1st.
    EXPECT_EQ(store->libraryCounts(QTimeZone::utc(), now).today, 5);

    // In a zone whose clocks skip midnight, the day starts at the first valid instant.
    const QTimeZone saoPaulo("America/Sao_Paulo");
    ASSERT_TRUE(saoPaulo.isValid());
    const QDateTime gapDay = utc("2018-11-04T15:00:00"); // 13:00 local; clocks went 00:00 -> 01:00
    add(u"gap-start"_s, utc("2018-11-04T03:00:00"));     // 01:00 -02, the first instant of the day
    add(u"gap-eve"_s, utc("2018-11-04T02:59:59"));       // 23:59:59 -03 the day before
    QStringList today = list(LibraryFilter::today(), saoPaulo, gapDay);
    EXPECT_TRUE(today.contains(u"gap-start"_s));
    EXPECT_FALSE(today.contains(u"gap-eve"_s));

    // Where the clocks go back across midnight, the day starts at the first of
    // the two midnights.
    const QTimeZone havana("America/Havana");
    ASSERT_TRUE(havana.isValid());
    const QDateTime foldDay = utc("2023-11-05T17:00:00"); // 12:00 -05; clocks went 01:00 -04 -> 00:00 -05
    add(u"fold-first-half-past"_s, utc("2023-11-05T04:30:00")); // 00:30 -04, before the second midnight
    add(u"fold-eve"_s, utc("2023-11-05T03:59:59"));             // 23:59:59 -04 the day before
    today = list(LibraryFilter::today(), havana, foldDay);
    EXPECT_TRUE(today.contains(u"fold-first-half-past"_s));
    EXPECT_FALSE(today.contains(u"fold-eve"_s));
    EXPECT_EQ(store->libraryCounts(havana, foldDay).today, today.size());
}

TEST_F(Library, ListsAndCountsLeaveHiddenRowsOut)
{
    const QDateTime now = utc("2026-06-01T12:00:00");
    const WatchedFolder desk = store->upsertWatchedFolder(u"/home/a/Desktop"_s, std::nullopt, false);
    add(u"named"_s, now.addSecs(-60), ScreenshotStatus::named, u"receipt"_s, u"apiKey"_s, desk.id);
    add(u"missing"_s, now.addSecs(-50), ScreenshotStatus::missing, u"chat"_s, u"password"_s, desk.id);
    add(u"skipped"_s, now.addSecs(-40), ScreenshotStatus::skipped, u"chat"_s);
    add(u"old-failed"_s, now.addDays(-3), ScreenshotStatus::failed, u"receipt"_s);
    add(u"old-reverted"_s, now.addDays(-4), ScreenshotStatus::reverted, std::nullopt, {}, desk.id);
    // Hidden beside visible ones of their category, and without one.
    add(u"missing-receipt"_s, now.addSecs(-30), ScreenshotStatus::missing, u"receipt"_s);
    add(u"old-skipped"_s, now.addDays(-5), ScreenshotStatus::skipped, std::nullopt, u"password"_s);

    const QTimeZone zone = QTimeZone::utc();
    struct Case {
        LibraryFilter filter;
        QStringList expected;
    };
    const Case cases[] = {
        {LibraryFilter::all(), {u"named"_s, u"old-failed"_s, u"old-reverted"_s}},
        {LibraryFilter::today(), {u"named"_s}},
        {LibraryFilter::flagged(), {u"named"_s}},
        {LibraryFilter::category(u"receipt"_s), {u"named"_s, u"old-failed"_s}},
        {LibraryFilter::category(u"Receipt"_s), {}},
        {LibraryFilter::category(u"chat"_s), {}},
        {LibraryFilter::folder(*desk.id), {u"named"_s, u"old-reverted"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.filter.kind()));
        EXPECT_EQ(list(c.filter, zone, now), c.expected);
    }
    EXPECT_EQ(list(LibraryFilter::all(), zone, now, 2), (QStringList{u"named"_s, u"old-failed"_s}));

    LibraryCounts expected;
    expected.all = 3;
    expected.today = 1;
    expected.flagged = 1;
    expected.categories = {{u"receipt"_s, 2}};
    EXPECT_EQ(store->libraryCounts(zone, now), expected);

    // Deleting the folder empties its list; its screenshots stay under all.
    EXPECT_TRUE(store->deleteWatchedFolder(*desk.id));
    EXPECT_FALSE(store->deleteWatchedFolder(*desk.id));
    EXPECT_TRUE(list(LibraryFilter::folder(*desk.id), zone, now).isEmpty());
    EXPECT_EQ(list(LibraryFilter::all(), zone, now).size(), 3);
    EXPECT_EQ(store->screenshotById(*store->screenshotAtPath(u"/p/named"_s)->id)->folderId, std::nullopt);

    auto empty = Store::inMemoryStore();
    EXPECT_EQ(empty->libraryCounts(zone, now), LibraryCounts());
    EXPECT_TRUE(empty->libraryScreenshots(LibraryFilter::all(), zone, now, 10).isEmpty());
}

TEST_F(Library, ScreenshotsCreatedBeforeWalkTheWholeLibraryOldestFirst)
{
    const QDateTime cutoff = utc("2026-06-01T12:00:00");
    add(u"newest-old"_s, cutoff.addMSecs(-1));
    add(u"at-cutoff"_s, cutoff);
    add(u"after-cutoff"_s, cutoff.addDays(1));
    add(u"oldest"_s, cutoff.addDays(-400));
    add(u"tie-first"_s, cutoff.addDays(-40)); // equal times: by id
    add(u"tie-second"_s, cutoff.addDays(-40));
    add(u"missing"_s, cutoff.addDays(-300), ScreenshotStatus::missing);
    add(u"skipped"_s, cutoff.addDays(-300), ScreenshotStatus::skipped);
    add(u"failed"_s, cutoff.addDays(-35), ScreenshotStatus::failed);
    const QStringList all{u"oldest"_s, u"tie-first"_s, u"tie-second"_s, u"failed"_s, u"newest-old"_s};

    auto keys = [](const QList<Screenshot> &list) {
        QStringList k;
        for (const Screenshot &s : list)
            k.append(s.path.mid(3));
        return k;
    };
    const auto everything = [](const Screenshot &) { return true; };
    EXPECT_EQ(keys(store->screenshotsCreatedBefore(cutoff, 100, everything)), all);
    EXPECT_EQ(keys(store->screenshotsCreatedBefore(cutoff, 2, everything)), all.mid(0, 2));

    // The walk stops once `limit` are taken, whatever it passed over; what it
    // takes comes back whole.
    QStringList seen;
    const QList<Screenshot> taken = store->screenshotsCreatedBefore(cutoff, 2, [&](const Screenshot &s) {
        seen.append(s.path.mid(3));
        return s.path.contains(u"tie"_s) || s.path.contains(u"newest"_s);
    });
    EXPECT_EQ(seen, all.mid(0, 3));
    EXPECT_EQ(keys(taken), all.mid(1, 2));
    ASSERT_EQ(taken.size(), 2);
    EXPECT_EQ(taken.first(), *store->screenshotById(*taken.first().id));
    EXPECT_TRUE(Store::inMemoryStore()->screenshotsCreatedBefore(cutoff, 10, everything).isEmpty());

    // The rows since the cutoff, the cutoff itself included, in the same order.
    EXPECT_EQ(keys(store->screenshotsCreatedSince(cutoff, 100, everything)),
              (QStringList{u"at-cutoff"_s, u"after-cutoff"_s}));
    EXPECT_EQ(keys(store->screenshotsCreatedSince(cutoff, 1, everything)), QStringList{u"at-cutoff"_s});
}

// A walk told which folders are gone never shows `take` a screenshot below
// one, asks about each folder once, and otherwise takes what a walk that
// leaves them out in `take` takes, in the same order: also when so many are
// gone that the walk reads on without them, whether few or many screenshots
// lie outside them.
TEST_F(Library, WalksSkipScreenshotsBelowGoneFoldersAndKeepTheirOrder)
{
    RawDb raw(library.file());
    const QDateTime cutoff = utc("2025-01-03T00:00:00");
    const auto isGone = [](const QString &path) {
        return path.startsWith(u"/gone"_s) || path.startsWith(u"/z"_s);
    };
    const auto picked = [](const Screenshot &s) { return *s.id % 5 != 0; };
    const auto ids = [](const QList<Screenshot> &list) {
        QList<qint64> out;
        for (const Screenshot &s : list)
            out.append(*s.id);
        return out;
    };
    struct Layout {
        int hereEvery; // one in this many is in /here/b, the others below gone folders
        int before;    // how many a walk before the cutoff can take
        int since;     // and since
    };
    for (const Layout &layout : {Layout{4, 1064, 597}, Layout{3, 1420, 796}}) {
        // Below /gone/a (some in a subfolder) and /zed/c, on either side of
        // /here/b; equal times in pairs, some hidden; created over three days.
        raw.exec(u"DELETE FROM screenshot"_s);
        raw.exec(
            u"WITH RECURSIVE n(id) AS (SELECT 1 UNION ALL SELECT id + 1 FROM n WHERE id < 9000)"
            " INSERT INTO screenshot (id, path, originalName, currentName, createdAt, status, contentHash)"
            " SELECT id, CASE WHEN id % %1 = 0 THEN '/here/b/' WHEN id % 7 = 0 THEN '/gone/a/sub/'"
            " WHEN id % 11 = 0 THEN '/zed/c/' ELSE '/gone/a/' END || id || '.png', 'a.png', 'a.png',"
            " strftime('%Y-%m-%d %H:%M:%f', '2025-01-01', '+' || (((id * 7919) % 9000) / 2) || ' minutes'),"
            " CASE WHEN id % 13 = 0 THEN 'missing' ELSE 'named' END, 'h' FROM n"_s.arg(layout.hereEvery));
        for (const bool since : {false, true}) {
            for (const int limit : {10, 700, 100000}) {
                SCOPED_TRACE(std::string(since ? "since" : "before") + " limit " + std::to_string(limit) +
                             " one in " + std::to_string(layout.hereEvery) + " here");
                const auto walk = [&](const std::function<bool(const Screenshot &)> &take,
                                      const std::function<bool(const QString &)> &goneFolder) {
                    return since ? store->screenshotsCreatedSince(cutoff, limit, take, goneFolder)
                                 : store->screenshotsCreatedBefore(cutoff, limit, take, goneFolder);
                };
                const QList<qint64> expected =
                    ids(walk([&](const Screenshot &s) { return !isGone(s.path) && picked(s); }, {}));
                ASSERT_EQ(expected.size(), std::min(limit, since ? layout.since : layout.before));
                QStringList asked;
                bool sawGone = false;
                const QList<qint64> found = ids(walk(
                    [&](const Screenshot &s) {
                        sawGone = sawGone || isGone(s.path);
                        return picked(s);
                    },
                    [&](const QString &folder) {
                        asked.append(folder);
                        return isGone(folder);
                    }));
                EXPECT_EQ(found, expected);
                EXPECT_FALSE(sawGone);
                EXPECT_EQ(QSet<QString>(asked.cbegin(), asked.cend()).size(), asked.size())
                    << asked.join(u' ').toStdString();
            }
        }
    }
}

// The lists, counts and cleanup walk read indexes in order: none scans the
// table or sorts it, which at a hundred thousand rows costs tenths of a second.
// (An index read whole, as for the counts, is far smaller than the table.)
TEST_F(Library, ListsCountsAndTheCleanupWalkUseIndexes)
{
    RawDb raw(library.file());
    const QString visible = u"status != 'missing' AND status != 'skipped'"_s;
    const QStringList queries{
        u"SELECT * FROM screenshot WHERE %1 ORDER BY createdAt DESC LIMIT 5000"_s,
        u"SELECT * FROM screenshot WHERE %1 AND createdAt >= '2026-06-01' ORDER BY createdAt DESC LIMIT 5000"_s,
        u"SELECT * FROM screenshot WHERE %1 AND sensitiveKinds != '' ORDER BY createdAt DESC LIMIT 5000"_s,
        u"SELECT * FROM screenshot WHERE %1 AND category = 'chat' ORDER BY createdAt DESC LIMIT 5000"_s,
        u"SELECT * FROM screenshot WHERE %1 AND folderId = 1 ORDER BY createdAt DESC LIMIT 5000"_s,
        u"SELECT count(*) FROM screenshot WHERE createdAt >= '2026-06-01'"_s,
        u"SELECT count(*) FROM screenshot WHERE %1 AND sensitiveKinds != ''"_s,
        u"SELECT min(category) FROM screenshot WHERE category > 'chat'"_s,
        u"SELECT count(*) FROM screenshot WHERE category = 'chat'"_s,
        u"SELECT category, count(*), coalesce(sum(createdAt >= '2026-06-01'), 0)"
        " FROM screenshot INDEXED BY screenshot_hidden_on_category"
        " WHERE status IN ('missing', 'skipped') GROUP BY category"_s,
        u"SELECT id, path, createdAt FROM screenshot WHERE createdAt < '2026-06-01' AND %1 ORDER BY createdAt, id"_s,
        u"SELECT id, path, createdAt FROM screenshot WHERE createdAt >= '2026-06-01' AND %1 ORDER BY createdAt, id"_s,
    };
    for (const QString &query : queries) {
        SCOPED_TRACE(query.toStdString());
        QStringList plan;
        for (const QVariantList &row : raw.rows(u"EXPLAIN QUERY PLAN "_s + query.arg(visible)))
            plan.append(row.last().toString());
        const QString joined = plan.join(u"; "_s);
        EXPECT_TRUE(joined.contains(u"USING"_s)) << joined.toStdString();
        EXPECT_FALSE(joined.contains(u"TEMP B-TREE"_s)) << joined.toStdString();
        EXPECT_FALSE(QRegularExpression(u"SCAN screenshot(?! USING)"_s).match(joined).hasMatch())
            << joined.toStdString();
    }
}

TEST_F(Library, FiltersCompareByCaseAndPayload)
{
    EXPECT_EQ(LibraryFilter::category(u"chat"_s), LibraryFilter::category(u"chat"_s));
    EXPECT_NE(LibraryFilter::category(u"chat"_s), LibraryFilter::category(u"code"_s));
    EXPECT_NE(LibraryFilter::folder(1), LibraryFilter::folder(2));
    EXPECT_NE(LibraryFilter::all(), LibraryFilter::today());
    const QSet<LibraryFilter> set{LibraryFilter::folder(1), LibraryFilter::folder(1),
                                  LibraryFilter::flagged()};
    EXPECT_EQ(set.size(), 2);
}

TEST_F(Library, WatchedFoldersUpsertOptionsAndOrder)
{
    const QByteArray first("bookmark-1"), second("bookmark-2"), destination("/home/a/Pictures");
    const WatchedFolder desk = store->upsertWatchedFolder(u"/home/a/Desktop"_s, first, false);
    EXPECT_FALSE(desk.autoFile);
    EXPECT_EQ(desk.destinationBookmark, std::nullopt);
    const WatchedFolder shots = store->upsertWatchedFolder(u"/home/a/Screenshots"_s, std::nullopt, true);

    const auto filing = store->setFolderOptions(*desk.id, true, destination);
    ASSERT_TRUE(filing);
    EXPECT_TRUE(filing->autoFile);
    EXPECT_EQ(filing->destinationBookmark, destination);
    EXPECT_EQ(store->setFolderOptions(424242, true, destination), std::nullopt);

    // Upserting a known path changes bookmark and allImages only.
    const WatchedFolder again = store->upsertWatchedFolder(u"/home/a/Desktop"_s, second, true);
    EXPECT_EQ(again.id, desk.id);
    EXPECT_EQ(again.addedAt, desk.addedAt);
    EXPECT_TRUE(again.autoFile);
    EXPECT_EQ(again.destinationBookmark, destination);
    EXPECT_EQ(again.bookmark, second);
    EXPECT_TRUE(again.allImages);
    EXPECT_EQ(store->upsertWatchedFolder(u"/home/a/Desktop"_s, std::nullopt, true).bookmark, std::nullopt);

    const auto cleared = store->setFolderOptions(*desk.id, false, std::nullopt);
    EXPECT_FALSE(cleared->autoFile);
    EXPECT_EQ(cleared->destinationBookmark, std::nullopt);

    const QList<WatchedFolder> folders = store->watchedFolders();
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders[0].id, desk.id);
    EXPECT_EQ(folders[1], shots);
}

// Paging walks every renamed screenshot exactly once, newest first, even when
// rows share a creation date and when the rows already read change status
// between two pages (as reverting them does).
TEST_F(Library, RenamedPagesVisitEveryRenamedScreenshotOnceNewestFirst)
{
    const QDateTime base = utc("2026-05-01T10:00:00");
    for (int i = 0; i < 7; ++i) {
        // Three rows share each creation date; the later id comes first.
        const QDateTime createdAt = base.addSecs(-(i / 3));
        const ScreenshotStatus status = i % 2 ? ScreenshotStatus::fallbackNamed : ScreenshotStatus::named;
        add(u"r%1"_s.arg(i), createdAt, status);
        add(u"pending%1"_s.arg(i), createdAt, ScreenshotStatus::pending);
        add(u"reverted%1"_s.arg(i), createdAt, ScreenshotStatus::reverted);
    }
    const QStringList expected = {u"r2"_s, u"r1"_s, u"r0"_s, u"r5"_s, u"r4"_s, u"r3"_s, u"r6"_s};

    for (const bool revertAsWeGo : {false, true}) {
        SCOPED_TRACE(revertAsWeGo ? "reverting each page" : "reading only");
        QStringList seen;
        std::optional<Screenshot> last;
        for (;;) {
            const QList<Screenshot> page = store->renamedScreenshotsPage(last, 2);
            if (page.isEmpty())
                break;
            EXPECT_LE(page.size(), 2);
            for (Screenshot s : page) {
                seen.append(s.path.mid(3));
                if (revertAsWeGo) {
                    s.status = ScreenshotStatus::reverted;
                    store->updateScreenshot(s);
                }
            }
            last = page.back();
        }
        EXPECT_EQ(seen, expected);
        if (revertAsWeGo) {
            EXPECT_TRUE(store->renamedScreenshotsPage(std::nullopt, 100).isEmpty());
        }
    }
}
