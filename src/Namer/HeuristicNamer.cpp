#include "Namer/HeuristicNamer.h"

#include "Namer/UnicodeClasses.h"

#include <QRegularExpression>

namespace namer {

NamingOutput HeuristicNamer::name(const NamingInput &input) const
{
    NamingOutput output;
    output.kind = NamerKind::heuristic;
    const std::optional<RecognizedLine> largest = input.text.largestLine();
    output.title = largest ? largest->title() : QStringLiteral("Screenshot");

    // \b as Unicode regular expressions have it (see UnicodeClasses.h).
    const QRegularExpression domain(
        QStringLiteral(PLIM_WORD_BOUNDARY R"((?:[a-z0-9-]+\.)+(?:com|org|net|io|dev|app|ai|co|in|uk|de))"
                       "(?!" PLIM_WORD_CHAR ")"),
        QRegularExpression::CaseInsensitiveOption);
    if (domain.isValid()) {
        const QRegularExpressionMatch match = domain.match(input.text.fullText());
        if (match.hasMatch())
            output.app = match.captured(0).toLower();
    }
    return output;
}

} // namespace namer
