/*
 * Checks what ImageLoader::load makes of image files: the size limit, the EXIF orientation, HEIC
 * decoding and the failure on files it can't read. The tests write pictures that are red at one
 * end and blue at the other into a temporary directory, load them by URL, and compare the size and
 * pixels near both ends, which show whether the picture is the right way round.
 */
#include "Namer/ImageLoader.h"
#include "Namer/NamingTypes.h"
#include "TestFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namer::ImageLoader;
using namer::NamerError;
using testing_support::halves;
using testing_support::isBlue;
using testing_support::isRed;

namespace {


} // namespace

TEST(ImageLoader, LimitsTheLongerSideAndKeepsTheAspect)
{
    QTemporaryDir dir;
    struct Case {
        QSize stored;
        int maxPixelSize;
        QSize expected;
        const char *format;
    };
    // The longer side sets the scale: 3000 to 1024 takes 1000 to 341.33, expected as 341. The last
    // row is already below the limit and must not be enlarged.
    const Case cases[] = {{{4000, 2000}, 1024, {1024, 512}, "png"},
                          {{2000, 4000}, 1024, {512, 1024}, "jpeg"},
                          {{3000, 1000}, 1024, {1024, 341}, "jpeg"},
                          {{600, 300}, 1024, {600, 300}, "png"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.width());
        const QString path = dir.filePath(QStringLiteral("image.") + QString::fromLatin1(c.format));
        ASSERT_TRUE(halves(c.stored).save(path, c.format));
        const QImage image = ImageLoader::load(QUrl::fromLocalFile(path), c.maxPixelSize);
        EXPECT_EQ(image.size(), c.expected);
        // The tall case checks the size only. The sampled points lie 5 pixels from the edges,
        // clear of the middle, where scaling and JPEG may blend the colours.
        const bool wide = c.stored.width() >= c.stored.height();
        if (wide) {
            EXPECT_TRUE(isRed(image.pixel(5, image.height() / 2)));
            EXPECT_TRUE(isBlue(image.pixel(image.width() - 5, image.height() / 2)));
        }
    }
}

TEST(ImageLoader, AppliesTheExifOrientation)
{
    QTemporaryDir dir;
    // Stored 200x100, left red; orientation 6 means "turn 90 degrees clockwise
    // to show", which puts the stored left at the top. Orientation 8 turns the
    // other way (red at the bottom); 1 leaves it as stored.
    struct Case {
        quint16 orientation;
        // The size after the turn. Its longer side is 200 in every row, so the limit of 50 further
        // down gives exactly a quarter: 100x200 becomes 25x50.
        QSize upright;
        QPoint redAt;
        QPoint blueAt;
    };
    const Case cases[] = {{6, {100, 200}, {50, 10}, {50, 190}},
                          {8, {100, 200}, {50, 190}, {50, 10}},
                          {1, {200, 100}, {10, 50}, {190, 50}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.orientation);
        const QString path = dir.filePath(QStringLiteral("turned.jpg"));
        QFile file(path);
        // Every row reuses the same path, so the old bytes have to go, and close() must flush the
        // new ones before load() opens the file by name.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(jpegWithOrientation(halves(QSize(200, 100)), c.orientation));
        file.close();

        const QImage image = ImageLoader::load(QUrl::fromLocalFile(path), 1024);
        EXPECT_EQ(image.size(), c.upright);
        EXPECT_TRUE(isRed(image.pixel(c.redAt)));
        EXPECT_TRUE(isBlue(image.pixel(c.blueAt)));
        // Scaled decoding keeps the turn: the longer side is the upright height.
        EXPECT_EQ(ImageLoader::load(QUrl::fromLocalFile(path), 50).size(), c.upright / 4);
    }
}

TEST(ImageLoader, DecodesHeic)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("capture.heic"));
    writeHeic(halves(QSize(640, 320)), path);
    // Stops here when no file was written, so that a failed write isn't taken for a failed decode.
    ASSERT_TRUE(QFile::exists(path));

    const QImage full = ImageLoader::load(QUrl::fromLocalFile(path), 1024);
    EXPECT_EQ(full.size(), QSize(640, 320));
    EXPECT_TRUE(isRed(full.pixel(20, 160)));
    EXPECT_TRUE(isBlue(full.pixel(620, 160)));
    EXPECT_EQ(ImageLoader::load(QUrl::fromLocalFile(path), 320).size(), QSize(320, 160));
}

TEST(ImageLoader, UnreadableFilesThrow)
{
    QTemporaryDir dir;
    QStringList paths = unreadableImageFiles(dir);
    const QString whole = dir.filePath(QStringLiteral("whole.heic"));
    writeHeic(halves(QSize(64, 64)), whole);
    QFile in(whole);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QString truncated = dir.filePath(QStringLiteral("cut.heic"));
    QFile out(truncated);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The first 40 bytes of a complete file: it starts as a HEIC does but lacks the rest. Only
    // this cut copy joins the paths, not the whole one.
    out.write(in.read(40));
    out.close();
    paths.append(truncated);
    expectUnreadable(paths, [](const QUrl &url) { ImageLoader::load(url, 1024); });
}
