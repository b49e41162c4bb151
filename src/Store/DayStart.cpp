#include "Store/DayStart.h"

namespace store {

QDate dayIn(const QDateTime &instant, const QTimeZone &zone)
{
    return instant.toTimeZone(zone).date();
}

QDateTime startOfDay(QDate day, const QTimeZone &zone)
{
    const QDateTime start = day.startOfDay(zone);
    if (!start.isValid() || dayIn(start.addMSecs(-1), zone) < day)
        return start;
    // Qt takes the later of two midnights where the clocks go back across one;
    // search for the first moment of the day instead. 26 hours before UTC
    // midnight is still the day before in every zone.
    constexpr qint64 kBeforeAnyZone = 26LL * 3600 * 1000;
    qint64 before = QDateTime(day, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() - kBeforeAnyZone;
    qint64 within = start.toMSecsSinceEpoch();
    while (within - before > 1) {
        const qint64 middle = before + (within - before) / 2;
        if (dayIn(QDateTime::fromMSecsSinceEpoch(middle, Qt::UTC), zone) < day)
            before = middle;
        else
            within = middle;
    }
    return QDateTime::fromMSecsSinceEpoch(within, zone);
}

} // namespace store
