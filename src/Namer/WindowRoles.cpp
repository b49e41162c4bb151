#include "Namer/WindowRoles.h"

#include "Namer/Ink.h"
#include "Namer/LetterHeight.h"
#include "Namer/LineFilter.h"
#include "Namer/TitleBarReading.h"

#include <algorithm>
#include <cmath>

namespace namer {

namespace {

// A control stands at least this far inside its window's sides and bottom:
// further than two frames' corners can be apart.
constexpr int kControlMargin = 9;

// A page's navigation column: at least this many short lines, one under
// the other at one left edge, with the page's own text beside them.
constexpr int kLeastNavigationLines = 4;
constexpr int kMostNavigationWords = 4;

void setRole(RecognizedLine &line, LineRole role, const char *rule)
{
    line.role = role;
    line.facts.roleRule = rule;
}

// A line whose box the layout ran up into the title bar has its letters
// measured below it: measured with the bar, they came out a third of their
// size and its end words stood apart.
void measureBelowTitleBar(RecognizedLine &line, const platform::OcrLine &read, const QImage &grey,
                          const WindowFrame &focus)
{
    const QRect &box = read.box;
    if (focus.titleBar.isEmpty() || box.top() > focus.titleBar.bottom())
        return;
    platform::OcrLine below = read;
    below.letterHeight = letterHeight(grey, QRect(QPoint(box.left(), focus.titleBar.bottom() + 1), box.bottomRight()));
    const RecognizedLine measured = recognizedLine(below, line.text, grey.height());
    line.height = measured.height;
    line.sureText = measured.sureText;
    line.unsure = measured.unsure;
}

// A line the engine doubts in a box much taller than its letters was joined
// to an icon beside it (a dialog's): its text alone is read again, as a
// title bar is.
void readAgainBesideIcon(RecognizedLine &line, const platform::OcrLine &read, const QImage &grey)
{
    const int letters = read.letterHeight;
    if (!line.unsure || letters <= 0 || read.box.height() < 2 * letters)
        return;
    const QString text = readBand(grey, read.box);
    if (text.isEmpty())
        return;
    line.text = text;
    line.sureText.clear();
    line.unsure = false;
}

// A line run on into the window beside or behind: only its words inside
// this window may name it. Its letters are measured there too: the part in
// the other window may be set larger.
void keepWordsInWindow(RecognizedLine &line, const platform::OcrLine &read, const QImage &grey, const QRect &frame)
{
    platform::OcrLine own = read;
    own.words.clear();
    QStringList texts;
    QRect span;
    for (const platform::OcrWord &word : read.words)
        if (frame.contains(word.box.center())) {
            own.words.append(word);
            texts.append(word.text);
            span |= word.box;
        }
    if (!span.isEmpty())
        own.letterHeight = letterHeight(grey, QRect(span.left(), read.box.top(), span.width(), read.box.height()));
    const RecognizedLine clipped = recognizedLine(own, texts.join(u' '), grey.height());
    line.sureText = clipped.title();
    line.height = clipped.height;
    line.unsure = clipped.unsure || own.words.isEmpty();
}

// Words of two letters or more in `read`.
qsizetype wordsOf(const platform::OcrLine &read)
{
    return std::count_if(read.words.cbegin(), read.words.cend(), [](const platform::OcrWord &word) {
        return std::count_if(word.text.cbegin(), word.text.cend(), [](QChar c) { return c.isLetter(); }) >= 2;
    });
}

bool leftAligned(const QRect &a, const QRect &b) { return std::abs(a.left() - b.left()) <= std::max(4, b.height() / 2); }

// The indices of `reads`, top to bottom (the layout gives lines side by side
// in turn).
std::vector<qsizetype> topDown(const QList<platform::OcrLine> &reads)
{
    std::vector<qsizetype> order(size_t(reads.size()));
    for (qsizetype i = 0; i < reads.size(); ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return reads[a].box.top() < reads[b].box.top(); });
    return order;
}

// The page's text beside a column spanning `span`: lines wider than the
// column that start clear of it, `gap` or more to its right, alongside it.
qsizetype linesBeside(const QList<platform::OcrLine> &reads, const QRect &span, int gap)
{
    return std::count_if(reads.cbegin(), reads.cend(), [&](const platform::OcrLine &read) {
        return read.box.left() > span.right() + gap && read.box.width() > span.width() &&
               read.box.center().y() >= span.top() && read.box.center().y() <= span.bottom();
    });
}

// The share of `frame` in the capture.
double shareOf(const QRect &frame, const QImage &grey)
{
    return double(frame.width()) * frame.height() / (double(grey.width()) * grey.height());
}

// How thick the strokes of the letters in `box` stand against their height:
// the mean run of ink along its rows over the letters' height.
double strokeWeight(const QImage &grey, const QRect &box, int letters)
{
    const QRect area = box & grey.rect();
    if (area.isEmpty() || letters <= 0)
        return 0;
    const int background = backgroundLevel(grey, area);
    long inked = 0;
    long runs = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar *row = grey.constScanLine(y);
        bool in = false;
        for (int x = area.left(); x <= area.right(); ++x) {
            const bool ink = isInk(row[x], background, kStandsOut);
            inked += ink;
            runs += ink && !in;
            in = ink;
        }
    }
    return runs > 0 ? double(inked) / double(runs) / letters : 0;
}

// Lines at `box`'s left edge, one under the other within twice a line's
// height, above and below it.
int columnMates(const QList<platform::OcrLine> &reads, const std::vector<qsizetype> &order, size_t at)
{
    const QRect &box = reads[order[at]].box;
    int mates = 0;
    QRect last = box;
    for (size_t next = at + 1; next < order.size(); ++next) {
        const QRect &other = reads[order[next]].box;
        if (other.top() - last.bottom() > 2 * last.height())
            break;
        if (leftAligned(other, box) && other.top() > last.top()) {
            ++mates;
            last = other;
        }
    }
    last = box;
    for (size_t above = at; above-- > 0;) {
        const QRect &other = reads[order[above]].box;
        if (last.top() - other.bottom() > 2 * other.height())
            break;
        if (leftAligned(other, box) && other.top() < last.top()) {
            ++mates;
            last = other;
        }
    }
    return mates;
}

// The blank rows between `box` and the nearest line above (`above`) or
// below it that shares columns with it; -1 when none does.
int spaceTo(const QList<platform::OcrLine> &reads, const QRect &box, bool above)
{
    int nearest = -1;
    for (const platform::OcrLine &read : reads) {
        const QRect &other = read.box;
        if (other == box || other.right() < box.left() || other.left() > box.right())
            continue;
        const int space = above ? box.top() - other.bottom() - 1 : other.top() - box.bottom() - 1;
        if (space >= 0 && (nearest < 0 || space < nearest))
            nearest = space;
    }
    return nearest;
}

// Where `box` stands among the scene's windows.
void placeFacts(LineFacts &facts, const QRect &box, const QImage &grey, const WindowScene &scene)
{
    if (scene.windows.empty())
        return;
    // A line in the window in view is that window's (its controls and
    // panes included), else the smallest window's that holds it.
    std::optional<QRect> holder;
    if (scene.focus && scene.focus->frame.contains(box.center()))
        holder = scene.focus->frame;
    auto area = [](const QRect &r) { return qint64(r.width()) * r.height(); };
    for (const WindowFrame &window : scene.windows)
        if (!(scene.focus && holder == scene.focus->frame) && window.frame.contains(box.center()) &&
            (!holder || area(window.frame) < area(*holder)))
            holder = window.frame;
    if (!holder) {
        facts.windowLayer = 2;
        return;
    }
    facts.window = *holder;
    facts.windowShare = shareOf(*holder, grey);
    const QRect focus = scene.focus ? scene.focus->frame : QRect();
    facts.windowLayer = focus.contains(*holder) ? 0 : holder->intersects(focus) ? 1 : 2;
    facts.acrossWindow = double(box.left() - holder->left()) / holder->width();
    facts.downWindow = double(box.top() - holder->top()) / holder->height();
}

} // namespace

WindowScene windowScene(const QImage &grey)
{
    WindowScene scene;
    scene.windows = findWindows(grey);
    scene.focus = focusWindow(scene.windows);
    if (!scene.focus)
        return scene;
    const WindowFrame &focus = *scene.focus;
    for (const WindowFrame &window : scene.windows)
        if (window.frame != focus.frame && focus.frame.contains(window.frame) &&
            window.frame.left() - focus.frame.left() >= kControlMargin &&
            focus.frame.right() - window.frame.right() >= kControlMargin &&
            focus.frame.bottom() - window.frame.bottom() >= kControlMargin &&
            window.frame.top() > std::max(focus.frame.top(), focus.titleBar.bottom()))
            scene.controls.push_back(window.frame);
    return scene;
}

bool markMenuBar(RecognizedLine &line)
{
    if (!isMenuBar(line.text))
        return false;
    setRole(line, LineRole::furniture, "a menu bar");
    return true;
}

bool markOutsideWindow(RecognizedLine &line, QRect box, const WindowScene &scene)
{
    if (!scene.focus)
        return false;
    const QRect &frame = scene.focus->frame;
    const bool inside =
        frame.intersected(box).width() * 3 >= box.width() && frame.contains(QPoint(frame.center().x(), box.center().y()));
    if (!inside)
        setRole(line, LineRole::furniture, kOutsideWindowRule);
    else if (scene.focus->titleBar.contains(box.center()))
        setRole(line, LineRole::furniture, "on the title bar");
    else
        return false;
    return true;
}

bool markField(RecognizedLine &line, QRect box, const WindowScene &scene)
{
    if (!std::any_of(scene.controls.cbegin(), scene.controls.cend(),
                     [&](const QRect &control) { return control.contains(box.center()); }))
        return false;
    setRole(line, LineRole::field, "in a control of the window");
    return true;
}

void markNavigationColumns(QList<RecognizedLine> &lines, const QList<platform::OcrLine> &reads, const QRect &area)
{
    auto isShort = [&](qsizetype i) {
        const auto count = wordsOf(reads[i]);
        return lines[i].role == LineRole::content && area.contains(reads[i].box.center()) && count >= 1 &&
               count <= kMostNavigationWords;
    };
    const std::vector<qsizetype> order = topDown(reads);
    std::vector<bool> done(size_t(lines.size()), false);
    for (size_t at = 0; at < order.size(); ++at) {
        const qsizetype first = order[at];
        if (done[size_t(first)] || !isShort(first))
            continue;
        // The run of short lines at its left edge, each close under the last.
        std::vector<qsizetype> column{first};
        for (size_t next = at + 1; next < order.size(); ++next) {
            const qsizetype j = order[next];
            const QRect &last = reads[column.back()].box;
            if (reads[j].box.top() - last.bottom() > 2 * last.height())
                break;
            if (isShort(j) && leftAligned(reads[j].box, reads[first].box) && reads[j].box.top() > last.top())
                column.push_back(j);
        }
        for (qsizetype j : column)
            done[size_t(j)] = true;
        if (int(column.size()) < kLeastNavigationLines)
            continue;
        QRect span;
        for (qsizetype j : column)
            span |= reads[j].box;
        if (linesBeside(reads, span, reads[first].box.height()) < 2)
            continue;
        for (qsizetype j : column)
            setRole(lines[j], LineRole::furniture, "a navigation column beside the page");
        // Its heading: the nearest short line above it at its left edge.
        for (size_t above = at; above-- > 0;) {
            const qsizetype j = order[above];
            if (span.top() - reads[j].box.bottom() > 4 * reads[j].box.height())
                break;
            if (isShort(j) && leftAligned(reads[j].box, reads[first].box)) {
                setRole(lines[j], LineRole::furniture, "a navigation column's heading");
                break;
            }
        }
    }
}

std::optional<RecognizedLine> windowTitleLine(const QImage &grey, const WindowScene &scene)
{
    if (!scene.focus || scene.focus->titleBar.isEmpty())
        return std::nullopt;
    const QRect &bar = scene.focus->titleBar;
    const QString title = readBand(grey, bar);
    if (title.isEmpty())
        return std::nullopt;
    RecognizedLine line{title, 0, bar.top() / double(grey.height()), false, withoutProgramName(title)};
    setRole(line, LineRole::windowTitle, "the window's title bar");
    line.facts.box = bar;
    line.facts.letterHeight = letterHeight(grey, bar);
    placeFacts(line.facts, bar, grey, scene);
    return line;
}

void measureFacts(QList<RecognizedLine> &lines, const QList<platform::OcrLine> &reads, const QImage &grey,
                  const WindowScene &scene)
{
    const std::vector<qsizetype> order = topDown(reads);
    for (size_t at = 0; at < order.size(); ++at) {
        const qsizetype i = order[at];
        LineFacts &facts = lines[i].facts;
        facts.box = reads[i].box;
        facts.letterHeight = int(std::lround(lines[i].height * grey.height()));
        facts.strokeWeight = strokeWeight(grey, reads[i].box, facts.letterHeight);
        facts.spaceAbove = spaceTo(reads, reads[i].box, true);
        facts.spaceBelow = spaceTo(reads, reads[i].box, false);
        facts.columnMates = columnMates(reads, order, at);
        placeFacts(facts, reads[i].box, grey, scene);
    }
}

void placeInWindows(QList<RecognizedLine> &lines, const QList<platform::OcrLine> &reads, const QImage &grey,
                    bool readTitle)
{
    const WindowScene scene = windowScene(grey);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRect &box = reads[i].box;
        if (markMenuBar(lines[i]) || markOutsideWindow(lines[i], box, scene) || !scene.focus)
            continue;
        if (scene.focus->frame.contains(box)) {
            measureBelowTitleBar(lines[i], reads[i], grey, *scene.focus);
            markField(lines[i], box, scene);
            readAgainBesideIcon(lines[i], reads[i], grey);
        } else {
            keepWordsInWindow(lines[i], reads[i], grey, scene.focus->frame);
        }
    }
    markNavigationColumns(lines, reads, scene.focus ? scene.focus->frame : grey.rect());
    measureFacts(lines, reads, grey, scene);
    if (!readTitle)
        return;
    if (std::optional<RecognizedLine> title = windowTitleLine(grey, scene))
        lines.append(std::move(*title));
}

} // namespace namer
