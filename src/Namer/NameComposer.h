#pragma once

#include "Namer/NameCleaner.h"
#include "Namer/NamingTypes.h"
#include "Namer/SensitiveScanner.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace namer {

// How a stem joins the title with the date or the app. The raw text is the
// stored setting; composition switches on the case and never parses it.
enum class NameTemplate { name, nameDate, dateName, appName };
QString toString(NameTemplate nameTemplate); // "{name}", "{name} {date}", ...
std::optional<NameTemplate> nameTemplateFromString(const QString &raw);
const QList<NameTemplate> &allNameTemplates();

// Builds file-name stems (no extension). Pure functions of their arguments and
// the system's current time zone; callable from any thread.
namespace NameComposer {

// `dateFormat` is a TR35 date pattern ("yyyy-MM-dd"); the date is formatted in
// the system's time zone. The stem may exceed `maxLength` by the date or app
// part; it never exceeds NameCleaner::maxStemBytes bytes in UTF-8.
QString compose(const QString &title, const std::optional<QString> &app, const QDateTime &date,
                const QString &dateFormat, int maxLength, NameTemplate nameTemplate);

// The stem for a namer's output: the title and the app without the sensitive
// values, nor any value a scan of the title or the app finds itself, and a
// heuristic title always dated (name and appName become nameDate). Maximum 60.
QString compose(const NamingOutput &output, const QList<SensitiveFinding> &findings,
                NameTemplate nameTemplate, const QString &dateFormat, const QDateTime &date);

} // namespace NameComposer
} // namespace namer
