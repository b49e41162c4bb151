#include "AppCore/SearchModel.h"
#include "LibraryFiles.h"
#include "Support/QtPrinters.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <limits>

using appcore::SearchModel;
using appcoretest::keysOf;
using appcoretest::utc;
using namespace Qt::Literals::StringLiterals;

namespace {

class SearchModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each query of the typing test finds a different list, so every search
        // that ran shows up as a change of the results.
        const QDateTime day = utc(2026, 6, 1);
        library.add(appcoretest::Shot(u"receipt-old"_s, day.addDays(-3)).withText(u"grocery receipt"_s));
        library.add(appcoretest::Shot(u"receipt-new"_s, day.addDays(-1)).withText(u"coffee receipt"_s));
        library.add(appcoretest::Shot(u"invoice"_s, day.addDays(-2)).withText(u"invoice for March"_s));
        library.add(appcoretest::Shot(u"kitten"_s, day.addDays(-4)).withText(u"kitten photo"_s));
        library.add(appcoretest::Shot(u"gone"_s, day)
                        .withText(u"receipt lost"_s)
                        .withStatus(store::ScreenshotStatus::missing));
    }

    appcoretest::LibraryFiles library;
};

TEST_F(SearchModelTest, ABurstOfChangesRunsOneSearchForTheLastText)
{
    SearchModel model(library.store, 6);
    QSignalSpy results(&model, &SearchModel::resultsChanged);
    QSignalSpy queries(&model, &SearchModel::queryChanged);

    model.setQuery(u"kit"_s);
    model.setQuery(u"inv"_s);
    model.setQuery(u"rec"_s);
    EXPECT_EQ(queries.count(), 3);
    EXPECT_TRUE(model.hasPendingSearch());
    EXPECT_TRUE(model.results().isEmpty()) << "nothing is searched before the delay ends";

    QElapsedTimer sinceLastChange;
    sinceLastChange.start();
    ASSERT_TRUE(results.wait(5000)) << "the delay ends by itself";
    EXPECT_GE(sinceLastChange.elapsed(), 55) << "the search waits for the delay after the last change";
    EXPECT_EQ(results.count(), 1);
    EXPECT_EQ(keysOf(model.results()), (QStringList{u"receipt-new"_s, u"receipt-old"_s}));
    EXPECT_FALSE(model.hasPendingSearch());

    // The same text again (also in another Unicode form) neither notifies nor searches.
    model.setQuery(u"rec"_s);
    EXPECT_EQ(queries.count(), 3);
    EXPECT_FALSE(model.hasPendingSearch());
    model.setQuery(u"caf\u00e9"_s);
    model.flushPendingSearch();
    queries.clear();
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
    EXPECT_EQ(results.count(), 1);
    EXPECT_EQ(keysOf(model.results()), QStringList{u"kitten"_s});
    model.flushPendingSearch(); // nothing waits any more
    EXPECT_EQ(results.count(), 1);
}

TEST_F(SearchModelTest, ClearEmptiesAtOnceAndCancelsTheWaitingSearch)
{
    SearchModel model(library.store, 6, std::chrono::hours(1));
    model.setQuery(u"receipt"_s);
    model.runSearch();
    ASSERT_EQ(model.results().size(), 2);
    model.setSelectedIndex(1);

    model.setQuery(u"kitten"_s);
    ASSERT_TRUE(model.hasPendingSearch());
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
    EXPECT_EQ(moved.count(), 4) << "only real moves notify";

    struct Index {
        qint64 index;
        std::optional<QString> result;
    } const indexes[] = {{-1, std::nullopt}, {0, u"receipt-new"_s}, {1, u"receipt-old"_s}, {2, std::nullopt}};
    for (const Index &i : indexes) {
        SCOPED_TRACE(i.index);
        model.setSelectedIndex(i.index);
        const std::optional<store::Screenshot> result = model.selectedResult();
        EXPECT_EQ(result ? std::optional<QString>(keysOf({*result}).first()) : std::nullopt, i.result);
    }

    // The same list again does not notify its observers, yet the index returns to 0.
    QSignalSpy results(&model, &SearchModel::resultsChanged);
    model.runSearch();
    EXPECT_EQ(results.count(), 0);
    EXPECT_EQ(model.selectedIndex(), 0);
}

TEST_F(SearchModelTest, ResultsRespectTheLimit)
{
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
    model.runSearch();
    EXPECT_EQ(model.results().size(), 2);
}

} // namespace
