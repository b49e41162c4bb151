#pragma once

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPromise>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace indexer {

// Small images of screenshots, by key (a content hash or a batch row's key)
// and pixel size (the longest side): from memory, else from the JPEG file
// `<key>-<size>.jpg` in `directory`, else made from the image file, saved and
// remembered. Opaque images are kept, and given, as QImage::Format_RGB888.
// All members may be called from any thread.
class ThumbnailCache {
public:
    // Makes one thumbnail from an image file: upright, at most `pixelSize` on
    // its longer side, never enlarged; a null image when it cannot be made.
    // Runs on the cache's worker threads.
    using Renderer = std::function<QImage(const QUrl &imageUrl, int pixelSize)>;
    // Stores one thumbnail at `path`; false when it could not be written.
    using Writer = std::function<bool(const QImage &image, const QString &path)>;

    // An empty `directory` means the default, platform::paths::thumbnailFolder().
    // The folder is created only when the first file is written. `render` and
    // `write` are for tests; by default makeThumbnail and thumbnailfile::write.
    ThumbnailCache(const QString &directory, int memoryLimit, Renderer render = {}, Writer write = {});
    // Cancels the requests not yet started and waits for the running ones.
    ~ThumbnailCache();
    ThumbnailCache(const ThumbnailCache &) = delete;
    ThumbnailCache &operator=(const ThumbnailCache &) = delete;

    // The process's one instance: default directory, 400 images in memory.
    static ThumbnailCache &shared();

    // The default renderer: namer::ImageLoader with scaled decoding.
    static QImage makeThumbnail(const QUrl &imageUrl, int pixelSize);

    QString directory() const { return m_directory; }
    int memoryLimit() const { return m_memoryLimit; }

    // The image in memory, or a null image; never touches the disk.
    QImage cachedThumbnail(const QString &key, int pixelSize) const;

    // The thumbnail, or a null image when it cannot be made. Already finished
    // when the image is in memory; otherwise it finishes on a worker thread:
    // receive it with platform::whenDone, on the receiver's thread. Requests
    // for the same key and size made while one is running share its result. A
    // key other than letters, digits, '-' and '_', or a size below 1, gives a
    // null image.
    QFuture<QImage> thumbnail(const QUrl &imageUrl, const QString &key, int pixelSize);

    // Forgets the images in memory and keeps their files, for an app gone
    // quiet: views on screen hold the images they paint, and one shown later
    // reads its small file again. Requests running meanwhile still keep theirs.
    void forgetImages();

    // Forgets every image in memory and removes `directory` with its files.
    // Requests running meanwhile still answer their callers but keep nothing.
    void clear();

    // Makes no more thumbnails: requests not yet started answer a null image,
    // the running ones are waited for, and later requests answer a null
    // image at once. The workers decode and write through Qt's image
    // plugins, so the shared instance is stopped while the application
    // object still stands, not when statics go after main() returned.
    void stop();

private:
    // On the heap: Qt 6.4 crashes destroying a moved-from QPromise.
    using Callers = std::vector<std::unique_ptr<QPromise<QImage>>>;
    struct Pending; // the callers waiting for one thumbnail being made

    QImage produce(const QUrl &imageUrl, const QString &memoryKey, int pixelSize,
                   const Pending *pending) const;
    // Stores the image unless the cache was cleared meanwhile; hands back the
    // callers to answer.
    Callers finish(const QString &memoryKey, const std::shared_ptr<Pending> &pending, const QImage &image);
    bool isRunning(const QString &memoryKey, const Pending *pending) const;
    bool isStopped() const;
    QString filePath(const QString &memoryKey) const;

    const QString m_directory;
    const int m_memoryLimit;
    const Renderer m_render;
    const Writer m_write;

    mutable QMutex m_mutex; // guards the members below, never held while decoding
    QHash<QString, QImage> m_memory;
    // One promise per caller: a QFuture runs only the last continuation attached
    // to it, so callers of one render must not share a future. clear() forgets
    // these; the renders still answer their callers but keep nothing.
    QHash<QString, std::shared_ptr<Pending>> m_running;
    bool m_stopped = false;

    QThreadPool m_pool; // last: destroyed first, while the rest still stands
};

} // namespace indexer
