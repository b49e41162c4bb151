#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace screens {

// The line under a search result's name: the first stored line of recognized
// text that contains the query's first space-separated word (ignoring case),
// else the first stored line, else the file's first name. Tabs belong to words.
QString resultSubtitle(const QString &recognizedText, const QString &query, const QString &originalName);

// A date as day and abbreviated month only, in the locale's order and the
// local time zone ("26 Nov", "Nov 26").
QString dayMonthText(const QDateTime &when, const QLocale &locale = QLocale());

} // namespace screens
