#pragma once

#include "Store/DayStart.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <algorithm>
#include <functional>
#include <map>

namespace appcore {

// The screenshots of one day, newest first. `id` is the day's first moment
// in the zone of the grouping (01:00 where midnight is skipped).
template <class Item> struct DayGroup {
    QDateTime id;
    QString title;
    QList<Item> items;
};

// The day an instant falls on, and the first moment of a day, as the library's
// counts and lists take them.
using store::dayIn;
using store::startOfDay;
// "Today" or "Yesterday" for the day of `now` or the calendar day before it
// (whatever its length), else the day written as "Monday, 3 March" in `locale`.
QString dayTitle(QDate day, const QDateTime &now, const QTimeZone &zone, const QLocale &locale);

// Splits `items` into days in `zone`, the newest day first, each day's items
// newest first (equal times keep their order). `createdAt` maps an item to
// its creation instant: a member pointer or any callable.
template <class Item, class CreatedAt>
QList<DayGroup<Item>> dayGroups(const QList<Item> &items, CreatedAt createdAt, const QDateTime &now,
                                const QTimeZone &zone, const QLocale &locale = QLocale())
{
    std::map<QDate, QList<Item>, std::greater<>> byDay;
    for (const Item &item : items)
        byDay[dayIn(std::invoke(createdAt, item), zone)].append(item);

    QList<DayGroup<Item>> groups;
    groups.reserve(static_cast<qsizetype>(byDay.size()));
    for (auto &[day, dayItems] : byDay) {
        std::stable_sort(dayItems.begin(), dayItems.end(), [&](const Item &a, const Item &b) {
            return std::invoke(createdAt, a) > std::invoke(createdAt, b);
        });
        groups.append({startOfDay(day, zone), dayTitle(day, now, zone, locale), std::move(dayItems)});
    }
    return groups;
}

} // namespace appcore
