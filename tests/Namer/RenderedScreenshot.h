#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

// Screenshots painted with DejaVu Sans whose text is known, for the
// recognition tests and the benchmark.
namespace testing_support {

struct PaintedLine {
    QString text;
    int pixelSize = 16;
    QPoint at; // top-left of the line's text box
    bool bold = false;
};

struct PaintedScreenshot {
    QImage image;
    QList<PaintedLine> lines;
    QString title; // the largest line's text
};

// A window-like capture: a title of `titlePx` and body lines of 14 to 20 px,
// all scaled by `scale` (2 for a HiDPI capture).
PaintedScreenshot paintSparseScreenshot(QSize size, bool dark, int scale = 1);
// A dense capture: two columns of small text under a title.
PaintedScreenshot paintDenseScreenshot(QSize size, bool dark, int scale = 1);
// Paints the given lines on a plain background.
QImage paintLines(QSize size, bool dark, const QList<PaintedLine> &lines);

} // namespace testing_support
