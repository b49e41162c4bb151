#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// Chooses the size to decode to from the image's upright size; returning the
// upright size itself (or an invalid size) decodes at full size.
using DecodeSizeChooser = std::function<QSize(QSize uprightSize)>;

// Decodes the first image of a file, upright (EXIF orientation or HEIF
// transforms applied), in one decode and at most one scaling pass: formats that
// can decode scaled (JPEG) do so directly. HEIC/HEIF goes through libheif,
// everything else through Qt's image readers. The file's access time is left
// as it was where the kernel allows (the caller owns the file). Returns nothing
// for a missing, empty or undecodable file.
std::optional<QImage> decodeImage(const QString &path, const DecodeSizeChooser &chooseSize = {});

// The pixel size of the first image of a file as stored (before any turn),
// read from its header: HEIC/HEIF through libheif, everything else through
// Qt's image readers. None when unreadable or empty. Leaves the access time
// as decodeImage does.
std::optional<QSize> imageSize(const QString &path);

// The largest size within `maxPixelSize` on its longer side with the aspect
// ratio of `size`; never larger than `size` itself.
QSize fitWithin(QSize size, int maxPixelSize);

} // namespace platform
