/*
 * Checks the backdrop first as numbers, in the seeded stars and the glow opacities, and then as
 * pixels of images painted off screen. Painting is repeatable for a given size, intensity and
 * appearance, which the whole-image comparisons depend on. The image folder is state shared across
 * tests, so the test that replaces it has to put it back before it ends.
 */
#include "DesignSystem/Assets.h"
#include "DesignSystem/AtmosphereBackground.h"
#include "DesignSystem/Starfield.h"
#include "Support/WidgetShots.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace design;
using Intensity = AtmosphereBackground::Intensity;

namespace {

// Builds the appearance by hand, so the painting tests do not depend on the desktop or on the
// shared appearance source.
ResolvedAppearance look(ColorScheme scheme, bool reduceTransparency = false)
{
    ResolvedAppearance appearance;
    appearance.scheme = scheme;
    appearance.systemReduceTransparency = reduceTransparency;
    return appearance;
}

QImage paint(Intensity intensity, const ResolvedAppearance &appearance, QSize size = {400, 300})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without the fill, anything left unpainted could differ
    // between two runs and upset the comparisons.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    AtmosphereBackground::paint(painter, QRectF(QPointF(0, 0), size), intensity, appearance);
    return image;
}

} // namespace

TEST(Backdrop, FirstStarsOfTheFixedSeed)
{
    // Worked out by hand from the generator's definition, for a 1000 x 500 canvas.
    const Star expected[] = {
        {{387.92750021518316, 159.39838550606936}, 1.0464020382127937, 0.45187998110596345},
        {{128.58167085197735, 331.8757841601155}, 0.9312202246429955, 0.3418967356614895},
        {{688.8243927076865, 74.10285858903508}, 1.9714831066254082, 0.5391129285322407},
    };
    // Stars keep to the top 80 percent, so y runs from 0 to 400 on this canvas: the first star's
    // 159.398 is about 0.3985 of that range, and its x of 387.93 about 0.3879 of the full width.
    const QList<Star> stars = starfield(3, {1000, 500});
    // Must be fatal, because the loop below indexes three stars.
    ASSERT_EQ(stars.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(stars[i].origin.x(), expected[i].origin.x()) << i;
        EXPECT_DOUBLE_EQ(stars[i].origin.y(), expected[i].origin.y()) << i;
        EXPECT_DOUBLE_EQ(stars[i].diameter, expected[i].diameter) << i;
        EXPECT_DOUBLE_EQ(stars[i].opacity, expected[i].opacity) << i;
    }
    // Tests the generator apart from the star layout, which helps tell a wrong random sequence
    // from a wrong mapping onto the canvas.
    SplitMix64 random(0);
    EXPECT_EQ(random.next(), 0xE220A8397B1DCDAFULL); // the generator's published first output for seed 0
}

TEST(Backdrop, StarCountsRangesAndScaling)
{
    EXPECT_EQ(AtmosphereBackground::starCount(Intensity::full), 90);
    EXPECT_EQ(AtmosphereBackground::starCount(Intensity::subtle), 45);
    EXPECT_TRUE(starfield(0, {800, 600}).isEmpty());

    const QList<Star> full = starfield(90, {800, 600});
    const QList<Star> subtle = starfield(45, {800, 600});
    const QList<Star> doubled = starfield(90, {1600, 1200});
    for (int i = 0; i < 90; ++i) {
        const Star &s = full[i];
        EXPECT_GE(s.origin.x(), 0);
        EXPECT_LE(s.origin.x(), 800);
        EXPECT_LE(s.origin.y(), 600 * 0.8); // never in the bottom fifth
        EXPECT_GE(s.diameter, 0.8);
        EXPECT_LE(s.diameter, 2.2);
        EXPECT_GE(s.opacity, 0.18);
        EXPECT_LE(s.opacity, 0.6);
        // The subtle field is the first half of the full one, not a different field, and has only
        // 45 entries to index.
        if (i < 45) {
            EXPECT_EQ(s.origin, subtle[i].origin);
            EXPECT_EQ(s.diameter, subtle[i].diameter);
        }
        // Positions scale with the canvas but size and opacity do not: a star at (100, 50) on 800
        // x 600 moves to (200, 100) on 1600 x 1200 and looks the same.
        EXPECT_DOUBLE_EQ(doubled[i].origin.x(), 2 * s.origin.x());
        EXPECT_DOUBLE_EQ(doubled[i].origin.y(), 2 * s.origin.y());
        EXPECT_EQ(doubled[i].diameter, s.diameter);
        EXPECT_EQ(doubled[i].opacity, s.opacity);
    }
    // The same size twice gives the same field, pixel for pixel.
    EXPECT_EQ(paint(Intensity::full, look(ColorScheme::dark)),
              paint(Intensity::full, look(ColorScheme::dark)));
}

TEST(Backdrop, GlowsFollowTheIntensity)
{
    const auto opacities = [](const QList<Glow> &glows) {
        QList<double> result;
        for (const Glow &g : glows)
            result << g.opacity;
        return result;
    };
    const QList<double> lightSubtle = opacities(AtmosphereBackground::lightGlows(Intensity::subtle));
    // Subtle is 0.65 times full: 0.8 becomes 0.52 here, and the night values 0.32 and 0.14 become
    // 0.208 and 0.091. The products are not exact in binary, hence the small tolerance.
    const QList<double> expectedSubtle{0.65, 0.65, 0.65, 0.52};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(lightSubtle[i], expectedSubtle[i], 1e-12);
    EXPECT_EQ(opacities(AtmosphereBackground::lightGlows(Intensity::full)), (QList<double>{1, 1, 1, 0.8}));
    const QList<double> nightSubtle = opacities(AtmosphereBackground::nightGlows(Intensity::subtle));
    EXPECT_NEAR(nightSubtle[0], 0.208, 1e-12);
    EXPECT_NEAR(nightSubtle[1], 0.091, 1e-12);
    EXPECT_EQ(opacities(AtmosphereBackground::nightGlows(Intensity::full)), (QList<double>{0.32, 0.14}));
}

TEST(Backdrop, PaintedLayersPerAppearance)
{
    // Light: paper, tinted lavender near the first glow's centre.
    const QImage light = paint(Intensity::full, look(ColorScheme::light));
    const QColor atLavender = light.pixelColor(60, 60);
    // Paper is the base colour, so a clear drop in green with blue at least as high shows that the
    // glow tints it.
    EXPECT_LT(atLavender.green(), PlimColor::paper.green() - 8);
    EXPECT_GE(atLavender.blue(), atLavender.green());

    // Night: dark at the bottom left, violet glow at the top right, some stars.
    const QImage night = paint(Intensity::full, look(ColorScheme::dark));
    // Star centres stop at y = 240 on a canvas 300 high, so no star can brighten this pixel.
    const QColor bottomLeft = night.pixelColor(2, 297);
    EXPECT_LT(bottomLeft.lightness(), 40);
    // Both pixels lie in the same row, so the difference shows the glow rising from left to right.
    EXPECT_GT(night.pixelColor(352, 15).blue(), night.pixelColor(2, 15).blue() + 20);

    // Reduce transparency: the window colour alone, no glows and no stars.
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        QImage plain = paint(Intensity::full, look(scheme, true));
        QImage expected(plain.size(), plain.format());
        expected.fill(SystemColor::windowBackground.resolve(scheme));
        EXPECT_EQ(plain, expected);
    }
}

TEST(Backdrop, ArtGoesOverThePaintedLayersExceptUnderReduceTransparency)
{
    QTemporaryDir art;
    // Only the night picture exists in this folder, so the light appearance has to fall back to
    // its painted layers.
    QFile file(art.filePath(QStringLiteral("AtmosphereNight.svg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" width="10" height="10">)"
               R"(<rect width="10" height="10" fill="#00ff00"/></svg>)");
    // Closing flushes the buffered text, so the file is complete before painting looks for it.
    file.close();
    setImageFolderForTesting(art.path());
    const QImage full = paint(Intensity::full, look(ColorScheme::dark));
    const QImage subtle = paint(Intensity::subtle, look(ColorScheme::dark));
    const QImage solid = paint(Intensity::full, look(ColorScheme::dark, true));
    const QImage lightWithoutArt = paint(Intensity::full, look(ColorScheme::light));
    // Has to come before the next line, which needs the backdrop without art as the base for the
    // blend.
    setImageFolderForTesting({});
    const QColor under = paint(Intensity::subtle, look(ColorScheme::dark)).pixelColor(200, 290);

    EXPECT_EQ(full.pixelColor(200, 290), QColor(0, 255, 0)); // opaque art covers all, cropped to fill
    // Under subtle the art is laid on at 0.6: with a green of 20 beneath, the result is 153 + 8 =
    // 161. The tolerance of 3 allows for rounding.
    EXPECT_NEAR(subtle.pixelColor(200, 290).green(), 0.6 * 255 + 0.4 * under.green(), 3);
    EXPECT_EQ(solid.pixelColor(200, 290), SystemColor::windowBackground.dark);
    EXPECT_EQ(lightWithoutArt, paint(Intensity::full, look(ColorScheme::light)));
}

TEST(Backdrop, Pictures)
{
    for (const Intensity intensity : {Intensity::full, Intensity::subtle}) {
        AtmosphereBackground backdrop(intensity);
        const QString name = intensity == Intensity::full ? QStringLiteral("backdrop-full")
                                                          : QStringLiteral("backdrop-subtle");
        const auto [light, dark] = testsupport::writeLightAndDark(backdrop, {640, 400}, name);
        // The first and last pixels of the 640 x 400 picture must be opaque, so the widget has to
        // paint right into its corners in both appearances.
        EXPECT_EQ(qAlpha(light.pixel(0, 0)), 255);
        EXPECT_EQ(qAlpha(dark.pixel(639, 399)), 255);
    }
}
