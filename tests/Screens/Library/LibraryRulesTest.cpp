/*
 * Checks the library's display rules as plain functions, without a window or a store. Tables of
 * cases cover what page, title, subtitle and toolbar a section gets, how many columns fit a width,
 * and what a name's extension is. Selection moves are checked against the flat id list of a real
 * LibraryGridModel, filled from hand-made rows grouped by day.
 */
#include "AppCore/LibraryModel.h"
#include "Screens/Library/LibraryGridModel.h"
#include "Screens/Library/LibraryViewState.h"

#include <gtest/gtest.h>

using appcore::LibrarySection;
using screens::LibraryDetail;
namespace rules = screens::libraryrules;

namespace {

// One row of the table: the first three fields are the input, the rest the expected results. While
// searching, the section no longer decides the page, and visible is the number of results.
struct SectionCase {
    LibrarySection section;
    bool searching;
    qsizetype visible;
    LibraryDetail detail;
    QString title;
    QString subtitle;
    bool toolbar;
};

TEST(LibraryRules, DetailTitleSubtitleAndToolbarBySectionAndSearch)
{
    // With nothing to show, list sections turn to the empty page, but Cleanup keeps its own page
    // at 0 and an unsuccessful search gets noMatch. Batch and Settings have fixed subtitles that
    // ignore the count.
    const QList<SectionCase> cases = {
        {LibrarySection::all(), false, 3, LibraryDetail::grid, u"All Screenshots"_qs, u"3 screenshots"_qs,
         true},
        {LibrarySection::today(), false, 1, LibraryDetail::grid, u"Today"_qs, u"1 screenshot"_qs, true},
        {LibrarySection::flagged(), false, 0, LibraryDetail::empty, u"Flagged"_qs, u"0 screenshots"_qs, true},
        {LibrarySection::category(u"receipt"_qs), false, 2, LibraryDetail::grid, u"Receipts"_qs,
         u"2 screenshots"_qs, true},
        {LibrarySection::category(u"weird"_qs), false, 0, LibraryDetail::empty, u"Weird"_qs,
         u"0 screenshots"_qs, true},
        {LibrarySection::folder(7), false, 0, LibraryDetail::empty, u"Folder"_qs, u"0 screenshots"_qs, true},
        {LibrarySection::cleanup(), false, 4, LibraryDetail::cleanup, u"Cleanup"_qs, u"4 screenshots"_qs,
         false},
        {LibrarySection::cleanup(), false, 0, LibraryDetail::cleanup, u"Cleanup"_qs, u"0 screenshots"_qs,
         false},
        {LibrarySection::batch(), false, 0, LibraryDetail::batch, u"Batch Rename"_qs,
         u"Name older screenshots, with a preview"_qs, false},
        {LibrarySection::settings(), false, 0, LibraryDetail::settings, u"Settings"_qs, u"Plimvale"_qs,
         false},
        // A query shows the results' grid in every section.
        {LibrarySection::settings(), true, 2, LibraryDetail::grid, u"Search"_qs, u"2 screenshots"_qs, true},
        {LibrarySection::batch(), true, 1, LibraryDetail::grid, u"Search"_qs, u"1 screenshot"_qs, true},
        {LibrarySection::cleanup(), true, 0, LibraryDetail::noMatch, u"Search"_qs, u"0 screenshots"_qs, true},
        {LibrarySection::all(), true, 0, LibraryDetail::noMatch, u"Search"_qs, u"0 screenshots"_qs, true},
        {LibrarySection::all(), false, 12345, LibraryDetail::grid, u"All Screenshots"_qs,
         u"12345 screenshots"_qs, true},
    };
    for (const SectionCase &c : cases) {
        // Names the section in a failure message, since the checks in the loop share the same
        // lines for every case.
        SCOPED_TRACE(c.section.sectionTitle().toStdString() + (c.searching ? " searching" : ""));
        EXPECT_EQ(rules::detail(c.section, c.searching, c.visible), c.detail);
        EXPECT_EQ(rules::title(c.section, c.searching), c.title);
        EXPECT_EQ(rules::subtitle(c.section, c.searching, c.visible), c.subtitle);
        EXPECT_EQ(rules::hasToolbar(c.section, c.searching), c.toolbar);
    }
}

TEST(LibraryRules, ColumnCountFollowsWidthAndCardSize)
{
    struct Case {
        double width;
        bool large;
        int columns;
    };
    // The pairs around a limit matter most: two large cards fit at 404 but not at 403.9, and two
    // small ones at 304 but not at 303. The result does not drop below 1, even for a width of 0 or
    // -50 before layout.
    const Case cases[] = {
        {600, true, 3},   {600, false, 4}, {1000, true, 5}, {1000, false, 6}, {0, true, 1},
        {-50, false, 1},  {100, true, 1},  {211, true, 1},  {212, true, 1},   {404, true, 2},
        {403.9, true, 1}, {304, false, 2}, {303, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + (c.large ? " large" : " small"));
        EXPECT_EQ(rules::gridColumnCount(c.width, c.large), c.columns);
    }
    // NaN fails every ordered comparison and converting it to an int is undefined, so a plain
    // lower limit may not catch it.
    EXPECT_EQ(rules::gridColumnCount(std::nan(""), true), 1);
}

// The id is set by hand because no store assigns one here.
store::Screenshot shotAt(qint64 id, const QDateTime &created)
{
    store::Screenshot s;
    s.id = id;
    s.createdAt = created;
    s.currentName = QStringLiteral("s%1.png").arg(id);
    return s;
}

TEST(LibraryRules, SelectionMovesThroughTheFlatListAcrossDays)
{
    // Today holds 5 cards (ids 1..5), yesterday 2 (6, 7): in a 4-column grid
    // today ends with a partly filled row.
    const QDateTime now(QDate(2026, 12, 16), QTime(18, 0), QTimeZone::utc());
    QList<store::Screenshot> shots;
    // Each card is a minute older than the one before, so the newest-first order equals the id
    // order 1 to 5.
    for (int i = 1; i <= 5; ++i)
        shots.append(shotAt(i, now.addSecs(-60 * i)));
    shots.append(shotAt(6, now.addDays(-1).addSecs(-60)));
    shots.append(shotAt(7, now.addDays(-1).addSecs(-120)));
    screens::LibraryGridModel model;
    // Grouping uses the same zone as now, so the day boundary does not move with the machine's
    // time zone.
    model.setGroups(appcore::dayGroups(shots, now, QTimeZone::utc()));
    // Headers take rows but have no place in flatIds: 7 ids and 2 day headers give the 9 rows.
    // Moves work on the ids and so cannot land on a header.
    ASSERT_EQ(model.flatIds(), (QList<qint64>{1, 2, 3, 4, 5, 6, 7}));
    ASSERT_EQ(model.rowCount(), 9); // two headers

    struct Case {
        std::optional<qint64> from;
        int delta;
        std::optional<qint64> to;
    };
    // A missing selection counts as index 0, so 4 steps lead to index 4, id 5. Results are held
    // within the list: from id 5, index 4 + 4 = 8 is cut to 6, id 7. From id 6, index 5 - 4 = 1
    // gives id 2.
    const Case cases[] = {
        {std::nullopt, -1, 1},
        {std::nullopt, -4, 1},
        {std::nullopt, 1, 2},
        {std::nullopt, 4, 5},
        {99, 1, 2}, // a selection no longer visible counts as the first card
        {1, -1, 1},
        {1, -4, 1},
        {7, 1, 7},
        {7, 4, 7},
        {4, 4, 7}, // across the day boundary by flat position, not by screen column
        {5, 4, 7},
        {6, -4, 2},
        {3, 4, 7},
        {5, 1, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.from.value_or(-1)) + " by " + std::to_string(c.delta));
        EXPECT_EQ(rules::moveSelection(model.flatIds(), c.from, c.delta), c.to);
    }
    // An empty list has no first card to fall back on, so the answer is no selection, even if an
    // id was given.
    EXPECT_EQ(rules::moveSelection({}, 3, 1), std::nullopt);
    EXPECT_EQ(rules::moveSelection({}, std::nullopt, -1), std::nullopt);
}

TEST(LibraryRules, ExtensionIsWhatFollowsTheLastDot)
{
    // Only the part after the last dot counts, and a name whose one dot comes first has no
    // extension.
    EXPECT_EQ(rules::nameExtension(u"a.b.png"_qs), u"png"_qs);
    EXPECT_EQ(rules::nameExtension(u"plain"_qs), QString());
    EXPECT_EQ(rules::nameExtension(u".hidden"_qs), QString());
}

} // namespace
