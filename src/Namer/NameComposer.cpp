#include "Namer/NameComposer.h"

#include "Namer/DatePattern.h"
#include "Namer/GraphemeText.h"
#include "Platform/RawText.h"

#include <QTextBoundaryFinder>

namespace namer {

namespace {

const QString kTemplateTexts[] = {QStringLiteral("{name}"), QStringLiteral("{name} {date}"),
                                  QStringLiteral("{date} {name}"), QStringLiteral("{app} {name}")};

// A case-insensitive prefix test that, like a comparison of whole characters,
// fails when the prefix ends inside one of the text's characters.
bool startsWithCharacters(const QString &text, const QString &prefix)
{
    const QString lowerText = text.toLower();
    const QString lowerPrefix = prefix.toLower();
    if (!lowerText.startsWith(lowerPrefix))
        return false;
    if (lowerPrefix.size() == lowerText.size())
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, lowerText);
    finder.setPosition(lowerPrefix.size());
    return finder.isAtBoundary();
}

qsizetype utf8Size(const QString &text)
{
    return text.toUtf8().size();
}

// The title with at most `maxLength` characters and whatever bytes the other
// piece of the stem leaves.
QString cleanedTitle(const QString &title, int maxLength, const QString &otherPiece)
{
    const qsizetype budget = NameCleaner::maxStemBytes - utf8Size(otherPiece) - 1;
    const QString cleaned = NameCleaner::clean(title, maxLength);
    return budget > 0 ? NameCleaner::fitToFileSystem(cleaned, budget) : cleaned;
}

} // namespace

QString toString(NameTemplate nameTemplate)
{
    return kTemplateTexts[static_cast<int>(nameTemplate)];
}

std::optional<NameTemplate> nameTemplateFromString(const QString &raw)
{
    return platform::fromRawText<NameTemplate>(kTemplateTexts, raw);
}

const QList<NameTemplate> &allNameTemplates()
{
    static const QList<NameTemplate> all = {NameTemplate::name, NameTemplate::nameDate,
                                            NameTemplate::dateName, NameTemplate::appName};
    return all;
}

namespace NameComposer {

QString compose(const QString &title, const std::optional<QString> &app, const QDateTime &date,
                const QString &dateFormat, int maxLength, NameTemplate nameTemplate)
{
    const QString dateText =
        NameCleaner::clean(DatePattern::format(date, dateFormat), NameCleaner::defaultMaxLength);
    const QString appText = NameCleaner::clean(app.value_or(QString()), NameCleaner::defaultMaxLength);
    const int k = qMax(1, maxLength - int(graphemes::count(dateText)) - 1);

    QString stem;
    switch (nameTemplate) {
    case NameTemplate::name:
        stem = NameCleaner::clean(title, maxLength);
        break;
    case NameTemplate::nameDate:
        stem = cleanedTitle(title, k, dateText) + u' ' + dateText;
        break;
    case NameTemplate::dateName:
        stem = dateText + u' ' + cleanedTitle(title, k, dateText);
        break;
    case NameTemplate::appName: {
        const QString t = NameCleaner::clean(title, maxLength);
        if (appText.isEmpty() || startsWithCharacters(t, appText)) {
            stem = t;
        } else {
            const int m = qMax(1, maxLength - int(graphemes::count(appText)) - 1);
            stem = appText + u' ' + cleanedTitle(title, m, appText);
        }
        break;
    }
    }
    // Each piece fits on its own; together they may not.
    return NameCleaner::fitToFileSystem(stem);
}

QString compose(const NamingOutput &output, const QList<SensitiveFinding> &findings,
                NameTemplate nameTemplate, const QString &dateFormat, const QDateTime &date)
{
    // A model may copy a password or a code from the screen into its title or
    // app: both are scanned for every kind, not just the screenshot's text.
    QString title = SensitiveScanner::redact(output.title, findings + SensitiveScanner::scan(output.title));
    std::optional<QString> app;
    if (output.app) {
        const QString redacted =
            SensitiveScanner::redact(*output.app, findings + SensitiveScanner::scan(*output.app));
        if (!redacted.isEmpty())
            app = redacted;
    }
    NameTemplate effective = nameTemplate;
    if (output.kind == NamerKind::heuristic &&
        (nameTemplate == NameTemplate::name || nameTemplate == NameTemplate::appName))
        effective = NameTemplate::nameDate;
    // A title that was nothing but a secret names a screenshot, and so does an
    // empty one beside a date or an app, which would leave a name that starts
    // or ends with a blank. An empty title alone stays empty for the caller.
    if (NameCleaner::clean(title, NameCleaner::defaultMaxLength).isEmpty() &&
        (effective != NameTemplate::name ||
         !NameCleaner::clean(output.title, NameCleaner::defaultMaxLength).isEmpty()))
        title = QStringLiteral("Screenshot");
    return compose(title, app, date, dateFormat, NameCleaner::defaultMaxLength, effective);
}

} // namespace NameComposer
} // namespace namer
