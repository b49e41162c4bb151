#pragma once

#include <QImage>
#include <QString>

// The JPEG files of the thumbnail cache. Both calls block: run them off the
// caller's thread.
namespace indexer::thumbnailfile {

// The thumbnail stored at `path`, or a null image when there is none or it
// cannot be trusted: not a JPEG, cut short (no end-of-image marker), not
// decodable, or longer than `pixelSize` on its longer side.
QImage read(const QString &path, int pixelSize);

// Writes `image` as a JPEG at quality 82 under a temporary name in the same
// folder and renames it into place, so a reader finds either the old file, no
// file or the whole new one. Creates the folder (owner-only) when missing.
// Returns false when the file could not be written; nothing is left behind then.
bool write(const QImage &image, const QString &path);

} // namespace indexer::thumbnailfile
