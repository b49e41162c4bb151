#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <stdexcept>

namespace platform {

// One text line as the engine reads it: its text (untrimmed) and its box in
// pixels of the image handed in, origin at the top left.
struct OcrLine {
    QString text;
    QRect box;
};

// The engine could not start (no language data) or failed on an image.
class OcrError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct OcrOptions {
    // Let the engine invert light-on-dark regions itself. Off by default: the
    // caller inverts a dark image as a whole, which is much cheaper.
    bool engineInversion = false;
    // Sauvola local thresholding; keeps small UI text that a global
    // threshold loses.
    bool localThreshold = true;
    // Sparse-text page segmentation; keeps UI lines whole.
    bool sparseText = true;
};

// Tesseract 5 (LSTM, English) behind a small interface. One engine per
// thread: recognizeLines() uses the calling thread's engine, created on first
// use and kept for the thread's life. Throws OcrError when it cannot start.
// `image` should be 8-bit grey (other formats are converted first).
QList<OcrLine> recognizeLines(const QImage &image, const OcrOptions &options = {});

} // namespace platform
