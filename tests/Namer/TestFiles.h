/*
 * Makes image files on disk for tests that read images, and checks that a reader rejects bad ones
 * in the expected way. The paths from unreadableImageFiles are meant for expectUnreadable, which
 * hands each to a reader passed in as a callback. Returned paths point into the caller's temporary
 * directory, so they hold only while that object lives.
 */
#pragma once

#include "Namer/NamingTypes.h"
#include "Support/QtPrinters.h"
#include "Support/PaintedImages.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <libheif/heif.h>

#include <cstring>
#include <functional>

using testing_support::jpegWithOrientation;

inline void writeHeic(const QImage &source, const QString &path)
{
    // Three bytes a pixel without alpha, the layout that the interleaved RGB plane and the row
    // copy below both count on.
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    ASSERT_EQ(heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code,
              heif_error_Ok);
    heif_encoder_set_lossy_quality(encoder, 90);
    heif_image *image = nullptr;
    ASSERT_EQ(heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB,
                                heif_chroma_interleaved_RGB, &image)
                  .code,
              heif_error_Ok);
    heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // Copied row by row because the two buffers may pad rows differently: QImage aligns rows to 4
    // bytes, so a width of 1199 has 3597 bytes of pixels in a 3600-byte row, while the plane has
    // its own stride.
    for (int y = 0; y < rgb.height(); ++y)
        memcpy(plane + y * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    ASSERT_EQ(heif_context_encode_image(context, image, encoder, nullptr, nullptr).code, heif_error_Ok);
    ASSERT_EQ(heif_context_write_to_file(context, QFile::encodeName(path).constData()).code,
              heif_error_Ok);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
}

// A text file with an image's extension (and a space in its name), an empty
// file and a missing one, all in `dir`.
inline QStringList unreadableImageFiles(const QTemporaryDir &dir)
{
    const QString text = dir.filePath(QStringLiteral("notes a.png"));
    QFile file(text);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some text, not pixels\n");
    file.close();
    const QString empty = dir.filePath(QStringLiteral("empty.jpg"));
    // Opening for writing is enough to create the file with no bytes in it; the temporary QFile
    // closes it at once.
    QFile(empty).open(QIODevice::WriteOnly);
    return {text, empty, dir.filePath(QStringLiteral("missing.png"))};
}

// Each path must make `read` throw unreadableImage describing the plain path.
inline void expectUnreadable(const QStringList &paths, const std::function<void(const QUrl &)> &read)
{
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        try {
            read(QUrl::fromLocalFile(path));
            // Reached only if the read returned normally. It records the failure without leaving
            // the loop, so the remaining paths are still tried.
            ADD_FAILURE() << "no error";
        } catch (const namer::NamerError &error) {
            EXPECT_EQ(error.kind(), namer::NamerError::Kind::unreadableImage);
            EXPECT_EQ(error.description(), QStringLiteral("Could not read image at ") + path);
        }
    }
}
