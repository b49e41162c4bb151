#include "Store/SearchQuery.h"
#include "StoreTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace storetest;
using namespace store;
using namespace Qt::Literals::StringLiterals;

TEST(MatchExpression, EveryWordBecomesAQuotedPrefixTerm)
{
    struct Case {
        QString query;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {u"receipt  Café-2024!"_s, u"\"receipt\"* \"Café-2024\"*"_s},
        {u"AND"_s, u"\"AND\"*"_s},
        {u"a\"b OR c*"_s, u"\"ab\"* \"OR\"* \"c\"*"_s},
        {u"NEAR(x y)"_s, u"\"NEARx\"* \"y\"*"_s},
        {u"col:value -x ^y"_s, u"\"colvalue\"* \"-x\"* \"y\"*"_s},
        {u"tab\there\nnew\u2003line"_s, u"\"tab\"* \"here\"* \"new\"* \"line\"*"_s},
        {u"\u0915\u093f\u0924\u093e\u092c"_s, u"\"\u0915\u093f\u0924\u093e\u092c\"*"_s}, // marks stay
        {u"\U0001F600 snake_case v1.2"_s, u"\"snake_case\"* \"v1.2\"*"_s},
        {u""_s, std::nullopt},
        {u"   "_s, std::nullopt},
        {u"!!! \"\" () * :"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(Store::matchExpression(c.query), c.expected);
    }
}

// What a query searches for: its words, each searched once however often it
// was given, the order in which the ranking counts them, and the expression.
TEST(SearchQuery, WordsAreSearchedOnceAndCountedAsOftenAsGiven)
{
    struct Case {
        QString query;
        QStringList words;
        QStringList distinct;
        std::vector<qsizetype> order;
        QString match;
    };
    const Case cases[] = {
        {u"receipt  Café-2024!"_s, {u"receipt"_s, u"Café-2024"_s}, {u"receipt"_s, u"Café-2024"_s}, {0, 1},
         u"\"receipt\"* \"Café-2024\"*"_s},
        {u"in alpha in in"_s, {u"in"_s, u"alpha"_s, u"in"_s, u"in"_s}, {u"in"_s, u"alpha"_s}, {0, 1, 0, 0},
         u"\"in\"* \"alpha\"*"_s},
        {u"AND \"or\" (x)"_s, {u"AND"_s, u"or"_s, u"x"_s}, {u"AND"_s, u"or"_s, u"x"_s}, {0, 1, 2},
         u"\"AND\"* \"or\"* \"x\"*"_s},
        {u"in IN"_s, {u"in"_s, u"IN"_s}, {u"in"_s, u"IN"_s}, {0, 1}, u"\"in\"* \"IN\"*"_s},
        {u"a !! a"_s, {u"a"_s, u"a"_s}, {u"a"_s}, {0, 0}, u"\"a\"*"_s},
        {u"!!! ?"_s, {}, {}, {}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        const SearchQuery query(c.query);
        EXPECT_EQ(query.words, c.words);
        EXPECT_EQ(query.distinct, c.distinct);
        EXPECT_EQ(query.order, c.order);
        EXPECT_EQ(query.match, c.match);
        EXPECT_EQ(query.isEmpty(), c.words.isEmpty());
    }
}

// A pasted page must not become hundreds of prefix terms, each a walk of the
// index: only the first characters and, of those, the first words count.
TEST(MatchExpression, LongQueriesAreCutBeforeTheyBecomeTerms)
{
    const auto words = [](int from, int count) {
        QStringList list;
        for (int i = from; i < from + count; ++i)
            list.append(u"w%1"_s.arg(i));
        return list.join(u' ');
    };
    QString page;
    for (int i = 0; page.size() < 10'000; ++i)
        page += u"line %1 of a pasted page, with \u00e9t\u00e9 and punctuation!\n"_s.arg(i);
    page.truncate(10'000);
    const QString deseret = u"\U00010400"_s; // one letter, two UTF-16 units
    const QString dropped = u"!! "_s.repeated(40);

    struct Case {
        const char *what;
        QString query;
        QString sameAs; // gives the same expression
    };
    const Case cases[] = {
        {"the first 32 words", words(0, 40), words(0, 32)},
        {"the first 500 characters", page, page.left(500)},
        {"a word cut at the 500th character", QString(497, u' ') + u"abcdef"_s, u"abc"_s},
        {"a letter outside the BMP counts once and stays whole", QString(499, u'a') + deseret + u"b"_s,
         QString(499, u'a') + deseret},
        {"words without a usable character do not count", dropped + words(0, 33), words(0, 32)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QString> cut = Store::matchExpression(c.query);
        ASSERT_TRUE(cut.has_value());
        EXPECT_EQ(cut, Store::matchExpression(c.sameAs));
        EXPECT_LE(cut->count(u"\"*"_s), SearchQuery::maxQueryWords);
    }
    // The paste searches exactly what its first 500 characters search.
    TempLibrary library;
    const auto store = library.open();
    Screenshot shot = screenshot(u"/p/page.png"_s, u"Page.png"_s);
    store->recordRename(shot, shot.originalName, shot.currentName, QDateTime::currentDateTimeUtc(),
                        RenameSource::automatic, std::nullopt, page.left(700));
    EXPECT_EQ(store->searchScreenshots(page, 5).size(), 1);
}

namespace {

// `count` screenshots named "Kiwi N" whose text is the word kiwi 150 times.
void addKiwis(RawDb &raw, int count)
{
    raw.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "INSERT INTO screenshot (path, originalName, currentName, createdAt, status, contentHash) "
             "SELECT '/p/kiwi-' || i || '.png', 'kiwi.png', 'Kiwi ' || i || '.png', "
             "'2026-01-01 00:00:00.000', 'named', 'h' || i FROM n"_s,
             {count});
    raw.exec(u"INSERT INTO screenshot_fts (rowid, name, recognizedText, tags) "
             "SELECT id, currentName, replace(hex(zeroblob(150)), '00', 'kiwi '), '' FROM screenshot"_s);
}

} // namespace

// A search stopped from another thread ends with SQLite's interrupt error and
// leaves nothing behind on the connection it ran on.
TEST(ReadInterrupt, StopsOneSearchAndNoOther)
{
    TempLibrary library;
    const auto store = library.open();
    RawDb raw(library.file());
    // Enough matches, each with many hits, that a search takes a while.
    addKiwis(raw, 4000);

    const auto isInterruption = [](const StoreError &e) { return (e.code() & 0xff) == SQLITE_INTERRUPT; };
    {
        ReadInterrupt before;
        before.interrupt();
        try {
            store->searchScreenshots(u"kiwi"_s, 5, before);
            ADD_FAILURE() << "an interrupted handle reads nothing";
        } catch (const StoreError &e) {
            EXPECT_TRUE(isInterruption(e)) << e.what();
        }
    }
    // Interrupted while it runs, over and over until it gives up.
    for (int round = 0; round < 3; ++round) {
        ReadInterrupt during;
        std::atomic<bool> done{false};
        std::optional<StoreError> error;
        std::thread searcher([&] {
            try {
                store->searchScreenshots(u"kiwi"_s, 500, during);
            } catch (const StoreError &e) {
                error = e;
            }
            done = true;
        });
        while (!done) {
            during.interrupt();
            std::this_thread::yield();
        }
        searcher.join();
        ASSERT_TRUE(error.has_value()) << "an interrupted search gives no results";
        EXPECT_TRUE(isInterruption(*error)) << error->what();
    }
    // Every reader connection answers in full afterwards, with or without a handle.
    std::vector<std::thread> readers;
    std::atomic<int> full{0};
    for (int r = 0; r < 8; ++r) {
        readers.emplace_back([&] {
            ReadInterrupt untouched;
            if (store->searchScreenshots(u"kiwi"_s, 4000, untouched).size() == 4000 &&
                store->searchScreenshots(u"kiwi 17"_s, 4000).size() == 111)
                ++full;
        });
    }
    for (std::thread &t : readers)
        t.join();
    EXPECT_EQ(full, 8);
}

// A search stopped while a fresh connection is still opening its full-text
// table fails inside SQLite's table set-up; it must still read as a stop, or
// the caller takes it for a broken library.
TEST(ReadInterrupt, AStopWhileTheLibraryOpensReadsAsAStop)
{
    TempLibrary library;
    library.open()->insertScreenshot(screenshot(u"/p/kiwi.png"_s, u"Kiwi.png"_s));
    int stops = 0;
    for (int round = 0; round < 200; ++round) {
        const auto store = library.open(); // new connections: the table opens again
        ReadInterrupt during;
        std::atomic<bool> started{false}, done{false};
        std::optional<StoreError> error;
        std::thread searcher([&] {
            started = true;
            try {
                store->searchScreenshots(u"kiwi"_s, 5, during);
            } catch (const StoreError &e) {
                error = e;
            }
            done = true;
        });
        while (!started)
            std::this_thread::yield();
        // Each round stops it a little later, sweeping across its opening.
        const auto firstStop =
            std::chrono::steady_clock::now() + std::chrono::microseconds(10 * (round % 100));
        while (!done && std::chrono::steady_clock::now() < firstStop)
            std::this_thread::yield();
        while (!done)
            during.interrupt();
        searcher.join();
        // A search quick enough to end before the first stop may give its results.
        if (error) {
            ASSERT_EQ(error->code() & 0xff, SQLITE_INTERRUPT) << "round " << round << ": " << error->what();
            ++stops;
        }
    }
    EXPECT_GT(stops, 0);
}

namespace {

class Search : public StoreFixture {
protected:
    struct Shot {
        const char *key; // the file name before renaming, used to identify the result
        QString name;
        QString tags;
        QString text;
        int ageDays;
        ScreenshotStatus status = ScreenshotStatus::named;
    };

    void SetUp() override
    {
        StoreFixture::SetUp();
        const Shot shots[] = {
            {"name", u"Invoice March.png"_s, u""_s, u"lorem"_s, 5},
            {"tags", u"Plain.png"_s, u"invoice paper"_s, u"lorem"_s, 3},
            {"text", u"Other.png"_s, u""_s, u"please pay this invoice soon"_s, 1},
            {"cafe", u"Menu.png"_s, u""_s, u"Café au lait 3,50 €"_s, 2},
            {"twin-old", u"Kitten photo.png"_s, u""_s, u""_s, 9},
            {"twin-new", u"Kitten photo.png"_s, u""_s, u""_s, 8},
            {"missing", u"Invoice lost.png"_s, u""_s, u"invoice"_s, 0, ScreenshotStatus::missing},
            {"skipped", u"Invoice skip.png"_s, u""_s, u"invoice"_s, 0, ScreenshotStatus::skipped},
            {"failed", u"Near and far.png"_s, u"and"_s, u"near the end: (x) AND y"_s, 4,
             ScreenshotStatus::failed},
            {"receipt", u"Receipt 2024-05-01.png"_s, u""_s, u""_s, 6},
        };
        const QDateTime now = utc("2026-06-01T12:00:00");
        for (const Shot &shot : shots) {
            Screenshot s = screenshot(u"/p/%1.png"_s.arg(QLatin1String(shot.key)));
            s.currentName = shot.name;
            s.tags = shot.tags;
            s.createdAt = now.addDays(-shot.ageDays);
            s.status = shot.status;
            s = store->recordRename(s, s.originalName, s.currentName, now, RenameSource::automatic,
                                    std::nullopt, shot.text);
        }
    }

    QStringList find(const QString &query, int limit = 50)
    {
        QStringList keys;
        for (const Screenshot &s : store->searchScreenshots(query, limit))
            keys.append(s.originalName.chopped(4));
        return keys;
    }
};

} // namespace

TEST_F(Search, FindsRanksAndFilters)
{
    struct Case {
        QString query;
        QStringList expected; // in order
    };
    const Case cases[] = {
        // name above tags above text; missing and skipped left out
        {u"invoice"_s, {u"name"_s, u"tags"_s, u"text"_s}},
        {u"INVO"_s, {u"name"_s, u"tags"_s, u"text"_s}},
        {u"rec"_s, {u"receipt"_s}},
        {u"2024-05"_s, {u"receipt"_s}},
        {u"cafe"_s, {u"cafe"_s}},
        {u"CAFÉ au"_s, {u"cafe"_s}},
        {u"kitten photo"_s, {u"twin-new"_s, u"twin-old"_s}}, // equal matches: newest first
        {u"invoice pay"_s, {u"text"_s}},
        {u"invoice zebra"_s, {}},
        // hostile input: searched as words, never as syntax
        {u"AND"_s, {u"failed"_s}},
        {u"near"_s, {u"failed"_s}},
        {u"NEAR(near end)"_s, {}},
        {u"\"near\" OR kitten"_s, {}},
        {u"near -end"_s, {u"failed"_s}},
        {u"name:near"_s, {}},
        {u"(x)"_s, {u"failed"_s}},
        {u"*"_s, {}},
        {u"'; DROP TABLE screenshot; --"_s, {}},
        {u"!!!"_s, {}},
        {u""_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(find(c.query), c.expected);
    }
    EXPECT_EQ(find(u"invoice"_s, 2), (QStringList{u"name"_s, u"tags"_s}));
    EXPECT_EQ(store->screenshotCount(), 10);
}

TEST_F(Search, RecognizedTextIsReplacedKeptOrPurged)
{
    const Screenshot text = *store->screenshotAtPath(u"/p/text.png"_s);
    EXPECT_EQ(store->recognizedTextFor(*text.id), u"please pay this invoice soon"_s);
    EXPECT_EQ(store->recognizedTextFor(424242), std::nullopt);

    // A rename with no text keeps it; one with empty text clears it.
    store->recordRename(text, text.currentName, u"Bill.png"_s, QDateTime::currentDateTimeUtc(),
                        RenameSource::manual, std::nullopt, std::nullopt);
    EXPECT_EQ(find(u"soon"_s), QStringList{u"text"_s});
    store->recordRename(text, text.currentName, u"Bill.png"_s, QDateTime::currentDateTimeUtc(),
                        RenameSource::manual, std::nullopt, u""_s);
    EXPECT_TRUE(find(u"soon"_s).isEmpty());
    EXPECT_EQ(store->recognizedTextFor(*text.id), u""_s);

    // Flag three screenshots (one with no index row yet) and purge their text.
    RawDb raw(library.file());
    raw.exec(u"UPDATE screenshot SET sensitiveKinds = 'apiKey,password' WHERE path IN "
             "('/p/cafe.png', '/p/failed.png')"_s);
    Screenshot unindexed = screenshot(u"/p/unindexed.png"_s, u"Secret note.png"_s);
    unindexed.sensitiveKinds = u"oneTimeCode"_s;
    unindexed = store->insertScreenshot(unindexed);
    EXPECT_EQ(store->purgeFlaggedText(), 3);
    EXPECT_TRUE(find(u"lait"_s).isEmpty());
    EXPECT_TRUE(find(u"end"_s).isEmpty());
    EXPECT_EQ(find(u"menu"_s), QStringList{u"cafe"_s}); // names still found
    EXPECT_EQ(find(u"secret"_s), QStringList{u"unindexed"_s});
    EXPECT_EQ(store->recognizedTextFor(*unindexed.id), u""_s);
    QStringList unflagged = find(u"lorem"_s);
    unflagged.sort();
    EXPECT_EQ(unflagged, (QStringList{u"name"_s, u"tags"_s})); // unflagged text untouched
}

// A search keeps its reader's map of the library from one search to the next,
// instead of mapping it again each time; the integrity check, which reads every
// page, keeps none.
TEST(SearchMaps, ASearchKeepsItsMapAndTheIntegrityCheckLeavesNone)
{
    TempLibrary library;
    const auto store = library.open();
    RawDb raw(library.file());
    addKiwis(raw, 2000);
    // Into the file itself: pages still in the write-ahead log are not mapped.
    raw.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    ASSERT_EQ(store->searchScreenshots(u"kiwi"_s, 500).size(), 500);
    const QStringList first = mapsOf(library.file());
    EXPECT_EQ(first.size(), 1);
    for (const QString &query : {u"k"_s, u"kiwi"_s, u"kiwi kiwi"_s})
        EXPECT_EQ(store->searchScreenshots(query, 500).size(), 500) << query.toStdString();
    EXPECT_EQ(mapsOf(library.file()), first);

    EXPECT_TRUE(store->quickCheck());
    EXPECT_TRUE(mapsOf(library.file()).isEmpty());
}
