#pragma once

#include "Platform/OcrEngine.h"

#include <QImage>
#include <QRect>

#include <span>
#include <vector>

namespace namer {

// A stretch of a layout line's read area that is read on its own.
struct Piece {
    size_t line;
    QRect area;
};

// Appends the pieces of `area` (line `line`'s read area in `grey`) to
// `pieces`: the area less the blanks wider than twice its height inside it
// and the blank at its ends, each piece keeping half the area's height of
// blank on either side. An area without ink is one piece, whole.
void appendPieces(const QImage &grey, size_t line, QRect area, std::vector<Piece> &pieces);

// The line's text and words from its pieces' reads (in order), a space
// between them; its box is `box`.
platform::OcrLine joinedRead(QRect box, std::span<const platform::OcrLine> reads);

} // namespace namer
