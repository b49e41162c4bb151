#pragma once

#include "Namer/RecognizedText.h"
#include "Platform/OcrEngine.h"

#include <QString>

namespace namer {

// How sure the engine must be of a line, on average over its letters (0 to
// 100), for it to name a capture. On real desktop captures the lines of real
// text read at 71 or more, while icons, thumbnails, textures and half-hidden
// panel text read as letters came out at 53 or less (most under 30).
inline constexpr double kSureConfidence = 60;

// The recognized line of an engine's line: `text` (its trimmed text), its
// letter height and top as fractions of `imageHeight`, whether it is unsure,
// and its sure text when words at its ends are left out of its title.
RecognizedLine recognizedLine(const platform::OcrLine &line, const QString &text, double imageHeight);

} // namespace namer
