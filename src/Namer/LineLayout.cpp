#include "Namer/LineLayout.h"

#include "Platform/OcrEngine.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace namer {

// The grey levels that are ink as the engine's Otsu thresholding splits a
// whole image: one level splits the histogram where the two sides' means lie
// furthest apart, weighted by their sizes (the first such level, in the
// engine's arithmetic), and the side with fewer pixels is the ink. The engine
// took eleven milliseconds to threshold a 1600 by 1000 capture on its own,
// all before its layout could start; this takes a fraction of that.
std::array<bool, 256> otsuInk(const QImage &grey)
{
    // Four counts at once: on a plain background one count taken pixel after
    // pixel waits for each increment before the next.
    const int width = grey.width();
    const int height = grey.height();
    std::array<std::array<long, 256>, 4> counts{};
    for (int y = 0; y < height; ++y) {
        const uchar *row = grey.constScanLine(y);
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            ++counts[0][row[x]];
            ++counts[1][row[x + 1]];
            ++counts[2][row[x + 2]];
            ++counts[3][row[x + 3]];
        }
        for (; x < width; ++x)
            ++counts[0][row[x]];
    }
    std::array<long, 256> histogram{};
    for (int level = 0; level < 256; ++level)
        histogram[size_t(level)] = counts[0][size_t(level)] + counts[1][size_t(level)] +
                                   counts[2][size_t(level)] + counts[3][size_t(level)];
    long total = 0;
    double levelSum = 0;
    for (int level = 0; level < 256; ++level) {
        total += histogram[size_t(level)];
        levelSum += double(level) * double(histogram[size_t(level)]);
    }
    int threshold = -1;
    long darkCount = 0; // pixels at or below the threshold
    double best = 0;
    long below = 0;
    double belowSum = 0;
    for (int level = 0; level < 255; ++level) {
        below += histogram[size_t(level)];
        belowSum += double(level) * double(histogram[size_t(level)]);
        if (below == 0)
            continue;
        const long above = total - below;
        if (above == 0)
            break;
        const double apart = (levelSum - belowSum) / double(above) - belowSum / double(below);
        const double score = apart * (apart * double(below) * double(above));
        if (threshold < 0 || score > best) {
            best = score;
            threshold = level;
            darkCount = below;
        }
    }
    // One level all over (no threshold) is all background.
    const bool darkInk = threshold >= 0 && double(darkCount) < double(total) * 0.5;
    std::array<bool, 256> ink{};
    for (int level = 0; level < 256; ++level)
        ink[size_t(level)] = threshold >= 0 && (darkInk ? level <= threshold : level > threshold);
    return ink;
}

// Rows of bits, the first pixel in a byte's highest bit, 1 for white.
QImage bilevel(const QImage &grey, const std::array<bool, 256> &ink)
{
    const int width = grey.width();
    const int height = grey.height();
    std::array<uchar, 256> white{};
    for (int level = 0; level < 256; ++level)
        white[size_t(level)] = !ink[size_t(level)];
    QImage image(width, height, QImage::Format_Mono);
    if (image.isNull())
        return image;
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const int whole = width / 8;
    for (int y = 0; y < height; ++y) {
        const uchar *row = grey.constScanLine(y);
        uchar *out = image.scanLine(y);
        for (int b = 0; b < whole; ++b, row += 8)
            out[b] = uchar(white[row[0]] << 7 | white[row[1]] << 6 | white[row[2]] << 5 | white[row[3]] << 4 |
                           white[row[4]] << 3 | white[row[5]] << 2 | white[row[6]] << 1 | white[row[7]]);
        if (whole * 8 == width)
            continue;
        uchar last = 0xff; // past the row's end, white
        for (int x = whole * 8; x < width; ++x, ++row)
            if (!white[*row])
                last &= uchar(~(0x80 >> (x & 7)));
        out[whole] = last;
    }
    return image;
}

QImage otsuBilevel(const QImage &grey)
{
    return bilevel(grey, otsuInk(grey));
}

// Whether `a` and `b` sit on one row of text: they share most of their
// height and are of a size.
bool onOneRow(QRect a, QRect b)
{
    const int shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
    const int lower = std::min(a.height(), b.height());
    const int higher = std::max(a.height(), b.height());
    return 5 * shared >= 3 * lower && 5 * higher <= 8 * lower;
}

// Whether the stretch between `left` and `right` (one row, `right` further
// right) is what lies between the words of one line: no blank wider than a
// few spaces, and no rule (a window's frame, a grid line) that runs above and
// below the text.
bool wordsApart(const QImage &layoutImage, QRect left, QRect right)
{
    const int top = std::max(left.top(), right.top());
    const int bottom = std::min(left.bottom(), right.bottom());
    const int height = bottom - top + 1;
    const int reach = height / 2;
    const int ruleTop = std::max(0, top - reach);
    const int ruleBottom = std::min(layoutImage.height() - 1, bottom + reach);
    const int widestBlank = 6 * std::min(left.height(), right.height()) / 5;
    int blank = 0;
    for (int x = left.right() + 1; x < right.left(); ++x) {
        int ink = 0;
        int ruleInk = 0;
        for (int y = ruleTop; y <= ruleBottom; ++y) {
            if (layoutImage.constScanLine(y)[x] >= kLayoutInkBelow)
                continue;
            ++ruleInk;
            ink += y >= top && y <= bottom ? 1 : 0;
        }
        if (10 * ruleInk >= 9 * (ruleBottom - ruleTop + 1))
            return false;
        blank = ink == 0 ? blank + 1 : 0;
        if (blank > widestBlank)
            return false;
    }
    return true;
}

// The layout takes a row apart where it sees columns: the lines of a log,
// whose times, hosts and programs line up from row to row, came apart into a
// piece per column, with pieces lost between them, and no piece was a whole
// line to name the capture by. Pieces of one row that stand words apart are
// read as one line.
std::vector<LayoutLine> joinRows(std::vector<LayoutLine> lines, const QImage &layoutImage)
{
    std::vector<size_t> byLeft(lines.size());
    std::iota(byLeft.begin(), byLeft.end(), size_t(0));
    std::stable_sort(byLeft.begin(), byLeft.end(),
                     [&](size_t a, size_t b) { return lines[a].box.left() < lines[b].box.left(); });
    std::vector<bool> joined(lines.size());
    for (size_t i : byLeft) {
        if (joined[i])
            continue;
        LayoutLine &line = lines[i];
        for (bool grew = true; grew;) {
            grew = false;
            // The nearest piece to the right on the same row.
            const LayoutLine *next = nullptr;
            size_t nextIndex = 0;
            for (size_t j : byLeft) {
                const QRect &box = lines[j].box;
                if (j != i && !joined[j] && box.left() > line.box.right() && onOneRow(line.box, box) &&
                    (!next || box.left() < next->box.left())) {
                    next = &lines[j];
                    nextIndex = j;
                }
            }
            if (next && wordsApart(layoutImage, line.box, next->box)) {
                line.box |= next->box;
                line.readArea |= next->readArea;
                joined[nextIndex] = true;
                grew = true;
            }
        }
    }
    std::vector<LayoutLine> rows;
    for (size_t i = 0; i < lines.size(); ++i)
        if (!joined[i])
            rows.push_back(lines[i]);
    return rows;
}

// The rows of `box` that hold this part's text: of the runs of rows with
// text on them (which the layout image shows dark), the one with the most.
// The rest is what the box took in from the other part (the lines above and
// below this one when they were smaller).
QRect inkRows(const QImage &layoutImage, QRect box)
{
    // A row crossing only the frames of the windows either side is no text.
    constexpr long kFrameInk = 4;
    int bestTop = 0;
    int bestBottom = -1;
    long bestInk = 0;
    int runTop = 0;
    long runInk = 0;
    for (int y = box.top(); y <= box.bottom() + 1; ++y) {
        long ink = 0;
        if (y <= box.bottom()) {
            const uchar *row = layoutImage.constScanLine(y);
            ink = std::count_if(row + box.left(), row + box.right() + 1,
                                [](uchar level) { return level < kLayoutInkBelow; });
        }
        if (ink > kFrameInk) {
            if (runInk == 0)
                runTop = y;
            runInk += ink;
            continue;
        }
        if (runInk > bestInk) {
            bestInk = runInk;
            bestTop = runTop;
            bestBottom = y - 1;
        }
        runInk = 0;
    }
    return bestInk > 0 ? QRect(QPoint(box.left(), bestTop), QPoint(box.right(), bestBottom)) : QRect();
}

// The layout runs a line on where it meets a window of the other polarity
// (a dialog's line into the terminal behind it, a log's line across the
// frame of the window beside it); each part is read in its own polarity.
std::vector<LayoutLine> splitAtPolarity(const std::vector<LayoutLine> &lines, const BackgroundMap &background,
                                        const QImage &layoutImage)
{
    std::vector<LayoutLine> parts;
    for (const LayoutLine &line : lines) {
        const std::vector<std::pair<int, int>> stretches = background.stretches(line.readArea);
        if (stretches.size() == 1) {
            parts.push_back(line);
            continue;
        }
        for (const auto &[first, last] : stretches) {
            const QRect band(QPoint(first, line.readArea.top()), QPoint(last, line.readArea.bottom()));
            const QRect box = inkRows(layoutImage, line.box & band);
            if (!box.isEmpty())
                parts.push_back(
                    {box, box.adjusted(0, -platform::kOcrLinePadding, 0, platform::kOcrLinePadding) &
                              line.readArea & band});
        }
    }
    return parts;
}

namespace {

// A stretch of a line's ink: a run of columns (a word, or words a blank
// narrower than half the line's height apart) and one run of rows with ink
// within them.
struct InkPiece {
    QRect box;
    long ink = 0;
};

std::vector<InkPiece> inkPieces(const QImage &layoutImage, const std::array<bool, 256> &ink, QRect box)
{
    std::vector<int> columnInk(size_t(box.width()));
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const uchar *row = layoutImage.constScanLine(y);
        for (int x = box.left(); x <= box.right(); ++x)
            columnInk[size_t(x - box.left())] += ink[row[x]];
    }
    // A frame or a rule down the line, which runs on above and below it,
    // parts it like a blank.
    auto inkAt = [&](int x, int y) { return y < 0 || y >= layoutImage.height() || ink[layoutImage.constScanLine(y)[x]]; };
    auto blank = [&](int x) {
        const int inked = columnInk[size_t(x - box.left())];
        return inked == 0 ||
               (10 * inked >= 9 * box.height() && inkAt(x, box.top() - 2) && inkAt(x, box.bottom() + 2));
    };
    const int widestGap = box.height() / 2;
    std::vector<InkPiece> pieces;
    for (int x = box.left(); x <= box.right();) {
        while (x <= box.right() && blank(x))
            ++x;
        if (x > box.right())
            break;
        const int left = x;
        int right = x;
        for (int gap = 0; x <= box.right() && gap <= widestGap; ++x) {
            if (blank(x)) {
                ++gap;
                continue;
            }
            gap = 0;
            right = x;
        }
        x = right + 1;
        // Each run of rows with ink across these columns.
        int runTop = -1;
        long runInk = 0;
        for (int y = box.top(); y <= box.bottom() + 1; ++y) {
            long rowInk = 0;
            if (y <= box.bottom()) {
                const uchar *row = layoutImage.constScanLine(y);
                rowInk = std::count_if(row + left, row + right + 1, [&](uchar level) { return ink[level]; });
            }
            if (rowInk > 0) {
                runTop = runTop < 0 ? y : runTop;
                runInk += rowInk;
                continue;
            }
            if (runTop >= 0)
                pieces.push_back({QRect(QPoint(left, runTop), QPoint(right, y - 1)), runInk});
            runTop = -1;
            runInk = 0;
        }
    }
    return pieces;
}

} // namespace

// The layout runs a line on across windows side by side whose lines sit at
// different heights (an editor's and a terminal's, both dark; a dialog's
// message beside the terminal under it), into boxes two rows tall whose
// cuts read as neither: a line is parted into the rows its pieces keep. The
// tallest piece of a row spans its capitals and descenders, and each other
// piece of the row lies within those rows (a word of small letters, one of
// capitals) or shares three quarters of its own rows with them (a comma's
// tail below them); the tallest pieces set the rows. A piece less than a third as
// tall as the tallest (the tips of the letters of the lines above and below,
// an i's dot) sets no row.
std::vector<LayoutLine> splitAcrossRows(const std::vector<LayoutLine> &lines, const QImage &layoutImage,
                                        const std::array<bool, 256> &ink)
{
    std::vector<LayoutLine> parts;
    for (const LayoutLine &line : lines) {
        const QRect box = line.box & layoutImage.rect();
        std::vector<InkPiece> pieces = box.isEmpty() ? std::vector<InkPiece>() : inkPieces(layoutImage, ink, box);
        std::stable_sort(pieces.begin(), pieces.end(),
                         [](const InkPiece &a, const InkPiece &b) { return a.box.height() > b.box.height(); });
        std::vector<QRect> rows;
        for (const InkPiece &piece : pieces) {
            if (3 * piece.box.height() < pieces.front().box.height())
                break;
            auto within = [&](const QRect &row) {
                const int slack = std::max(2, row.height() / 6);
                const int shared = std::min(row.bottom(), piece.box.bottom()) - std::max(row.top(), piece.box.top()) + 1;
                return (piece.box.top() >= row.top() - slack && piece.box.bottom() <= row.bottom() + slack) ||
                       4 * shared >= 3 * piece.box.height();
            };
            const auto row = std::find_if(rows.begin(), rows.end(), within);
            if (row == rows.end())
                rows.push_back(piece.box);
            else
                *row |= QRect(QPoint(piece.box.left(), row->top()), QPoint(piece.box.right(), row->bottom()));
        }
        // Rows narrower than twice their height (a mark of a scroll bar, a
        // lone brace) part a line only beside two wider ones.
        const auto wide = [](const QRect &row) { return row.width() >= 2 * row.height(); };
        if (std::count_if(rows.begin(), rows.end(), wide) < 2) {
            parts.push_back(line);
            continue;
        }
        std::sort(rows.begin(), rows.end(), [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
        const int pad = platform::kOcrLinePadding;
        for (const QRect &row : rows)
            parts.push_back({row, row.adjusted(-pad, -pad, pad, pad) & layoutImage.rect()});
    }
    return parts;
}

// The engine sizes a line's cut by the ascender and descender lines of its
// row, and a row of few letters takes them from its block: a card's 12-pixel
// caption under a heading was cut from 14 rows above its letters and read as
// a few marks. No letter reaches further above or below a line's box than
// the box is tall (an ascender over a box of lower-case letters, a
// descender under one without); where the row's lines lie further out, the
// cut keeps half the box's height there. Small text, which the engine cuts
// with twice its height around it, stays as the engine cuts it.
QRect fittedReadArea(QRect box, QRect readArea)
{
    const int pad = platform::kOcrLinePadding;
    const int room = box.height() / 2 + pad;
    QRect area = readArea;
    if (box.top() - readArea.top() - pad > box.height())
        area.setTop(box.top() - room);
    if (readArea.bottom() - box.bottom() - pad > box.height())
        area.setBottom(box.bottom() + room);
    return area;
}

namespace {

// A run of ink columns of a line and the rows its ink spans.
struct InkRun {
    int left;
    int right;
    int top;
    int bottom;
    int height() const { return bottom - top + 1; }
};

std::vector<InkRun> inkRuns(const QImage &layoutImage, QRect box)
{
    std::vector<InkRun> runs;
    bool open = false;
    for (int x = box.left(); x <= box.right() + 1; ++x) {
        int top = -1;
        int bottom = -1;
        if (x <= box.right())
            for (int y = box.top(); y <= box.bottom(); ++y)
                if (layoutImage.constScanLine(y)[x] < kLayoutInkBelow) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
        if (top < 0) {
            open = false;
            continue;
        }
        if (!open)
            runs.push_back({x, x, top, bottom});
        InkRun &run = runs.back();
        run.right = x;
        run.top = std::min(run.top, top);
        run.bottom = std::max(run.bottom, bottom);
        open = true;
    }
    return runs;
}

LayoutLine partOf(const std::vector<InkRun> &runs, size_t first, size_t end, QRect bounds)
{
    QRect box;
    for (size_t i = first; i < end; ++i)
        box |= QRect(QPoint(runs[i].left, runs[i].top), QPoint(runs[i].right, runs[i].bottom));
    const int pad = platform::kOcrLinePadding;
    return {box, box.adjusted(-pad, -pad, pad, pad) & bounds};
}

} // namespace

// The engine's layout took a dialog's 43-pixel icon into the line of its
// 12-pixel message, and the line's cut, sized by the icon, shrank the
// message to a few pixels when read: not a word of it came through.
std::vector<LayoutLine> splitOffTallMarks(const std::vector<LayoutLine> &lines, const QImage &layoutImage)
{
    std::vector<LayoutLine> parts;
    for (const LayoutLine &line : lines) {
        const QRect box = line.box & layoutImage.rect();
        const std::vector<InkRun> runs = box.isEmpty() ? std::vector<InkRun>() : inkRuns(layoutImage, box);
        // The text's height: the height of the runs three quarters of them
        // reach (by the median, the x-height of a lower-case line, a
        // terminal's cursor block stood out).
        std::vector<int> heights;
        for (const InkRun &run : runs)
            heights.push_back(run.height());
        std::sort(heights.begin(), heights.end());
        const int textHeight = heights.empty() ? 0 : heights[std::min(heights.size() - 1, heights.size() * 3 / 4)];
        auto tall = [&](const InkRun &run) { return run.height() > 2 * textHeight; };
        if (runs.size() < 2 || box.height() <= 2 * textHeight) {
            parts.push_back(line);
            continue;
        }
        size_t first = 0; // the text runs: [first, end)
        size_t end = runs.size();
        while (first < end && tall(runs[first]))
            ++first;
        while (end > first && tall(runs[end - 1]))
            --end;
        const bool markBefore = first > 0 && first < end && runs[first].left - runs[first - 1].right > textHeight;
        const bool markAfter = end < runs.size() && end > first && runs[end].left - runs[end - 1].right > textHeight;
        if (!markBefore && !markAfter) {
            parts.push_back(line);
            continue;
        }
        const size_t textFirst = markBefore ? first : 0;
        const size_t textEnd = markAfter ? end : runs.size();
        if (markBefore)
            parts.push_back(partOf(runs, 0, first, line.readArea));
        parts.push_back(partOf(runs, textFirst, textEnd, line.readArea));
        if (markAfter)
            parts.push_back(partOf(runs, end, runs.size(), line.readArea));
    }
    return parts;
}

std::vector<LayoutLine> pageLayout(const QImage &grey)
{
    const BackgroundMap background(grey);
    QImage image = background.layoutImage(grey);
    const std::array<bool, 256> ink = otsuInk(image);
    background.markTextOnInkyBackgrounds(image, grey, ink);
    std::vector<LayoutLine> lines;
    for (const platform::OcrLayoutLine &line : platform::layoutLines(bilevel(image, ink)))
        lines.push_back({line.box, fittedReadArea(line.box, line.readArea)});
    lines = splitAtPolarity(joinRows(std::move(lines), image), background, image);
    lines = splitOffTallMarks(splitAcrossRows(lines, image, ink), image);
    for (LayoutLine &line : lines)
        line.lightOnDark = isLightOnDark(grey, line.readArea);
    return lines;
}

} // namespace namer
