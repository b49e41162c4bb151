#pragma once

#include "Namer/PolarityMap.h"

#include <QImage>
#include <QRect>

#include <array>

#include <vector>

namespace namer {

// A text line of a capture's layout: its box, the part of the image it is
// read from, and whether its text is lighter than its background.
struct LayoutLine {
    QRect box;
    QRect readArea;
    bool lightOnDark = false;
};

// The text lines of an 8-bit grey capture, in reading order, as the engine's
// page layout finds them on a copy with every dark background turned over
// (so that light-on-dark and dark-on-light text of one capture both lay out),
// with the pieces of one row joined and each line parted where the
// background's polarity changes, each with its own polarity. Runs the calling
// thread's engine.
std::vector<LayoutLine> pageLayout(const QImage &grey);

// The grey levels of `grey` that are ink when one level for the whole image
// splits it as Otsu's method picks it, the side with fewer pixels the ink.
std::array<bool, 256> otsuInk(const QImage &grey);

// `grey` in black and white (QImage::Format_Mono, 1 for white), the levels
// `ink` holds black.
QImage bilevel(const QImage &grey, const std::array<bool, 256> &ink);

// `grey` in black and white by otsuInk().
QImage otsuBilevel(const QImage &grey);

// `readArea`, the engine's cut of the line in `box`, trimmed at a side
// where it reaches further beyond the box (less the engine's padding) than
// the box is tall.
QRect fittedReadArea(QRect box, QRect readArea);

// Whether `a` and `b` sit on one row of text: they share most of their
// height and are of a size.
bool onOneRow(QRect a, QRect b);

// Whether the stretch between `left` and `right` (one row, `right` further
// right) of `layoutImage` is what lies between the words of one line.
bool wordsApart(const QImage &layoutImage, QRect left, QRect right);

// `lines` with the pieces of one row that stand words apart joined.
std::vector<LayoutLine> joinRows(std::vector<LayoutLine> lines, const QImage &layoutImage);

// `lines` with a mark more than twice as tall as their text at either end
// (a dialog's icon, a large glyph beside small text) parted off, when a
// blank as wide as the text is tall stands between: each part is read at
// its own height. `layoutImage` shows ink below kLayoutInkBelow.
std::vector<LayoutLine> splitOffTallMarks(const std::vector<LayoutLine> &lines, const QImage &layoutImage);

// `lines` parted where the background's polarity changes along them.
std::vector<LayoutLine> splitAtPolarity(const std::vector<LayoutLine> &lines, const BackgroundMap &background,
                                        const QImage &layoutImage);

// `lines` parted where their pieces (words, or words close together, left
// to right) lie on different rows: each row a line, in the order of their
// first pieces. `ink` holds the levels of `layoutImage` that are ink.
std::vector<LayoutLine> splitAcrossRows(const std::vector<LayoutLine> &lines, const QImage &layoutImage,
                                        const std::array<bool, 256> &ink);

} // namespace namer
