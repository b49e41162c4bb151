/*
 * Reads image files into upright QImages or reports their pixel size without decoding. Both entry
 * points open the file through one helper and look at its first bytes, not its name, to pick
 * libheif or Qt's readers. A caller's size chooser sees the upright size and its answer is applied
 * while decoding or in one scaling step after it. Failures along the way end as an empty optional;
 * libheif and Qt error details are dropped.
 */
#include "Platform/ImageFile.h"

#include <QFile>
#include <QImageReader>

#include <libheif/heif.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <memory>

namespace platform {

namespace {

// The single place where a chooser's answer is judged: with no chooser, or with an answer such as
// 0x0 or a negative side, the upright size is kept. Both decoders then compare the result with the
// upright size to see whether to scale.
QSize chosenSize(const DecodeSizeChooser &chooseSize, QSize upright)
{
    if (!chooseSize)
        return upright;
    const QSize wanted = chooseSize(upright);
    return wanted.isValid() && !wanted.isEmpty() ? wanted : upright;
}

// Reading a screenshot to name it or show its thumbnail must not count
// as the user opening it: the cleanup list goes by the last access. The kernel
// refuses O_NOATIME on files of other owners; those are read plainly.
std::unique_ptr<QFile> openWithoutTouching(const QString &path)
{
    const QByteArray nativePath = QFile::encodeName(path);
    int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NOATIME);
    // Only EPERM, the refusal of O_NOATIME, is tried again; a missing or unreadable file would
    // fail the same way twice.
    if (fd < 0 && errno == EPERM)
        fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto file = std::make_unique<QFile>();
    // On success the QFile owns the descriptor and closes it when destroyed. Until then it is
    // ours, hence the close on failure.
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

bool looksLikeHeif(QFile &file)
{
    // peek() leaves the read position at the start, so the decoder chosen afterwards still sees
    // the whole file. Twelve bytes cover the first box's size, its type and the major brand;
    // anything shorter goes to Qt's readers. So does a HEIF kind that libheif reports as
    // unsupported.
    const QByteArray head = file.peek(64);
    if (head.size() < 12)
        return false;
    const heif_filetype_result kind = heif_check_filetype(reinterpret_cast<const uint8_t *>(head.constData()),
                                                          static_cast<int>(head.size()));
    return kind == heif_filetype_yes_supported || kind == heif_filetype_maybe;
}

// The primary image of a HEIF file: the whole file in memory (the context
// reads from it in place), the parsed container and the image's handle.
struct HeifPrimary {
    // The order of these members matters: they are destroyed in reverse, so the handle goes before
    // the context, and the context before the bytes it reads from. The bytes must not be changed
    // while the context lives.
    QByteArray bytes;
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context{nullptr, &heif_context_free};
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle{
        nullptr, &heif_image_handle_release};
};

// Null means the data could not be parsed or has no usable primary image. Whatever was already
// allocated is released by the struct's members on each early return.
std::unique_ptr<HeifPrimary> openHeif(QFile &file)
{
    auto heif = std::make_unique<HeifPrimary>();
    heif->bytes = file.readAll();
    heif->context.reset(heif_context_alloc());
    if (!heif->context)
        return nullptr;
    if (heif_context_read_from_memory_without_copy(heif->context.get(), heif->bytes.constData(),
                                                   size_t(heif->bytes.size()), nullptr)
            .code != heif_error_Ok)
        return nullptr;
    heif_image_handle *rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(heif->context.get(), &rawHandle).code != heif_error_Ok)
        return nullptr;
    heif->handle.reset(rawHandle);
    return heif;
}

std::optional<QImage> decodeHeif(QFile &file, const DecodeSizeChooser &chooseSize)
{
    const std::unique_ptr<HeifPrimary> heif = openHeif(file);
    if (!heif)
        return std::nullopt;
    heif_image_handle *handle = heif->handle.get();

    // libheif applies the container's rotation and mirroring while decoding.
    heif_image *rawImage = nullptr;
    if (heif_decode_image(handle, &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr)
            .code != heif_error_Ok)
        return std::nullopt;
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, &heif_image_release);

    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    // Bytes per row, which may exceed width * 4 because of padding, so it has to be passed on to
    // QImage.
    int stride = 0;
    const uint8_t *pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!pixels || width <= 0 || height <= 0)
        return std::nullopt;
    // Wraps libheif's buffer; the one copy is made by scaling or by copy().
    const QImage view(pixels, width, height, stride, QImage::Format_RGBA8888);
    const QSize upright(width, height);
    const QSize target = chosenSize(chooseSize, upright);
    // The target is met exactly, even if its aspect ratio differs. An equal size must take the
    // copy() path: scaled() would then return an image still sharing libheif's buffer, which is
    // released when this function returns.
    if (target != upright)
        return view.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return view.copy();
}

// The size from the container's header boxes; no pixels are decoded.
std::optional<QSize> heifSize(QFile &file)
{
    const std::unique_ptr<HeifPrimary> heif = openHeif(file);
    if (!heif)
        return std::nullopt;
    heif_image_handle *handle = heif->handle.get();
    // These are the stored dimensions, before the container's rotation, to match what Qt's reader
    // gives for other formats. If they are missing, the handle's own width and height are used.
    QSize size(heif_image_handle_get_ispe_width(handle), heif_image_handle_get_ispe_height(handle));
    if (size.isEmpty())
        size = QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
    if (size.isEmpty())
        return std::nullopt;
    return size;
}

std::optional<QImage> decodeWithQt(QFile &file, const DecodeSizeChooser &chooseSize)
{
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    // The format is taken from the content, so a PNG named .jpg still decodes.
    reader.setDecideFormatFromContent(true);
    const QSize stored = reader.size();
    // Some formats cannot tell their size ahead of decoding; the chooser is then not asked and the
    // image comes out at full size.
    if (stored.isValid() && chooseSize) {
        // The reader scales in stored orientation, before it turns the image.
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize upright = turned ? stored.transposed() : stored;
        const QSize target = chosenSize(chooseSize, upright);
        if (target != upright)
            reader.setScaledSize(turned ? target.transposed() : target);
    }
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

std::optional<QImage> decodeImage(const QString &path, const DecodeSizeChooser &chooseSize)
{
    const std::unique_ptr<QFile> file = openWithoutTouching(path);
    if (!file)
        return std::nullopt;
    if (looksLikeHeif(*file))
        return decodeHeif(*file, chooseSize);
    return decodeWithQt(*file, chooseSize);
}

std::optional<QSize> imageSize(const QString &path)
{
    const std::unique_ptr<QFile> file = openWithoutTouching(path);
    if (!file)
        return std::nullopt;
    if (looksLikeHeif(*file))
        return heifSize(*file);
    // No transformation is applied here, so a photo stored as 4000x3000 with a quarter turn is
    // reported as 4000x3000, while decodeImage() returns it as 3000x4000.
    QImageReader reader(file.get());
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    return size;
}

// A limit of zero or less means no limit. 4000x3000 within 1000 has factor 0.25 and gives
// 1000x750. Sides are rounded to the nearest pixel but kept at 1 or more: 5000x2 within 100 would
// round to a height of 0, which would be an empty size.
QSize fitWithin(QSize size, int maxPixelSize)
{
    const int longest = std::max(size.width(), size.height());
    if (maxPixelSize <= 0 || longest <= maxPixelSize)
        return size;
    const double factor = double(maxPixelSize) / longest;
    return QSize(std::max(1, int(std::lround(size.width() * factor))),
                 std::max(1, int(std::lround(size.height() * factor))));
}

} // namespace platform
