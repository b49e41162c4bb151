/*
 * Checks the rules that turn a title, a date and an app into a file name stem. NameCleaner strips
 * and shortens text, DatePattern formats the date in the process's time zone, and NameComposer
 * joins the cleaned pieces in the order a NameTemplate gives, within limits on characters and on
 * UTF-8 bytes. Most tests are tables of input and exact output, so a changed rule shows up as the
 * row it breaks. Tests that format a date first create a LocalZone, which must stay alive until
 * the last formatting call.
 */
#include "Namer/DatePattern.h"
#include "Namer/GraphemeText.h"
#include "Namer/NameCleaner.h"
#include "Namer/NameComposer.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace namer;
using namespace Qt::Literals::StringLiterals;

namespace {

// Sets the process's time zone for one test; POSIX rules, so no zone database is needed.
class LocalZone {
public:
    // Both members are filled before the body runs, so the old value is saved before it is
    // overwritten. tzset() makes the C library read the new TZ. The variable belongs to the whole
    // process, so two of these must be nested, never interleaved or used from different threads.
    explicit LocalZone(const char *tz) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", tz);
        tzset();
    }
    // Puts back the earlier state and calls tzset() again, or later tests would keep using this
    // zone. This runs on any exit from the scope, a failed ASSERT included.
    ~LocalZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    // qgetenv gives an empty array both for an unset and for an empty variable, and the two mean
    // different things to tzset(), so the difference is kept separately.
    bool m_had;
    QByteArray m_old;
};

// Builds a fixed instant in UTC, so that the date a test expects depends on the LocalZone alone
// and not on the machine.
QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

QString repeated(const QString &piece, int times)
{
    QString s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

} // namespace

TEST(NameCleaner, CleansTitles)
{
    // Cuts go back to the last space: 20 characters of "Stripe invoice November 2026 paid" end in
    // "Novem", so "Stripe invoice" is left. "Supercalifragilistic" has no space and is cut hard at
    // 5. Punctuation is trimmed before the cut, not after it: "Report, final;" loses its
    // semicolon, while "Hello, world" at 8 keeps the comma in "Hello,". Quotes are trimmed at the
    // ends alone, so the inner opening quote in the third row stays.
    const struct {
        QString input;
        int maxLength;
        QString expected;
    } cases[] = {
        {u"  \u00ABQuarterly report\u00BB  "_s, 60, u"Quarterly report"_s},
        {u"Invoice: March/April"_s, 60, u"Invoice March April"_s},
        {u"He said \u201Chi\u201D"_s, 60, u"He said \u201Chi"_s},
        {u"\"'`\u2018quoted\u2019`'\""_s, 60, u"quoted"_s},
        {u". .hidden name..."_s, 60, u"hidden name"_s},
        {u"Report, final;"_s, 60, u"Report, final"_s},
        {u",Report"_s, 60, u",Report"_s},
        {u"Line one\n\tLine two"_s, 60, u"Line one Line two"_s},
        {u"a\u00A0\u2003b\u2028c\u0085d\r\ne"_s, 60, u"a b c d e"_s},
        {u"back\\slash and colon:x"_s, 60, u"back slash and colon x"_s},
        {u"zero\u200Bwidth\uFEFFmarks\u00ADhere"_s, 60, u"zero width marks here"_s},
        {u"Stripe invoice November 2026 paid"_s, 20, u"Stripe invoice"_s},
        {u"Supercalifragilistic"_s, 5, u"Super"_s},
        {u"Hello, world"_s, 8, u"Hello,"_s},
        {u"Fourteen chars"_s, 14, u"Fourteen chars"_s},
        {u"Anything"_s, 0, u""_s},
        {u"   "_s, 60, u""_s},
        {u"..."_s, 60, u""_s},
        {u""_s, 60, u""_s},
        // Linux file names: no separators, no NUL, never hidden.
        {u"../../etc/passwd"_s, 60, u"etc passwd"_s},
        {u".bashrc"_s, 60, u"bashrc"_s},
        {u".\u0301.\u0323hidden"_s, 60, u"hidden"_s},
        {u"a/b//c"_s, 60, u"a b c"_s},
        {u"nul\u0000inside"_s, 60, u"nul inside"_s},
        {u".."_s, 60, u""_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.toStdString() + " / " + std::to_string(c.maxLength));
        EXPECT_EQ(NameCleaner::clean(c.input, c.maxLength), c.expected);
    }
}

// A character here is what a reader sees as one, which can be several code points and even more
// UTF-16 units. QString::size() would give wrong limits for these inputs.
TEST(NameCleaner, CountsAndCutsWholeCharacters)
{
    // Family emoji: the joiners become spaces, the members stay.
    EXPECT_EQ(NameCleaner::clean(u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s),
              u"\U0001F468 \U0001F469 \U0001F467"_s);
    // A decomposed e with its accent is composed and counts once.
    EXPECT_EQ(NameCleaner::clean(u"Cafe\u0301s"_s, 5), u"Caf\u00E9s"_s);

    // Two code points and four UTF-16 units that must count as one; a cut between them would
    // change the skin tone.
    const QString thumbs = u"\U0001F44D\U0001F3FD"_s; // with a skin-tone modifier
    // Composing cannot shorten this one, so it shows that counting works on clusters and does not
    // lean on normalization.
    const QString marked = u"q\u0323\u0307"_s;        // canonical order, no precomposed form
    // A flag is a pair of regional indicators. Half of it would show as a lone letter symbol.
    const QString flag = u"\U0001F1E9\U0001F1EA"_s;
    // The last two rows combine clusters with the cut at a space. "ok " and four emoji make 7
    // characters; a limit of 4 falls inside the run of emoji, so the cut goes back to the space
    // and leaves "ok".
    const struct {
        QString input;
        int maxLength;
        QString expected;
    } cases[] = {
        {repeated(thumbs, 5), 3, repeated(thumbs, 3)},
        {repeated(marked, 6), 4, repeated(marked, 4)},
        {repeated(flag, 3), 2, repeated(flag, 2)},
        {u"ok "_s + repeated(thumbs, 4), 4, u"ok"_s},
        {u"\u00E9t\u00E9 "_s + repeated(marked, 3), 6, u"\u00E9t\u00E9"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const QString out = NameCleaner::clean(c.input, c.maxLength);
        EXPECT_EQ(out, c.expected);
        EXPECT_LE(graphemes::count(out), c.maxLength);
    }
}

// Sixty characters can still be too long for a file system that counts bytes, so a second limit
// applies after the one on characters.
TEST(NameCleaner, StaysWithinTheFileNameByteLimit)
{
    const QString fourByte = u"\U0001D400"_s;                  // one character, four bytes
    const QString eightByte = u"\U0001F44D\U0001F3FD"_s;       // one character, eight bytes
    // One letter with fifty accents: a single character that takes 101 bytes, or 100 once the
    // first accent is composed into the letter. Two of them fit in 240 bytes and a third does not.
    const QString heavy = u"a"_s + QString(50, QChar(0x0301)); // 101 bytes
    const struct {
        QString input;
        // For the last row, an emoji and a space take 9 bytes, so 26 pairs make 234 and another
        // emoji would reach 242. Dropping the space at the end leaves 26 emoji and 25 spaces,
        // which is 51.
        qsizetype expectedCharacters;
    } cases[] = {
        {repeated(fourByte, 60), 60}, // exactly 240 bytes: kept whole
        {repeated(fourByte, 70), 60},         {repeated(eightByte, 60), 30}, {repeated(heavy, 5), 2},
        {repeated(eightByte + u' ', 40), 51}, // a cut never leaves a trailing space
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.size());
        const QString out = NameCleaner::clean(c.input);
        EXPECT_LE(out.toUtf8().size(), NameCleaner::maxStemBytes);
        EXPECT_EQ(graphemes::count(out), c.expectedCharacters);
        EXPECT_FALSE(out.endsWith(u' '));
        // The output must begin as the composed input does. Two UTF-16 units are compared because
        // the wide characters here need a surrogate pair.
        EXPECT_TRUE(c.input.normalized(QString::NormalizationForm_C).startsWith(out.left(2)));
    }
}

// This fitting is gentler than clean(): it changes what a file system cannot take and leaves the
// rest of the name as it was.
TEST(NameCleaner, FitsNamesToTheFileSystem)
{
    const QString emoji = u"\U0001F600"_s;
    // "." and ".." become empty because they name directories, while "..." is an ordinary name and
    // stays. "abc def" at 5 bytes gives "abc d", as there is no retreat to a word boundary here,
    // but at 4 the space left at the end is dropped. The accented e takes 3 bytes in its
    // decomposed form and is not composed, so 4 bytes hold one and not the bare letter of the
    // next.
    const struct {
        QString input;
        qsizetype maxBytes;
        QString expected;
    } cases[] = {
        {u"a/b"_s, 240, u"a b"_s},
        {u"a\u0000b"_s, 240, u"a b"_s},
        {u"."_s, 240, u""_s},
        {u".."_s, 240, u""_s},
        {u"..."_s, 240, u"..."_s},
        {u"abc def"_s, 5, u"abc d"_s},
        {u"abc def"_s, 4, u"abc"_s},
        {emoji + emoji + emoji, 9, emoji + emoji},
        {u"e\u0301e\u0301"_s, 4, u"e\u0301"_s}, // never splits a character
        {u"plain"_s, 5, u"plain"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(NameCleaner::fitToFileSystem(c.input, c.maxBytes), c.expected);
    }
}

TEST(NameTemplate, ReadsAndWritesItsRawText)
{
    const QString raws[] = {u"{name}"_s, u"{name} {date}"_s, u"{date} {name}"_s, u"{app} {name}"_s};
    // Fatal, because the loop below indexes four entries.
    ASSERT_EQ(allNameTemplates().size(), 4);
    for (int i = 0; i < 4; ++i) {
        const NameTemplate t = allNameTemplates()[i];
        EXPECT_EQ(toString(t), raws[i]);
        // Reading back what toString() wrote must give the same template, so a stored template
        // survives a round trip.
        EXPECT_EQ(nameTemplateFromString(raws[i]), t);
    }
    EXPECT_EQ(allNameTemplates()[0], NameTemplate::name);
    EXPECT_EQ(allNameTemplates()[3], NameTemplate::appName);
    // The text has to match exactly: a missing space is enough to be turned down, and the
    // enumerator's own name is not accepted in its place.
    EXPECT_EQ(nameTemplateFromString(u"{name}{date}"_s), std::nullopt);
    EXPECT_EQ(nameTemplateFromString(u"nameDate"_s), std::nullopt);
}

TEST(DatePattern, FormatsUnicodePatternsInEnglish)
{
    // With a zero offset the local fields equal the UTC ones, so the expected texts can be read
    // straight off the instants below.
    LocalZone zone("UTC0");
    // The fifth of March is day 31 + 28 + 5 = 64 of the year. The single-digit month and day tell
    // padded fields from plain ones: "yyyy-MM-dd" gives 2026-03-05 and "yy-M-d" gives 26-3-5.
    const QDateTime afternoon = utc(2026, 3, 5, 14, 7, 9, 123); // a Thursday
    // Half past midnight separates the four hour fields: hh gives 12, K gives 0, k gives 24 and H
    // gives 0.
    const QDateTime justAfterMidnight = utc(2026, 3, 5, 0, 30);
    // This day falls in the week that holds 1 January 2027, which counts as week 1. Y therefore
    // prints 2027 while the calendar year is still 2026, so it is no substitute for yyyy.
    const QDateTime lateDecember = utc(2026, 12, 31, 12, 0);
    // Fractions are cut or padded on the right, not rounded: 123 ms is "1" for S and "1230" for
    // SSSS. Text in single quotes is copied as it stands, a doubled quote gives one quote, and a
    // quote that is never closed makes the rest literal. Characters that are not ASCII letters
    // need no quotes.
    const struct {
        QDateTime at;
        QString pattern;
        QString expected;
    } cases[] = {
        {afternoon, u"yyyy-MM-dd"_s, u"2026-03-05"_s},
        {afternoon, u"d MMM yyyy"_s, u"5 Mar 2026"_s},
        {afternoon, u"MMMM yyyy"_s, u"March 2026"_s},
        {afternoon, u"yyyy/MM/dd HH:mm"_s, u"2026/03/05 14:07"_s},
        {afternoon, u"yy-M-d"_s, u"26-3-5"_s},
        {afternoon, u"yyyyy MMMMM"_s, u"02026 M"_s},
        {afternoon, u"EEE, EEEE, EEEEE, EEEEEE"_s, u"Thu, Thursday, T, Th"_s},
        {afternoon, u"h:mm a"_s, u"2:07 PM"_s},
        {afternoon, u"h"_s, u"2"_s}, // 12-hour even without a day-period field
        {afternoon, u"HH:mm:ss.SSS"_s, u"14:07:09.123"_s},
        {afternoon, u"s.S SSSS"_s, u"9.1 1230"_s},
        {afternoon, u"K k"_s, u"2 14"_s},
        {justAfterMidnight, u"hh:mm a, K, k, H"_s, u"12:30 AM, 0, 24, 0"_s},
        {afternoon, u"'Week' w, 'day' D"_s, u"Week 10, day 64"_s},
        {lateDecember, u"Y-'W'ww"_s, u"2027-W01"_s},
        {afternoon, u"QQQ, QQQQ, G"_s, u"Q1, 1st quarter, AD"_s},
        {afternoon, u"hh 'o''clock'"_s, u"02 o'clock"_s},
        {afternoon, u"''yyyy''"_s, u"'2026'"_s},
        {afternoon, u"'yyyy-MM-dd' yyyy"_s, u"yyyy-MM-dd 2026"_s},
        {afternoon, u"'unterminated yyyy"_s, u"unterminated yyyy"_s},
        {afternoon, u"Z, ZZZZZ, XXX, xxx"_s, u"+0000, Z, Z, +00:00"_s},
        {afternoon, u"yyyy\u5E74M\u6708d\u65E5"_s, u"2026\u5E743\u67085\u65E5"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        EXPECT_EQ(DatePattern::format(c.at, c.pattern), c.expected);
    }
}

TEST(DatePattern, UsesTheSystemTimeZone)
{
    const QDateTime lateEvening = utc(2026, 3, 5, 23, 30);
    // POSIX zone strings count the offset westward, so "JST-9" is nine hours ahead of UTC and
    // "EST5" five behind. 23:30 plus 9 hours is 08:30 on the next day, and plus 5:45 it is 05:15.
    // The angle brackets allow a zone name made of a sign and digits.
    const struct {
        const char *tz;
        QString expected;
    } cases[] = {
        {"UTC0", u"2026-03-05 23:30 +0000"_s},
        {"JST-9", u"2026-03-06 08:30 +0900"_s},
        {"EST5", u"2026-03-05 18:30 -0500"_s},
        {"<+0545>-5:45", u"2026-03-06 05:15 +0545"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tz);
        // Created inside the loop, so each row restores TZ before the next one sets it.
        LocalZone zone(c.tz);
        EXPECT_EQ(DatePattern::format(lateEvening, u"yyyy-MM-dd HH:mm Z"_s), c.expected);
        // Just the prefix is compared here; the exact offset is already covered by the check
        // above.
        EXPECT_EQ(DatePattern::format(lateEvening, u"ZZZZ"_s).left(3), u"GMT"_s);
    }
}

TEST(NameComposer, JoinsTitleDateAndApp)
{
    LocalZone zone("UTC0");
    const QDateTime march5 = utc(2026, 3, 5, 14, 7);
    const std::optional<QString> noApp;
    const std::optional<QString> safari = u"Safari"_s;
    // The app is left out when the title already starts with it, whatever the case and even within
    // a longer word, so "safari tabs" and "Safaribooks" stay as they are. The date is cleaned as
    // well: "2026/03/05 14:07" becomes "2026 03 05 14 07".
    const struct {
        QString title;
        std::optional<QString> app;
        QString pattern;
        NameTemplate nameTemplate;
        QString expected;
    } cases[] = {
        {u"Quarterly report"_s, noApp, u"yyyy-MM-dd"_s, NameTemplate::nameDate,
         u"Quarterly report 2026-03-05"_s},
        {u"Quarterly report"_s, noApp, u"yyyy-MM-dd"_s, NameTemplate::dateName,
         u"2026-03-05 Quarterly report"_s},
        {u"Quarterly report"_s, noApp, u"d MMM yyyy"_s, NameTemplate::nameDate,
         u"Quarterly report 5 Mar 2026"_s},
        {u"Quarterly report"_s, noApp, u"MMMM yyyy"_s, NameTemplate::dateName,
         u"March 2026 Quarterly report"_s},
        {u"Quarterly report"_s, noApp, u"yyyy/MM/dd HH:mm"_s, NameTemplate::nameDate,
         u"Quarterly report 2026 03 05 14 07"_s},
        {u"  Quarterly: report  "_s, safari, u"yyyy-MM-dd"_s, NameTemplate::name, u"Quarterly report"_s},
        {u"Safari bookmarks bar"_s, safari, u"yyyy-MM-dd"_s, NameTemplate::appName,
         u"Safari bookmarks bar"_s},
        {u"Bookmarks bar"_s, safari, u"yyyy-MM-dd"_s, NameTemplate::appName, u"Safari Bookmarks bar"_s},
        {u"Safaribooks"_s, safari, u"yyyy-MM-dd"_s, NameTemplate::appName, u"Safaribooks"_s},
        {u"safari tabs"_s, safari, u"yyyy-MM-dd"_s, NameTemplate::appName, u"safari tabs"_s},
        {u"Bookmarks bar"_s, noApp, u"yyyy-MM-dd"_s, NameTemplate::appName, u"Bookmarks bar"_s},
        {u"Bookmarks bar"_s, u" \n "_s, u"yyyy-MM-dd"_s, NameTemplate::appName, u"Bookmarks bar"_s},
        {u"Bookmarks bar"_s, u"Mail/Inbox"_s, u"yyyy-MM-dd"_s, NameTemplate::appName,
         u"Mail Inbox Bookmarks bar"_s},
        // An app that ends inside the title's first character is no prefix.
        {u"Seq\u0323 tabs"_s, u"Seq"_s, u"yyyy-MM-dd"_s, NameTemplate::appName, u"Seq Seq\u0323 tabs"_s},
        // Empty pieces keep their separating space.
        {u""_s, noApp, u"yyyy-MM-dd"_s, NameTemplate::nameDate, u" 2026-03-05"_s},
        {u"..."_s, noApp, u"yyyy-MM-dd"_s, NameTemplate::dateName, u"2026-03-05 "_s},
        {u""_s, safari, u"yyyy-MM-dd"_s, NameTemplate::appName, u"Safari "_s},
        {u""_s, safari, u"yyyy-MM-dd"_s, NameTemplate::name, u""_s},
        {u"Title"_s, noApp, u""_s, NameTemplate::nameDate, u"Title "_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString() + " | " + toString(c.nameTemplate).toStdString());
        EXPECT_EQ(NameComposer::compose(c.title, c.app, march5, c.pattern, 60, c.nameTemplate), c.expected);
    }
    // A missing date gives an empty date piece, never a made-up one.
    EXPECT_EQ(
        NameComposer::compose(u"Title"_s, noApp, QDateTime(), u"yyyy-MM-dd"_s, 60, NameTemplate::nameDate),
        u"Title "_s);
}

TEST(NameComposer, LimitsTheTitleAroundTheDateAndApp)
{
    LocalZone zone("UTC0");
    const QDateTime march5 = utc(2026, 3, 5, 14, 7);
    // 150 characters with spaces, so the cut lands on a word boundary. That makes the result
    // shorter than the limit by an amount that depends on the words, and it is therefore checked
    // with an upper bound.
    const QString longTitle = repeated(u"word "_s, 30);
    // Without spaces the cut is hard, which makes exact lengths predictable.
    const QString unbroken = QString(100, u'x');

    const QString dated =
        NameComposer::compose(unbroken, {}, march5, u"yyyy-MM-dd"_s, 60, NameTemplate::nameDate);
    // The limit covers the whole stem, and the title pays for the rest: 60 minus 10 for the date
    // and 1 for the space leaves 49.
    EXPECT_EQ(dated, QString(49, u'x') + u" 2026-03-05"_s);
    EXPECT_EQ(graphemes::count(dated), 60);
    EXPECT_LE(graphemes::count(
                  NameComposer::compose(longTitle, {}, march5, u"yyyy-MM-dd"_s, 60, NameTemplate::dateName)),
              60);

    // The title keeps at least one character, so a long app makes the stem longer.
    const struct {
        // An app of 10 leaves 49 for the title, 60 in total. An app of 59 and its space would
        // leave 0, which is raised to 1, giving 61. An app of 80 is itself cut to 60, so it ends
        // at 62 just as 60 does.
        int appLength;
        qsizetype stemLength;
    } apps[] = {{59, 61}, {60, 62}, {80, 62}, {10, 60}};
    for (const auto &c : apps) {
        SCOPED_TRACE(c.appLength);
        const QString stem = NameComposer::compose(unbroken, QString(c.appLength, u'a'), march5,
                                                   u"yyyy-MM-dd"_s, 60, NameTemplate::appName);
        EXPECT_EQ(graphemes::count(stem), c.stemLength);
        // The x can come from the title alone, so this proves that the title was not squeezed out.
        EXPECT_TRUE(stem.endsWith(u'x'));
    }
}

TEST(NameComposer, KeepsWideStemsWithinTheByteLimit)
{
    LocalZone zone("UTC0");
    const QDateTime march5 = utc(2026, 3, 5, 14, 7);
    // The title takes 400 bytes and the quoted date text below 280, so either one alone is past
    // the byte limit, and every template has something to shorten.
    const QString wide = repeated(u"\U0001D400"_s, 100);
    const QString wideDatePattern = u"'"_s + repeated(u"\U0001D401"_s, 70) + u"'"_s;
    for (const NameTemplate t : allNameTemplates()) {
        SCOPED_TRACE(toString(t).toStdString());
        const QString stem = NameComposer::compose(wide, wide, march5, wideDatePattern, 60, t);
        EXPECT_LE(stem.toUtf8().size(), NameCleaner::maxStemBytes);
        EXPECT_FALSE(stem.isEmpty());
    }
    // When there is room, the date survives a wide title.
    const QString dated =
        NameComposer::compose(wide, {}, march5, u"yyyy-MM-dd"_s, 60, NameTemplate::nameDate);
    // The character limit leaves the title 49 characters, or 196 bytes, and the date with its
    // space adds 11. That makes 207, so the byte limit has no reason to touch the date.
    EXPECT_TRUE(dated.endsWith(u" 2026-03-05"_s));
}

TEST(NameComposer, DatesFollowTheTimeZone)
{
    // One instant that falls on the fifth in UTC and on the sixth nine hours further east. Each
    // block ends its LocalZone before the next one starts.
    const QDateTime lateEvening = utc(2026, 3, 5, 23, 30);
    {
        LocalZone zone("UTC0");
        EXPECT_EQ(
            NameComposer::compose(u"Notes"_s, {}, lateEvening, u"yyyy-MM-dd"_s, 60, NameTemplate::nameDate),
            u"Notes 2026-03-05"_s);
    }
    {
        LocalZone zone("JST-9");
        EXPECT_EQ(
            NameComposer::compose(u"Notes"_s, {}, lateEvening, u"yyyy-MM-dd"_s, 60, NameTemplate::nameDate),
            u"Notes 2026-03-06"_s);
    }
}

TEST(NameComposer, ComposesNamerOutputs)
{
    LocalZone zone("UTC0");
    const QDateTime march5 = utc(2026, 3, 5, 14, 7);
    const QString iso = u"yyyy-MM-dd"_s;
    // Holds the number with spaces, yet one row below has the same digits run together in the
    // title, so matching has to look past the spacing.
    const SensitiveFinding card{SensitiveFinding::Kind::cardNumber, u"4111 1111 1111 1111"_s};
    // Sets the three fields that matter here and leaves the others at their defaults.
    const auto output = [](NamerKind kind, const QString &title, std::optional<QString> app = {}) {
        NamingOutput o;
        o.kind = kind;
        o.title = title;
        o.app = std::move(app);
        return o;
    };
    // Heuristic names carry a date whatever the template: "name" gains one at the end, and
    // "appName" gives title and date while the app is ignored. Removing a secret takes its value
    // but keeps the label, so "password: hunter2xyz" leaves "password". An app that was nothing
    // but a code disappears together with its space, giving "Inbox".
    const struct {
        NamingOutput output;
        // Secrets found in the recognized text. Several rows leave this empty on purpose, to show
        // that the title and the app are scanned on their own too.
        QList<SensitiveFinding> findings;
        NameTemplate nameTemplate;
        QString expected;
    } cases[] = {
        {output(NamerKind::heuristic, u"Welcome back"_s),
         {},
         NameTemplate::name,
         u"Welcome back 2026-03-05"_s},
        {output(NamerKind::heuristic, u"Welcome back"_s, u"Mail"_s),
         {},
         NameTemplate::appName,
         u"Welcome back 2026-03-05"_s},
        {output(NamerKind::heuristic, u"Welcome back"_s),
         {},
         NameTemplate::dateName,
         u"2026-03-05 Welcome back"_s},
        {output(NamerKind::imageAndText, u"Welcome back"_s), {}, NameTemplate::name, u"Welcome back"_s},
        {output(NamerKind::textOnly, u"Inbox"_s, u" Mail "_s), {}, NameTemplate::appName, u"Mail Inbox"_s},
        // A title that was nothing but a secret names a screenshot, and no name starts with a blank.
        {output(NamerKind::textOnly, u"4111 1111 1111 1111"_s), {card}, NameTemplate::name, u"Screenshot"_s},
        {output(NamerKind::heuristic, u" 4111 1111 1111 1111 . "_s), {card}, NameTemplate::name,
         u"Screenshot 2026-03-05"_s},
        {output(NamerKind::heuristic, u"\u201C \u201D"_s), {}, NameTemplate::nameDate, u"Screenshot 2026-03-05"_s},
        {output(NamerKind::heuristic, u""_s), {}, NameTemplate::dateName, u"2026-03-05 Screenshot"_s},
        {output(NamerKind::textOnly, u""_s, u"Mail"_s), {}, NameTemplate::appName, u"Mail Screenshot"_s},
        // An empty title alone stays empty: the caller decides.
        {output(NamerKind::textOnly, u" ... "_s), {}, NameTemplate::name, u""_s},
        {output(NamerKind::textOnly, u"Card 4111111111111111 declined"_s),
         {card},
         NameTemplate::name,
         u"Card declined"_s},
        // A title's own card number goes even when the text's scan missed it.
        {output(NamerKind::imageAndText, u"Pay 4242 4242 4242 4242 now"_s),
         {},
         NameTemplate::name,
         u"Pay now"_s},
        // A model that copies a password or a code into its title or app.
        {output(NamerKind::imageAndText, u"Login password: hunter2xyz login code 493817"_s),
         {},
         NameTemplate::name,
         u"Login password login code"_s},
        {output(NamerKind::textOnly, u"Inbox"_s, u"Vault password: hunter22"_s),
         {},
         NameTemplate::appName,
         u"Vault password Inbox"_s},
        {output(NamerKind::textOnly, u"Inbox"_s, u"482913"_s),
         {{SensitiveFinding::Kind::oneTimeCode, u"482913"_s}},
         NameTemplate::appName,
         u"Inbox"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.output.title.toStdString() + " | " + toString(c.nameTemplate).toStdString());
        EXPECT_EQ(NameComposer::compose(c.output, c.findings, c.nameTemplate, iso, march5), c.expected);
    }
}

TEST(NameComposer, NeverYieldsAnUnsafeFileName)
{
    LocalZone zone("UTC0");
    const QDateTime march5 = utc(2026, 3, 5, 14, 7);
    // The _s literals carry their length, so the embedded NUL characters reach the code under test
    // and do not end the string. The long repeated rows add pressure on the byte limit, where a
    // cut could expose a new leading dot or split a character.
    const QString hostile[] = {
        u"/"_s,
        u"../.."_s,
        u"./."_s,
        u"\u0000\u0000"_s,
        u"a/\u0000/b"_s,
        u". . ."_s,
        repeated(u"/.\u0301"_s, 200),
        repeated(u"\U0001F44D\U0001F3FD/"_s, 100),
        repeated(u"x\u0300\u0301\u0302\u0303"_s, 300),
    };
    // Dates are a second way into the name: quoted literals can carry slashes and dots of their
    // own. The last pattern gives a single quote character.
    const QString patterns[] = {u"yyyy/MM/dd"_s, u"'/../'"_s, u"'..'"_s, u"''"_s};
    // States what must hold for any input, not an exact result. An empty name or one with a
    // leading space passes, since compose() can give both. The checks do not stop the test, so one
    // run reports every bad combination.
    const auto expectSafe = [](const QString &name) {
        EXPECT_FALSE(name.contains(u'/'));
        EXPECT_FALSE(name.contains(QChar(u'\0')));
        EXPECT_NE(name, u"."_s);
        EXPECT_NE(name, u".."_s);
        EXPECT_FALSE(name.startsWith(u'.'));
        EXPECT_LE(name.toUtf8().size(), NameCleaner::maxStemBytes);
    };
    for (const QString &text : hostile) {
        SCOPED_TRACE(text.left(20).toStdString());
        expectSafe(NameCleaner::clean(text));
        // Each text is used as title and app at once and tried with each pattern and template, so
        // a bad piece is seen both at the start of a name and after another piece.
        for (const QString &pattern : patterns)
            for (const NameTemplate t : allNameTemplates())
                expectSafe(NameComposer::compose(text, text, march5, pattern, 60, t));
    }
}
