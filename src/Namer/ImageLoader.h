#pragma once

#include <QImage>
#include <QUrl>

namespace namer {

struct ImageLoader {
    // The file's first image, upright, no larger than `maxPixelSize` on its
    // longer side (aspect kept, never enlarged). Blocks while it decodes.
    // Throws NamerError::unreadableImage for a missing, empty or undecodable
    // file.
    static QImage load(const QUrl &url, int maxPixelSize);
};

} // namespace namer
