#include "Indexer/ThumbnailFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace indexer::thumbnailfile {

namespace {

constexpr int jpegQuality = 82;

// libjpeg decodes a file cut short without an error (it pads the missing rows
// grey), so completeness is checked on the bytes: start and end markers.
bool isWholeJpeg(const QByteArray &bytes)
{
    return bytes.size() >= 4 && bytes.startsWith(QByteArrayLiteral("\xFF\xD8"))
           && bytes.endsWith(QByteArrayLiteral("\xFF\xD9"));
}

bool makeFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    if (!QDir().mkpath(folder))
        return false;
    // Thumbnails show whatever the screenshots show.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

} // namespace

QImage read(const QString &path, int pixelSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (!isWholeJpeg(bytes))
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid() || std::max(size.width(), size.height()) > pixelSize)
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

bool write(const QImage &image, const QString &path)
{
    if (image.isNull() || !makeFolder(QFileInfo(path).path()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(image)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace indexer::thumbnailfile
