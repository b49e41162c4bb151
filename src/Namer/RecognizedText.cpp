#include "Namer/RecognizedText.h"

#include <QJsonArray>
#include <QTextBoundaryFinder>

#include <unicode/uchar.h>

#include <algorithm>

namespace namer {

namespace {

// Characters are grapheme clusters throughout.
int characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// A character is a letter when its first scalar is Alphabetic.
int letterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int letters = 0;
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        const char32_t scalar = QStringView(text).mid(start, end - start).toUcs4().value(0);
        if (u_hasBinaryProperty(UChar32(scalar), UCHAR_ALPHABETIC))
            ++letters;
        start = end;
    }
    return letters;
}

// Lines of one font measure a little apart: capitals stand lower than
// ascenders, and a line's tallest letters fall a pixel short on the grid now
// and then (a terminal's heading measured 21 pixels, the line below it 22).
// Lines at least this share of the tallest are taken as of its size, and the
// upper of them wins; a heading set larger stands further apart.
constexpr double kOneSize = 0.9;

bool isCandidate(const RecognizedLine &line) { return !line.unsure && letterCount(line.title()) > 2; }

} // namespace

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
    return object;
}

RecognizedLine RecognizedLine::fromJson(const QJsonObject &object)
{
    return {object.value(QStringLiteral("text")).toString(), object.value(QStringLiteral("height")).toDouble(),
            object.value(QStringLiteral("top")).toDouble(), object.value(QStringLiteral("unsure")).toBool(),
            object.value(QStringLiteral("sure")).toString()};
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
        if (isCandidate(line))
            candidates.append(line);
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
        if (length + lineLength + 1 > budget)
            break;
        text += line.text + u'\n';
        length += lineLength + 1;
    }
    return text;
}

std::optional<RecognizedLine> RecognizedTextResult::largestLine() const
{
    double tallest = 0;
    for (const RecognizedLine &line : m_lines)
        if (isCandidate(line))
            tallest = std::max(tallest, line.height);
    for (const RecognizedLine &line : m_lines)
        if (isCandidate(line) && line.height >= kOneSize * tallest)
            return line;
    return std::nullopt;
}

} // namespace namer
