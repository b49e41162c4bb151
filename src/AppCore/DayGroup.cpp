#include "AppCore/DayGroup.h"

#include "AppCore/Texts.h"

namespace appcore {

QString dayTitle(QDate day, const QDateTime &now, const QTimeZone &zone, const QLocale &locale)
{
    // Calendar days, not 24-hour steps: the day before may have 23 or 25 hours.
    const QDate today = dayIn(now, zone);
    if (day == today)
        return texts::dayToday.toString();
    if (day == today.addDays(-1))
        return texts::dayYesterday.toString();
    return locale.toString(day, texts::dayPattern);
}

} // namespace appcore
