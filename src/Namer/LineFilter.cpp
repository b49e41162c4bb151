#include "Namer/LineFilter.h"

#include <QStringList>

#include <algorithm>
#include <span>
#include <utility>

namespace namer {

namespace {

bool hasDigit(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

// How sure the engine is of `words`, on average over their letters.
double confidenceOf(std::span<const platform::OcrWord> words)
{
    double weighted = 0;
    qsizetype characters = 0;
    for (const platform::OcrWord &word : words) {
        weighted += double(word.confidence) * word.text.size();
        characters += word.text.size();
    }
    return characters == 0 ? 0 : weighted / double(characters);
}

qsizetype lettersOf(std::span<const platform::OcrWord> words)
{
    qsizetype letters = 0;
    for (const platform::OcrWord &word : words)
        letters += word.text.size();
    return letters;
}

bool isUnsure(std::span<const platform::OcrWord> words)
{
    return lettersOf(words) == 0 || confidenceOf(words) < kSureConfidence;
}

// A blank between two words of one line wider than this many times its
// letters' height is no word space: the space in a line's own font stays
// within its letters' height, while the layout runs a heading on across the
// edge of a window beside it with a wider blank in between.
constexpr double kApartBlank = 1.5;

// The words of a title that remain once the words at its ends that stand
// apart from the rest, and are read less surely than the rest, are left out:
// a table's cells behind a page's heading, a terminal's line beside a
// dialog's heading, which the layout took into the heading's line. A blank
// between two words with digits is not taken apart (one number, or two
// parts of one).
std::pair<qsizetype, qsizetype> withoutApartEnds(std::span<const platform::OcrWord> words, int letterHeight)
{
    qsizetype first = 0;
    qsizetype end = qsizetype(words.size());
    auto apart = [&](qsizetype i) { // between words i - 1 and i
        const QRect &left = words[size_t(i - 1)].box;
        const QRect &right = words[size_t(i)].box;
        return !left.isEmpty() && !right.isEmpty() &&
               right.left() - left.right() - 1 > kApartBlank * letterHeight &&
               !(hasDigit(words[size_t(i - 1)].text) && hasDigit(words[size_t(i)].text));
    };
    auto weaker = [&](qsizetype from, qsizetype to, qsizetype restFrom, qsizetype restTo) {
        const auto run = words.subspan(size_t(from), size_t(to - from));
        const auto rest = words.subspan(size_t(restFrom), size_t(restTo - restFrom));
        return lettersOf(run) < lettersOf(rest) && confidenceOf(run) < confidenceOf(rest);
    };
    if (letterHeight <= 0)
        return {first, end};
    for (qsizetype i = 1; i < end; ++i)
        if (apart(i) && weaker(0, i, i, end)) {
            first = i;
            break;
        }
    for (qsizetype i = end - 1; i > first; --i)
        if (apart(i) && weaker(i, end, first, i)) {
            end = i;
            break;
        }
    return {first, end};
}

} // namespace

// Doubtful words at either end of a line are mostly what the layout took in
// beside the text: a terminal's line behind a document's heading, an icon
// before a label. They stay in the line's text (search and the sensitive-value
// scan read it) but out of its title, and the line is judged by the rest. A
// word with a digit stays in the title, so that a title never holds a number
// cut short of what the scan finds.
RecognizedLine recognizedLine(const platform::OcrLine &line, const QString &text, double imageHeight)
{
    const QList<platform::OcrWord> &words = line.words;
    auto doubtful = [](const platform::OcrWord &word) {
        return word.confidence < kSureConfidence && !hasDigit(word.text);
    };
    auto [first, end] = withoutApartEnds(words, line.letterHeight);
    while (first < end && doubtful(words[first]))
        ++first;
    while (end > first && doubtful(words[end - 1]))
        --end;
    RecognizedLine result{text, line.letterHeight / imageHeight, line.box.top() / imageHeight, false, {}};
    if (first == end || end - first == words.size()) {
        result.unsure = isUnsure(words);
        return result;
    }
    QStringList sure;
    for (qsizetype i = first; i < end; ++i)
        sure.append(words[i].text);
    result.sureText = sure.join(u' ');
    result.unsure = isUnsure(std::span(words).subspan(size_t(first), size_t(end - first)));
    return result;
}

} // namespace namer
