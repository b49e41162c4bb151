#include "StoreTestSupport.h"

#include <gtest/gtest.h>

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
            {"failed", u"Near and far.png"_s, u"and"_s, u"near the end: (x) AND y"_s, 4, ScreenshotStatus::failed},
            {"receipt", u"Receipt 2024-05-01.png"_s, u""_s, u""_s, 6},
        };
        const QDateTime now = utc("2026-06-01T12:00:00");
        for (const Shot &shot : shots) {
            Screenshot s = screenshot(u"/p/%1.png"_s.arg(QLatin1String(shot.key)));
            s.currentName = shot.name;
            s.tags = shot.tags;
            s.createdAt = now.addDays(-shot.ageDays);
            s.status = shot.status;
            s = store->recordRename(s, s.originalName, s.currentName, now, RenameSource::automatic, std::nullopt,
                                    shot.text);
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
