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

// Measured on rendered captures (light, dark, HiDPI, small text, an app
// window with panels): the defaults read every word the engine's own defaults
// read. Sauvola thresholding and sparse-text segmentation each lost words on
// the window with panels (75 % and 93 % against 97.5 %) and gained nothing
// elsewhere, so both stay off.
struct OcrOptions {
    // Let the engine invert light-on-dark regions itself. Off by default: the
    // caller inverts a dark image as a whole, which is much cheaper.
    bool engineInversion = false;
    // Sauvola local thresholding instead of Otsu.
    bool localThreshold = false;
    // Sparse-text page segmentation instead of automatic layout analysis.
    bool sparseText = false;
};

// Tesseract 5 (LSTM, English) behind a small interface. One engine per
// thread: recognizeLines() uses the calling thread's engine, created on first
// use and kept for the thread's life. Throws OcrError when it cannot start.
// `image` should be 8-bit grey (other formats are converted first).
QList<OcrLine> recognizeLines(const QImage &image, const OcrOptions &options = {});

// How many engines this process has started so far, one per thread that
// recognised: a warm-up counts only on the thread that recognises later.
int startedEngines();

} // namespace platform
