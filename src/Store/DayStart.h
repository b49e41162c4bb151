#pragma once

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

// Calendar days in a time zone, for the library's "Today" and its day groups.
namespace store {

// The day `instant` falls on in `zone`.
QDate dayIn(const QDateTime &instant, const QTimeZone &zone);

// The first moment of `day` in `zone`: 01:00 where midnight is skipped, the
// first of two midnights where it repeats.
QDateTime startOfDay(QDate day, const QTimeZone &zone);

} // namespace store
