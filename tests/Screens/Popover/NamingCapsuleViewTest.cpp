#include "Screens/Popover/NamingCapsuleView.h"
#include "Support/Eventually.h"
#include "Support/WidgetShots.h"

#include "Screens/Shared/ScreenTestSupport.h"
#include "Support/QtPrinters.h"

#include "DesignSystem/Motion.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "Indexer/ThumbnailCache.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <semaphore>

using screens::CapsuleState;
using screens::NamingCapsuleView;
using Phase = screens::CapsuleState::Phase;

namespace {

class NamingCapsuleViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::isolateCaches();
        m_scale = design::timeScale();
        design::setTimeScale(0);
        shot = testsupport::renamedShot(7, QStringLiteral("Screenshot 2026-03-05 at 14.25.01.png"),
                                        QStringLiteral("Stripe invoice March.png"));
    }
    void TearDown() override { design::setTimeScale(m_scale); }

    std::unique_ptr<NamingCapsuleView> makeView()
    {
        auto view = std::make_unique<NamingCapsuleView>(
            &state, [this](const store::Screenshot &undone) { undoneRecords.append(undone); });
        view->resize(460, 86);
        view->show();
        return view;
    }

    // The view in an opaque panel, as the shell frames it where nothing
    // composites.
    static void frameInOpaquePanel(QWidget &host, QWidget *view)
    {
        host.setFixedSize(460, 92);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 6, 0, 0);
        layout->setAlignment(Qt::AlignTop);
        layout->addWidget(view);
        host.show();
    }

    CapsuleState state;
    store::Screenshot shot;
    QList<store::Screenshot> undoneRecords;

private:
    double m_scale = 1;
};

TEST_F(NamingCapsuleViewTest, ReduceMotionStandsTheBarsAsAFixedWave)
{
    state.setPhase(Phase::naming());
    auto view = makeView();
    design::setAppearanceOverrides(view.get(), {.reduceMotion = true});
    const QList<double> expected{14, 18.7, 19.84, 16.56, 11.34, 8.13, 9.36};
    const QList<double> heights = view->barHeights();
    ASSERT_EQ(heights.size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(heights[i], expected[i], 0.01) << "bar " << i;
    EXPECT_FALSE(view->isWaveRunning()) << "nothing animates when nothing moves";

    design::setAppearanceOverrides(view.get(), {.reduceMotion = false});
    EXPECT_TRUE(view->isWaveRunning());
    for (int i = 0; i < 7; ++i)
        for (double phase : {0.0, 1.3, 4.0, 100.0}) {
            EXPECT_GE(NamingCapsuleView::barHeight(i, phase), 8.0);
            EXPECT_LE(NamingCapsuleView::barHeight(i, phase), 20.0);
        }
}

TEST_F(NamingCapsuleViewTest, TheWaveRunsOnlyWhileTheNamingPillShows)
{
    auto view = makeView();
    design::setAppearanceOverrides(view.get(), {.reduceMotion = false});
    EXPECT_FALSE(view->isWaveRunning());
    EXPECT_TRUE(view->pillRect().isEmpty());

    state.setPhase(Phase::naming());
    EXPECT_TRUE(view->isWaveRunning());
    EXPECT_EQ(view->pillRect().size(), QSizeF(96, 34));
    EXPECT_EQ(view->accessibleName(), QStringLiteral("Naming screenshot"));
    view->hide();
    EXPECT_FALSE(view->isWaveRunning());
    view->show();
    EXPECT_TRUE(view->isWaveRunning());

    state.setPhase(Phase::renamed(shot));
    EXPECT_FALSE(view->isWaveRunning());
    EXPECT_EQ(view->pillRect().size(), QSizeF(420, 54));
    state.setPhase(Phase::hidden());
    EXPECT_FALSE(view->isWaveRunning());
}

TEST_F(NamingCapsuleViewTest, UndoClickCallsUndoOnceWithTheShownRecord)
{
    state.setPhase(Phase::renamed(shot));
    auto view = makeView();
    QAbstractButton *undo = view->undoButton();
    ASSERT_TRUE(undo->isVisible());
    EXPECT_EQ(undo->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(view->pillRect().contains(QRectF(undo->geometry())));
    QTest::mouseClick(undo, Qt::LeftButton);
    ASSERT_EQ(undoneRecords.size(), 1);
    EXPECT_EQ(undoneRecords.first(), shot);
    EXPECT_EQ(state.phase(), Phase::renamed(shot)) << "the view never changes the phase";

    // A newer rename replaces the record Undo acts on.
    store::Screenshot newer = shot;
    newer.id = 8;
    newer.currentName = QStringLiteral("Other.png");
    state.setPhase(Phase::renamed(newer));
    QTest::mouseClick(view->undoButton(), Qt::LeftButton);
    ASSERT_EQ(undoneRecords.size(), 2);
    EXPECT_EQ(undoneRecords.last(), newer);

    state.setPhase(Phase::naming());
    EXPECT_FALSE(view->undoButton()->isVisible());
}

TEST_F(NamingCapsuleViewTest, NamesKeepOneLineAndOnlyTheOldKeepsItsExtension)
{
    state.setPhase(Phase::renamed(shot));
    auto view = makeView();
    EXPECT_EQ(view->shownOldName(), QStringLiteral("Screenshot 2026-03-05 at 14.25.01.png"));
    EXPECT_EQ(view->shownNewName(), QStringLiteral("Stripe invoice March"));
    EXPECT_EQ(view->accessibleName(),
              QStringLiteral("Renamed to Stripe invoice March, was Screenshot 2026-03-05 at 14.25.01"));

    store::Screenshot longer = shot;
    longer.originalName = QStringLiteral("Screenshot 2026-03-05 at 14.25.01 from the second monitor (3).png");
    longer.currentName =
        QStringLiteral("Quarterly revenue dashboard for the northern region final draft v3.png");
    state.setPhase(Phase::renamed(longer));
    const QString old = view->shownOldName();
    EXPECT_TRUE(old.startsWith(QStringLiteral("Screenshot"))) << old.toStdString();
    EXPECT_TRUE(old.endsWith(QStringLiteral(".png"))) << old.toStdString();
    EXPECT_TRUE(old.contains(QChar(0x2026)));
    const QString shown = view->shownNewName();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Quarterly"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_EQ(view->pillRect().width(), 420);
}

TEST_F(NamingCapsuleViewTest, WithoutACompositorThePillDropsItsShadow)
{
    // Transparent pixels of an uncomposited window show black: a soft
    // shadow would turn into a dark smear under the pill.
    state.setPhase(Phase::naming());
    auto view = makeView();
    const QPoint belowPill(230, 34 + 6);
    const QImage composited = testsupport::shootWidget(*view, {460, 86}, {.compositing = true});
    const QImage opaque = testsupport::writeWidgetShot(*view, {460, 86}, {.compositing = false},
                                                       QStringLiteral("capsule-naming"));
    EXPECT_GT(qAlpha(composited.pixel(belowPill)), 0);
    EXPECT_EQ(qAlpha(opaque.pixel(belowPill)), 0);
    // The pill itself stays filled.
    EXPECT_EQ(qAlpha(opaque.pixel(230, 17)), 255);
}

// Without a compositor the panel is cut to the pills it draws. While the
// naming pill turns into the renamed one both are drawn, one over the other:
// the window keeps all of both, with no hole where they overlap onto
// whatever lies behind it.
TEST_F(NamingCapsuleViewTest, WithoutACompositorTheTurningPillsLeaveNoHole)
{
    design::setTimeScale(4);
    QWidget host;
    state.setPhase(Phase::naming());
    auto *view = new NamingCapsuleView(&state, {}, &host);
    frameInOpaquePanel(host, view);
    QApplication::processEvents();
    const QPoint namingMiddle = view->mapTo(&host, QPoint(view->width() / 2, 17));
    ASSERT_TRUE(host.mask().contains(namingMiddle)) << "the naming pill alone";

    state.setPhase(Phase::renamed(shot));
    // The capture is not there: its failed load ends the wait for it.
    EVENTUALLY_TRUE(!view->isWaitingForThumbnail(), 30000);
    const QRegion turning = host.mask();
    ASSERT_FALSE(turning.isEmpty());
    EXPECT_TRUE(turning.contains(namingMiddle)) << "where the two pills overlap";
    // The renamed pill grows from 60 %: its full-size ends are not shown yet,
    // so no dark slab stands where the pill is not drawn.
    const QPoint leftEnd = view->mapTo(&host, QPoint(40, 27));
    const QPoint rightEnd = view->mapTo(&host, QPoint(view->width() - 40, 27));
    EXPECT_FALSE(turning.contains(leftEnd));
    EXPECT_FALSE(turning.contains(rightEnd));
    EVENTUALLY_TRUE(view->undoButton()->isVisible(), 30000);
    EXPECT_TRUE(host.mask().contains(leftEnd));
    EXPECT_TRUE(host.mask().contains(rightEnd));
}

// The renamed pill grows whole: while it turns its Undo is drawn with it,
// scaled, before the button itself takes over.
TEST_F(NamingCapsuleViewTest, TheRenamedPillGrowsWithItsUndo)
{
    design::setTimeScale(30);
    // Short names: the pill's right half holds nothing but the Undo.
    shot.originalName = QStringLiteral("a.png");
    shot.currentName = QStringLiteral("b.png");
    state.setPhase(Phase::naming());
    auto view = makeView();
    state.setPhase(Phase::renamed(shot));
    const auto lightestRightHalf = [&] {
        const QImage growing = view->grab().toImage();
        double lightest = 0;
        for (int y = 4; y < 50; ++y)
            for (int x = view->width() / 2 + 40; x < view->width() - 10; ++x)
                lightest = std::max(lightest,
                                    double(qGray(growing.pixel(x, y))) * qAlpha(growing.pixel(x, y)) / 255);
        return lightest;
    };
    EVENTUALLY_TRUE(lightestRightHalf() > 40);
    EXPECT_FALSE(view->undoButton()->isVisible()) << "drawn with the pill, not yet the button itself";
    design::setTimeScale(0);
}

// The renamed face turns once its thumbnail's load has ended, or after a
// quarter of a second at most, so it grows in with its picture (or, for a
// file that cannot be read, the placeholder) instead of an empty circle that
// fills a moment later.
class CapsuleThumbnailTest : public NamingCapsuleViewTest {
protected:
    // A capture in a red nothing of the pill itself is drawn in.
    void writeCapture()
    {
        QImage capture(800, 500, QImage::Format_RGB32);
        capture.fill(QColor(0xE0, 0x20, 0x20));
        shot.path = files.filePath(QStringLiteral("Stripe invoice March.png"));
        ASSERT_TRUE(capture.save(shot.path));
    }
    void writeCorruptCapture()
    {
        shot.path = files.filePath(QStringLiteral("Stripe invoice March.png"));
        QFile file(shot.path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(4000, 'x'));
    }

    std::unique_ptr<NamingCapsuleView> makeView(indexer::ThumbnailCache &cache, QWidget *parent = nullptr)
    {
        auto view =
            std::make_unique<NamingCapsuleView>(&state, NamingCapsuleView::UndoHandler(), parent, &cache);
        view->resize(460, 86);
        view->show();
        return view;
    }

    static bool showsPicture(const QImage &frame)
    {
        const QImage plain = frame.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                const QRgb pixel = plain.pixel(x, y);
                // Faded in over the dark pill, the red mixes with it.
                if (qAlpha(pixel) >= 40 && qRed(pixel) > 100 && qRed(pixel) > 2.5 * qGreen(pixel) &&
                    qRed(pixel) > 2.5 * qBlue(pixel))
                    return true;
            }
        return false;
    }

    // The first frames of the face fading in from nothing (the capsule was
    // hidden): the first grab with something of it at 15 % or more, and
    // pictures of it in light and dark.
    QImage firstFrame(NamingCapsuleView &view, const QString &name)
    {
        QImage frame;
        const auto visible = [&] {
            frame = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x)
                    if (qAlpha(frame.pixel(x, y)) >= 40)
                        return true;
            return false;
        };
        EXPECT_TRUE(testsupport::eventually(visible, 30000)) << "the face never came";
        // On the window colour, as a translucent window stands on nothing.
        for (const design::ColorScheme scheme : {design::ColorScheme::light, design::ColorScheme::dark})
            testsupport::writeWidgetShot(
                view, {},
                {.dark = scheme == design::ColorScheme::dark,
                 .background = design::SystemColor::windowBackground.resolve(scheme)},
                QStringLiteral("capsule-first-frame-") + name);
        return frame;
    }

    // A rename, shown while the capsule was hidden, of a capture or a corrupt
    // file, whose thumbnail is in no cache yet.
    std::unique_ptr<NamingCapsuleView> showRename(bool readable)
    {
        readable ? writeCapture() : writeCorruptCapture();
        m_caches.push_back(std::make_unique<indexer::ThumbnailCache>(
            thumbnails.filePath(QString::number(m_caches.size())), 10));
        state.setPhase(Phase::hidden());
        auto view = makeView(*m_caches.back());
        state.setPhase(Phase::renamed(shot));
        return view;
    }

    QTemporaryDir files;
    QTemporaryDir thumbnails;
    std::vector<std::unique_ptr<indexer::ThumbnailCache>> m_caches;
};

TEST_F(CapsuleThumbnailTest, TheEndOfTheLoadEndsTheWait)
{
    // So long a wait that only the end of the load can end it in time.
    design::setTimeScale(4000);
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "a capture" : "a corrupt file");
        const auto view = showRename(readable);
        EXPECT_TRUE(view->isWaitingForThumbnail());
        EXPECT_TRUE(view->pillRect().isEmpty()) << "nothing shows while it waits";
        EXPECT_FALSE(view->isWaveRunning()) << "nothing animates when nothing moves";
        EVENTUALLY_TRUE(!view->isWaitingForThumbnail(), 30000);
        EXPECT_EQ(view->pillRect().size(), QSizeF(420, 54));
        EXPECT_EQ(!m_caches.back()->cachedThumbnail(shot.contentHash, 120).isNull(), readable);
    }
}

TEST_F(CapsuleThumbnailTest, TheFaceGrowsInWithItsPictureOrThePlaceholder)
{
    design::setTimeScale(12);
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "a capture" : "a corrupt file");
        const auto view = showRename(readable);
        const QImage first =
            firstFrame(*view, readable ? QStringLiteral("picture") : QStringLiteral("unreadable"));
        EXPECT_EQ(showsPicture(first), readable);
    }
}

// A load slower than the wait: the face grows in with the placeholder, and the
// picture fills it once it comes. Meanwhile, where nothing composites, the
// panel shows nothing of itself.
TEST_F(CapsuleThumbnailTest, ASlowLoadLetsTheFaceComeFirstAndFillsItLater)
{
    writeCapture();
    std::counting_semaphore<> opened(0);
    indexer::ThumbnailCache cache(thumbnails.path(), 10, [&](const QUrl &url, int pixelSize) {
        opened.acquire();
        return indexer::ThumbnailCache::makeThumbnail(url, pixelSize);
    });
    struct Release {
        std::counting_semaphore<> &gate;
        ~Release() { gate.release(); }
    } release{opened};
    design::setTimeScale(4);
    QWidget host;
    auto view = makeView(cache, &host);
    frameInOpaquePanel(host, view.get());
    state.setPhase(Phase::renamed(shot));
    ASSERT_TRUE(view->isWaitingForThumbnail());
    EXPECT_FALSE(host.mask().intersects(host.rect())) << "the panel shows nothing while the face waits";

    const QImage first = firstFrame(*view, QStringLiteral("slow"));
    EXPECT_FALSE(view->isWaitingForThumbnail());
    EXPECT_FALSE(showsPicture(first)) << "the picture has not come";
    opened.release();
    EVENTUALLY_TRUE(showsPicture(view->grab().toImage()), 30000);
    EVENTUALLY_TRUE(view->undoButton()->isVisible(), 30000);
    EXPECT_TRUE(host.mask().contains(view->mapTo(&host, view->pillRect().center().toPoint())));
    testsupport::writeLightAndDark(*view, {}, QStringLiteral("capsule-slow-filled"));
}

TEST_F(NamingCapsuleViewTest, PicturesOfBothPills)
{
    QTemporaryDir files;
    QImage capture(800, 500, QImage::Format_RGB32);
    capture.fill(QColor(0x3A, 0x6E, 0xD8));
    QPainter painter(&capture);
    painter.fillRect(60, 60, 680, 80, Qt::white);
    painter.end();
    shot.path = files.filePath(QStringLiteral("Stripe invoice March.png"));
    ASSERT_TRUE(capture.save(shot.path));

    auto view = makeView();
    const auto shootBoth = [&](const QString &name) {
        for (const testsupport::ShotOptions &options :
             {testsupport::ShotOptions{}, testsupport::ShotOptions{.reduceTransparency = true},
              testsupport::ShotOptions{.increaseContrast = true}}) {
            testsupport::shootLightAndDark(*view, {460, 86}, name, options);
        }
    };
    state.setPhase(Phase::naming());
    shootBoth(QStringLiteral("capsule-naming"));
    state.setPhase(Phase::renamed(shot));
    EVENTUALLY_TRUE(!indexer::ThumbnailCache::shared().cachedThumbnail(shot.contentHash, 120).isNull());
    view->update();
    shootBoth(QStringLiteral("capsule-renamed"));
}

} // namespace
