/*
 * Turns a local file URL into a decoded image fitted to a size limit, reporting a non-local URL
 * and a failed decode as the same error.
 */
#include "Namer/ImageLoader.h"

#include "Namer/NamingTypes.h"
#include "Platform/ImageFile.h"

namespace namer {

QImage ImageLoader::load(const QUrl &url, int maxPixelSize)
{
    if (!url.isLocalFile())
        throw NamerError::unreadableImage(url);
    std::optional<QImage> image = platform::decodeImage(
        url.toLocalFile(), [maxPixelSize](QSize upright) {
            return platform::fitWithin(upright, maxPixelSize);
        });
    if (!image)
        throw NamerError::unreadableImage(url);
    return *std::move(image);
}

} // namespace namer
