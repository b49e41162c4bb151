/*
 * Exercises a thumbnail cache that keeps images in memory and as JPEG files in a folder, looking
 * at it from outside through its answers, its memory lookups and the files it leaves. The fixture
 * supplies a temporary directory, painted source images and a render counter, so a test can tell a
 * memory hit, a file read and a fresh render apart. Tests pass their own renderer or writer to
 * count, block or fail the work. Semaphores hold renders at a known point while the test thread
 * clears, stops or asks again. Continuations bound to a QObject on the test thread run only while
 * its event loop turns, hence the qWaitFor calls.
 */
#include "Indexer/ThumbnailCache.h"
#include "Namer/TestFiles.h"
#include "Platform/Paths.h"
#include "Support/PaintedImages.h"
#include "Support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <sys/stat.h>
#include <thread>

using indexer::ThumbnailCache;
using testing_support::halves;
using testing_support::isBlue;
using testing_support::isRed;

namespace {

// Counts images held in memory, not bytes. No test that passes it stores nearly this many, so
// eviction stays out of the way; the eviction tests pass 1 or 2 instead.
constexpr int limit = 400;
const QString key = QStringLiteral("3f9a0c");

// Blocks without turning the event loop, so it works only because futures are completed from
// worker threads. A cache built as a temporary in the argument lives until the full expression
// ends, which is after this wait.
QImage await(QFuture<QImage> future)
{
    future.waitForFinished();
    return future.result();
}

// Rebuilds the name the cache is expected to give a file: key 3f9a0c at size 240 gives
// 3f9a0c-240.jpg. A change to the cache's naming has to be repeated here.
QString fileName(const QString &thumbnailKey, int pixelSize)
{
    return thumbnailKey + u'-' + QString::number(pixelSize) + QStringLiteral(".jpg");
}

// A file that cannot be opened reads as empty, so a comparison with real JPEG bytes fails for a
// missing file too.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder must exist already, since opening a file does not create it. A failed ASSERT leaves
// just this helper and not the calling test, and the bytes reach the disk at the latest when the
// QFile closes on return.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Encodes in memory what the cache should have written. Comparing the bytes works because the same
// pixels, encoder and quality give the same output.
QByteArray jpegBytes(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// GoogleTest builds a new fixture for each test, so the directory and the render count start
// fresh.
class ThumbnailCacheTest : public ::testing::Test {
protected:
    // Neither level of this path exists at first, so the cache has to create both, and a test can
    // take the folder's absence as proof that nothing was stored.
    QString folder() const { return m_temp.filePath(QStringLiteral("cache/Thumbnails")); }
    QString fileFor(const QString &name) const { return folder() + u'/' + name; }

    // Paints a source image in the temp folder and returns its URL.
    QUrl paint(const QString &name, QSize size, const char *format = "png") const
    {
        const QString path = m_temp.filePath(name);
        EXPECT_TRUE(halves(size).save(path, format));
        return QUrl::fromLocalFile(path);
    }

    // The real renderer, counted.
    ThumbnailCache::Renderer counted()
    {
        // The lambda holds the fixture's pointer and runs on worker threads. The caches are locals
        // of the test bodies, so they are gone before the fixture is.
        return [this](const QUrl &url, int size) {
            ++renders;
            return ThumbnailCache::makeThumbnail(url, size);
        };
    }

    QStringList filesInFolder() const
    {
        // Hidden and system entries are listed as well, so a leftover temporary file would show
        // up. Sorting is by name, which puts 3f9a0c-120.jpg before 3f9a0c-240.jpg.
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    QTemporaryDir m_temp;
    // Atomic because workers increment it while the test thread reads it.
    std::atomic<int> renders{0};
};

TEST_F(ThumbnailCacheTest, MakesOnceThenAnswersFromMemory)
{
    ThumbnailCache cache(folder(), limit, counted());
    const QUrl source = paint(QStringLiteral("shot.png"), {400, 200});
    // A memory lookup starts no work: the count is still 1 after the first request below.
    EXPECT_TRUE(cache.cachedThumbnail(key, 240).isNull());

    const QImage first = await(cache.thumbnail(source, key, 240));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(cache.cachedThumbnail(key, 240), first);

    // The second answer is ready at once: no task, no render.
    const QFuture<QImage> second = cache.thumbnail(source, key, 240);
    EXPECT_TRUE(second.isFinished());
    EXPECT_EQ(second.result(), first);
    EXPECT_EQ(renders, 1);

    // Another size is another entry and another file; nothing else is left.
    EXPECT_EQ(await(cache.thumbnail(source, key, 120)).size(), QSize(120, 60));
    EXPECT_EQ(renders, 2);
    EXPECT_EQ(cache.cachedThumbnail(key, 240), first);
    EXPECT_EQ(filesInFolder(), (QStringList{fileName(key, 120), fileName(key, 240)}));
    // Thumbnails show what the screenshots show: the folder made for them is
    // the owner's alone.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Masks out the owner's bits; one group or other bit left over makes the value nonzero and
    // fails the check.
    EXPECT_FALSE(QFileInfo(folder()).permissions() & others);
}

TEST_F(ThumbnailCacheTest, WritesAnUprightJpegOfTheRequestedSize)
{
    // The expected size bounds the longer side and keeps the proportions: 400x200 at 240 is scaled
    // by 0.6 to 240x120. With orientation 6 the picture is first turned to 200x400, and a bound of
    // 100 then gives 50x100.
    struct Case {
        const char *name;
        QSize stored;
        quint16 orientation; // 0: a plain file in `format`
        const char *format;
        int pixelSize;
        QSize expected;
    };
    const Case cases[] = {
        {"wide png", {400, 200}, 0, "png", 240, {240, 120}},
        {"tall jpeg", {200, 400}, 0, "jpeg", 240, {120, 240}},
        {"small, never enlarged", {100, 50}, 0, "png", 240, {100, 50}},
        {"exactly the size", {240, 90}, 0, "png", 240, {240, 90}},
        {"turned by its exif tag", {400, 200}, 6, "jpeg", 100, {50, 100}},
    };
    ThumbnailCache cache(folder(), limit);
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A key per case keeps one case from being answered with another's entry, as all of them
        // share a cache and four of them a size.
        const QString caseKey = QStringLiteral("k%1").arg(index++);
        QUrl source;
        if (c.orientation) {
            source = QUrl::fromLocalFile(m_temp.filePath(caseKey + QStringLiteral(".jpg")));
            writeFile(source.toLocalFile(),
                      testing_support::jpegWithOrientation(halves(c.stored), c.orientation));
        } else {
            source = paint(caseKey + u'.' + QLatin1StringView(c.format), c.stored, c.format);
        }

        const QImage made = await(cache.thumbnail(source, caseKey, c.pixelSize));
        EXPECT_EQ(made.size(), c.expected);
        const QString file = fileFor(fileName(caseKey, c.pixelSize));
        QImageReader reader(file);
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        // QImageReader::size() gives the stored dimensions without applying an orientation tag, so
        // the turned case passes only if the pixels themselves were rotated before writing.
        EXPECT_EQ(reader.size(), c.expected);
        // The file is the returned image at quality 82.
        EXPECT_EQ(readAll(file), jpegBytes(made, 82));
        if (c.orientation == 6) { // the stored left half ends up on top
            // The turned image is 50x100 with its colours meeting near y = 50, so rows 5 and 95
            // lie well clear of the blurred border.
            EXPECT_TRUE(isRed(made.pixel(25, 5)));
            EXPECT_TRUE(isBlue(made.pixel(25, 95)));
        }
    }
}

TEST_F(ThumbnailCacheTest, AnotherCacheServesTheFileWithoutTheSource)
{
    const QUrl source = paint(QStringLiteral("shot.png"), {400, 200});
    // This cache is destroyed at the end of the statement. The later one starts with empty memory
    // and, with the source removed, can answer only from the file.
    const QImage made = await(ThumbnailCache(folder(), limit).thumbnail(source, key, 240));
    ASSERT_FALSE(made.isNull());
    const QString file = fileFor(fileName(key, 240));
    const QByteArray written = readAll(file);
    const QDateTime writtenAt = QFileInfo(file).lastModified();
    ASSERT_TRUE(QFile::remove(source.toLocalFile()));

    ThumbnailCache later(folder(), limit, counted());
    const QImage served = await(later.thumbnail(source, key, 240));
    EXPECT_EQ(served.size(), QSize(240, 120));
    // Column 10 of 240 lies in the left, red half, so the picture is checked as well as its size.
    EXPECT_TRUE(isRed(served.pixel(10, 60)));
    EXPECT_EQ(renders, 0);
    EXPECT_EQ(later.cachedThumbnail(key, 240), served);
    // Found files are kept as they are.
    EXPECT_EQ(readAll(file), written);
    EXPECT_EQ(QFileInfo(file).lastModified(), writtenAt);
}

TEST_F(ThumbnailCacheTest, ReplacesAFileThatCannotBeTrusted)
{
    // A valid thumbnail of the right size, from which the damaged cases are cut. Dropping just the
    // last byte breaks the end marker, a case where a lenient decoder may still return a full
    // picture.
    const QByteArray whole = jpegBytes(halves({240, 120}), 82);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        halves({240, 120}).save(&buffer, "png");
    }
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"garbage", QByteArray(600, 'x')},
        {"cut short", whole.left(whole.size() / 2)},
        {"without its last byte", whole.chopped(1)},
        {"larger than the size", jpegBytes(halves({480, 240}), 82)},
        {"a png under the name", png},
    };
    const QUrl source = paint(QStringLiteral("shot.png"), {400, 200});
    const QString file = fileFor(fileName(key, 240));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file name is the same for all cases, so the count restarts and a new cache is built
        // each time; a shared one would answer from memory and not look at the file.
        renders = 0;
        ASSERT_TRUE(QDir().mkpath(folder()));
        writeFile(file, c.bytes);

        ThumbnailCache cache(folder(), limit, counted());
        const QImage made = await(cache.thumbnail(source, key, 240));
        EXPECT_EQ(made.size(), QSize(240, 120));
        EXPECT_EQ(renders, 1);
        EXPECT_EQ(readAll(file), jpegBytes(made, 82));
        EXPECT_EQ(filesInFolder(), QStringList{fileName(key, 240)});
    }
}

TEST_F(ThumbnailCacheTest, ConcurrentRequestsShareOneRender)
{
    // Starts with no permits, so renders stop inside the renderer until the test has made all its
    // requests.
    QSemaphore gate;
    ThumbnailCache cache(folder(), limit, [this, &gate](const QUrl &url, int size) {
        ++renders;
        gate.acquire();
        return ThumbnailCache::makeThumbnail(url, size);
    });
    const QUrl source = paint(QStringLiteral("shot.png"), {400, 200});

    // Each caller continues on its own, as views do.
    QObject context;
    QList<QImage> answers;
    auto ask = [&](int pixelSize) {
        QFuture<QImage> future = cache.thumbnail(source, key, pixelSize);
        // Runs on the context's thread, which is the test thread, while qWaitFor turns the event
        // loop. The list therefore needs no lock.
        future.then(&context, [&](const QImage &image) { answers.append(image); });
        return future;
    };
    ask(240);
    const QFuture<QImage> second = ask(240);
    ask(120);
    EXPECT_FALSE(second.isFinished());
    // Two renders are expected but three permits are given, so an unshared third render would
    // finish and be counted instead of hanging the test.
    gate.release(3);

    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 3; }, 5000));
    // The two sizes may finish in either order. Sorting by width puts the 120 image first and the
    // two equal 240 images after it.
    std::sort(answers.begin(), answers.end(),
              [](const QImage &a, const QImage &b) { return a.width() < b.width(); });
    EXPECT_EQ(answers[0].size(), QSize(120, 60));
    EXPECT_EQ(answers[1].size(), QSize(240, 120));
    EXPECT_EQ(answers[2], answers[1]);
    EXPECT_EQ(renders, 2);
    EXPECT_EQ(filesInFolder(), (QStringList{fileName(key, 120), fileName(key, 240)}));
}

TEST_F(ThumbnailCacheTest, KeepsNoMoreThanTheLimitInMemory)
{
    ThumbnailCache cache(folder(), 2, counted());
    const QUrl source = paint(QStringLiteral("shot.png"), {400, 200});
    // Each request is awaited before the next, so the order of insertion is fixed and c3 is the
    // newest.
    const QStringList keys{QStringLiteral("a1"), QStringLiteral("b2"), QStringLiteral("c3")};
    for (const QString &k : keys)
        ASSERT_FALSE(await(cache.thumbnail(source, k, 64)).isNull());

    // Counts the survivors without saying which of the two older keys had to go.
    int inMemory = 0;
    for (const QString &k : keys)
        inMemory += cache.cachedThumbnail(k, 64).isNull() ? 0 : 1;
    EXPECT_EQ(inMemory, 2);
    EXPECT_FALSE(cache.cachedThumbnail(keys.last(), 64).isNull()); // the newest is kept
    EXPECT_EQ(filesInFolder().size(), 3);                          // files are never evicted

    // An evicted one comes back from its file, not from a new render.
    for (const QString &k : keys)
        EXPECT_FALSE(await(cache.thumbnail(source, k, 64)).isNull());
    // The first loop made three renders and the second added none, though at least one key had
    // left memory.
    EXPECT_EQ(renders, 3);
}

TEST_F(ThumbnailCacheTest, KeepsOpaqueImagesAtThreeBytesAPixelThatOutliveTheirEviction)
{
    ThumbnailCache cache(folder(), 1);
    const QUrl source = paint(QStringLiteral("shot.png"), {400, 200});
    const QImage made = await(cache.thumbnail(source, key, 240));
    ASSERT_EQ(made.format(), QImage::Format_RGB888);
    // QImage pads rows to a multiple of four bytes. 240 pixels take 720 bytes, already a multiple,
    // so the total is exactly 720 * 120 = 86400.
    EXPECT_EQ(made.sizeInBytes(), 240 * 3 * 120);

    // From the file, the same pixels as decoding it straight.
    const QImage served = await(ThumbnailCache(folder(), 1).thumbnail(source, key, 240));
    ASSERT_EQ(served.format(), QImage::Format_RGB888);
    // Both sides are brought to one format, so the comparison is about pixels and not about how
    // they are laid out.
    const QImage decoded = QImage(fileFor(fileName(key, 240))).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(served.convertToFormat(QImage::Format_RGB32), decoded);

    // Evicted, then cleared away: the caller's copy still holds its pixels,
    // and a copy changed by its holder leaves the others alone.
    ASSERT_FALSE(await(cache.thumbnail(source, QStringLiteral("b2"), 240)).isNull());
    ASSERT_TRUE(cache.cachedThumbnail(key, 240).isNull());
    cache.clear();
    EXPECT_TRUE(isRed(made.pixel(10, 60)));
    EXPECT_TRUE(isBlue(made.pixel(230, 60)));
    QImage changed = made;
    // Both images share one pixel buffer until this write, which makes QImage detach the changed
    // one first.
    changed.setPixel(10, 60, qRgb(0, 255, 0));
    EXPECT_TRUE(isRed(made.pixel(10, 60)));

    // An image with an alpha channel keeps it.
    ThumbnailCache clear(folder(), 1, [](const QUrl &, int size) {
        QImage image(size, size / 2, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        return image;
    });
    const QImage transparent = await(clear.thumbnail(source, QStringLiteral("c3"), 64));
    ASSERT_TRUE(transparent.hasAlphaChannel());
    EXPECT_EQ(qAlpha(transparent.pixel(3, 3)), 0);
}

TEST_F(ThumbnailCacheTest, AnUnreadableSourceGivesNothingAndIsTriedAgain)
{
    QStringList paths = unreadableImageFiles(m_temp);
    // A name swapped for a link to a device or to a FIFO is neither read nor waited on.
    const QString device = m_temp.filePath(QStringLiteral("device.png"));
    // A read of this device never reaches an end, and opening a FIFO for reading normally blocks
    // until a writer appears. A renderer that simply opened either could hang the test.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const QString fifo = m_temp.filePath(QStringLiteral("fifo.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Added at the front because the last path has to stay the missing file, which is created
    // further down.
    paths.prepend(device);
    paths.prepend(fifo);
    ThumbnailCache cache(folder(), limit, counted());
    int expectedRenders = 0;
    // The same key and size are used for all sources, so a remembered failure would keep the count
    // from rising. The folder must not appear either, as there is nothing to store.
    auto check = [&](const QUrl &source) {
        EXPECT_TRUE(await(cache.thumbnail(source, key, 240)).isNull());
        EXPECT_EQ(renders, ++expectedRenders);
        EXPECT_TRUE(cache.cachedThumbnail(key, 240).isNull());
        EXPECT_FALSE(QFileInfo::exists(folder()));
    };
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        check(QUrl::fromLocalFile(path));
    }
    check(QUrl(QStringLiteral("https://example.org/shot.png")));

    // Nothing was remembered: once the file reads, the same request succeeds.
    const QString missing = paths.last();
    // Creates the file that was missing, under the key that has failed for all the sources above.
    ASSERT_TRUE(halves({400, 200}).save(missing, "png"));
    EXPECT_EQ(await(cache.thumbnail(QUrl::fromLocalFile(missing), key, 240)).size(), QSize(240, 120));
}

TEST_F(ThumbnailCacheTest, RefusesKeysAndSizesThatCannotNameAFile)
{
    ThumbnailCache cache(folder(), limit, counted());
    const QUrl source = paint(QStringLiteral("shot.png"), {400, 200});
    struct Case {
        QString key;
        int pixelSize;
    };
    // The keys hold path separators, nothing at all or a letter outside ASCII; the last two cases
    // pair a good key with a size that is not positive.
    const Case cases[] = {{QStringLiteral("../escape"), 240},
                          {QStringLiteral("a/b"), 240},
                          {QString(), 240},
                          {QStringLiteral("k\u00e9y"), 240},
                          {key, 0},
                          {key, -5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString() + " " + std::to_string(c.pixelSize));
        const QFuture<QImage> future = cache.thumbnail(source, c.key, c.pixelSize);
        // The refusal is ready when the call returns, with no wait for a worker.
        EXPECT_TRUE(future.isFinished());
        EXPECT_TRUE(future.result().isNull());
    }
    EXPECT_EQ(renders, 0);
    EXPECT_FALSE(QFileInfo::exists(folder()));
    EXPECT_EQ(QDir(m_temp.path()).entryList(QDir::Files), QStringList{QStringLiteral("shot.png")});
}

// A thumbnail that cannot be stored is still given and kept in memory: a
// write that fails (full disk, lost permission) and a file in the folder's
// place, which binds root too.
TEST_F(ThumbnailCacheTest, AFolderThatCannotBeWrittenStillGivesTheImage)
{
    struct Case {
        const char *label;
        bool fileInTheFolderPlace;
    };
    for (const Case c : {Case{"the write fails", false}, Case{"a file where the folder goes", true}}) {
        SCOPED_TRACE(c.label);
        // Clears what the previous pass left, whether a directory or a plain file; on the first
        // pass there is nothing to remove.
        QDir(folder()).removeRecursively();
        QFile::remove(folder());
        int writes = 0;
        ThumbnailCache::Writer failing = [&writes](const QImage &, const QString &) {
            ++writes;
            return false;
        };
        if (c.fileInTheFolderPlace) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(folder()).path()));
            ASSERT_TRUE(testsupport::writeFile(folder()));
        }
        // The empty renderer leaves the real one in use. The failing writer serves the first case,
        // while the second lets the normal writer run into the file that blocks the folder.
        ThumbnailCache cache(folder(), limit, {},
                             c.fileInTheFolderPlace ? ThumbnailCache::Writer() : failing);
        const QImage made = await(cache.thumbnail(
            paint(QStringLiteral("shot-%1.png").arg(int(c.fileInTheFolderPlace)), {400, 200}), key, 240));
        EXPECT_EQ(made.size(), QSize(240, 120));
        EXPECT_EQ(cache.cachedThumbnail(key, 240), made);
        if (c.fileInTheFolderPlace)
            EXPECT_TRUE(QFileInfo(folder()).isFile());
        else
            EXPECT_EQ(writes, 1);
    }
    QFile::remove(folder());
}

TEST_F(ThumbnailCacheTest, ClearEmptiesMemoryAndRemovesTheFolder)
{
    ThumbnailCache cache(folder(), limit, counted());
    const QUrl source = paint(QStringLiteral("shot.png"), {400, 200});
    ASSERT_FALSE(await(cache.thumbnail(source, key, 240)).isNull());
    ASSERT_FALSE(await(cache.thumbnail(source, key, 120)).isNull());
    ASSERT_TRUE(QFileInfo(folder()).isDir());

    cache.clear();
    EXPECT_TRUE(cache.cachedThumbnail(key, 240).isNull());
    EXPECT_TRUE(cache.cachedThumbnail(key, 120).isNull());
    EXPECT_FALSE(QFileInfo::exists(folder()));
    // The source lies outside the thumbnail folder and must survive its removal.
    EXPECT_TRUE(QFileInfo::exists(source.toLocalFile()));

    // The next request makes it again, folder and all.
    EXPECT_EQ(await(cache.thumbnail(source, key, 240)).size(), QSize(240, 120));
    // Two renders before the clear and one after it; had memory or files survived, the count would
    // have stayed at 2.
    EXPECT_EQ(renders, 3);
    EXPECT_EQ(filesInFolder(), QStringList{fileName(key, 240)});
}

TEST_F(ThumbnailCacheTest, ForgettingImagesKeepsTheFilesToReadThemAgain)
{
    ThumbnailCache cache(folder(), limit, counted());
    const QUrl source = paint(QStringLiteral("shot.png"), {400, 200});
    const QImage made = await(cache.thumbnail(source, key, 240));
    ASSERT_FALSE(made.isNull());

    cache.forgetImages();
    EXPECT_TRUE(cache.cachedThumbnail(key, 240).isNull());
    EXPECT_EQ(made.size(), QSize(240, 120)); // a holder's copy stands
    // With the source gone, the next answer has to come from the file that forgetImages() left in
    // place.
    ASSERT_TRUE(QFile::remove(source.toLocalFile()));

    // Read from its file, without the source, and remembered again.
    const QImage read = await(cache.thumbnail(source, key, 240));
    EXPECT_EQ(read.size(), QSize(240, 120));
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(cache.cachedThumbnail(key, 240), read);
}

TEST_F(ThumbnailCacheTest, ARenderRunningThroughAClearAnswersButKeepsNothing)
{
    // Each render waits for its own gate.
    QSemaphore started;
    QSemaphore gates[2];
    ThumbnailCache cache(folder(), limit, [&](const QUrl &url, int size) {
        // The atomic increment gives each render its own index, so the first waits on gate 0 and
        // the second on gate 1, whichever worker runs them.
        const int call = renders++;
        started.release();
        gates[call].acquire();
        return ThumbnailCache::makeThumbnail(url, size);
    });
    const QUrl source = paint(QStringLiteral("shot.png"), {400, 200});
    const QFuture<QImage> before = cache.thumbnail(source, key, 240);
    // Makes sure the first render is inside the renderer; otherwise clear() might come before it
    // had begun.
    ASSERT_TRUE(started.tryAcquire(1, 5000));

    cache.clear();
    // A request after the clear does not join the old render.
    const QFuture<QImage> after = cache.thumbnail(source, key, 240);
    gates[0].release();
    EXPECT_EQ(await(before).size(), QSize(240, 120));
    // The second render is still held at gate 1, so the checks that follow see what the old render
    // left behind and nothing from the new one.
    EXPECT_FALSE(after.isFinished());
    EXPECT_TRUE(cache.cachedThumbnail(key, 240).isNull());
    EXPECT_FALSE(QFileInfo::exists(folder()));

    gates[1].release();
    EXPECT_EQ(await(after).size(), QSize(240, 120));
    EXPECT_EQ(renders, 2);
    EXPECT_EQ(cache.cachedThumbnail(key, 240), after.result());
    EXPECT_EQ(filesInFolder(), QStringList{fileName(key, 240)});
}

// Stopping, as the process does before the application goes: the render
// that is running ends before stop() returns, the requests queued behind it
// and those made later answer nothing without rendering.
TEST_F(ThumbnailCacheTest, StopWaitsForTheRunningRenderAndDropsTheRest)
{
    QSemaphore started;
    QSemaphore gate;
    std::atomic<int> finished{0};
    ThumbnailCache cache(folder(), limit, [&](const QUrl &url, int size) {
        ++renders;
        started.release();
        gate.acquire();
        QImage made = ThumbnailCache::makeThumbnail(url, size);
        ++finished;
        return made;
    });
    const QUrl source = paint(QStringLiteral("shot.png"), {400, 200});
    QList<QFuture<QImage>> asked;
    // Eight distinct sizes, 100 to 114 in steps of 2, so that no request joins another.
    for (int size = 100; size < 100 + 2 * 8; size += 2) // more than the cache's workers
        asked.append(cache.thumbnail(source, key, size));
    ASSERT_TRUE(started.tryAcquire(1, 30000));

    // stop() waits for renders that are held at the gate, and this thread opens the gate, so
    // calling it here directly would never return.
    std::thread stopping([&] { cache.stop(); });
    // Once stopped, a request answers at once (before, it joins the render).
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.thumbnail(source, key, 100).isFinished(); }, 30000));
    // More permits than there are requests, so no render stays blocked and the join can complete.
    gate.release(100);
    stopping.join();
    // Compared after the join, when a render still running would have raised the render count but
    // not yet this one.
    EXPECT_EQ(finished, renders) << "stop() returned before a render ended";
    EXPECT_LT(renders, asked.size()) << "requests queued behind the workers were rendered";
    for (const QFuture<QImage> &future : asked)
        EXPECT_TRUE(future.isFinished());
    EXPECT_TRUE(cache.cachedThumbnail(key, 100).isNull());

    const int before = renders;
    const QFuture<QImage> later = cache.thumbnail(source, key, 240);
    EXPECT_TRUE(later.isFinished());
    EXPECT_TRUE(later.result().isNull());
    EXPECT_EQ(renders, before);
}

TEST_F(ThumbnailCacheTest, RendersOnLowPriorityWorkersAndAnswersOnTheCallersThread)
{
    std::atomic<QThread *> renderThread{nullptr};
    std::atomic<int> renderPriority{-1};
    ThumbnailCache cache(folder(), limit, [&](const QUrl &url, int size) {
        renderThread = QThread::currentThread();
        renderPriority = int(QThread::currentThread()->priority());
        return ThumbnailCache::makeThumbnail(url, size);
    });
    const QUrl source = paint(QStringLiteral("shot.png"), {400, 200});

    // A caller with its own thread and event loop.
    QThread caller;
    caller.start();
    QObject context;
    context.moveToThread(&caller);
    std::atomic<QThread *> answeredOn{nullptr};
    std::atomic<bool> gotImage{false};
    // The context lives on the caller's thread, so the call is queued there and thumbnail() itself
    // runs on that thread.
    QMetaObject::invokeMethod(&context, [&] {
        cache.thumbnail(source, key, 240).then(&context, [&](const QImage &image) {
            // Set before the thread pointer, because the test waits for the pointer and then reads
            // this flag.
            gotImage = !image.isNull();
            answeredOn = QThread::currentThread();
        });
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answeredOn.load() != nullptr; }, 5000));
    EXPECT_TRUE(gotImage);
    EXPECT_EQ(answeredOn.load(), &caller);
    EXPECT_NE(renderThread.load(), &caller);
    EXPECT_NE(renderThread.load(), QThread::currentThread());
    EXPECT_EQ(renderPriority.load(), int(QThread::LowPriority));
    // The thread must have ended before its QThread is destroyed, since destroying a running one
    // aborts the program.
    caller.quit();
    caller.wait();

    // The main thread, for a size not yet made.
    QObject mainContext;
    // A plain pointer is enough, as the continuation and the wait both run on the main thread.
    QThread *mainAnsweredOn = nullptr;
    cache.thumbnail(source, key, 120).then(&mainContext, [&](const QImage &) {
        mainAnsweredOn = QThread::currentThread();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return mainAnsweredOn != nullptr; }, 5000));
    EXPECT_EQ(mainAnsweredOn, QThread::currentThread());
}

// The cleanup list goes by when a screenshot was last opened; browsing the
// library must not make every screenshot look used.
TEST_F(ThumbnailCacheTest, MakingAThumbnailDoesNotCountAsOpeningTheScreenshot)
{
    // Old enough that file systems which refresh access times at most once a day still record the
    // next read.
    const QDateTime longAgo = QDateTime::currentDateTimeUtc().addDays(-3);
    auto ageAccess = [&](const QString &path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileAccessTime));
    };
    auto lastRead = [](const QString &path) { return QFileInfo(path).fileTime(QFileDevice::FileAccessTime); };
    const QString source = paint(QStringLiteral("shot.png"), {400, 200}).toLocalFile();
    // Aged the same way and then read normally. If its access time does not move, an unchanged
    // time on the source would prove nothing, so the test is skipped.
    const QString control = paint(QStringLiteral("control.png"), {400, 200}).toLocalFile();
    ageAccess(source);
    ageAccess(control);
    readAll(control);
    if (lastRead(control) == longAgo)
        GTEST_SKIP() << "this file system does not record reads";

    ThumbnailCache cache(folder(), limit);
    ASSERT_FALSE(await(cache.thumbnail(QUrl::fromLocalFile(source), key, 240)).isNull());
    EXPECT_EQ(lastRead(source), longAgo);
}

TEST(ThumbnailCacheShared, IsOneInstanceOverTheCachesFolder)
{
    // Checks the settings of the process-wide instance without requesting a thumbnail from it.
    ThumbnailCache &shared = ThumbnailCache::shared();
    EXPECT_EQ(&shared, &ThumbnailCache::shared());
    EXPECT_EQ(shared.directory(), platform::paths::thumbnailFolder());
    EXPECT_EQ(shared.memoryLimit(), 400);
}

} // namespace
