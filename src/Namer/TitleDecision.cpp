#include "Namer/TitleDecision.h"

#include "Namer/WindowRoles.h"
#include "Platform/Log.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <unicode/uchar.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace namer {

namespace {

// Lines of one font measure a little apart: capitals stand lower than
// ascenders, and a line's tallest letters fall a pixel short on the grid now
// and then (a terminal's heading measured 21 pixels, the line below it 22).
// Lines at least this share of the tallest are taken as of its size, and the
// upper of them wins; a heading set larger stands further apart.
constexpr double kOneSize = 0.9;

// A heading stands out when it is this much taller than the middle line of
// the window; lines of one font measure within a few pixels of each other,
// and a terminal's block cursor stands a fifth taller than its line.
constexpr double kHeadingStandsOut = 1.3;
// A window of this many lines or fewer is a dialog or a note: its text says
// what it is about better than its title bar.
constexpr int kFewLines = 4;

// A character is a letter when its first scalar is Alphabetic; characters
// are grapheme clusters.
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

int wordCount(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("\\p{L}{2,}"));
    int count = 0;
    for (QRegularExpressionMatchIterator it = word.globalMatch(text); it.hasNext(); it.next())
        ++count;
    return count;
}

using Picks = std::vector<qsizetype>;

// The candidates of a capture's lines, by where they stand.
struct Pool {
    const QList<RecognizedLine> &lines;
    Picks all;
    Picks content; // content lines and fields
    Picks own;     // content outside the window's fields
    std::optional<qsizetype> windowTitle;
    bool inWindow = false; // some line was placed among windows
    double middle = 0;     // the content's middle height
    double tallest = 0;    // and its tallest

    explicit Pool(const QList<RecognizedLine> &all);
};

Pool::Pool(const QList<RecognizedLine> &from) : lines(from)
{
    inWindow = std::any_of(lines.cbegin(), lines.cend(),
                           [](const RecognizedLine &line) { return line.role != LineRole::content; });
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const RecognizedLine &line = lines[i];
        if (!isTitleCandidate(line))
            continue;
        all.push_back(i);
        if (line.role == LineRole::content || line.role == LineRole::field)
            content.push_back(i);
        if (line.role == LineRole::content)
            own.push_back(i);
        else if (line.role == LineRole::windowTitle && !windowTitle)
            windowTitle = i;
    }
    if (content.empty())
        return;
    std::vector<double> heights;
    for (qsizetype i : content)
        heights.push_back(lines[i].height);
    const auto middleAt = heights.begin() + (heights.size() - 1) / 2;
    std::nth_element(heights.begin(), middleAt, heights.end());
    middle = *middleAt;
    tallest = *std::max_element(heights.begin(), heights.end());
}

double tallestOf(const Pool &pool, const Picks &picks)
{
    double tallest = 0;
    for (qsizetype i : picks)
        tallest = std::max(tallest, pool.lines[i].height);
    return tallest;
}

// The upper of the tallest of `picks`, lines of one size counting alike.
std::optional<qsizetype> upperTallest(const Pool &pool, const Picks &picks)
{
    const double tallest = tallestOf(pool, picks);
    for (qsizetype i : picks)
        if (pool.lines[i].height >= kOneSize * tallest)
            return i;
    return std::nullopt;
}

// A heading: the content's tallest line stands well above its middle one,
// or the content is that one line.
bool standsOutBySize(const Pool &pool)
{
    return pool.content.size() == 1 || pool.tallest >= kHeadingStandsOut * pool.middle;
}

// A dialog or a note: a window of a few lines of its own besides its fields.
const Picks &wordsOfWindow(const Pool &pool) { return pool.own.empty() ? pool.content : pool.own; }

bool isFewLineWindow(const Pool &pool)
{
    return pool.inWindow && wordsOfWindow(pool).size() <= size_t(kFewLines);
}

// Such a window says what it is about in its first sentence: its first line
// of three words or more, else its first line.
qsizetype firstSentence(const Pool &pool)
{
    const Picks &words = wordsOfWindow(pool);
    for (qsizetype i : words)
        if (wordCount(pool.lines[i].title()) >= 3)
            return i;
    return words.front();
}

// A heading too long for its column goes on in a second line of its size
// close under it (no further than its letters are tall), starting at its
// left edge or centred under it: the two are one title. The index of that
// line, if any.
std::optional<qsizetype> wrappedOn(const QList<RecognizedLine> &lines, qsizetype chosen)
{
    const RecognizedLine &title = lines[chosen];
    const QRect &above = title.facts.box;
    const int letters = title.facts.letterHeight;
    if (above.isEmpty() || letters <= 0 || title.height <= 0)
        return std::nullopt;
    for (qsizetype i = chosen + 1; i < lines.size(); ++i) {
        const RecognizedLine &next = lines[i];
        const QRect &box = next.facts.box;
        const int gap = box.top() - above.bottom() - 1;
        if (box.isEmpty() || gap < 0 || next.role != title.role || !isTitleCandidate(next))
            continue;
        if (gap > letters)
            break;
        const double size = next.height / title.height;
        const bool under = std::abs(box.left() - above.left()) <= letters ||
                           std::abs(box.center().x() - above.center().x()) <= letters;
        if (under && size >= kOneSize && size * kOneSize <= 1)
            return i;
    }
    return std::nullopt;
}

// A heading behind stands clearly larger than the window in front when its
// letters are this many times as tall as that window's tallest line.
constexpr double kClearlyLarger = 2;

// A small window in front (a terminal, a note) does not name a capture over
// a window at least twice its size whose heading stands clearly larger than
// anything in it: the upper of the tallest lines of the window behind, when
// the one in front holds more than a dialog's few lines (a dialog is named
// by its question) and lines of its own.
std::optional<qsizetype> headingBehind(const Pool &pool)
{
    if (pool.own.empty() || isFewLineWindow(pool))
        return std::nullopt;
    const LineFacts &front = pool.lines[pool.own.front()].facts;
    if (front.windowLayer != 0 || front.windowShare <= 0)
        return std::nullopt;
    Picks behind;
    for (qsizetype i : pool.all) {
        const RecognizedLine &line = pool.lines[i];
        if (line.role == LineRole::furniture && line.facts.windowLayer == 1 &&
            std::string_view(line.facts.roleRule) == kOutsideWindowRule &&
            line.facts.windowShare >= 2 * front.windowShare && line.height >= kClearlyLarger * pool.tallest)
            behind.push_back(i);
    }
    return behind.empty() ? std::nullopt : upperTallest(pool, behind);
}

constexpr const char *kNoContentTitle = "the window's title: no content line";
constexpr const char *kNoContentTallest = "the upper of the tallest: no content line";
constexpr const char *kStandsOut = "stands out by size";
constexpr const char *kWrapped = "stands out by size, wrapped over two lines";
constexpr const char *kHeadingBehind = "a clearly larger heading of the window behind a small one";
constexpr const char *kFirstSentence = "a window of a few lines: its first sentence";
constexpr const char *kWindowTitle = "the window's title: nothing stands out";
constexpr const char *kTallestContent = "the upper of the tallest: nothing stands out, no window title";

// Why line `i` is not the title `chosen` picked by `rule`.
QString passedOver(const Pool &pool, qsizetype i, const TitleDecision &decision, std::optional<qsizetype> chosen)
{
    const RecognizedLine &line = pool.lines[i];
    if (line.unsure)
        return QStringLiteral("the engine is unsure of it");
    if (!isTitleCandidate(line))
        return QStringLiteral("fewer than three letters");
    const bool noContent = pool.content.empty();
    const std::string_view rule = decision.rule;
    const bool behind = line.facts.windowLayer == 1 && std::string_view(line.facts.roleRule) == kOutsideWindowRule;
    if (rule == kHeadingBehind && (behind || line.facts.windowLayer == 0))
        return behind ? QStringLiteral("not the upper of the tallest lines behind")
                      : QStringLiteral("its window stands small in front of a clearly larger heading");
    if (line.role == LineRole::furniture && !noContent)
        return QStringLiteral("furniture (%1)")
            .arg(QString::fromLatin1(*line.facts.roleRule ? line.facts.roleRule : "placed so"));
    if (line.role == LineRole::windowTitle) {
        if (pool.windowTitle && *pool.windowTitle != i)
            return QStringLiteral("another window title stands higher");
        if (!noContent)
            return QStringLiteral("the window's lines name it");
    }
    if (rule == kNoContentTitle)
        return QStringLiteral("no content line: the window's title names the capture");
    if (rule == kFirstSentence) {
        const Picks &words = wordsOfWindow(pool);
        if (std::find(words.begin(), words.end(), i) == words.end())
            return QStringLiteral("a field: the window's data, not its words");
        return chosen && i < *chosen ? QStringLiteral("fewer than three words")
                                     : QStringLiteral("below the window's first sentence");
    }
    if (rule == kWindowTitle)
        return QStringLiteral("nothing stands out: the tallest %1 against the middle %2, under %3 times")
            .arg(pool.tallest)
            .arg(pool.middle)
            .arg(kHeadingStandsOut);
    const double tallest = tallestOf(pool, noContent ? pool.all : pool.content);
    if (line.height < kOneSize * tallest)
        return QStringLiteral("smaller than the tallest (%1 against %2)").arg(line.height).arg(tallest);
    return QStringLiteral("of one size with a line above it");
}

} // namespace

bool isTitleCandidate(const RecognizedLine &line) { return !line.unsure && letterCount(line.title()) > 2; }

TitleDecision decideTitle(const QList<RecognizedLine> &lines)
{
    const Pool pool(lines);
    TitleDecision decision;
    std::optional<qsizetype> chosen;
    if (pool.content.empty()) {
        chosen = pool.windowTitle ? pool.windowTitle : upperTallest(pool, pool.all);
        decision.rule = pool.windowTitle ? kNoContentTitle : kNoContentTallest;
    } else if (const std::optional<qsizetype> behind = headingBehind(pool)) {
        chosen = behind;
        decision.rule = kHeadingBehind;
    } else if (standsOutBySize(pool)) {
        chosen = upperTallest(pool, pool.content);
        decision.rule = kStandsOut;
    } else if (isFewLineWindow(pool)) {
        chosen = firstSentence(pool);
        decision.rule = kFirstSentence;
    } else if (pool.windowTitle) {
        chosen = pool.windowTitle;
        decision.rule = kWindowTitle;
    } else {
        chosen = upperTallest(pool, pool.content);
        decision.rule = kTallestContent;
    }
    if (chosen)
        decision.title = lines[*chosen];
    else
        decision.rule = "";
    std::optional<qsizetype> secondLine;
    if (decision.rule == kStandsOut)
        secondLine = wrappedOn(lines, *chosen);
    if (secondLine) {
        decision.rule = kWrapped;
        decision.title->text = decision.title->title() + u' ' + lines[*secondLine].title();
        decision.title->sureText.clear();
    }

    std::vector<qsizetype> order(size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if ((a == chosen) != (b == chosen))
            return a == chosen;
        return lines[a].height > lines[b].height;
    });
    for (qsizetype i : order)
        decision.candidates.append({lines[i], i == chosen      ? QString()
                                              : i == secondLine ? QStringLiteral("the title's second line, joined to it")
                                                                : passedOver(pool, i, decision, chosen)});
    return decision;
}

QStringList describe(const TitleDecision &decision)
{
    QStringList out;
    out.append(decision.title ? QStringLiteral("title by \u201c%1\u201d among %2 lines")
                                    .arg(QString::fromLatin1(decision.rule))
                                    .arg(decision.candidates.size())
                              : QStringLiteral("no title among %1 lines: none has three sure letters")
                                    .arg(decision.candidates.size()));
    static const char *const roles[] = {"content", "window title", "furniture", "field"};
    int rank = 0;
    for (const TitleDecision::Candidate &candidate : decision.candidates) {
        const RecognizedLine &line = candidate.line;
        const LineFacts &facts = line.facts;
        QString entry = QStringLiteral("%1. %2 (%3 letters, %4 words) %5%6: height %7, top %8")
                            .arg(++rank)
                            .arg(platform::log::privateValue(line.title()))
                            .arg(letterCount(line.title()))
                            .arg(wordCount(line.title()))
                            .arg(QString::fromLatin1(roles[int(line.role)]))
                            .arg(*facts.roleRule ? QStringLiteral(" by ") + QString::fromLatin1(facts.roleRule)
                                                 : QString())
                            .arg(line.height, 0, 'f', 4)
                            .arg(line.top, 0, 'f', 4);
        if (!facts.box.isEmpty())
            entry += QStringLiteral("; box %1,%2 %3x%4, letters %5 px, stroke %6, space %7/%8 px, column of %9")
                         .arg(facts.box.x())
                         .arg(facts.box.y())
                         .arg(facts.box.width())
                         .arg(facts.box.height())
                         .arg(facts.letterHeight)
                         .arg(facts.strokeWeight, 0, 'f', 2)
                         .arg(facts.spaceAbove)
                         .arg(facts.spaceBelow)
                         .arg(facts.columnMates + 1) +
                     QStringLiteral("; window layer %1, %2 % of the capture, at %3,%4")
                         .arg(facts.windowLayer)
                         .arg(facts.windowShare * 100, 0, 'f', 0)
                         .arg(facts.acrossWindow, 0, 'f', 2)
                         .arg(facts.downWindow, 0, 'f', 2);
        entry += candidate.passedOver.isEmpty() ? QStringLiteral(" \u2014 the title")
                                                : QStringLiteral(" \u2014 passed over: ") + candidate.passedOver;
        out.append(entry);
    }
    return out;
}

void logTitleDecision(const TitleDecision &decision)
{
    if (!platform::log::title().isDebugEnabled())
        return;
    for (const QString &line : describe(decision))
        qCDebug(platform::log::title(), "%s", qUtf8Printable(line));
}

} // namespace namer
