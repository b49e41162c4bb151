/*
 * Checks the mascot's names, pictures and movement, and the drawing of symbols. The pose table and
 * the rendered pictures are compared directly; movement is read from the view's scale, opacity and
 * offset, polled with a time limit because it runs on timers. Views are shown with
 * Qt::WA_DontShowOnScreen, which starts them without putting a window on the screen. The symbol
 * tests paint into transparent images, so that the pixels of the symbol can be told from the
 * ground.
 */
#include "DesignSystem/Mascot.h"
#include "DesignSystem/Assets.h"
#include "DesignSystem/MascotView.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "Support/WidgetShots.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "Eventually.h"

#include <gtest/gtest.h>

using namespace design;

namespace {

int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128;
    return count;
}

} // namespace

TEST(Mascot, PosesNamesAndDescriptions)
{
    // The order of the rows counts too: it is compared with allMascotPoses() at the end.
    const struct {
        MascotPose pose;
        const char *raw, *asset, *description;
    } cases[] = {
        {MascotPose::idle, "idle", "MascotIdle", "Plim, the Plimvale cloud, waving"},
        {MascotPose::naming, "naming", "MascotNaming", "Plim writing a name"},
        {MascotPose::happy, "happy", "MascotHappy", "Plim celebrating"},
        {MascotPose::sleeping, "sleeping", "MascotSleeping", "Plim napping"},
        {MascotPose::searching, "searching", "MascotSearching", "Plim looking through a magnifying glass"},
        {MascotPose::pliming, "pliming", "MascotPliming", "Plim sweeping up"},
        {MascotPose::oops, "oops", "MascotOops", "Plim looking worried"},
        {MascotPose::thanks, "thanks", "MascotThanks", "Plim hugging a heart"},
    };
    QList<MascotPose> order;
    for (const auto &c : cases) {
        order << c.pose;
        EXPECT_EQ(toString(c.pose), QLatin1String(c.raw));
        EXPECT_EQ(mascotPoseFromString(QLatin1String(c.raw)), c.pose);
        EXPECT_EQ(mascotAssetName(c.pose), QLatin1String(c.asset));
        EXPECT_EQ(mascotDescription(c.pose), QLatin1String(c.description));
        EXPECT_TRUE(hasImage(mascotAssetName(c.pose))) << c.asset;
    }
    EXPECT_EQ(allMascotPoses(), order);
    // The lookup is exact: another case, a leading space or an empty name gives no pose rather
    // than a default.
    for (const char *raw : {"Oops", "", "IDLE", " idle"})
        EXPECT_EQ(mascotPoseFromString(QLatin1String(raw)), std::nullopt) << raw;
}

TEST(Mascot, EveryPoseDrawsItsOwnPicture)
{
    // All eight on one sheet, light and dark, for people to look at.
    QWidget sheet;
    auto *grid = new QGridLayout(&sheet);
    QList<QImage> pictures;
    for (const MascotPose pose : allMascotPoses()) {
        auto *view = new MascotView(pose, 120, false);
        auto *label = new QLabel(toString(pose));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        const int index = int(allMascotPoses().indexOf(pose));
        // Four poses to a row, each with its label in the grid row beneath: index 5 puts its
        // picture in row 2, its label in row 3, both in column 1.
        grid->addWidget(view, (index / 4) * 2, index % 4, Qt::AlignCenter);
        grid->addWidget(label, (index / 4) * 2 + 1, index % 4);
        pictures << renderImage(mascotAssetName(pose), {120, 120});
    }
    testsupport::writeLightAndDark(sheet, {560, 340}, QStringLiteral("mascot-poses"));
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        // 3000 is about a fifth of the 14400 pixels in a 120 by 120 picture, enough to rule out a
        // blank one.
        EXPECT_GT(opaquePixels(pictures[i]), 3000) << i;
        for (qsizetype j = 0; j < i; ++j)
            EXPECT_NE(pictures[i], pictures[j]) << i << " looks like " << j;
    }
}

TEST(Mascot, StillWhenNotAnimatedOrUnderReduceMotion)
{
    const ScopedTimeScale guard(1);
    for (const bool reduce : {false, true}) {
        for (const MascotPose pose : {MascotPose::happy, MascotPose::idle}) {
            QWidget host;
            setAppearanceOverrides(&host, {.reduceMotion = reduce});
            // The flag serves twice, so each reason for standing still is tested alone: first a
            // view that is not animated, then an animated one under reduced motion. The happy pose
            // matters here, as it would otherwise start small and clear.
            auto *view = new MascotView(pose, 84, /*animated*/ reduce, &host);
            host.setAttribute(Qt::WA_DontShowOnScreen);
            host.show();
            EXPECT_FALSE(view->isFloating());
            EXPECT_EQ(view->offset(), 0);
            EXPECT_EQ(view->scale(), 1);
            EXPECT_EQ(view->opacity(), 1);
        }
    }
}

TEST(Mascot, JoyfulPosesPopInThenEveryPoseFloats)
{
    const ScopedTimeScale guard(1);
    MascotView happy(MascotPose::happy, 84, true);
    EXPECT_EQ(happy.scale(), 0.6); // before it appears: small and clear
    EXPECT_EQ(happy.opacity(), 0);
    happy.setAttribute(Qt::WA_DontShowOnScreen);
    happy.show();
    ASSERT_TRUE(eventually([&] { return happy.scale() > 1.0; }, 3000));  // the spring overshoots…
    // The comparison is exact, so the spring has to finish on its target and not merely come
    // close.
    ASSERT_TRUE(eventually([&] { return happy.scale() == 1.0; }, 5000)); // …and settles
    EXPECT_EQ(happy.opacity(), 1);

    MascotView idle(MascotPose::idle, 84, true);
    idle.setAttribute(Qt::WA_DontShowOnScreen);
    idle.show();
    EXPECT_EQ(idle.scale(), 1);
    EXPECT_EQ(idle.opacity(), 1);
    EXPECT_TRUE(idle.isFloating());
    // Rises to 0.035 x 84 = 2.94 and comes back down.
    ASSERT_TRUE(eventually([&] { return idle.offset() < -2.9; }, 5000));
    // Negative offsets point upwards. The 1e-9 absorbs rounding in the product, so the peak itself
    // does not fail the check.
    EXPECT_GE(idle.offset(), -2.94 - 1e-9);
    ASSERT_TRUE(eventually([&] { return idle.offset() > -0.1; }, 5000));
    idle.hide();
    EXPECT_FALSE(idle.isFloating()); // no timer while unseen
}

TEST(Mascot, APoseWithoutAPictureTakesNoRoom)
{
    QTemporaryDir empty;
    // Set before the view is built and shown, so that it finds no picture.
    setImageFolderForTesting(empty.path());
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *left = new QWidget;
    left->setFixedSize(20, 20);
    auto *mascot = new MascotView(MascotPose::idle, 84, true);
    layout->addWidget(left);
    layout->addWidget(mascot);
    layout->addStretch();
    row.setAttribute(Qt::WA_DontShowOnScreen);
    row.show();
    setImageFolderForTesting({});
    EXPECT_FALSE(mascot->hasPicture());
    EXPECT_FALSE(mascot->isVisible());
    // The 20 is the left widget alone. The margins are zero, the stretch asks for nothing, and a
    // hidden widget takes neither its own width nor the spacing of 10 beside it.
    EXPECT_EQ(layout->sizeHint().width(), 20);
    EXPECT_TRUE(mascot->accessibleName().isEmpty());
}

TEST(Symbols, EverySymbolDrawsInTheColourItIsGiven)
{
    const QStringList names = symbolNames();
    ASSERT_GE(names.size(), 40);
    for (const char *needed : {"magnifyingglass", "xmark.circle.fill", "eye.slash", "cloud", "sparkles",
                               "exclamationmark.triangle", "gearshape", "folder.badge.plus", "trash"})
        EXPECT_TRUE(names.contains(QLatin1String(needed))) << needed;

    const int columns = 8;
    const int cell = 40;
    // The number of rows is rounded up: 41 names would need (41 + 7) / 8 = 6 rows, 240 pixels
    // high.
    QImage sheet(columns * cell, int((names.size() + columns - 1) / columns) * cell, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QRectF box((i % columns) * cell + 8, (i / columns) * cell + 8, 24, 24);
        paintSymbol(painter, box, names[i], PlimColor::ink.light);

        // Each symbol is drawn a second time by itself, because on the white sheet its pixels
        // could not be picked out by alpha.
        QImage single(24, 24, QImage::Format_ARGB32_Premultiplied);
        single.fill(Qt::transparent);
        QPainter one(&single);
        paintSymbol(one, QRectF(0, 0, 24, 24), names[i], Qt::red);
        one.end();
        int marked = 0;
        bool onlyRed = true;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                const QColor c = single.pixelColor(x, y);
                // Skips the soft edges, where premultiplied 8-bit storage makes the colour read
                // back imprecise.
                if (c.alpha() > 200) {
                    ++marked;
                    onlyRed = onlyRed && c.red() > 240 && c.green() < 15 && c.blue() < 15;
                }
            }
        }
        // Needed beside the colour check, since onlyRed stays true when nothing is drawn at all.
        EXPECT_GT(marked, 20) << qPrintable(names[i]);
        EXPECT_TRUE(onlyRed) << qPrintable(names[i]);
    }
    painter.end();
    testsupport::writeArtifact(sheet, QStringLiteral("symbols.png"));
}

TEST(Symbols, FilledSymbolsCutTheirGlyphOut)
{
    // The ground has to be transparent: alpha 0 in the middle then shows a real hole, which a
    // cross painted in some other colour would not give.
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintSymbol(painter, QRectF(0, 0, 48, 48), QStringLiteral("xmark.circle.fill"), Qt::black);
    painter.end();
    EXPECT_EQ(qAlpha(image.pixel(24, 24)), 0);  // the cross, cut out
    EXPECT_EQ(qAlpha(image.pixel(24, 8)), 255); // the disc around it
}
