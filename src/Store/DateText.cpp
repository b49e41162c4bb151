/*
 * Converts between UTC instants and their stored text with integer arithmetic alone. Formatting
 * splits the milliseconds since 1970 into a day number and a time of day, then turns the day
 * number into a civil date. Parsing walks a bounded cursor over the characters, checks each
 * field's range, and joins the fields back through the inverse day calculation. Both parse
 * overloads share one template, so UTF-16 and UTF-8 input follow the same rules.
 */
#include "Store/DateText.h"

#include <cstdint>
#include <cstdio>

namespace store::datetext {

namespace {

constexpr qint64 msPerDay = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm);
// done by hand because QDateTime's formatting and parsing dominate list decoding.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Years are counted from March, so a leap day is the last day of its year and month lengths
    // follow one formula. 1970-01-01 becomes year 1969, day 306, and ends as day 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted to round down: January of year
    // 0 counts as year -1, in era -1 with yoe 399.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

void civilFromDays(qint64 z, qint64 &y, unsigned &m, unsigned &d)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. On an era's last day, doe 146096, this gives
    // 145999 / 365 = 399; a plain division would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<qint64>(yoe) + era * 400 + (m <= 2);
}

unsigned daysInMonth(qint64 y, unsigned m)
{
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

template <typename Char> struct Cursor {
    const Char *p;
    const Char *end;

    bool digits(int count, unsigned &out)
    {
        out = 0;
        for (int i = 0; i < count; ++i) {
            if (p == end || *p < '0' || *p > '9')
                return false;
            out = out * 10 + static_cast<unsigned>(*p++ - '0');
        }
        return true;
    }
    bool literal(char c)
    {
        // A mismatch leaves the cursor in place, so a caller can also use this to test for an
        // optional part.
        if (p == end || *p != c)
            return false;
        ++p;
        return true;
    }
};

template <typename Char> std::optional<QDateTime> parseChars(const Char *begin, const Char *end)
{
    Cursor<Char> c{begin, end};
    unsigned year, month, day, hour = 0, minute = 0, second = 0, millis = 0;
    if (!c.digits(4, year) || !c.literal('-') || !c.digits(2, month) || !c.literal('-') || !c.digits(2, day))
        return std::nullopt;
    // The month is checked first because daysInMonth indexes its table with it.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return std::nullopt;
    if (c.p != c.end && (*c.p == ' ' || *c.p == 'T')) {
        ++c.p;
        if (!c.digits(2, hour) || !c.literal(':') || !c.digits(2, minute))
            return std::nullopt;
        if (c.literal(':')) {
            if (!c.digits(2, second))
                return std::nullopt;
            if (c.literal('.')) {
                int fractionDigits = 0;
                while (c.p != c.end && *c.p >= '0' && *c.p <= '9') {
                    // Digits past the third are consumed but dropped, so ".123456" gives 123; the
                    // loop below scales short fractions, so ".5" gives 500.
                    if (fractionDigits < 3)
                        millis = millis * 10 + static_cast<unsigned>(*c.p - '0');
                    ++fractionDigits;
                    ++c.p;
                }
                if (fractionDigits == 0)
                    return std::nullopt;
                for (; fractionDigits < 3; ++fractionDigits)
                    millis *= 10;
            }
        }
        if (hour > 23 || minute > 59 || second > 59)
            return std::nullopt;
    }
    c.literal('Z');
    // Leftover characters reject the whole text.
    if (c.p != c.end)
        return std::nullopt;
    const qint64 ms = daysFromCivil(year, month, day) * msPerDay +
                      ((hour * 60 + minute) * 60 + second) * qint64(1000) + millis;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

} // namespace

QString format(const QDateTime &instant)
{
    const qint64 ms = instant.toMSecsSinceEpoch();
    qint64 days = ms / msPerDay;
    qint64 rest = ms % msPerDay;
    // Before 1970 the remainder is negative, so a day is borrowed: -1 ms becomes day -1 with
    // 86399999 ms, 1969-12-31 23:59:59.999.
    if (rest < 0) {
        rest += msPerDay;
        --days;
    }
    qint64 year;
    unsigned month, day;
    civilFromDays(days, year, month, day);
    const auto millis = static_cast<unsigned>(rest % 1000);
    const auto seconds = static_cast<unsigned>(rest / 1000);
    char buffer[40];
    const int length = std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u %02u:%02u:%02u.%03u",
                                     static_cast<long long>(year), month, day, seconds / 3600,
                                     seconds / 60 % 60, seconds % 60, millis);
    return QString::fromLatin1(buffer, length);
}

std::optional<QDateTime> parse(QStringView text)
{
    return parseChars(text.utf16(), text.utf16() + text.size());
}

std::optional<QDateTime> parse(const char *utf8, int length)
{
    return parseChars(reinterpret_cast<const unsigned char *>(utf8),
                      reinterpret_cast<const unsigned char *>(utf8) + length);
}

} // namespace store::datetext
