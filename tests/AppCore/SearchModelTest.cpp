/*
 * Drives SearchModel along its two routes: a search off the main thread that starts some time
 * after setQuery, and an immediate one through runSearch, flushPendingSearch or clear. A waiting
 * search is first delayed and then out, and hasPendingSearch is true in both phases. Tests pass a
 * delay of an hour where only an explicit call may search, and one millisecond where the
 * background search should start soon. Delay and answer need a running Qt event loop, so those
 * tests wait through QSignalSpy or QTest. Throughout, a newer query or an immediate search must
 * make an older answer disappear.
 */
#include "AppCore/SearchModel.h"
#include "LibraryFiles.h"
#include "Support/QtPrinters.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

using appcore::SearchModel;
using appcoretest::keysOf;
using appcoretest::utc;
using namespace Qt::Literals::StringLiterals;

namespace {

// Every test gets a small library of its own with five screenshots, so one that breaks the library
// or adds thousands of rows does not affect the next.
class SearchModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each query of the typing test finds a different list, so every search
        // that ran shows up as a change of the results.
        const QDateTime day = utc(2026, 6, 1);
        // The days differ so that the order of results is fixed: receipt-new is from 31 May and
        // receipt-old from 29 May, and the newer one is expected first.
        library.add(appcoretest::Shot(u"receipt-old"_s, day.addDays(-3)).withText(u"grocery receipt"_s));
        library.add(appcoretest::Shot(u"receipt-new"_s, day.addDays(-1)).withText(u"coffee receipt"_s));
        library.add(appcoretest::Shot(u"invoice"_s, day.addDays(-2)).withText(u"invoice for March"_s));
        library.add(appcoretest::Shot(u"kitten"_s, day.addDays(-4)).withText(u"kitten photo"_s));
        // The newest of all and a match for "receipt", but marked as missing. It would come first
        // in the expected lists if the search did not leave out such screenshots.
        library.add(appcoretest::Shot(u"gone"_s, day)
                        .withText(u"receipt lost"_s)
                        .withStatus(store::ScreenshotStatus::missing));
    }

    // Screenshots whose every text matches "kiwi" many times over: a search
    // for it takes a while, long enough to be overtaken by the next.
    void addSlowMatches() const
    {
        // The recursive query counts from 1 to 4000 and inserts one screenshot per number, each
        // with its own path and content hash.
        library.exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
            "INSERT INTO screenshot (path, originalName, currentName, createdAt, status, contentHash) "
            "SELECT '/slow/kiwi-' || i || '.png', 'kiwi-' || i || '.png', 'kiwi-' || i || '.png', "
            "'2026-01-01 00:00:00.000', 'named', 'k' || i FROM n");
        // Runs second because it takes the ids of the rows just inserted and uses them as row ids
        // in the text index. 150 zero bytes become 300 hex digits, that is 150 pairs of "00", and
        // each pair turns into "kiwi ", so every text repeats the word 150 times.
        library.exec("INSERT INTO screenshot_fts (rowid, name, recognizedText, tags) "
                     "SELECT id, currentName, replace(hex(zeroblob(150)), '00', 'kiwi '), '' FROM screenshot "
                     "WHERE path LIKE '/slow/%'");
    }

    appcoretest::LibraryFiles library;
};

// Every list the model showed, in order.
class ShownResults {
public:
    // Keeps a reference to the model for later signals. Only changes after construction are
    // recorded, so the moment at which a test creates this object matters.
    explicit ShownResults(SearchModel &model)
    {
        QObject::connect(&model, &SearchModel::resultsChanged, &m_context,
                         [this, &model] { lists.append(keysOf(model.results())); });
    }
    QList<QStringList> lists;

private:
    // The connection belongs to this object and ends with it, so a signal sent after the recorder
    // is gone does not reach its captured pointer.
    QObject m_context;
};

TEST_F(SearchModelTest, ABurstOfChangesRunsOneSearchForTheLastText)
{
    // Uses the default delay, unlike most tests here, since the length of that delay is part of
    // what is checked.
    SearchModel model(library.store, 6);
    QSignalSpy results(&model, &SearchModel::resultsChanged);
    QSignalSpy queries(&model, &SearchModel::queryChanged);

    model.setQuery(u"kit"_s);
    model.setQuery(u"inv"_s);
    model.setQuery(u"rec"_s);
    EXPECT_EQ(queries.count(), 3);
    EXPECT_TRUE(model.hasPendingSearch());
    // No event loop has run since the first change, so a result here would mean that setQuery
    // searches directly.
    EXPECT_TRUE(model.results().isEmpty()) << "nothing is searched before the delay ends";

    QElapsedTimer sinceLastChange;
    // Started after the third change, so the elapsed time covers only the wait that follows the
    // last text.
    sinceLastChange.start();
    ASSERT_TRUE(results.wait(5000)) << "the delay ends by itself";
    EXPECT_GE(sinceLastChange.elapsed(), 55) << "the search waits for the delay after the last change";
    // "kit", "inv" and "rec" each find something different, so a count of 1 proves that the first
    // two were never searched.
    EXPECT_EQ(results.count(), 1);
    EXPECT_EQ(keysOf(model.results()), (QStringList{u"receipt-new"_s, u"receipt-old"_s}));
    EXPECT_FALSE(model.hasPendingSearch());

    // The same text again (also in another Unicode form) neither notifies nor searches.
    model.setQuery(u"rec"_s);
    EXPECT_EQ(queries.count(), 3);
    EXPECT_FALSE(model.hasPendingSearch());
    model.setQuery(u"caf\u00e9"_s);
    // Clears the waiting search for the first spelling; otherwise the last check could not tell
    // whether the second spelling had started one.
    model.flushPendingSearch();
    queries.clear();
    // An e followed by a combining accent is canonically the same text as the single character,
    // although the code units differ.
    model.setQuery(u"cafe\u0301"_s);
    EXPECT_EQ(queries.count(), 0);
    EXPECT_FALSE(model.hasPendingSearch());
}

TEST_F(SearchModelTest, FlushingRunsTheWaitingSearchOnce)
{
    // A delay no test waits for: only the flush can run the search.
    SearchModel model(library.store, 6, std::chrono::hours(1));
    QSignalSpy results(&model, &SearchModel::resultsChanged);
    model.setQuery(u"inv"_s);
    model.setQuery(u"kit"_s);
    model.flushPendingSearch();
    // One flush answers only the latest text, so the screenshot for "inv" is not shown on the way.
    EXPECT_EQ(results.count(), 1);
    EXPECT_EQ(keysOf(model.results()), QStringList{u"kitten"_s});
    model.flushPendingSearch(); // nothing waits any more
    EXPECT_EQ(results.count(), 1);
}

TEST_F(SearchModelTest, ClearEmptiesAtOnceAndCancelsTheWaitingSearch)
{
    SearchModel model(library.store, 6, std::chrono::hours(1));
    model.setQuery(u"receipt"_s);
    // Searches at once despite the delay of an hour, which gives the test results and a selection
    // to lose.
    model.runSearch();
    ASSERT_EQ(model.results().size(), 2);
    model.setSelectedIndex(1);

    model.setQuery(u"kitten"_s);
    ASSERT_TRUE(model.hasPendingSearch());
    // Three things have to go together: the shown results, the selection and the search still
    // waiting for "kitten". If that search survived, it would fill the list again after the user
    // had emptied it.
    model.clear();
    EXPECT_EQ(model.query(), QString());
    EXPECT_TRUE(model.results().isEmpty());
    EXPECT_EQ(model.selectedIndex(), 0);
    EXPECT_FALSE(model.hasPendingSearch()) << "the search for the typed text never runs";

    // On an already empty query it still searches once, and leaves nothing waiting.
    model.setSelectedIndex(3);
    QSignalSpy queries(&model, &SearchModel::queryChanged);
    model.clear();
    EXPECT_EQ(queries.count(), 0);
    EXPECT_EQ(model.selectedIndex(), 0);
    EXPECT_FALSE(model.hasPendingSearch());
}

TEST_F(SearchModelTest, OnlySpacesAndTabsAtTheEndsMakeAQueryInactive)
{
    // No-break and ideographic spaces count as spaces here, while line breaks do not. Spaces
    // around a word neither make the query inactive nor prevent a match.
    struct Case {
        QString query;
        bool active;
    } const cases[] = {
        {u""_s, false},  {u" \t  "_s, false}, {u"\u00a0\u3000"_s, false},
        {u"\n"_s, true}, {u" \r\n "_s, true}, {u"  receipt\t"_s, true},
    };
    SearchModel model(library.store, 6, std::chrono::hours(1));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        // Each case begins with two results and the second one selected, so an empty list and an
        // index of 0 must come from the query under test.
        model.setQuery(u"receipt"_s);
        model.runSearch();
        model.setSelectedIndex(1);
        model.setQuery(c.query);
        EXPECT_EQ(model.isActive(), c.active);
        model.flushPendingSearch();
        // Line breaks alone are active but have no usable word: no results either.
        EXPECT_EQ(model.results().isEmpty(), !c.query.contains(u"receipt"_s));
        EXPECT_EQ(model.selectedIndex(), 0);
    }
}

TEST_F(SearchModelTest, SelectionMovesWithinTheResultsWithoutWrapping)
{
    SearchModel model(library.store, 6);
    model.moveSelection(1);
    EXPECT_EQ(model.selectedIndex(), 0) << "no results: nothing moves";

    model.setQuery(u"receipt"_s);
    model.runSearch();
    ASSERT_EQ(model.results().size(), 2);
    QSignalSpy moved(&model, &SearchModel::selectedIndexChanged);
    // The steps build on one another, starting at index 0 with two results. The largest and
    // smallest qint64 check that adding the step to the index does not overflow before it is
    // bounded.
    struct Step {
        qint64 delta;
        qint64 expected;
    } const steps[] = {
        {-1, 0},
        {1, 1},
        {1, 1},
        {-5, 0},
        {std::numeric_limits<qint64>::max(), 1},
        {std::numeric_limits<qint64>::min(), 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.delta);
        model.moveSelection(s.delta);
        EXPECT_EQ(model.selectedIndex(), s.expected);
    }
    // The first and the third step leave the index where it was. The moves are 0 to 1, 1 to 0, 0
    // to 1 and 1 to 0.
    EXPECT_EQ(moved.count(), 4) << "only real moves notify";

    struct Index {
        qint64 index;
        std::optional<QString> result;
    } const indexes[] = {{-1, std::nullopt}, {0, u"receipt-new"_s}, {1, u"receipt-old"_s}, {2, std::nullopt}};
    // An index on either side of the list gives no result instead of the nearest one.
    for (const Index &i : indexes) {
        SCOPED_TRACE(i.index);
        model.setSelectedIndex(i.index);
        const std::optional<store::Screenshot> result = model.selectedResult();
        EXPECT_EQ(result ? std::optional<QString>(keysOf({*result}).first()) : std::nullopt, i.result);
    }

    // The same list again does not notify its observers, yet the index returns to 0.
    QSignalSpy results(&model, &SearchModel::resultsChanged);
    // The loop ended with index 2, so the 0 checked below shows that the search itself resets the
    // selection, even though its list is unchanged.
    model.runSearch();
    EXPECT_EQ(results.count(), 0);
    EXPECT_EQ(model.selectedIndex(), 0);
}

TEST_F(SearchModelTest, ResultsRespectTheLimit)
{
    // A limit of 1 keeps the newer match. Zero and negative limits give an empty list; -1 does not
    // mean unlimited, although SQLite reads a negative LIMIT that way.
    const struct {
        qint64 limit;
        QStringList expected;
    } cases[] = {
        {6, {u"receipt-new"_s, u"receipt-old"_s}},
        {1, {u"receipt-new"_s}},
        {0, {}},
        {-1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.limit);
        SearchModel model(library.store, c.limit);
        EXPECT_EQ(model.limit(), c.limit);
        model.setQuery(u"receipt"_s);
        model.runSearch();
        EXPECT_EQ(keysOf(model.results()), c.expected);
    }
}

TEST_F(SearchModelTest, WithoutAStoreOrOnAStoreErrorThereAreNoResults)
{
    // A model without a store accepts queries and searches and just stays empty.
    SearchModel storeless(nullptr, 6);
    storeless.setQuery(u"receipt"_s);
    storeless.runSearch();
    EXPECT_TRUE(storeless.results().isEmpty());

    SearchModel model(library.store, 6);
    model.setQuery(u"receipt"_s);
    model.runSearch();
    ASSERT_EQ(model.results().size(), 2);
    model.setSelectedIndex(1);
    library.breakLibrary();
    model.runSearch();
    EXPECT_TRUE(model.results().isEmpty()) << "the previous matches do not stay";
    EXPECT_EQ(model.selectedIndex(), 0);
    library.repair();
    // The same model recovers without being rebuilt, so an error is not remembered beyond the
    // search in which it occurred.
    model.runSearch();
    EXPECT_EQ(model.results().size(), 2);
}

TEST_F(SearchModelTest, TheSearchAfterTypingRunsOffTheMainThreadAndOnlyTheNewestShows)
{
    addSlowMatches();
    SearchModel model(library.store, 500, std::chrono::milliseconds(1));
    ShownResults shown(model);

    // Each query is overtaken while its search is still out; the last one shows.
    for (const QString &query : {u"kiwi"_s, u"ki"_s, u"kiw"_s, u"kitten"_s}) {
        // Replaces the query while the search for the previous one is running. The first three
        // texts match thousands of rows, which keeps each search busy long enough to be overtaken.
        model.setQuery(query);
        if (query == u"kitten"_s)
            break;
        // Waits for the exact phase in which the delay is over but the answer is not in. Changing
        // the text earlier would only restart the delay and would not test overtaking.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isDelaying() && model.isSearching(); }, 5000))
            << "the delay ends by itself";
        EXPECT_TRUE(model.hasPendingSearch());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.hasPendingSearch(); }, 10000));
    // A single entry, so none of the three kiwi searches was shown even for a moment.
    EXPECT_EQ(shown.lists, QList<QStringList>{{u"kitten"_s}}) << "no overtaken search ever shows";
    EXPECT_EQ(model.selectedIndex(), 0);

    // A search left alone shows its results in full.
    model.setQuery(u"kiwi"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.hasPendingSearch(); }, 10000));
    // Far more than 500 of the 4000 rows match, so the list is filled to the limit.
    EXPECT_EQ(model.results().size(), 500);
    EXPECT_EQ(shown.lists.size(), 2);
}

TEST_F(SearchModelTest, SearchingNowOvertakesTheSearchStillOut)
{
    addSlowMatches();
    // Accepts any six kiwi screenshots. They share one creation time, so which of them come first
    // is not something to rely on.
    const auto kiwis = [](const QStringList &keys) {
        return keys.size() == 6 && std::all_of(keys.begin(), keys.end(),
                                               [](const QString &k) { return k.startsWith(u"kiwi-"_s); });
    };
    struct Case {
        const char *what;
        std::function<void(SearchModel &)> now;
        std::function<bool(const QStringList &)> expected;
    };
    const Case cases[] = {
        {"runSearch with a new query",
         [](SearchModel &m) {
             m.setQuery(u"receipt"_s);
             m.runSearch();
         },
         [](const QStringList &keys) {
             return keys == QStringList{u"receipt-new"_s, u"receipt-old"_s};
         }},
        {"flushPendingSearch, as Return does", [](SearchModel &m) { m.flushPendingSearch(); }, kiwis},
        {"clear", [](SearchModel &m) { m.clear(); }, [](const QStringList &keys) { return keys.isEmpty(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SearchModel model(library.store, 6, std::chrono::milliseconds(1));
        model.setQuery(u"kiwi"_s);
        // The background search has to be out at this point; during the delay the immediate call
        // would only replace a waiting search.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isDelaying() && model.isSearching(); }, 5000));
        c.now(model);
        EXPECT_FALSE(model.hasPendingSearch());
        // Read before the event loop runs again, which proves that the call itself delivered the
        // results.
        const QStringList onReturn = keysOf(model.results());
        EXPECT_TRUE(c.expected(onReturn))
            << "the results are there on return: " << onReturn.join(u',').toStdString();
        // Created only now, so the change made by the immediate call is not recorded and an entry
        // can come only from the late answer.
        ShownResults shown(model);
        QTest::qWait(1000); // the overtaken search has long answered by now
        EXPECT_TRUE(shown.lists.isEmpty()) << "its answer is dropped";
    }
}

TEST_F(SearchModelTest, ADiscardedModelIgnoresItsSearchStillOut)
{
    addSlowMatches();
    auto model = std::make_unique<SearchModel>(library.store, 6, std::chrono::milliseconds(1));
    model->setQuery(u"kiwi"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->isDelaying() && model->isSearching(); }, 5000));
    // Destroys the model while its search is running on another thread. The wait afterwards gives
    // the late answer time to arrive with nobody left to take it.
    model.reset();
    QTest::qWait(1000); // an answer for the gone model would crash here

    // The store is still fine for the next model.
    SearchModel next(library.store, 6, std::chrono::milliseconds(1));
    next.setQuery(u"receipt"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !next.hasPendingSearch(); }, 5000));
    EXPECT_EQ(keysOf(next.results()), (QStringList{u"receipt-new"_s, u"receipt-old"_s}));
}

TEST_F(SearchModelTest, AnUnreadableLibraryEmptiesTheResultsOfTheSearchAfterTyping)
{
    SearchModel model(library.store, 6, std::chrono::milliseconds(1));
    model.setQuery(u"receipt"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.hasPendingSearch(); }, 5000));
    ASSERT_EQ(model.results().size(), 2);
    model.setSelectedIndex(1);
    library.breakLibrary();
    // The added space makes this a different query, since setting the same text would not start a
    // search. It would find the same two screenshots, so the empty list is due to the unreadable
    // library.
    model.setQuery(u"receipt "_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.hasPendingSearch(); }, 5000));
    EXPECT_TRUE(model.results().isEmpty()) << "the previous matches do not stay";
    EXPECT_EQ(model.selectedIndex(), 0);
    library.repair();
}

} // namespace
