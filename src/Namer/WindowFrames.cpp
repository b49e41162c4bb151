#include "Namer/WindowFrames.h"

#include "Namer/Ink.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace namer {

namespace {

// Anti-aliasing and a corner's rounding break an edge for a pixel or two.
constexpr int kEdgeGap = 2;
// How far two edges may stand apart and still meet at a frame's corner.
constexpr int kCornerSlack = 4;
// A title bar is this tall at the sizes recognition reads (HiDPI captures
// are halved first, up to 2x scales are not).
constexpr int kLeastTitleBar = 10;
constexpr int kMostTitleBar = 60;
// A frame is at least this tall below its top edge.
constexpr int kLeastWindowHeight = 40;
// A window's side seen over its title bar alone is at least this long.
constexpr int kLeastBarSide = 5;
// A dialog stands inside a window at least this many times its size.
constexpr double kDialogShare = 0.4;

struct Run {
    int at;   // the row (or column) the edge lies on
    int from; // first pixel along it
    int to;   // last pixel along it
};

int leastRun(int length) { return std::max(80, length * 6 / 100); }

// Horizontal edges: runs of pixels that differ from the one above.
std::vector<Run> rowRuns(const QImage &grey)
{
    std::vector<Run> runs;
    const int least = leastRun(grey.width());
    for (int y = 1; y < grey.height(); ++y) {
        const uchar *above = grey.constScanLine(y - 1);
        const uchar *row = grey.constScanLine(y);
        int start = -1;
        int last = -1;
        for (int x = 0; x <= grey.width(); ++x) {
            const bool edge = x < grey.width() && std::abs(int(row[x]) - int(above[x])) > kFrameEdgeStep;
            // A run ends past a gap, also where the next one starts right
            // after it.
            if (start >= 0 && (x == grey.width() || x - last > kEdgeGap + 1)) {
                if (last - start + 1 >= least)
                    runs.push_back({y, start, last});
                start = -1;
            }
            if (edge) {
                if (start < 0)
                    start = x;
                last = x;
            }
        }
    }
    return runs;
}

// A window's side breaks where its title bar's lower edge or its content
// stands as dark as its border (a dark theme's gradient bar running down into
// a dark border): the side goes on in pieces at least this long, a column or
// two over.
constexpr int kLeastSidePiece = 4;

// Vertical edges, by column: runs of pixels that differ from the one to
// their left, down to a side's shortest piece.
std::map<int, std::vector<Run>> columnRuns(const QImage &grey)
{
    const int least = kLeastSidePiece;
    const int width = grey.width();
    std::vector<int> start(size_t(width), -1);
    std::vector<int> last(size_t(width), -1);
    std::map<int, std::vector<Run>> runs;
    auto close = [&](int x) {
        if (start[size_t(x)] >= 0 && last[size_t(x)] - start[size_t(x)] + 1 >= least)
            runs[x].push_back({x, start[size_t(x)], last[size_t(x)]});
        start[size_t(x)] = -1;
    };
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 1; x < width; ++x) {
            if (std::abs(int(row[x]) - int(row[x - 1])) > kFrameEdgeStep) {
                if (start[size_t(x)] >= 0 && y - last[size_t(x)] > kEdgeGap + 1)
                    close(x);
                if (start[size_t(x)] < 0)
                    start[size_t(x)] = y;
                last[size_t(x)] = y;
            }
        }
    }
    for (int x = 1; x < width; ++x)
        close(x);
    return runs;
}

// A window's side at column `x` (give or take the slack) through row `top`:
// the highest start of the vertical edges there that reach `top`, and the
// lowest end of the pieces that go on from them, each starting at most a gap
// below the one before, or anywhere in a title bar's height below the side's
// start, where a dark bar's side fades into a dark border (below it, only
// long edges count). A side that starts higher than the edge along the top
// belongs to a frame whose own top edge broke up against a busy background.
// No side when it is shorter than a long edge.
struct Side {
    int from = -1;
    int to = -1;
};

Side sideAt(const std::map<int, std::vector<Run>> &columns, int x, int top, int least)
{
    std::vector<Run> near;
    for (auto it = columns.lower_bound(x - kCornerSlack); it != columns.end() && it->first <= x + kCornerSlack;
         ++it)
        near.insert(near.end(), it->second.cbegin(), it->second.cend());
    std::sort(near.begin(), near.end(), [](const Run &a, const Run &b) { return a.from < b.from; });
    Side side;
    for (const Run &run : near)
        if (run.from <= top + kCornerSlack && run.to > top) {
            side.from = side.to < 0 ? run.from : std::min(side.from, run.from);
            side.to = std::max(side.to, run.to);
        }
    if (side.to < 0)
        return {};
    const int titleBarEnd = side.from + kMostTitleBar;
    for (const Run &run : near) {
        const bool inTitleBar = run.from <= titleBarEnd;
        if (run.from <= top + kCornerSlack || (!inTitleBar && run.to - run.from + 1 < least))
            continue;
        if (run.from <= side.to + kEdgeGap + 1 || inTitleBar)
            side.to = std::max(side.to, run.to);
    }
    if (side.to - side.from + 1 < least)
        return {};
    return side;
}

// The band from `top` down to the first edge that spans nearly all of
// [left, right] a title bar's height below it. Where no edge does, an edge
// broken in places counts when its pieces on one row cover half the width
// or more and reach a side: a tab strip's lower edge stops where the
// selected tab runs into the toolbar below it, and a bar shaded in two
// halves, whose lower half is as dark as the border and the window below
// it, shows its only edge at the halves' seam, broken by the title's letters
// and the buttons. The title runs on below the seam: the band goes on down
// over the rows where ink still stands in the edge's breaks, at most as far
// again as the seam lies below the top.
struct TitleBar {
    QRect band;
    bool seam = false; // its title's letters cross the edge that closes it
};

TitleBar titleBarBelow(const QImage &grey, const std::vector<Run> &rows, int left, int top, int right)
{
    const int slack = (right - left) / 10;
    auto inReach = [&](const Run &run) { return run.at >= top + kLeastTitleBar && run.at <= top + kMostTitleBar; };
    auto spans = [&](const Run &run, int within) { return run.from <= left + within && run.to >= right - within; };
    for (auto run = rows.cbegin(); run != rows.cend(); ++run) {
        if (!inReach(*run) || !spans(*run, slack))
            continue;
        // An edge that stops short of both sides may be a box's round the
        // title inside the bar: the bar ends at an edge from side to side
        // a few rows below it, when one follows, so that its title is not
        // cut off.
        int bottom = run->at - 1;
        if (run->from > left + kCornerSlack && run->to < right - kCornerSlack)
            for (auto next = run + 1; next != rows.cend() && next->at <= run->at + kCornerSlack; ++next)
                if (next->at > run->at && spans(*next, kCornerSlack)) {
                    bottom = next->at - 1;
                    break;
                }
        return {QRect(QPoint(left, top), QPoint(right, bottom))};
    }
    for (auto first = rows.cbegin(); first != rows.cend();) {
        auto end = first;
        std::vector<Run> pieces;
        for (; end != rows.cend() && end->at == first->at; ++end)
            if (end->to > left && end->from < right)
                pieces.push_back({end->at, std::max(end->from, left), std::min(end->to, right)});
        const int at = first->at;
        first = end;
        if (pieces.empty() || !inReach(pieces.front()))
            continue;
        int covered = 0;
        for (const Run &piece : pieces)
            covered += piece.to - piece.from + 1;
        const bool reachesSide = pieces.front().from <= left + slack || pieces.back().to >= right - slack;
        if (!reachesSide || covered * 2 < right - left + 1)
            continue;
        const auto longest = std::max_element(pieces.cbegin(), pieces.cend(), [](const Run &a, const Run &b) {
            return a.to - a.from < b.to - b.from;
        });
        const int paperX = (longest->from + longest->to) / 2;
        auto inkInBreaks = [&](int y) {
            const uchar *row = grey.constScanLine(y);
            for (size_t i = 1; i < pieces.size(); ++i)
                for (int x = pieces[i - 1].to + 1; x < pieces[i].from; ++x)
                    if (std::abs(int(row[x]) - int(row[paperX])) > kFrameEdgeStep)
                        return true;
            return false;
        };
        int bottom = at - 1;
        for (int y = at; y < grey.height() && y <= at + (at - top) && inkInBreaks(y); ++y)
            bottom = y + 1;
        return {QRect(QPoint(left, top), QPoint(right, std::min(bottom, grey.height() - 1))), bottom >= at};
    }
    return {};
}

qint64 area(const QRect &rect) { return qint64(rect.width()) * rect.height(); }

bool lines(const QRect &inner, const QRect &outer)
{
    return std::abs(inner.left() - outer.left()) <= kCornerSlack &&
           std::abs(inner.right() - outer.right()) <= kCornerSlack &&
           inner.top() >= outer.top() - kCornerSlack && inner.bottom() <= outer.bottom() + kCornerSlack;
}

// A table's or a sheet's grid is framed as a window is, its first row
// standing for a title bar; but the borders between its columns cross that
// row from its top to its foot and run on down at least two rows more,
// which nothing in a title bar does (its buttons and tabs end at its lower
// edge, a frame's double side stands within a bar's height of the side).
bool isGrid(const std::map<int, std::vector<Run>> &columns, const WindowFrame &window)
{
    const QRect &bar = window.titleBar;
    if (bar.isEmpty())
        return false;
    const int inside = std::max(kCornerSlack, bar.height());
    int borders = 0;
    int lastBorder = -1;
    for (auto it = columns.upper_bound(window.frame.left() + inside);
         it != columns.end() && it->first < window.frame.right() - inside; ++it) {
        const bool crosses = std::any_of(it->second.cbegin(), it->second.cend(), [&](const Run &run) {
            return run.from <= bar.top() + kEdgeGap && run.to >= bar.bottom() + 2 * bar.height();
        });
        // A line's two edges, a column apart, are one border.
        if (crosses && (lastBorder < 0 || it->first - lastBorder > kEdgeGap)) {
            if (++borders >= 2)
                return true;
        }
        if (crosses)
            lastBorder = it->first;
    }
    return false;
}

} // namespace

std::vector<WindowFrame> findWindows(const QImage &grey)
{
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return {};
    const std::vector<Run> rows = rowRuns(grey);
    const std::map<int, std::vector<Run>> columns = columnRuns(grey);
    const int leastSide = leastRun(grey.height());

    std::vector<WindowFrame> frames;
    for (const Run &top : rows) {
        const Side left = sideAt(columns, top.from, top.at, leastSide);
        const Side right = left.to < 0 ? Side{} : sideAt(columns, top.to + 1, top.at, leastSide);
        const int bottom = std::min(left.to, right.to);
        if (right.to < 0 || bottom - top.at < kLeastWindowHeight)
            continue;
        const int first = std::min(top.at, std::max(left.from, right.from));
        frames.push_back({QRect(QPoint(top.from, first), QPoint(top.to, bottom)), {}, std::max(left.to, right.to)});
    }
    std::stable_sort(frames.begin(), frames.end(),
                     [](const WindowFrame &a, const WindowFrame &b) { return area(a.frame) > area(b.frame); });
    std::vector<WindowFrame> windows;
    for (WindowFrame &found : frames) {
        const bool known = std::any_of(windows.cbegin(), windows.cend(),
                                       [&](const WindowFrame &window) { return lines(found.frame, window.frame); });
        if (known)
            continue;
        found.titleBar = titleBarBelow(grey, rows, found.frame.left(), found.frame.top(), found.frame.right()).band;
        if (isGrid(columns, found))
            continue;
        windows.push_back(found);
    }
    // A dark window on a dark desktop shows its sides only where it stands
    // against something lighter, and over its title bar: a window whose
    // sides are seen over its bar alone stands when a bar shaded in halves,
    // its title crossing their seam, lies below its top (no banner or table
    // of a page has letters across its edge). Its first row is the bar's
    // light top row, the border above it lost in the desktop. It reaches as
    // far down as one of its sides, else to the capture's foot.
    std::vector<WindowFrame> fronts;
    for (const Run &top : rows) {
        const QPoint middle((top.from + top.to) / 2, top.at);
        auto holds = [&](const WindowFrame &window) {
            return window.frame.adjusted(0, -kCornerSlack, 0, 0).contains(middle);
        };
        if (std::any_of(windows.cbegin(), windows.cend(), holds) || std::any_of(fronts.cbegin(), fronts.cend(), holds))
            continue;
        const Side left = sideAt(columns, top.from, top.at, kLeastBarSide);
        const Side right = left.to < 0 ? Side{} : sideAt(columns, top.to + 1, top.at, kLeastBarSide);
        if (right.to < 0 || std::min(left.to, right.to) < top.at + kLeastBarSide)
            continue;
        const TitleBar bar = titleBarBelow(grey, rows, top.from, top.at - 1, top.to);
        if (!bar.seam)
            continue;
        const int longer = std::max(left.to, right.to);
        const int bottom = longer - bar.band.bottom() >= kLeastWindowHeight ? longer : grey.height() - 1;
        fronts.push_back({QRect(QPoint(top.from, top.at - 1), QPoint(top.to, bottom)), bar.band, bottom});
    }
    windows.insert(windows.end(), fronts.cbegin(), fronts.cend());
    std::stable_sort(windows.begin(), windows.end(),
                     [](const WindowFrame &a, const WindowFrame &b) { return area(a.frame) > area(b.frame); });
    if (windows.empty()) {
        const QRect whole = grey.rect();
        const QRect bar = titleBarBelow(grey, rows, whole.left(), whole.top(), whole.right()).band;
        if (!bar.isEmpty())
            windows.push_back({whole, bar, whole.bottom()});
    }
    return windows;
}

std::optional<WindowFrame> focusWindow(const std::vector<WindowFrame> &windows)
{
    // Cards on a page tile in rows of one size; a dialog stands alone.
    auto tiles = [&](const WindowFrame &window) {
        return std::any_of(windows.cbegin(), windows.cend(), [&](const WindowFrame &other) {
            return &other != &window && std::abs(other.frame.width() - window.frame.width()) <= kCornerSlack &&
                   std::abs(other.frame.height() - window.frame.height()) <= kCornerSlack;
        });
    };
    const WindowFrame *dialog = nullptr;
    for (const WindowFrame &window : windows) {
        if (window.titleBar.isEmpty() || tiles(window))
            continue;
        // A window in front of another stands inside it, or cuts its sides
        // off at its own top edge, where they run on under it.
        auto covers = [&](const WindowFrame &under) {
            auto across = [&](int x) { return x > window.frame.left() && x < window.frame.right(); };
            const bool sideUnder = across(under.frame.left()) || across(under.frame.right());
            const int step = window.frame.top() - under.frame.bottom();
            return area(under.frame.intersected(window.frame)) * 10 >= area(window.frame) * 9 ||
                   (sideUnder && step > 0 && step <= kCornerSlack);
        };
        // The window behind is as large as its longer side shows it: the
        // other may run on under the window in front.
        auto behind = [](const WindowFrame &under) {
            QRect whole = under.frame;
            whole.setBottom(std::max(whole.bottom(), under.sidesEnd));
            return whole;
        };
        const bool over = std::any_of(windows.cbegin(), windows.cend(), [&](const WindowFrame &under) {
            return &under != &window && covers(under) &&
                   double(area(window.frame)) <= kDialogShare * double(area(behind(under)));
        });
        if (over && (!dialog || area(window.frame) < area(dialog->frame)))
            dialog = &window;
    }
    if (dialog)
        return *dialog;
    const auto largest = std::max_element(windows.cbegin(), windows.cend(), [](const auto &a, const auto &b) {
        return area(a.frame) < area(b.frame);
    });
    if (largest == windows.cend())
        return std::nullopt;
    return *largest;
}

bool isMenuBar(const QString &text)
{
    static const QStringList names =
        QStringLiteral("file edit view search document help terminal tabs go bookmarks history tools window "
                       "insert format options settings project build run debug selection navigate image layer "
                       "select preferences profile code refactor source table filters colors sketch data actions "
                       "message mail")
            .split(u' ');
    static const QSet<QString> menus(names.cbegin(), names.cend());
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}]+"));
    const QStringList words = text.toLower().split(separators, Qt::SkipEmptyParts);
    if (words.size() < 3)
        return false;
    const auto known = std::count_if(words.cbegin(), words.cend(), [](const QString &w) { return menus.contains(w); });
    return known >= 3 && known + 1 >= words.size();
}

QString withoutProgramName(const QString &title)
{
    static const QRegularExpression program(QStringLiteral(R"(^(.*\S)\s*[-\x{2013}\x{2014}]\s+\p{L}[\p{L}\p{N}]+$)"));
    const QRegularExpressionMatch match = program.match(title.trimmed());
    return match.hasMatch() ? match.captured(1) : title.trimmed();
}

} // namespace namer
