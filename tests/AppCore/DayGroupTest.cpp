/*
 * Checks how items are split into the calendar days of a time zone, and how library sections are
 * titled, compared and hashed. The grouping cases are a table of ISO texts; one loop turns each
 * row into items, calls dayGroups with the row's now and zone, and compares ids, titles and item
 * order with the groups the row expects. Since now is passed in, the results do not depend on the
 * day the tests run. The section tests work on plain LibrarySection values and need neither a
 * store nor a model.
 */
#include "AppCore/DayGroup.h"
#include "AppCore/LibrarySection.h"

#include <QSet>
#include <gtest/gtest.h>

using appcore::LibrarySection;

namespace {

// Stands in for the store's screenshot record: grouping needs only createdAt.
struct Shot {
    QString name;
    QDateTime createdAt;
};

// Each text carries its own offset or Z, so the instant does not depend on the machine's zone. A
// malformed text marks the running test as failed, but the invalid value is still returned and the
// caller goes on with it.
QDateTime instant(const char *iso)
{
    const QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    EXPECT_TRUE(t.isValid()) << iso;
    return t;
}

struct ExpectedGroup {
    const char *id; // the day's first moment
    const char *title;
    QStringList names; // newest first
};

// The offsets in the texts only fix the instants; the zone alone decides which day each instant
// falls on. The order of shots is the input order, which shows in the result only where two
// instants are equal, as with twin-1 and twin-2.
struct GroupingCase {
    const char *what;
    const char *zone;
    const char *now;
    QList<std::pair<const char *, const char *>> shots; // name, createdAt
    QList<ExpectedGroup> groups;
};

// Built on the first call and kept for the rest of the run, so the reference stays valid. Around a
// clock change the offsets tell the two sides apart: in Havana on 3 November 2024, 00:30-04:00 is
// 04:30 UTC and 00:30-05:00 is 05:30 UTC, so second-pass is an hour newer and comes first. In Sao
// Paulo on 4 November 2018 the clock goes from 00:00 to 01:00, so that day's id is 01:00-02:00.
const QList<GroupingCase> &groupingCases()
{
    static const QList<GroupingCase> cases = {
        {"plain days, scrambled input, equal times keep their order",
         "UTC",
         "2026-11-26T10:00:00Z",
         {{"late-yesterday", "2026-11-25T23:59:00Z"},
          {"morning", "2026-11-26T09:00:00Z"},
          {"tuesday", "2026-11-24T08:00:00Z"},
          {"just-after-midnight", "2026-11-26T00:01:00Z"},
          {"twin-1", "2026-11-23T12:00:00Z"},
          {"twin-2", "2026-11-23T12:00:00Z"}},
         {{"2026-11-26T00:00:00Z",
           "Today",
           {QStringLiteral("morning"), QStringLiteral("just-after-midnight")}},
          {"2026-11-25T00:00:00Z", "Yesterday", {QStringLiteral("late-yesterday")}},
          {"2026-11-24T00:00:00Z", "Tuesday, 24 November", {QStringLiteral("tuesday")}},
          {"2026-11-23T00:00:00Z",
           "Monday, 23 November",
           {QStringLiteral("twin-1"), QStringLiteral("twin-2")}}}},
        {"a later day than now gets its date and comes first",
         "UTC",
         "2026-11-26T10:00:00Z",
         {{"today", "2026-11-26T09:00:00Z"}, {"tomorrow", "2026-11-27T08:00:00Z"}},
         {{"2026-11-27T00:00:00Z", "Friday, 27 November", {QStringLiteral("tomorrow")}},
          {"2026-11-26T00:00:00Z", "Today", {QStringLiteral("today")}}}},
        {"yesterday even when more than 24 hours old",
         "UTC",
         "2026-11-26T23:00:00Z",
         {{"46h-old", "2026-11-25T00:30:00Z"}, {"two-days", "2026-11-24T23:59:00Z"}},
         {{"2026-11-25T00:00:00Z", "Yesterday", {QStringLiteral("46h-old")}},
          {"2026-11-24T00:00:00Z", "Tuesday, 24 November", {QStringLiteral("two-days")}}}},
        {"the same instants split by Tokyo's days",
         "Asia/Tokyo",
         "2026-11-26T12:00:00+09:00",
         {{"a", "2026-11-25T22:00:00Z"}, {"b", "2026-11-26T02:00:00Z"}},
         {{"2026-11-26T00:00:00+09:00", "Today", {QStringLiteral("b"), QStringLiteral("a")}}}},
        {"the same instants split by Los Angeles' days",
         "America/Los_Angeles",
         "2026-11-26T12:00:00-08:00",
         {{"a", "2026-11-25T22:00:00Z"}, {"b", "2026-11-26T02:00:00Z"}, {"c", "2026-11-26T09:00:00Z"}},
         {{"2026-11-26T00:00:00-08:00", "Today", {QStringLiteral("c")}},
          {"2026-11-25T00:00:00-08:00", "Yesterday", {QStringLiteral("b"), QStringLiteral("a")}}}},
        {"after a 23-hour day, yesterday is the calendar day",
         "Europe/Berlin",
         "2026-03-30T10:00:00+02:00",
         {{"sat-late", "2026-03-28T23:30:00+01:00"},
          {"sun-early", "2026-03-29T00:30:00+01:00"},
          {"sun-late", "2026-03-29T23:30:00+02:00"}},
         {{"2026-03-29T00:00:00+01:00",
           "Yesterday",
           {QStringLiteral("sun-late"), QStringLiteral("sun-early")}},
          {"2026-03-28T00:00:00+01:00", "Saturday, 28 March", {QStringLiteral("sat-late")}}}},
        {"after a 25-hour day",
         "Europe/Berlin",
         "2026-10-26T00:30:00+01:00",
         {{"sun-first-minutes", "2026-10-25T00:10:00+02:00"},
          {"sat-last-minutes", "2026-10-24T23:50:00+02:00"}},
         {{"2026-10-25T00:00:00+02:00", "Yesterday", {QStringLiteral("sun-first-minutes")}},
          {"2026-10-24T00:00:00+02:00", "Saturday, 24 October", {QStringLiteral("sat-last-minutes")}}}},
        {"midnight skipped: the day starts at 01:00",
         "America/Sao_Paulo",
         "2018-11-04T10:00:00-02:00",
         {{"sun", "2018-11-04T01:30:00-02:00"}, {"sat", "2018-11-03T23:30:00-03:00"}},
         {{"2018-11-04T01:00:00-02:00", "Today", {QStringLiteral("sun")}},
          {"2018-11-03T00:00:00-03:00", "Yesterday", {QStringLiteral("sat")}}}},
        {"the day after a skipped midnight",
         "America/Havana",
         "2024-03-11T08:00:00-04:00",
         {{"sun", "2024-03-10T12:00:00-04:00"}, {"sat", "2024-03-09T23:30:00-05:00"}},
         {{"2024-03-10T01:00:00-04:00", "Yesterday", {QStringLiteral("sun")}},
          {"2024-03-09T00:00:00-05:00", "Saturday, 9 March", {QStringLiteral("sat")}}}},
        {"midnight repeated: the day starts at the first one",
         "America/Havana",
         "2024-11-03T12:00:00-05:00",
         {{"second-pass", "2024-11-03T00:30:00-05:00"},
          {"first-pass", "2024-11-03T00:30:00-04:00"},
          {"sat", "2024-11-02T23:30:00-04:00"}},
         {{"2024-11-03T00:00:00-04:00",
           "Today",
           {QStringLiteral("second-pass"), QStringLiteral("first-pass")}},
          {"2024-11-02T00:00:00-04:00", "Yesterday", {QStringLiteral("sat")}}}},
    };
    return cases;
}

TEST(DayGroups, SplitByCalendarDaysOfTheZone)
{
    // Titles of days other than today and yesterday hold weekday and month names, so the locale is
    // fixed; the machine's own could give names that do not match "Tuesday, 24 November".
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const GroupingCase &c : groupingCases()) {
        SCOPED_TRACE(c.what);
        const QTimeZone zone(c.zone);
        // A zone name that the system's zone data lacks gives an invalid QTimeZone; stopping here
        // names the zone instead of reporting wrong groups.
        ASSERT_TRUE(zone.isValid()) << c.zone;
        QList<Shot> shots;
        for (const auto &[name, createdAt] : c.shots)
            shots.append({QString::fromLatin1(name), instant(createdAt)});

        // The shots go in unsorted, in table order. The same instant can land on different days:
        // 22:00 UTC on 25 November is 07:00 on the 26th in Tokyo, but 14:00 on the 25th in Los
        // Angeles.
        const auto groups = appcore::dayGroups(shots, &Shot::createdAt, instant(c.now), zone, english);

        // This has to stop the test, because the loop below uses one index for both lists and
        // would read past the end of the shorter one. Rows after a failing one are then not run.
        ASSERT_EQ(groups.size(), c.groups.size());
        for (qsizetype i = 0; i < groups.size(); ++i) {
            SCOPED_TRACE(i);
            // QDateTime compares instants, not their written form, so an id in the row's zone
            // equals the expected text even if the two hold their offsets differently.
            EXPECT_EQ(groups[i].id, instant(c.groups[i].id))
                << groups[i].id.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(groups[i].title, QString::fromLatin1(c.groups[i].title));
            QStringList names;
            for (const Shot &shot : groups[i].items)
                names.append(shot.name);
            // Comparing the whole list catches a missing or extra item as well as a wrong order.
            EXPECT_EQ(names, c.groups[i].names);
        }
    }
}

// The accessor is a member pointer in the first call and a lambda in the second. Neither call
// passes a locale, so only Today and Yesterday are checked, which hold no weekday or month name.
TEST(DayGroups, EmptyInputGivesNoGroupsAndAnyAccessorWorks)
{
    const QTimeZone utc("UTC");
    EXPECT_TRUE(
        appcore::dayGroups(QList<Shot>{}, &Shot::createdAt, instant("2026-11-26T10:00:00Z"), utc).isEmpty());

    // Items that are plain instants, read through a callable.
    const QList<QDateTime> times{instant("2026-11-25T08:00:00Z"), instant("2026-11-26T08:00:00Z")};
    // The times go in oldest first, so the expected order, Today before Yesterday, shows that the
    // groups are sorted and do not follow the input.
    const auto groups = appcore::dayGroups(
        times, [](const QDateTime &t) { return t; }, instant("2026-11-26T10:00:00Z"), utc);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].title, QStringLiteral("Today"));
    EXPECT_EQ(groups[1].title, QStringLiteral("Yesterday"));
}

// A folder's title does not depend on its id: 1 and 42 both read "Folder". The sections without a
// grid are cleanup, batch and settings.
TEST(LibrarySections, TitlesAndGrid)
{
    struct Case {
        LibrarySection section;
        QString title;
        bool showsGrid;
    } const cases[] = {
        {LibrarySection::all(), QStringLiteral("All Screenshots"), true},
        {LibrarySection::today(), QStringLiteral("Today"), true},
        {LibrarySection::flagged(), QStringLiteral("Flagged"), true},
        {LibrarySection::cleanup(), QStringLiteral("Cleanup"), false},
        {LibrarySection::category(QStringLiteral("receipt")), QStringLiteral("Receipts"), true},
        {LibrarySection::category(QStringLiteral("code")), QStringLiteral("Code"), true},
        {LibrarySection::category(QStringLiteral("other")), QStringLiteral("Other"), true},
        {LibrarySection::folder(1), QStringLiteral("Folder"), true},
        {LibrarySection::folder(42), QStringLiteral("Folder"), true},
        {LibrarySection::batch(), QStringLiteral("Batch Rename"), false},
        {LibrarySection::settings(), QStringLiteral("Settings"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(c.section.sectionTitle(), c.title);
        EXPECT_EQ(c.section.showsGrid(), c.showsGrid);
    }
}

TEST(LibrarySections, CategoryTitlesInSidebarOrderAndUnknownOnesCapitalized)
{
    const QStringList order = LibrarySection::categoryOrder();
    ASSERT_EQ(order.size(), 8);
    QStringList titles;
    // Titles are looked up in the order of categoryOrder, so the one comparison below covers both
    // the order and the wording.
    for (const QString &raw : order)
        titles.append(LibrarySection::categoryTitle(raw));
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Receipts"), QStringLiteral("Code"), QStringLiteral("Chats"),
                           QStringLiteral("Charts"), QStringLiteral("Errors"), QStringLiteral("Designs"),
                           QStringLiteral("Documents"), QStringLiteral("Other")}));

    // A text that is not a known category gets each word's first letter raised and the rest
    // lowered, so "mIXED cASE" becomes "Mixed Case". "other" is a known one, but either way gives
    // the same title. An empty text stays empty.
    struct Case {
        QString raw;
        QString title;
    } const unknown[] = {
        {QStringLiteral("other"), QStringLiteral("Other")},
        {QStringLiteral("Receipt"), QStringLiteral("Receipt")}, // exact texts only: no plural
        {QStringLiteral("web page"), QStringLiteral("Web Page")},
        {QStringLiteral("mIXED cASE"), QStringLiteral("Mixed Case")},
        {QStringLiteral("ünïcode wörds"), QStringLiteral("Ünïcode Wörds")},
        {QStringLiteral("istanbul"), QStringLiteral("Istanbul")}, // no Turkish dotted İ
        {QString(), QString()},
    };
    for (const Case &c : unknown) {
        SCOPED_TRACE(c.raw.toStdString());
        EXPECT_EQ(LibrarySection::categoryTitle(c.raw), c.title);
    }
}

TEST(LibrarySections, EqualityAndHashFollowCaseAndPayload)
{
    const QList<LibrarySection> distinct{
        LibrarySection::all(),
        LibrarySection::today(),
        LibrarySection::flagged(),
        LibrarySection::cleanup(),
        LibrarySection::category(QStringLiteral("receipt")),
        LibrarySection::category(QStringLiteral("code")),
        LibrarySection::folder(1),
        LibrarySection::folder(2),
        LibrarySection::batch(),
        LibrarySection::settings(),
    };
    // Every pair is compared in both orders and each section with itself: of 100 comparisons only
    // the 10 with i == j may be equal. Folders 1 and 2 must differ by payload alone.
    for (qsizetype i = 0; i < distinct.size(); ++i)
        for (qsizetype j = 0; j < distinct.size(); ++j)
            EXPECT_EQ(distinct[i] == distinct[j], i == j) << i << " vs " << j;

    EXPECT_EQ(LibrarySection::category(QStringLiteral("code")),
              LibrarySection::category(QStringLiteral("code")));
    // Equal sections must hash alike under the same seed, or a QSet could hold the same section
    // twice.
    EXPECT_EQ(qHash(LibrarySection::category(QStringLiteral("code")), 7),
              qHash(LibrarySection::category(QStringLiteral("code")), 7));
    EXPECT_EQ(LibrarySection(), LibrarySection::all());

    QSet<LibrarySection> set(distinct.begin(), distinct.end());
    // folder(1) is already in the set, so the size must stay at 10. It would be smaller if two of
    // the distinct sections compared equal.
    set.insert(LibrarySection::folder(1));
    EXPECT_EQ(set.size(), distinct.size());
}

} // namespace
