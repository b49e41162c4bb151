/*
 * Follows a thumbnail from the cache to the screen, through ThumbnailView, which holds one image,
 * and ThumbnailLoader, which serves painted list rows by key. Both show a placeholder until the
 * cache answers, and an image held in memory is there at once. Rendering happens on the cache's
 * threads while widgets live on the main thread, so the tests wait by running events. The last
 * tests drop views while their answers are still on the way.
 */
#include "DesignSystem/AppearanceSource.h"
#include "DesignSystem/ThumbnailPainting.h"
#include "DesignSystem/ThumbnailView.h"
#include "Indexer/ThumbnailCache.h"
#include "Support/PaintedImages.h"
#include "Support/WidgetShots.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFuture>
#include <QListView>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>

#include "Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace design;
using testing_support::halves;
using testing_support::isBlue;
using testing_support::isRed;

namespace {

// Without a window background, pixels the widget leaves alone stay transparent, so the tests can
// read alpha at the corners and in the placeholder.
const testsupport::ShotOptions kBare{.windowBackground = false};

QColor placeholder(ColorScheme scheme)
{
    return SystemColor::quaternary.resolve(scheme);
}

// A fully transparent pixel passes as well, so a test that needs the fill to be really drawn must
// also check that alpha is above 0.
bool isPlaceholder(QRgb pixel)
{
    // The faint quaternary fill over nothing: almost transparent, never red or blue.
    return qAlpha(pixel) < 60;
}

// Gives each test its own folder and cache, with a render function that counts its calls and then
// does the real work. The count tells a fresh render from an answer out of memory.
class Thumbnails : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // folder.
        ASSERT_TRUE(m_dir.isValid());
        m_cache = std::make_unique<indexer::ThumbnailCache>(
            m_dir.filePath(QStringLiteral("thumbs")), 50, [this](const QUrl &url, int size) {
                ++renders;
                return indexer::ThumbnailCache::makeThumbnail(url, size);
            });
    }

    // A 200 x 100 picture, red left and blue right.
    QUrl fixture(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(halves(QSize(200, 100)).save(path, "PNG"));
        return QUrl::fromLocalFile(path);
    }
    QUrl unreadable()
    {
        // The file exists and has an image's name but holds plain text, so opening it works and
        // decoding fails.
        const QString path = m_dir.filePath(QStringLiteral("broken.png"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an image at all");
        return QUrl::fromLocalFile(path);
    }
    // Waits until the cache has answered for this key, whatever the answer.
    void settle(const QUrl &url, const QString &key, int size)
    {
        // Asks the cache for the same key and size as the view under test, so the end of this
        // request shows that the cache is done with that thumbnail.
        QFuture<QImage> answer = m_cache->thumbnail(url, key, size);
        ASSERT_TRUE(eventually([&] { return answer.isFinished(); }, 10000));
        // The request can finish on another thread while its result still waits in the main
        // thread's queue. Running the events delivers it before the test looks at the view.
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order: the cache goes first, while the counter its render
    // function uses and the folder it writes to still exist.
    QTemporaryDir m_dir;
    // Atomic because the render function counts on the cache's threads while the test reads on the
    // main one.
    std::atomic<int> renders = 0;
    std::unique_ptr<indexer::ThumbnailCache> m_cache;
};

} // namespace

TEST_F(Thumbnails, PlaceholderFirstThenTheImageFilledAndCropped)
{
    ThumbnailView view(fixture(QStringLiteral("a.png")), QStringLiteral("aaa"), 120, 10, nullptr,
                       m_cache.get());
    view.resize(100, 100);
    EXPECT_FALSE(view.hasImage());
    const QImage before = testsupport::shootWidget(view, {}, kBare);
    EXPECT_TRUE(isPlaceholder(before.pixel(50, 50)));
    // At such low alpha a premultiplied image rounds the colour channels noticeably. The expected
    // colour takes the same trip through a one-pixel image, so both sides carry the same rounding.
    EXPECT_EQ(before.pixelColor(50, 50).rgba(), [] {
        QImage reference(1, 1, QImage::Format_ARGB32_Premultiplied);
        reference.fill(placeholder(ColorScheme::light));
        return reference.pixelColor(0, 0).rgba();
    }());

    QSignalSpy loaded(&view, &ThumbnailView::imageLoaded);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    ASSERT_TRUE(loaded.wait(10000));
    const QImage after =
        testsupport::writeLightAndDark(view, {100, 100}, QStringLiteral("thumbnail"), kBare).first;
    // The 2:1 picture fills the square: its middle shows, no bars above or below.
    EXPECT_TRUE(isRed(after.pixel(30, 50)));
    // Scaled to 100 high, the picture is 200 wide and its middle 100 columns show, so red meets
    // blue at x = 50. That puts 30 in the red half and 70 in the blue one.
    EXPECT_TRUE(isBlue(after.pixel(70, 50)));
    EXPECT_TRUE(isRed(after.pixel(20, 3)));
    EXPECT_EQ(qAlpha(after.pixel(0, 0)), 0); // the rounded corner

    // Known to the cache's memory: shown from the start, nothing rendered again.
    const int rendersBefore = renders;
    // The same key and size as the first view, so the image comes from memory in the constructor,
    // before the view is shown or events run.
    ThumbnailView again(fixture(QStringLiteral("a.png")), QStringLiteral("aaa"), 120, 0, nullptr,
                        m_cache.get());
    EXPECT_TRUE(again.hasImage());
    const QImage square = testsupport::shootWidget(again, {100, 100}, kBare);
    EXPECT_TRUE(isRed(square.pixel(0, 0))); // radius 0: square corners
    EXPECT_EQ(renders, rendersBefore);
}

TEST_F(Thumbnails, AnUnreadableFileKeepsThePlaceholder)
{
    const QUrl broken = unreadable();
    ThumbnailView view(broken, QStringLiteral("bbb"), 120, 10, nullptr, m_cache.get());
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(80, 80);
    view.show();
    // A failed load gives no imageLoaded to wait for, so the test waits on the cache instead.
    settle(broken, QStringLiteral("bbb"), 120);
    EXPECT_FALSE(view.hasImage());
    const QImage shot =
        testsupport::writeLightAndDark(view, {80, 80}, QStringLiteral("thumbnail-placeholder"), kBare).second;
    EXPECT_TRUE(isPlaceholder(shot.pixel(40, 40)));
    // Rules out a view that drew nothing at all, which isPlaceholder alone would accept.
    EXPECT_GT(qAlpha(shot.pixel(40, 40)), 0);
}

TEST_F(Thumbnails, ANewKeyLoadsOnlyWhileThePlaceholderShows)
{
    const QUrl broken = unreadable();
    ThumbnailView view(broken, QStringLiteral("bbb"), 120, 10, nullptr, m_cache.get());
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    settle(broken, QStringLiteral("bbb"), 120);

    QSignalSpy loaded(&view, &ThumbnailView::imageLoaded);
    const QUrl good = fixture(QStringLiteral("c.png"));
    // The first key has failed and the placeholder is still up, so the new source has to start a
    // load.
    view.setSource(good, QStringLiteral("ccc"));
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_TRUE(isRed(view.image().pixel(2, view.image().height() / 2)));

    // Holding an image, a new key changes nothing.
    const QImage held = view.image();
    view.setSource(fixture(QStringLiteral("d.png")), QStringLiteral("ddd"));
    // wait returns false when no signal came within the 300 ms, which is the wanted result here.
    EXPECT_FALSE(loaded.wait(300));
    EXPECT_EQ(view.image(), held);
}

namespace {

// The row's URL sits in Qt::UserRole, so the key takes the next role.
constexpr int kKeyRole = Qt::UserRole + 1;

// A list row as the screens draw one: a thumbnail painted by key.
class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(ThumbnailLoader &loader) : m_loader(loader) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Each paint asks again with the row's current URL and key and keeps nothing in the
        // delegate. A null image means not loaded yet, and the row is painted again when
        // thumbnailReady arrives.
        const QImage image =
            m_loader.thumbnail(index.data(Qt::UserRole).toUrl(), index.data(kKeyRole).toString(), 64);
        paintThumbnail(*painter, QRectF(option.rect.adjusted(2, 2, -2, -2)), image, 6, ColorScheme::light);
    }
    // Rows 60 high put the sampled point (30, 30) inside the first row.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {60, 60}; }

private:
    ThumbnailLoader &m_loader;
};

} // namespace

TEST_F(Thumbnails, AReusedRowNeverShowsTheFileItShowedBefore)
{
    // A red picture and a blue one.
    QImage red(60, 60, QImage::Format_RGB32), blue(60, 60, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    const QString redPath = m_dir.filePath(QStringLiteral("red.png"));
    const QString bluePath = m_dir.filePath(QStringLiteral("blue.png"));
    ASSERT_TRUE(red.save(redPath) && blue.save(bluePath));

    ThumbnailLoader loader(nullptr, m_cache.get());
    QStandardItemModel model;
    auto *item = new QStandardItem;
    item->setData(QUrl::fromLocalFile(redPath), Qt::UserRole);
    item->setData(QStringLiteral("red"), kKeyRole);
    model.appendRow(item);
    QListView list;
    RowDelegate delegate(loader);
    list.setItemDelegate(&delegate);
    list.setModel(&model);
    list.setAttribute(Qt::WA_DontShowOnScreen);
    list.resize(80, 80);
    list.show();
    // An item view paints on its viewport, so that is the widget to update. The empty qOverload
    // picks the update() without arguments from its overloads.
    QObject::connect(&loader, &ThumbnailLoader::thumbnailReady, list.viewport(),
                     qOverload<>(&QWidget::update));
    // grab paints at once, so each call runs the delegate and asks the loader. Polling this is
    // also what starts the first load.
    const auto centre = [&] { return list.viewport()->grab().toImage().pixel(30, 30); };

    ASSERT_TRUE(eventually([&] { return isRed(centre()); }, 10000));
    // The same row now shows the blue file: never red again, blue once loaded.
    item->setData(QUrl::fromLocalFile(bluePath), Qt::UserRole);
    // URL and key change in two steps, but no events run in between, so no paint sees the blue
    // file under the red key.
    item->setData(QStringLiteral("blue"), kKeyRole);
    // This is the first paint after the switch. With blue not loaded yet the placeholder may show,
    // but not the red image kept from before.
    EXPECT_FALSE(isRed(centre()));
    ASSERT_TRUE(eventually([&] { return isBlue(centre()); }, 10000));
}

// A view waiting for a thumbnail hears how its load ended, whichever way.
TEST_F(Thumbnails, TheLoaderTellsHowEachLoadEndedAndAsksNoMoreAfterAFailure)
{
    ThumbnailLoader loader(nullptr, m_cache.get());
    QSignalSpy ready(&loader, &ThumbnailLoader::thumbnailReady);
    QSignalSpy failed(&loader, &ThumbnailLoader::thumbnailFailed);
    const QUrl broken = unreadable();
    // A null image is the normal first answer: the call starts the load, and a signal reports its
    // end later.
    EXPECT_TRUE(loader.thumbnail(fixture(QStringLiteral("good.png")), QStringLiteral("good"), 64).isNull());
    EXPECT_TRUE(loader.thumbnail(broken, QStringLiteral("broken"), 64).isNull());
    // The two loads may end in either order, so the test waits for the sum of both signals.
    ASSERT_TRUE(eventually([&] { return ready.size() + failed.size() == 2; }, 10000));
    // value(0) gives an empty list when no signal was recorded, so a missing one fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(ready.value(0), (QVariantList{QStringLiteral("good"), 64}));
    EXPECT_EQ(failed.value(0), (QVariantList{QStringLiteral("broken"), 64}));
    EXPECT_TRUE(loader.hasFailed(QStringLiteral("broken"), 64));
    EXPECT_FALSE(loader.hasFailed(QStringLiteral("good"), 64));
    EXPECT_FALSE(loader.hasFailed(QStringLiteral("broken"), 120)) << "another size is another load";

    const int rendersBefore = renders;
    // The failure is remembered for this key and size, so asking again gives a null image with no
    // new render and no second signal.
    EXPECT_TRUE(loader.thumbnail(broken, QStringLiteral("broken"), 64).isNull());
    QCoreApplication::processEvents();
    EXPECT_EQ(renders, rendersBefore);
    EXPECT_EQ(failed.size(), 1);
}

TEST_F(Thumbnails, AViewThatGoesWhileItsThumbnailRendersIsLeftAlone)
{
    const QUrl url = fixture(QStringLiteral("gone.png"));
    {
        // The view dies at the end of this block, when its render may be waiting, running or done.
        auto view =
            std::make_unique<ThumbnailView>(url, QStringLiteral("gone"), 120, 10, nullptr, m_cache.get());
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
    }
    // The answer arrives after its view went; nothing may reach the view.
    settle(url, QStringLiteral("gone"), 120);
    QCoreApplication::processEvents();
    // Reaching this line is the result; a late answer that touched the destroyed view would show
    // as a crash or under a memory checker.
    SUCCEED();
}

// Thumbnails finish on the cache's threads while the main thread drops their
// views: a view must be able to go at any moment of that hand-over, not only
// before or after it. Each round drops the view a little later after its
// render began, so some rounds land inside the hand-over itself.
TEST(ThumbnailHandOver, ViewsDroppedWhileTheirImagesArriveAreLeftAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::atomic<int> started = 0;
    // The render function builds a small image without reading a file, and the last function
    // returns true without writing one, so disk time does not blur the timing of the rounds.
    indexer::ThumbnailCache cache(
        dir.filePath(QStringLiteral("thumbs")), 50,
        [&](const QUrl &, int size) {
            // Counted before the image is made, so the main thread can begin its delay as the
            // render starts.
            started.fetch_add(1);
            QImage image(size, size, QImage::Format_RGB888);
            image.fill(Qt::red);
            return image;
        },
        [](const QImage &, const QString &) { return true; });
    const QUrl url = QUrl::fromLocalFile(dir.filePath(QStringLiteral("any.png")));
    for (int round = 0; round < 3000; ++round) {
        const int before = started.load();
        // A new key each round, k0, k1 and so on, forces a render; a repeated key could be
        // answered from memory with no hand-over to hit.
        auto view =
            std::make_unique<ThumbnailView>(url, QStringLiteral("k%1").arg(round), 8, 0, nullptr, &cache);
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
        QElapsedTimer waited;
        waited.start();
        // Waits for this round's render to begin. The limit of one second keeps a render that
        // never starts from hanging the test.
        while (started.load() == before && waited.elapsed() < 1000)
            std::this_thread::yield();
        // The delay climbs in steps of 200 ns and starts over after 50 rounds: round 0 waits 0,
        // round 7 waits 1400 ns, round 49 waits 9800 ns. In 3000 rounds each delay is tried 60
        // times.
        const auto until = std::chrono::steady_clock::now() + std::chrono::nanoseconds((round % 50) * 200);
        // Spins because a sleep is far too coarse for delays below 10 microseconds.
        while (std::chrono::steady_clock::now() < until) {
        }
        // The view goes first, then the events run, so an answer already queued for it is handled
        // with the view gone.
        view.reset();
        QCoreApplication::processEvents();
    }
    // Delivers what is still posted after the last round, before the cache is destroyed.
    QCoreApplication::sendPostedEvents();
    SUCCEED();
}
