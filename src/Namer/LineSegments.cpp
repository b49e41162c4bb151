#include "Namer/LineSegments.h"

#include "Namer/Ink.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace namer {

// The stretches of a line's cut the engine reads: blank costs as much to
// read as text. A blank inside the cut wider than twice its text's height
// (between a panel's task button and its clock, between the captions of a
// row of pictures, a terminal line and the window's frame, between the
// cells of a table row, whose words the engine ran together when it read
// the row whole: "SweetGenovese") is left out, and so is blank at either
// end; the text keeps half a cut's height of blank on either side, more
// than the engine pads a word with on the whole page.

void appendSegments(const QImage &grey, size_t line, QRect area, std::vector<Segment> &segments)
{
    // Each row against its own commonest level, so that a band of another
    // colour across the cut (the desktop above a panel) is no ink.
    std::vector<int> backgrounds(size_t(area.height()));
    std::vector<bool> textured(size_t(area.height()));
    for (int y = 0; y < area.height(); ++y) {
        const uchar *row = grey.constScanLine(area.top() + y) + area.left();
        std::array<int, 256> histogram{};
        for (int x = 0; x < area.width(); ++x)
            ++histogram[row[x]];
        const auto mode = std::max_element(histogram.begin(), histogram.end());
        backgrounds[size_t(y)] = int(mode - histogram.begin());
        textured[size_t(y)] = 2 * *mode < area.width();
    }
    // Rows at the cut's edges without a background of their own are what
    // the cut took in from above or below (the bottoms of pictures over
    // their captions); the text lies between them.
    int top = 0;
    int bottom = area.height() - 1;
    while (top <= bottom && textured[size_t(top)])
        ++top;
    while (bottom >= top && textured[size_t(bottom)])
        --bottom;
    std::vector<int> inkRows(size_t(area.width()));
    int inkTop = -1;
    int inkBottom = -1;
    for (int y = top; y <= bottom; ++y) {
        const uchar *row = grey.constScanLine(area.top() + y) + area.left();
        bool any = false;
        for (int x = 0; x < area.width(); ++x)
            if (std::abs(int(row[x]) - backgrounds[size_t(y)]) > kFaintInk) {
                ++inkRows[size_t(x)];
                any = true;
            }
        if (any) {
            inkTop = inkTop < 0 ? y : inkTop;
            inkBottom = y;
        }
    }
    // A column with ink down the whole cut is a window's frame or the
    // desktop beside it, not a letter (the cut keeps blank above and below
    // its letters; a row the frame's own colour fills, a title bar's lower
    // edge, leaves it a gap or two): a terminal's first letter sits two
    // pixels inside its frame, and a cut that took the frame in read it as
    // a mark before the line ("[Tax Receipts"), a cut that ended at the frame
    // lost the letter. The margin from the frame outwards is read as blank.
    constexpr int kFrameGaps = 2;
    const int rows = bottom - top + 1;
    std::vector<bool> ink(inkRows.size());
    std::vector<bool> edge(inkRows.size());
    for (size_t x = 0; x < inkRows.size(); ++x) {
        ink[x] = inkRows[x] > 0;
        edge[x] = rows > 4 * kFrameGaps && inkRows[x] >= rows - kFrameGaps;
    }
    const auto first = std::find(ink.begin(), ink.end(), true);
    if (first == ink.end()) {
        segments.push_back({line, area});
        return;
    }
    const int background = backgrounds[size_t((inkTop + inkBottom) / 2)];
    const int keep = std::max(platform::kOcrLinePadding, area.height() / 2);
    const int last = int(ink.rend() - std::find(ink.rbegin(), ink.rend(), true)) - 1;
    // The segment from `start` to `end` (past its last column), its margins
    // blank from the frames nearest its text outwards.
    auto add = [&](int start, int end) {
        Segment segment{line, QRect(area.left() + start, area.top(), end - start, area.height())};
        segment.background = background;
        int textFirst = start;
        while (textFirst < end && (!ink[size_t(textFirst)] || edge[size_t(textFirst)]))
            ++textFirst;
        int textLast = end - 1;
        while (textLast > textFirst && (!ink[size_t(textLast)] || edge[size_t(textLast)]))
            --textLast;
        if (textFirst < end) {
            for (int x = textFirst - 1; x >= start; --x)
                if (edge[size_t(x)]) {
                    segment.blankLeft = x - start + 1;
                    break;
                }
            for (int x = textLast + 1; x < end; ++x)
                if (edge[size_t(x)]) {
                    segment.blankRight = end - x;
                    break;
                }
        }
        segments.push_back(segment);
    };
    int start = std::max(0, int(first - ink.begin()) - keep);
    // The text's height: the rows with ink, at most the cut's.
    const int widest = 2 * std::min(area.height(), inkBottom - inkTop + 1);
    for (int x = int(first - ink.begin()); x <= last;) {
        int end = x; // ink from x up to end, then blank up to next
        while (end <= last && ink[size_t(end)])
            ++end;
        int next = end;
        while (next <= last && !ink[size_t(next)])
            ++next;
        if (next <= last && next - end > widest) {
            add(start, std::min(area.width(), end + keep));
            start = next - keep;
        }
        x = next;
    }
    add(start, std::min(area.width(), last + 1 + keep));
}

// The line's text from its segments' reads, a space between them.
platform::OcrLine joinedRead(QRect box, std::span<const platform::OcrLine> reads)
{
    platform::OcrLine joined{{}, box, {}};
    if (reads.size() == 1) {
        joined.text = reads.front().text;
        joined.words = reads.front().words;
        return joined;
    }
    QStringList texts;
    for (const platform::OcrLine &read : reads) {
        const QString text = read.text.trimmed();
        if (!text.isEmpty())
            texts.append(text);
        joined.words += read.words;
    }
    joined.text = texts.join(u' ');
    return joined;
}

} // namespace namer
