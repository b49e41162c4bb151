#include "Indexer/ThumbnailCache.h"

#include "Indexer/ThumbnailFile.h"
#include "Namer/ImageLoader.h"
#include "Platform/Paths.h"
#include "Platform/RegularFile.h"

#include <QDir>
#include <QMutexLocker>
#include <QPromise>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

#include <sys/mman.h>

namespace indexer {

namespace {

constexpr int sharedMemoryLimit = 400;

// Keys name files, so nothing in one may lead out of the folder; the real keys
// are hexadecimal digests.
bool isUsableKey(const QString &key)
{
    return !key.isEmpty() && std::all_of(key.cbegin(), key.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'-' || c == u'_';
    });
}

QString memoryKeyFor(const QString &key, int pixelSize)
{
    return key + u'-' + QString::number(pixelSize);
}

void releasePages(void *pages)
{
    munmap(pages, *static_cast<size_t *>(pages));
}

// The table holds hundreds of images, so an opaque one is kept at three bytes
// a pixel rather than four, painting converts as it reads. It is kept in pages
// of its own: once evicted they go back to the system at once, where a heap
// block would leave a hole that the decoders' passing buffers keep resident.
QImage compact(const QImage &image)
{
    if (image.isNull() || image.hasAlphaChannel() || image.depth() != 32)
        return image;
    const QImage source =
        image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    const qsizetype bytesPerLine = (source.width() * 3 + 3) & ~qsizetype(3); // rows 32-bit aligned
    constexpr size_t header = 64; // the mapping's length, then the pixels, aligned
    const size_t length = header + size_t(bytesPerLine) * size_t(source.height());
    void *pages = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        return source.convertToFormat(QImage::Format_RGB888);
    *static_cast<size_t *>(pages) = length;
    QImage packed(static_cast<uchar *>(pages) + header, source.width(), source.height(), bytesPerLine,
                  QImage::Format_RGB888, &releasePages, pages);
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        uchar *out = packed.scanLine(y);
        for (int x = 0; x < source.width(); ++x, out += 3) {
            out[0] = static_cast<uchar>(qRed(in[x]));
            out[1] = static_cast<uchar>(qGreen(in[x]));
            out[2] = static_cast<uchar>(qBlue(in[x]));
        }
    }
    packed.setDevicePixelRatio(source.devicePixelRatio());
    packed.setDotsPerMeterX(source.dotsPerMeterX());
    packed.setDotsPerMeterY(source.dotsPerMeterY());
    return packed;
}

} // namespace

struct ThumbnailCache::Pending {
    Callers callers;
};

ThumbnailCache::ThumbnailCache(const QString &directory, int memoryLimit, Renderer render, Writer write)
    : m_directory(directory.isEmpty() ? platform::paths::thumbnailFolder() : directory),
      m_memoryLimit(memoryLimit),
      m_render(render ? std::move(render) : Renderer(&ThumbnailCache::makeThumbnail)),
      m_write(write ? std::move(write) : Writer(&thumbnailfile::write))
{
    // Thumbnails yield to naming. A full-size PNG decode of a large capture
    // takes tens of megabytes, so only a few run at once.
    m_pool.setThreadPriority(QThread::LowPriority);
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
}

ThumbnailCache::~ThumbnailCache()
{
    m_pool.clear();
    m_pool.waitForDone();
}

ThumbnailCache &ThumbnailCache::shared()
{
    static ThumbnailCache cache(QString(), sharedMemoryLimit);
    return cache;
}

QImage ThumbnailCache::makeThumbnail(const QUrl &imageUrl, int pixelSize)
{
    // Only a regular file, read through the descriptor taken up here: a name
    // swapped for a link to a FIFO or a device is neither waited on nor read.
    const std::optional<platform::RegularFile> file = platform::RegularFile::open(imageUrl.toLocalFile());
    if (!file)
        return {};
    try {
        return namer::ImageLoader::load(QUrl::fromLocalFile(file->throughPath()), pixelSize);
    } catch (...) {
        return {};
    }
}

QImage ThumbnailCache::cachedThumbnail(const QString &key, int pixelSize) const
{
    const QString memoryKey = memoryKeyFor(key, pixelSize);
    QMutexLocker lock(&m_mutex);
    return m_memory.value(memoryKey);
}

QFuture<QImage> ThumbnailCache::thumbnail(const QUrl &imageUrl, const QString &key, int pixelSize)
{
    if (pixelSize < 1 || !isUsableKey(key))
        return QtFuture::makeReadyFuture(QImage());
    const QString memoryKey = memoryKeyFor(key, pixelSize);

    QMutexLocker lock(&m_mutex);
    if (const auto hit = m_memory.constFind(memoryKey); hit != m_memory.cend())
        return QtFuture::makeReadyFuture(*hit);
    if (m_stopped)
        return QtFuture::makeReadyFuture(QImage());
    auto promise = std::make_unique<QPromise<QImage>>();
    promise->start();
    const QFuture<QImage> future = promise->future();
    if (const auto running = m_running.constFind(memoryKey); running != m_running.cend()) {
        (*running)->callers.push_back(std::move(promise));
        return future;
    }
    auto pending = std::make_shared<Pending>();
    pending->callers.push_back(std::move(promise));
    m_running.insert(memoryKey, pending);
    lock.unlock();

    m_pool.start([this, imageUrl, memoryKey, pixelSize, pending] {
        QImage image;
        try {
            if (!isStopped())
                image = produce(imageUrl, memoryKey, pixelSize, pending.get());
        } catch (...) {
            image = QImage();
        }
        // Remembered before the callers hear of it, so their next lookup hits.
        for (const std::unique_ptr<QPromise<QImage>> &caller : finish(memoryKey, pending, image)) {
            caller->addResult(image);
            caller->finish();
        }
    });
    return future;
}

void ThumbnailCache::stop()
{
    // Requests still queued find the cache stopped and answer at once.
    {
        QMutexLocker lock(&m_mutex);
        m_stopped = true;
        m_running.clear(); // what is still running keeps nothing
    }
    m_pool.waitForDone();
}

void ThumbnailCache::forgetImages()
{
    QMutexLocker lock(&m_mutex);
    m_memory = {}; // its table too
}

void ThumbnailCache::clear()
{
    {
        QMutexLocker lock(&m_mutex);
        m_memory.clear();
        m_running.clear();
    }
    QDir(m_directory).removeRecursively();
}

QImage ThumbnailCache::produce(const QUrl &imageUrl, const QString &memoryKey, int pixelSize,
                               const Pending *pending) const
{
    const QString path = filePath(memoryKey);
    if (QImage stored = thumbnailfile::read(path, pixelSize); !stored.isNull())
        return compact(stored);
    QImage made = m_render(imageUrl, pixelSize);
    if (made.isNull())
        return {};
    // A failed write only costs a later re-make; after a clear() nothing is kept.
    if (isRunning(memoryKey, pending))
        m_write(made, path);
    return compact(made);
}

ThumbnailCache::Callers ThumbnailCache::finish(const QString &memoryKey,
                                               const std::shared_ptr<Pending> &pending, const QImage &image)
{
    QMutexLocker lock(&m_mutex);
    // Taken under the lock, so no caller joins after the answers go out.
    Callers answered = std::move(pending->callers);
    if (m_running.value(memoryKey) != pending)
        return answered; // cleared meanwhile
    m_running.remove(memoryKey);
    if (image.isNull() || m_memoryLimit < 1)
        return answered;
    // Any entry will do: the limit bounds the count, recency plays no part.
    if (!m_memory.contains(memoryKey) && m_memory.size() >= m_memoryLimit)
        m_memory.erase(m_memory.begin());
    m_memory.insert(memoryKey, image);
    return answered;
}

bool ThumbnailCache::isStopped() const
{
    QMutexLocker lock(&m_mutex);
    return m_stopped;
}

bool ThumbnailCache::isRunning(const QString &memoryKey, const Pending *pending) const
{
    QMutexLocker lock(&m_mutex);
    return m_running.value(memoryKey).get() == pending;
}

QString ThumbnailCache::filePath(const QString &memoryKey) const
{
    return m_directory + u'/' + memoryKey + QStringLiteral(".jpg");
}

} // namespace indexer
