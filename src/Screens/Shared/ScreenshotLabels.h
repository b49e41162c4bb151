#pragma once

#include "Store/Records.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The texts that describe one screenshot wherever a screen shows it.
namespace screens {

// A file name without its last extension ("a.b.png" gives "a.b"); a name
// without a dot, or whose only dot leads it, stays whole.
QString nameStem(const QString &fileName);

// The compact age of a rename: "now", "5 min", "3 hr", "2 d"; empty without a
// date. A future or invalid date counts as now.
QString ageText(const std::optional<QDateTime> &processedAt, const QDateTime &now);

// `date` relative to `now` in full units: "5 minutes ago", "in 1 hour".
QString relativeTimeText(const QDateTime &date, const QDateTime &now);

// How long after `now` the text of relativeTimeText(date, ·) next changes, in
// milliseconds (at least 1); none for an invalid date.
std::optional<qint64> msecsUntilRelativeTimeChanges(const QDateTime &date, const QDateTime &now);

// The spoken description: the new name, for a renamed screenshot when it was
// renamed and what it was called, and whether it holds sensitive values.
QString screenshotAccessibilityLabel(const store::Screenshot &shot, const QDateTime &now);

// Whether the screenshot counts as renamed (named or named by the fallback).
bool isRenamed(const store::Screenshot &shot);

} // namespace screens
