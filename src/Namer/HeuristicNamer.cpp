/*
 * Names a capture by rules alone: decideTitle picks a line from the recognized text,
 * withoutStrayEnds cleans its ends, and a pattern search over the full text supplies the app. With
 * no line chosen the title is "Screenshot"; with no domain found the app is left unset.
 */
#include "Namer/HeuristicNamer.h"

#include "Namer/TitleDecision.h"
#include "Namer/UnicodeClasses.h"

#include <QRegularExpression>

#include <algorithm>

namespace namer {

namespace {

// Marks that stand beside a line rather than in it: a gutter's or a frame's
// bar, a bullet, a dash before an item.
bool isBesideMark(QChar c)
{
    static const QString marks = QStringLiteral("|\u00A6\u2016\u2022\u00B7\u00AB\u00BB\u2014\u2013");
    return marks.contains(c);
}

bool holdsWord(const QString &token)
{
    return std::any_of(token.cbegin(), token.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

QString withoutStrayEnds(const QString &title)
{
    QStringList tokens = title.split(u' ', Qt::SkipEmptyParts);
    while (!tokens.isEmpty() && !holdsWord(tokens.first()))
        tokens.removeFirst();
    while (!tokens.isEmpty() && !holdsWord(tokens.last()))
        tokens.removeLast();
    // A title with no letter or digit at all is kept, trimmed, rather than emptied.
    if (tokens.isEmpty())
        return title.trimmed();
    QString &first = tokens.first();
    // Each end token holds a letter or digit, which is no mark, so both loops stop before the
    // token is empty, even when first and last are the same one: "• |Inbox· —" gives "Inbox".
    while (isBesideMark(first.front()))
        first.remove(0, 1);
    QString &last = tokens.last();
    while (isBesideMark(last.back()))
        last.chop(1);
    return tokens.join(u' ');
}

NamingOutput HeuristicNamer::name(const NamingInput &input) const
{
    NamingOutput output;
    output.kind = NamerKind::heuristic;
    const TitleDecision decision = decideTitle(input.text.lines());
    logTitleDecision(decision);
    output.title = decision.title ? withoutStrayEnds(decision.title->title()) : QStringLiteral("Screenshot");

    // \b as Unicode regular expressions have it (see UnicodeClasses.h).
    const QRegularExpression domain(
        QStringLiteral(PLIM_WORD_BOUNDARY R"((?:[a-z0-9-]+\.)+(?:com|org|net|io|dev|app|ai|co|in|uk|de))"
                       "(?!" PLIM_WORD_CHAR ")"),
        QRegularExpression::CaseInsensitiveOption);
    if (domain.isValid()) {
        // Only the first match counts, in lower case: "Docs.Example.com/help" gives
        // "docs.example.com".
        const QRegularExpressionMatch match = domain.match(input.text.fullText());
        if (match.hasMatch())
            output.app = match.captured(0).toLower();
    }
    return output;
}

} // namespace namer
