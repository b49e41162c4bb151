#pragma once

#include <QColor>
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
    QColor color = {};      // invalid: the theme's text colour
    QColor background = {}; // valid: a band behind the line, as a selected row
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
// Small UI text (11 to 13 px) under a modest heading, as in a dense app
// window on a 1x screen.
PaintedScreenshot paintSmallTextScreenshot(QSize size, bool dark);
// A light app window with a grey sidebar, a selected blue row with white
// text and secondary grey text: uneven backgrounds and low contrast.
PaintedScreenshot paintPanelsScreenshot(QSize size);
// Paints the given lines on a plain background.
QImage paintLines(QSize size, bool dark, const QList<PaintedLine> &lines);

// A window on a desktop: its frame in the capture, its colours, and its
// lines placed in capture coordinates (a line's own colour, if any, wins).
struct PaintedWindow {
    QRect frame;
    QColor background;
    QColor text;
    QList<PaintedLine> lines;
};

// A full-screen capture: a plain desktop, optionally covered by a grid of
// icon- and thumbnail-like shapes with small file-name labels, and windows
// painted in order over it. `title` is the line a person would name it by.
PaintedScreenshot paintDesktop(QSize size, QColor desktop, const QList<PaintedWindow> &windows,
                               const QString &title, bool icons = false);

struct NamedCapture {
    QString name;
    PaintedScreenshot shot;
};

// Full-screen 1600x1000 captures of desktops: a document window lighter or
// darker than the desktop, or alike; a dark terminal beside a light
// document.
QList<NamedCapture> paintDesktopCaptures();
// A light terminal over a field of icons, where the layout still runs some
// icons into the terminal's lines.
PaintedScreenshot paintTerminalOverIcons();

// Share of the painted words (each as often as painted, case aside) that the
// recognized text holds.
double wordRecall(const PaintedScreenshot &shot, const QString &recognized);

} // namespace testing_support
