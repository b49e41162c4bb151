/*
 * Holds the lines read from one image in order of their top edge, turns them into plain text, a
 * size-limited prompt digest or JSON, and reads the JSON back. Sorting happens once, in the
 * constructor taking a list; the text builders then simply walk the lines in stored order. The
 * choice of a title is left to decideTitle, while the digest ranks its own candidates by height.
 */
#include "Namer/RecognizedText.h"

#include "Namer/TitleDecision.h"

#include <QJsonArray>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace namer {

namespace {

// Characters are grapheme clusters throughout.
int characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // toNextBoundary gives -1 once the end is passed, so empty text counts 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

const char *roleKey(LineRole role)
{
    switch (role) {
    case LineRole::windowTitle:
        return "windowTitle";
    case LineRole::furniture:
        return "furniture";
    case LineRole::field:
        return "field";
    case LineRole::content:
        break;
    }
    return "content";
}

} // namespace

// Heights and tops must match exactly, while composed and decomposed spellings of a letter count
// as the same text. Doubt, sure text, role and facts play no part.
bool operator==(const RecognizedLine &a, const RecognizedLine &b)
{
    return a.height == b.height && a.top == b.top &&
           a.text.normalized(QString::NormalizationForm_C) ==
               b.text.normalized(QString::NormalizationForm_C);
}

RecognizedTextResult::RecognizedTextResult(QList<RecognizedLine> lines) : m_lines(std::move(lines))
{
    std::stable_sort(m_lines.begin(), m_lines.end(),
                     [](const RecognizedLine &a, const RecognizedLine &b) { return a.top < b.top; });
}

QJsonObject RecognizedLine::toJson() const
{
    QJsonObject object{{QStringLiteral("text"), text}, {QStringLiteral("height"), height}, {QStringLiteral("top"), top}};
    if (unsure)
        object.insert(QStringLiteral("unsure"), true);
    if (!sureText.isEmpty())
        object.insert(QStringLiteral("sure"), sureText);
    // Optional keys are written only when they differ from the default, which fromJson restores
    // for a missing key; the measured facts are not stored.
    if (role != LineRole::content)
        object.insert(QStringLiteral("role"), QString::fromLatin1(roleKey(role)));
    return object;
}

RecognizedLine RecognizedLine::fromJson(const QJsonObject &object)
{
    RecognizedLine line{object.value(QStringLiteral("text")).toString(),
                        object.value(QStringLiteral("height")).toDouble(),
                        object.value(QStringLiteral("top")).toDouble(), object.value(QStringLiteral("unsure")).toBool(),
                        object.value(QStringLiteral("sure")).toString()};
    const QString role = object.value(QStringLiteral("role")).toString();
    // An absent or unknown role matches none of these and leaves the line as content.
    for (LineRole known : {LineRole::windowTitle, LineRole::furniture, LineRole::field})
        if (role == QLatin1String(roleKey(known)))
            line.role = known;
    return line;
}

QJsonObject RecognizedTextResult::toJson() const
{
    QJsonArray lines;
    for (const RecognizedLine &line : m_lines)
        lines.append(line.toJson());
    return {{QStringLiteral("lines"), lines}};
}

RecognizedTextResult RecognizedTextResult::fromJson(const QJsonObject &object)
{
    RecognizedTextResult result;
    for (const QJsonValue &line : object.value(QStringLiteral("lines")).toArray())
        result.m_lines.append(RecognizedLine::fromJson(line.toObject()));
    return result;
}

QString RecognizedTextResult::fullText() const
{
    QStringList texts;
    texts.reserve(m_lines.size());
    for (const RecognizedLine &line : m_lines)
        texts.append(line.text);
    return texts.join(u'\n');
}

QString RecognizedTextResult::promptText(int budget) const
{
    if (m_lines.isEmpty())
        return QStringLiteral("(no text found)");

    QList<RecognizedLine> candidates;
    for (const RecognizedLine &line : m_lines)
        if (isTitleCandidate(line))
            candidates.append(line);
    // Sorting a copy leaves m_lines in reading order for the loop below; among equal heights the
    // upper line comes first.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const RecognizedLine &a, const RecognizedLine &b) {
                         return a.height > b.height;
                     });
    QStringList largest;
    for (qsizetype i = 0; i < std::min<qsizetype>(3, candidates.size()); ++i)
        largest.append(candidates[i].title());

    QString text = QStringLiteral("Largest text: ") + largest.join(QStringLiteral(" | ")) +
                   QStringLiteral("\nText from top to bottom:\n");
    // A newline always ends a grapheme, so the pieces' counts simply add up.
    qsizetype length = characterCount(text);
    for (const RecognizedLine &line : m_lines) {
        const qsizetype lineLength = characterCount(line.text);
        // The 1 is the line's newline. With a heading of 60 characters and a budget of 100, lines
        // of 20 and 18 bring the length to 81 and then exactly 100, and a third of 5 ends the
        // loop. Stopping rather than skipping keeps the text an unbroken run from the top.
        if (length + lineLength + 1 > budget)
            break;
        text += line.text + u'\n';
        length += lineLength + 1;
    }
    return text;
}

std::optional<RecognizedLine> RecognizedTextResult::largestLine() const
{
    return decideTitle(m_lines).title;
}

} // namespace namer
