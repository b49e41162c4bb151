/*
 * Formats an instant in local time from a pattern of letter runs, quoted text and plain
 * characters. format() scans the pattern once from left to right, copying literals and handing
 * each run of one repeated letter to field(). There the letter picks the value and the run length
 * picks its form, such as padded number, short name or full name. Names come from the C locale, so
 * the user's language does not affect them; the helpers cover padding, week numbers and zone
 * offsets.
 */
#include "Namer/DatePattern.h"

#include <QLocale>

#include <cstdlib>

namespace namer::DatePattern {

namespace {

// The sign goes in front of the padding and is not counted in the width: -5 at width 3 gives
// "-005". Longer numbers are never cut.
QString padded(qint64 value, qsizetype width)
{
    QString digits = QString::number(std::llabs(value)).rightJustified(width, u'0');
    return value < 0 ? u'-' + digits : digits;
}

QString firstLetter(const QString &name)
{
    return name.left(1);
}

// Week numbering of the POSIX English locale: weeks start on Sunday and
// week 1 is the week that holds 1 January.
int weekOfYear(QDate date, int *weekYear)
{
    // Qt numbers Sunday 7, so the remainder by 7 counts the days since Sunday. Stepping back by it
    // from next New Year finds the Sunday that opens next year's week 1: 1 January 2025 is a
    // Wednesday, so 29 December 2024 onwards belongs to week 1 of 2025.
    const QDate nextNewYear(date.year() + 1, 1, 1);
    if (date >= nextNewYear.addDays(-(nextNewYear.dayOfWeek() % 7))) {
        *weekYear = date.year() + 1;
        return 1;
    }
    *weekYear = date.year();
    // The days of week 1 that fall before 1 January. For 2025 it is 3, so Saturday 4 January gives
    // (3 + 3) / 7 + 1 = 1 and Sunday 5 January gives (4 + 3) / 7 + 1 = 2.
    const int offset = QDate(date.year(), 1, 1).dayOfWeek() % 7;
    return (date.dayOfYear() - 1 + offset) / 7 + 1;
}

QString gmtOffset(int seconds, bool longForm)
{
    if (seconds == 0)
        return QStringLiteral("GMT");
    const QChar sign = seconds < 0 ? u'-' : u'+';
    // Split without the sign, so it is written once: -12600 seconds is 210 minutes, giving
    // "GMT-3:30", or "GMT-03:30" in the long form. Seconds beyond whole minutes are dropped.
    const int total = std::abs(seconds) / 60;
    const int hours = total / 60;
    const int minutes = total % 60;
    if (longForm)
        return QStringLiteral("GMT") + sign + padded(hours, 2) + u':' + padded(minutes, 2);
    QString text = QStringLiteral("GMT") + sign + QString::number(hours);
    if (minutes != 0)
        text += u':' + padded(minutes, 2);
    return text;
}

// ISO 8601 offsets for X (zero as "Z") and x.
QString isoOffset(int seconds, int count, bool zuluForZero)
{
    if (seconds == 0 && zuluForZero)
        return QStringLiteral("Z");
    const QChar sign = seconds < 0 ? u'-' : u'+';
    const int total = std::abs(seconds) / 60;
    const QString hours = padded(total / 60, 2);
    const QString minutes = padded(total % 60, 2);
    // For 19800 seconds, counts 1, 2 and 4 give "+0530" and the others "+05:30". Count 1 omits
    // zero minutes, so 3600 seconds gives "+01".
    switch (count) {
    case 1:
        return sign + hours + (total % 60 != 0 ? minutes : QString());
    case 2:
    case 4:
        return sign + hours + minutes;
    default:
        return sign + hours + u':' + minutes;
    }
}

QString ordinal(int n)
{
    // n must be at least 1, as it indexes the table; the one caller passes a quarter, 1 to 4.
    static const char16_t *const suffixes[] = {u"st", u"nd", u"rd", u"th"};
    return QString::number(n) + QString::fromUtf16(suffixes[qMin(n, 4) - 1]);
}

QString field(QChar letter, int count, const QDateTime &local)
{
    const QLocale c = QLocale::c();
    const QDate date = local.date();
    const QTime time = local.time();
    const int year = date.year(); // Qt has no year 0: -1 is 1 BC
    const int yearOfEra = year > 0 ? year : -year;
    const int hour = time.hour();
    const auto monthName = [&](QLocale::FormatType type) { return c.monthName(date.month(), type); };
    const auto dayName = [&](QLocale::FormatType type) { return c.dayName(date.dayOfWeek(), type); };

    switch (letter.unicode()) {
    case u'G':
        if (count == 4)
            return year > 0 ? QStringLiteral("Anno Domini") : QStringLiteral("Before Christ");
        if (count == 5)
            return year > 0 ? QStringLiteral("A") : QStringLiteral("B");
        return year > 0 ? QStringLiteral("AD") : QStringLiteral("BC");
    case u'y':
        return count == 2 ? padded(yearOfEra % 100, 2) : padded(yearOfEra, count);
    case u'u':
    case u'r':
        // Counts years through zero, unlike the era year: 1 BC, Qt's -1, becomes 0 and 2 BC
        // becomes -1. Two letters do not shorten the year here.
        return padded(year > 0 ? year : year + 1, count);
    case u'Y': {
        int weekYear = 0;
        // The year owning the week can differ from the calendar year: 30 December 2024 gives 2025.
        weekOfYear(date, &weekYear);
        return count == 2 ? padded(weekYear % 100, 2) : padded(weekYear, count);
    }
    case u'Q':
    case u'q': {
        const int quarter = (date.month() - 1) / 3 + 1;
        if (count == 3)
            return u'Q' + QString::number(quarter);
        if (count == 4)
            return ordinal(quarter) + QStringLiteral(" quarter");
        return padded(quarter, count == 2 ? 2 : 1);
    }
    case u'M':
    case u'L':
        if (count == 3)
            return monthName(QLocale::ShortFormat);
        if (count == 4)
            return monthName(QLocale::LongFormat);
        if (count >= 5)
            return firstLetter(monthName(QLocale::LongFormat));
        return padded(date.month(), count);
    case u'w': {
        int weekYear = 0;
        return padded(weekOfYear(date, &weekYear), count);
    }
    case u'W':
        // Week of the month, using the same Sunday-based offset as weekOfYear(). May 2025 starts
        // on a Thursday, offset 4, so Saturday the 3rd is in week 1 and Sunday the 4th in week 2.
        return padded((date.day() - 1 + QDate(year, date.month(), 1).dayOfWeek() % 7) / 7 + 1, count);
    case u'd':
        return padded(date.day(), count);
    case u'D':
        return padded(date.dayOfYear(), count);
    case u'F':
        // Which occurrence of its weekday in the month this is: the 15th gives 14 / 7 + 1 = 3.
        return padded((date.day() - 1) / 7 + 1, count);
    case u'g':
        return padded(date.toJulianDay() - 2400001, count); // modified Julian day
    case u'e':
    case u'c':
        // One or two letters give a number; longer runs fall through to the day names of E.
        if (count <= 2)
            return padded(date.dayOfWeek() % 7 + 1, count); // Sunday is 1
        Q_FALLTHROUGH();
    case u'E':
        if (count == 4)
            return dayName(QLocale::LongFormat);
        if (count == 5)
            return firstLetter(dayName(QLocale::LongFormat));
        if (count >= 6)
            return dayName(QLocale::LongFormat).left(2);
        return dayName(QLocale::ShortFormat);
    case u'a':
    case u'b':
    case u'B':
        if (count == 5)
            return hour < 12 ? QStringLiteral("a") : QStringLiteral("p");
        return hour < 12 ? c.amText() : c.pmText();
    case u'h':
        // Midnight and noon both show as 12 here; K shows them as 0, and k shows midnight as 24.
        return padded(hour % 12 == 0 ? 12 : hour % 12, count);
    case u'H':
        return padded(hour, count);
    case u'K':
        return padded(hour % 12, count);
    case u'k':
        return padded(hour == 0 ? 24 : hour, count);
    case u'm':
        return padded(time.minute(), count);
    case u's':
        return padded(time.second(), count);
    case u'S': {
        // A fraction: truncated, never rounded, and padded with zeros past milliseconds.
        const QString millis = padded(time.msec(), 3);
        // With 987 milliseconds, two letters give "98" and five give "98700".
        return count <= 3 ? millis.left(count) : millis.leftJustified(count, u'0');
    }
    case u'A':
        return padded(time.msecsSinceStartOfDay(), count);
    case u'z':
    case u'v':
    case u'V':
        if (count == 4)
            return gmtOffset(local.offsetFromUtc(), true);
        return local.timeZoneAbbreviation();
    case u'Z':
        if (count == 4)
            return gmtOffset(local.offsetFromUtc(), true);
        if (count == 5)
            return isoOffset(local.offsetFromUtc(), 5, true);
        return isoOffset(local.offsetFromUtc(), 2, false);
    case u'O':
        return gmtOffset(local.offsetFromUtc(), count == 4);
    case u'X':
        return isoOffset(local.offsetFromUtc(), count, true);
    case u'x':
        return isoOffset(local.offsetFromUtc(), count, false);
    default:
        // A letter without a meaning here comes out unchanged, at its full run length.
        return QString(count, letter);
    }
}

bool isPatternLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

QString format(const QDateTime &instant, const QString &pattern)
{
    if (!instant.isValid())
        return {};
    // The conversion comes first, so date, time and offset fields all describe the same local
    // moment, whatever zone the caller's value carries.
    const QDateTime local = instant.toLocalTime();
    QString out;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n;) {
        const QChar ch = pattern[i];
        if (ch == u'\'') {
            if (i + 1 < n && pattern[i + 1] == u'\'') {
                out += u'\'';
                i += 2;
                continue;
            }
            // Quoted literal up to the closing quote; "''" inside is one apostrophe.
            for (++i; i < n; ++i) {
                if (pattern[i] != u'\'') {
                    out += pattern[i];
                } else if (i + 1 < n && pattern[i + 1] == u'\'') {
                    out += u'\'';
                    ++i;
                } else {
                    // Steps past the closing quote, since break skips the loop's own increment. A
                    // quote left open makes the rest of the pattern literal.
                    ++i;
                    break;
                }
            }
            continue;
        }
        if (!isPatternLetter(ch)) {
            out += ch;
            ++i;
            continue;
        }
        // The run length is part of the field's meaning, so the whole run is measured before
        // formatting: "yyyy-MM" makes one call with 4 and one with 2.
        qsizetype run = 1;
        while (i + run < n && pattern[i + run] == ch)
            ++run;
        out += field(ch, int(run), local);
        i += run;
    }
    return out;
}

} // namespace namer::DatePattern
