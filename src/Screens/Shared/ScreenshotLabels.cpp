/*
 * Builds the texts for a screenshot from its names, status and time differences. The relative time
 * text and the wait until it next changes read the same unit table and cut to whole seconds the
 * same way, so a change to one must be matched in the other. The caller passes in the current
 * time; nothing here reads the clock or keeps state.
 */
#include "Screens/Shared/ScreenshotLabels.h"

#include "Screens/Shared/SharedTexts.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace screens {

QString nameStem(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // lastIndexOf gives -1 without a dot and 0 for a leading one, so one test covers both.
    return dot > 0 ? fileName.left(dot) : fileName;
}

QString ageText(const std::optional<QDateTime> &processedAt, const QDateTime &now)
{
    if (!processedAt)
        return {};
    if (!processedAt->isValid() || !now.isValid())
        return texts::ageNow.toString();
    const qint64 age = processedAt->msecsTo(now) / 1000;
    // A future date has a negative age and lands here too.
    if (age < 60)
        return texts::ageNow.toString();
    // Each step cuts the remainder: 3599 seconds read as 59 min, 3600 as 1 hr.
    if (age < 3600)
        return QString::number(age / 60) + texts::ageMinutes.toString();
    if (age < 86400)
        return QString::number(age / 3600) + texts::ageHours.toString();
    return QString::number(age / 86400) + texts::ageDays.toString();
}

namespace {

struct Unit {
    qint64 seconds;
    const char *one;
    const char *many;
};
// Largest unit first; months and years as their usual lengths.
constexpr std::array<Unit, 7> units{{{31536000, "year", "years"},
                                     {2592000, "month", "months"},
                                     {604800, "week", "weeks"},
                                     {86400, "day", "days"},
                                     {3600, "hour", "hours"},
                                     {60, "minute", "minutes"},
                                     {1, "second", "seconds"}}};

} // namespace

QString relativeTimeText(const QDateTime &date, const QDateTime &now)
{
    if (!date.isValid() || !now.isValid())
        return {};
    const qint64 delta = date.msecsTo(now) / 1000;
    const qint64 magnitude = delta < 0 ? -delta : delta;
    if (magnitude == 0)
        return texts::relativeNow.toString();
    // The first unit that fits wins, so 90 seconds give "1 minute" and the other 30 are dropped.
    for (const Unit &unit : units) {
        if (magnitude < unit.seconds)
            continue;
        const qint64 count = magnitude / unit.seconds;
        const QString amount =
            QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? unit.one : unit.many);
        return (delta > 0 ? texts::relativeAgo : texts::relativeIn).toString().arg(amount);
    }
    return texts::relativeNow.toString();
}

std::optional<qint64> msecsUntilRelativeTimeChanges(const QDateTime &date, const QDateTime &now)
{
    if (!date.isValid() || !now.isValid())
        return std::nullopt;
    // The text reads whole seconds, cut towards zero, of this difference.
    const qint64 delta = date.msecsTo(now);
    const qint64 magnitude = (delta < 0 ? -delta : delta) / 1000;
    // Needs at least one second: below that find_if returns the end, which must not be
    // dereferenced. Both calls are guarded for this.
    const auto unitOf = [](qint64 seconds) {
        return *std::find_if(units.cbegin(), units.cend(), [&](const Unit &u) { return seconds >= u.seconds; });
    };
    if (delta <= -1000) {
        // "in 3 minutes" stays until fewer than three whole minutes are left.
        const Unit unit = unitOf(magnitude);
        // With 200000 ms left the text is "in 3 minutes": 200000 - 180000 + 1 gives 20001, the
        // first millisecond with under 180 whole seconds left.
        return -delta - magnitude / unit.seconds * unit.seconds * 1000 + 1;
    }
    // Counting up: the next whole count of the unit, or the next larger unit
    // if that comes first (a year is not a whole number of months).
    qint64 next = 1;
    if (magnitude > 0) {
        const Unit unit = unitOf(magnitude);
        next = (magnitude / unit.seconds + 1) * unit.seconds;
        // At 360 days the text is "12 months"; the 13th month would come at 390 days, but the year
        // at 365 is sooner and wins.
        for (const Unit &larger : units)
            if (larger.seconds > magnitude)
                next = std::min(next, larger.seconds);
    }
    // Dates less than a second ahead read "now" and come here too: a delta of -500 gives 1500 ms,
    // when "1 second ago" begins.
    return next * 1000 - delta;
}

bool isRenamed(const store::Screenshot &shot)
{
    return shot.status == store::ScreenshotStatus::named ||
           shot.status == store::ScreenshotStatus::fallbackNamed;
}

QString screenshotAccessibilityLabel(const store::Screenshot &shot, const QDateTime &now)
{
    QStringList parts{nameStem(shot.currentName)};
    if (isRenamed(shot)) {
        parts.append(texts::labelRenamed.toString() +
                     (shot.processedAt ? relativeTimeText(*shot.processedAt, now) : QString()));
        parts.append(texts::labelWas.toString() + nameStem(shot.originalName));
    }
    if (!shot.sensitiveKinds.isEmpty())
        parts.append(texts::labelSensitive.toString());
    return parts.join(texts::labelSeparator);
}

} // namespace screens
