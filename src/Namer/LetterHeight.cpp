#include "Namer/LetterHeight.h"

#include "Namer/PolarityMap.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

namespace namer {

// How tall the letters of the line in `box` stand (see platform::OcrLine). Across a
// line the ink per pixel row is densest between the baseline and the top of
// the small letters (or of the capitals, on a line of capitals and digits),
// and thinner above them, where the ascenders and capitals stand, and below,
// where the descenders hang; a frame's sides or an icon's edge add only a few
// pixels a row. The letters reach from the bottom of the dense band up
// through the rows above it that hold a fair share of ink.
int letterHeight(const QImage &grey, QRect box)
{
    const int background = greyLevels(grey, box).background;
    const int width = box.width();
    std::vector<uchar> marks(size_t(width) * box.height());
    std::vector<int> columnInk(marks.size() / std::max(1, box.height()));
    for (int y = 0; y < box.height(); ++y) {
        const uchar *row = grey.constScanLine(box.top() + y) + box.left();
        uchar *mark = marks.data() + size_t(y) * width;
        for (int x = 0; x < width; ++x)
            if (std::abs(int(row[x]) - background) > kStandsOut) {
                mark[x] = 1;
                ++columnInk[size_t(x)];
            }
    }
    // A column inked nearly all the way down is a frame's side or a rule,
    // no letter's.
    std::vector<bool> wall(columnInk.size());
    for (int x = 0; x < width; ++x)
        wall[size_t(x)] = 10 * columnInk[size_t(x)] >= 9 * box.height();
    std::vector<int> ink(size_t(box.height()));
    std::vector<int> strokes(size_t(box.height())); // runs of ink across the row
    for (int y = 0; y < box.height(); ++y) {
        const uchar *mark = marks.data() + size_t(y) * width;
        bool inStroke = false;
        for (int x = 0; x < width; ++x) {
            ink[size_t(y)] += mark[x];
            const bool on = mark[x] && !wall[size_t(x)];
            strokes[size_t(y)] += on && !inStroke;
            inStroke = on;
        }
    }
    // Shares are of the third densest row, so that one or two rows of a rule
    // or an underline do not set them.
    std::vector<int> sorted = ink;
    const auto third = sorted.begin() + std::min<ptrdiff_t>(2, ptrdiff_t(sorted.size()) - 1);
    std::nth_element(sorted.begin(), third, sorted.end(), std::greater<>());
    const int reference = *third;
    if (reference == 0)
        return box.height();
    int top = 0;
    int bottom = -1;
    for (int y = 0, runTop = 0; y <= int(ink.size()); ++y) {
        if (y < int(ink.size()) && 5 * ink[size_t(y)] >= 2 * reference)
            continue;
        if (y - runTop > bottom - top + 1) {
            top = runTop;
            bottom = y - 1;
        }
        runTop = y + 1;
    }
    // Ascenders spread wide apart (the few tall letters of a monospace line)
    // hold little ink, but stand as several strokes across the row.
    while (top > 0 && (10 * ink[size_t(top - 1)] >= reference || strokes[size_t(top - 1)] >= 3))
        --top;
    return bottom - top + 1;
}

// Sets each line's letter height. Lines set in one font measure a pixel
// apart now and then, as their letters' tips fall on the pixel grid; a height
// within a pixel or so of one more lines share takes theirs, so that such
// lines stay alike in size.
void measureLetters(QList<platform::OcrLine> &lines, const QImage &grey)
{
    std::map<int, int> counts;
    for (platform::OcrLine &line : lines) {
        const QRect box = line.box & grey.rect();
        line.letterHeight = box.isEmpty() ? line.box.height() : letterHeight(grey, box);
        ++counts[line.letterHeight];
    }
    std::map<int, int> settled;
    for (const auto &[height, count] : counts) {
        const int reach = std::max(1, height / 12);
        int best = height;
        for (auto it = counts.lower_bound(height - reach); it != counts.end() && it->first <= height + reach;
             ++it)
            if (it->second > counts[best])
                best = it->first;
        settled[height] = best;
    }
    for (platform::OcrLine &line : lines)
        line.letterHeight = settled[line.letterHeight];
}

} // namespace namer
