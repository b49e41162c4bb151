#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <stdexcept>

namespace platform {

// One word of a line as the engine reads it, with how sure the engine is of
// it (0 to 100), whether its word list knows it, and its box in pixels of the
// image handed in.
struct OcrWord {
    QString text;
    float confidence = 0;
    bool inDictionary = false;
    QRect box;
};

// One text line as the engine reads it: its text (untrimmed), its box in
// pixels of the image handed in, origin at the top left, and its words.
// `letterHeight` is how tall its letters stand, in pixels, from the top of
// the tallest ones down to the baseline: the size of its text, which the box
// overstates by its descenders and by whatever the layout took in with the
// line (a button's frame, an icon).
struct OcrLine {
    QString text;
    QRect box;
    QList<OcrWord> words;
    int letterHeight = 0;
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
    // Turn each line whose background is darker than its text over before it
    // is read, so light-on-dark and dark-on-light lines of one image both
    // read. Needs the lines read one by one (no whole-page read).
    bool linePolarity = true;
    // Let the engine read again, turned over, each line it reads poorly.
    bool engineInversion = false;
    // Sauvola local thresholding instead of Otsu.
    bool localThreshold = false;
    // Sparse-text page segmentation instead of automatic layout analysis.
    bool sparseText = false;
    // Engines reading the lines of one image at once: 0 picks one per spare
    // core (at most 7), 1 reads on the calling thread's engine alone (the
    // whole page in one go when linePolarity is off).
    int engines = 0;
};

// Tesseract 5 (LSTM, English) behind a small interface. One engine per
// thread: recognizeLines() finds the page's lines with the calling thread's
// engine, created on first use and kept for the thread's life, and reads them
// on it and on helper engines in parallel, each single-threaded, cut out as
// the engine cuts them reading the whole page, less their long blanks. Helper
// engines start on first use, one at a time, each on its thread while the
// read goes on, join it once running, and are kept until
// releaseHelperEngines(); a read never waits for one to start. Throws
// OcrError when an engine that reads, or a helper starting while the read is
// open, cannot start or fails (the whole read fails then).
// `image` should be 8-bit grey (other formats are converted first).
QList<OcrLine> recognizeLines(const QImage &image, const OcrOptions &options = {});

// How many engines this process has started so far, one per thread that
// recognised: a warm-up counts only on the thread that recognises later.
int startedEngines();

// Starts the helper engines a read uses, on their threads, and returns at
// once: a caller that knows an image is on its way has them running by the
// time it is read. Does nothing before the first engine has started (a
// warm-up starts one). Callable from any thread.
void startHelperEngines();

// Stops the idle helper engines, freeing their memory, and says whether it
// did. Callable from any thread without waiting for an engine: a read in
// progress keeps the engines it uses, and while a helper is still starting,
// all are kept.
bool releaseHelperEngines();

} // namespace platform
