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
    std::vector<bool> ink(size_t(area.width()));
    int inkTop = -1;
    int inkBottom = -1;
    for (int y = top; y <= bottom; ++y) {
        const uchar *row = grey.constScanLine(area.top() + y) + area.left();
        bool any = false;
        for (int x = 0; x < area.width(); ++x)
            if (std::abs(int(row[x]) - backgrounds[size_t(y)]) > kFaintInk) {
                ink[size_t(x)] = true;
                any = true;
            }
        if (any) {
            inkTop = inkTop < 0 ? y : inkTop;
            inkBottom = y;
        }
    }
    const auto first = std::find(ink.begin(), ink.end(), true);
    if (first == ink.end()) {
        segments.push_back({line, area});
        return;
    }
    const int keep = std::max(platform::kOcrLinePadding, area.height() / 2);
    const int last = int(ink.rend() - std::find(ink.rbegin(), ink.rend(), true)) - 1;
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
            segments.push_back(
                {line, QRect(area.left() + start, area.top(), end + keep - start, area.height())});
            start = next - keep;
        }
        x = next;
    }
    const int end = std::min(area.width(), last + 1 + keep);
    segments.push_back({line, QRect(area.left() + start, area.top(), end - start, area.height())});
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
