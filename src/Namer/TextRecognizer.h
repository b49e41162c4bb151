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

} // namespace namer
