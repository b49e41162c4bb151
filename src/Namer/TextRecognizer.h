#pragma once

#include "Namer/RecognizedText.h"

#include <QImage>
#include <QUrl>

namespace namer {

// Reads the text lines of one screenshot with the platform OCR engine.
struct TextRecognizer {
    // Blocks the calling thread while it reads (never call it on the main
    // thread). Throws NamerError::unreadableImage when the file cannot be read
    // or decoded, platform::OcrError when the engine fails. An image without
    // text gives the empty result.
    static RecognizedTextResult recognize(const QUrl &url);

    // The lines of an already decoded image (any format).
    static RecognizedTextResult recognize(const QImage &image);
};

// Loads the calling thread's recognizer ahead of the first screenshot by
// reading a small plain white image. Never throws.
void warmUpRecognizer();

// Starts the engines that help read a screenshot, for one that is on its way
// (it still has to settle), and returns at once. They are stopped again with
// the memory release once naming has been quiet. Never throws.
void prepareRecognizer();

} // namespace namer
