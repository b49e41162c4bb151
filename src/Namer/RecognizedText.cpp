#include "Namer/RecognizedText.h"

#include <QJsonArray>
#include <QRegularExpression>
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

// A heading stands out when it is this much taller than the middle line of
// the window; lines of one font measure within a few pixels of each other,
// and a terminal's block cursor stands a fifth taller than its line.
constexpr double kStandsOut = 1.3;
// A window of this many lines or fewer is a dialog or a note: its text says
// what it is about better than its title bar.
constexpr int kFewLines = 4;

bool isCandidate(const RecognizedLine &line) { return !line.unsure && letterCount(line.title()) > 2; }

int wordCount(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("\\p{L}{2,}"));
    int count = 0;
    for (QRegularExpressionMatchIterator it = word.globalMatch(text); it.hasNext(); it.next())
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

// The upper of the tallest of `lines`, lines of one size counting alike.
std::optional<RecognizedLine> upperTallest(const QList<RecognizedLine> &lines)
{
    double tallest = 0;
    for (const RecognizedLine &line : lines)
        tallest = std::max(tallest, line.height);
    for (const RecognizedLine &line : lines)
        if (line.height >= kOneSize * tallest)
            return line;
    return std::nullopt;
}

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
    QList<RecognizedLine> content;
    QList<RecognizedLine> own; // content outside the window's fields
    QList<RecognizedLine> all;
    std::optional<RecognizedLine> windowTitle;
    const bool inWindow = std::any_of(m_lines.cbegin(), m_lines.cend(),
                                      [](const RecognizedLine &line) { return line.role != LineRole::content; });
    for (const RecognizedLine &line : m_lines) {
        if (!isCandidate(line))
            continue;
        all.append(line);
        if (line.role == LineRole::content || line.role == LineRole::field)
            content.append(line);
        if (line.role == LineRole::content)
            own.append(line);
        else if (line.role == LineRole::windowTitle && !windowTitle)
            windowTitle = line;
    }
    if (content.isEmpty())
        return windowTitle ? windowTitle : upperTallest(all);

    std::vector<double> heights;
    for (const RecognizedLine &line : content)
        heights.push_back(line.height);
    const auto middleAt = heights.begin() + (heights.size() - 1) / 2;
    std::nth_element(heights.begin(), middleAt, heights.end());
    const double middle = *middleAt;
    const double tallest = *std::max_element(heights.begin(), heights.end());
    if (content.size() == 1 || tallest >= kStandsOut * middle)
        return upperTallest(content);
    const QList<RecognizedLine> &words = own.isEmpty() ? content : own;
    if (inWindow && words.size() <= kFewLines) {
        for (const RecognizedLine &line : words)
            if (wordCount(line.title()) >= 3)
                return line;
        return words.first();
    }
    if (windowTitle)
        return windowTitle;
    return upperTallest(content);
}

} // namespace namer
