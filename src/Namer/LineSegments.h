#pragma once

#include "Platform/OcrEngine.h"

#include <QImage>
#include <QRect>

#include <span>
#include <vector>

namespace namer {

// A stretch of a layout line's read area that is read on its own. Its first
// `blankLeft` and last `blankRight` columns hold a window's frame or what lies
// beyond it and are read as `background`.
struct Segment {
    size_t line;
    QRect area;
    int blankLeft = 0;
    int blankRight = 0;
    int background = 255;
};

// Appends the segments of `area` (line `line`'s read area in `grey`) to
// `segments`: the area less the blanks wider than twice its text's height
// (the rows with ink, at most the area's) inside it
// and the blank at its ends, each segment keeping half the area's height of
// blank on either side; a column with ink down the whole area (a frame) is
// no text, and from it outwards a segment's margin is blank. An area without
// ink is one segment, whole.
void appendSegments(const QImage &grey, size_t line, QRect area, std::vector<Segment> &segments);

// The line's text and words from its segments' reads (in order), a space
// between them; its box is `box`.
platform::OcrLine joinedRead(QRect box, std::span<const platform::OcrLine> reads);

} // namespace namer
