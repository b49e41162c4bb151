#pragma once

#include "Namer/RecognizedText.h"
#include "Platform/OcrEngine.h"

#include <QImage>
#include <QUrl>

#include <functional>

namespace namer {

// Reads the text lines of one screenshot with the platform OCR engine.
struct TextRecognizer {
    // Blocks the calling thread while it reads (never call it on the main
    // thread). Throws NamerError::unreadableImage when the file cannot be read
    // or decoded, platform::OcrError when the engine fails. An image without
    // text gives the empty result.
    static RecognizedTextResult recognize(const QUrl &url);
    // The same, asking `stopEarly` between lines (from the reading threads):
    // once it answers true, the result holds the lines read so far.
    static RecognizedTextResult recognize(const QUrl &url, const std::function<bool()> &stopEarly);

    // The lines of an already decoded image (any format), asking
    // `stopEarly` as above when it is given.
    static RecognizedTextResult recognize(const QImage &image, const std::function<bool()> &stopEarly = {});
};

// The text lines of `image` (any format; 8-bit grey is read as it is), in
// the layout's reading order, each with its letters' height measured: the
// page laid out once, its lines cut less their long blanks and read on the
// calling thread's engine and `engines` - 1 helpers at once (0: one per
// spare core). A page of more than 2,400 rows is laid out and read in
// strips, from the top down.
// `stopEarly`, when given, is asked before the layout, between its strips and
// between lines: once it answers true the lines read so far are the result.
// Throws platform::OcrError when an engine fails.
QList<platform::OcrLine> readLines(const QImage &image, int engines = 0,
                                   const std::function<bool()> &stopEarly = {});

// Loads the calling thread's recognizer ahead of the first screenshot by
// reading a small plain white image. Never throws.
void warmUpRecognizer();

// Starts the engines that help read a screenshot, for one that is on its way
// (it still has to settle), and returns at once. They are stopped again with
// the memory release once naming has been quiet. Never throws.
void prepareRecognizer();

} // namespace namer
