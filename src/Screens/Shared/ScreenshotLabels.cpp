#include "Screens/Shared/ScreenshotLabels.h"

#include "Screens/Shared/SharedTexts.h"

#include <QStringList>

#include <array>
#include <cmath>

namespace screens {

QString nameStem(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.left(dot) : fileName;
}

QString ageText(const std::optional<QDateTime> &processedAt, const QDateTime &now)
{
    if (!processedAt)
        return {};
    if (!processedAt->isValid() || !now.isValid())
        return texts::ageNow.toString();
    const qint64 age = processedAt->msecsTo(now) / 1000;
    if (age < 60)
        return texts::ageNow.toString();
    if (age < 3600)
        return QString::number(age / 60) + texts::ageMinutes.toString();
    if (age < 86400)
        return QString::number(age / 3600) + texts::ageHours.toString();
    return QString::number(age / 86400) + texts::ageDays.toString();
}

QString relativeTimeText(const QDateTime &date, const QDateTime &now)
{
    if (!date.isValid() || !now.isValid())
        return {};
    struct Unit {
        qint64 seconds;
        const char *one;
        const char *many;
    };
    // Largest unit first; months and years as their usual lengths.
    static constexpr std::array<Unit, 7> units{{{31536000, "year", "years"},
                                                {2592000, "month", "months"},
                                                {604800, "week", "weeks"},
                                                {86400, "day", "days"},
                                                {3600, "hour", "hours"},
                                                {60, "minute", "minutes"},
                                                {1, "second", "seconds"}}};
    const qint64 delta = date.msecsTo(now) / 1000;
    const qint64 magnitude = delta < 0 ? -delta : delta;
    if (magnitude == 0)
        return texts::relativeNow.toString();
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
