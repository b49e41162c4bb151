/*
 * Produces the small texts of a result: a line of recognized text, or the original name when there
 * is none, and a short date.
 */
#include "Screens/SearchPanel/ResultSubtitle.h"

#include <QStringList>

namespace screens {

QString resultSubtitle(const QString &recognizedText, const QString &query, const QString &originalName)
{
    const QStringList lines = recognizedText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return originalName;
    const QStringList words = query.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!words.isEmpty()) {
        // Only the first word counts: "red car" picks the first line containing "red", ignoring
        // case.
        const QString needle = words.first().toLower();
        for (const QString &line : lines) {
            if (line.toLower().contains(needle))
                return line;
        }
    }
    return lines.first();
}

QString dayMonthText(const QDateTime &when, const QLocale &locale)
{
    // The locale's short date tells whether the month comes before the day.
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    // "M/d/yy" finds M at 0 and d at 2, giving "MMM d"; "dd.MM.yy" gives "d MMM".
    const bool monthFirst = shortFormat.indexOf(QLatin1Char('M')) < shortFormat.indexOf(QLatin1Char('d'));
    return locale.toString(when.toLocalTime().date(),
                           monthFirst ? QStringLiteral("MMM d") : QStringLiteral("d MMM"));
}

} // namespace screens
