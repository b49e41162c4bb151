#pragma once

#include "Platform/OcrEngine.h"

#include <QImage>
#include <QList>
#include <QRect>

namespace namer {

// How tall the letters of the line in `box` of an 8-bit grey image stand, in
// pixels, from the top of the tallest ones down to the baseline.
int letterHeight(const QImage &grey, QRect box);

// Sets each line's letter height, measured in `grey` within its box; lines
// set in one font stay alike in size.
void measureLetters(QList<platform::OcrLine> &lines, const QImage &grey);

} // namespace namer
