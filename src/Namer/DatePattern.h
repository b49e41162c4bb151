#pragma once

#include <QDateTime>
#include <QString>

// Formats instants with date patterns in the Unicode (TR35) date-format syntax,
// the syntax the name templates' date styles are written in ("yyyy-MM-dd",
// "d MMM yyyy"). Interpreted field by field rather than mapped onto Qt's own
// format letters, which differ in meaning ("h" is 12-hour in TR35 regardless of
// an "a" field; Qt has no "D", "Q", "w" or "G").
namespace namer::DatePattern {

// `instant` in the system's current time zone, Gregorian calendar, English
// POSIX locale ("MMM" is "Mar", "EEEE" "Thursday", "a" "PM"). Quoted text is
// literal ("''" is one apostrophe); letters with no TR35 meaning are kept as
// they stand. Zone names are the system's abbreviations. An invalid instant
// gives an empty text.
QString format(const QDateTime &instant, const QString &pattern);

} // namespace namer::DatePattern
