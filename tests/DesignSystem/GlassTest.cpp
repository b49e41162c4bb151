/*
 * Paints glass into small images and widgets and checks the pixels that come out. The helpers
 * build an appearance, paint one material over a flat background and compute the blend to expect,
 * so most colour checks compare the painter with plain arithmetic. The widget tests add what
 * depends on a window: compositing, blur behind it, its mask and the blur of content it covers.
 * Compositing is overridden in the shared AppearanceSource, so a test that sets it clears it again
 * at its end. Some tests also write pictures for people to look at.
 */
#include "DesignSystem/Glass.h"
#include "DesignSystem/AppearanceSource.h"
#include "DesignSystem/Tokens.h"
#include "Support/Artifacts.h"
#include "Support/Contrast.h"
#include "Support/WidgetShots.h"

#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

using namespace design;

namespace {

// The order is also the order of the cards in the picture strip at the end, where a check counts
// on control being the third.
constexpr GlassMaterial kMaterials[] = {GlassMaterial::window, GlassMaterial::pane, GlassMaterial::control,
                                        GlassMaterial::prominent, GlassMaterial::clear};
// The shape spans x 20 to 180 and y 20 to 100, which puts its middle at (100, 60). Pixel 19 is the
// last column before the left edge: a line one pixel wide centred on x = 20 reaches from 19.5 to
// 20.5 and covers half of it.
const QRectF kShape(20, 20, 160, 80);
const QPoint kCentre(100, 60);
const QPoint kJustOutside(19, 60); // half of the centred border, none of the fill

// Sets the scheme and the two system settings; the other fields, sharpBackdrop among them, keep
// their defaults, and a test that needs them sets them itself.
ResolvedAppearance look(ColorScheme scheme, bool reduceTransparency, bool increaseContrast)
{
    ResolvedAppearance appearance;
    appearance.scheme = scheme;
    appearance.systemReduceTransparency = reduceTransparency;
    appearance.systemContrast = increaseContrast ? Contrast::increased : Contrast::standard;
    return appearance;
}

QImage paint(GlassMaterial material, const ResolvedAppearance &appearance, QColor background)
{
    QImage image(200, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    paintGlass(painter, roundedRect(kShape, Radius::control), material, appearance);
    return image;
}

// Source-over blending with an opaque result, so bottom has to be opaque. Coverage scales the top
// colour's alpha for pixels it fills in part: white at 0.3 over grey 128 with coverage 0.5 has a
// weight of 0.15 and gives about 147.
QColor over(const QColor &top, const QColor &bottom, double coverage = 1)
{
    const double a = top.alphaF() * coverage;
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

// The margin of 3 per channel leaves room for rounding in 8-bit blending. Alpha is not compared.
void expectNear(QRgb actual, const QColor &expected, const std::string &what)
{
    EXPECT_NEAR(qRed(actual), expected.red(), 3) << what;
    EXPECT_NEAR(qGreen(actual), expected.green(), 3) << what;
    EXPECT_NEAR(qBlue(actual), expected.blue(), 3) << what;
}

// Draws pane glass filling itself, as a panel window does.
class GlassWindow : public QWidget {
public:
    // Gives the window an alpha channel and keeps Qt from filling its background, so the corners
    // outside the rounded glass stay transparent.
    GlassWindow() { setAttribute(Qt::WA_TranslucentBackground); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintGlass(painter, roundedRect(rect(), Radius::popover), GlassMaterial::pane,
                   ResolvedAppearance::of(this));
    }
};

} // namespace

// Runs through 2 schemes, 5 materials and both states of 2 settings, 40 combinations in all; the
// text in what tells a failure which one it belongs to.
TEST(Glass, FillsAndBordersInEveryCombination)
{
    const QColor grey(128, 128, 128);
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        for (const GlassMaterial material : kMaterials) {
            for (const bool reduce : {false, true}) {
                for (const bool contrast : {false, true}) {
                    const std::string what = "scheme " + std::to_string(int(scheme)) + " material " +
                                             std::to_string(int(material)) + " reduce " +
                                             std::to_string(reduce) + " contrast " + std::to_string(contrast);
                    const ResolvedAppearance appearance = look(scheme, reduce, contrast);
                    // Grey serves for comparing exact colours; the black and white pair shows how
                    // much of the ground comes through, whatever the tint.
                    const QImage onGrey = paint(material, appearance, grey);
                    const QImage onBlack = paint(material, appearance, Qt::black);
                    const QImage onWhite = paint(material, appearance, Qt::white);

                    // Fill: flat under reduced transparency (opaque for all but clear),
                    // else the background shows through.
                    const QColor solid = solidGlassFill(material, scheme);
                    if (reduce) {
                        // Blending solid over the grey covers both cases: an opaque fill comes
                        // back unchanged, and clear's fill may let some grey through.
                        expectNear(onGrey.pixel(kCentre), over(solid, grey), what + " fill");
                        // Equal pixels over black and over white mean that nothing of the ground
                        // gets through.
                        if (material != GlassMaterial::clear) {
                            EXPECT_EQ(onBlack.pixel(kCentre), onWhite.pixel(kCentre)) << what;
                        }
                    } else {
                        // In a plain blend the white and black results differ by 255 times the
                        // share that passes, so more than 20 means at least about 8 percent of the
                        // ground is visible.
                        EXPECT_GT(qGreen(onWhite.pixel(kCentre)) - qGreen(onBlack.pixel(kCentre)), 20)
                            << what;
                    }

                    // Border: centred on the outline, so half of it lies outside the fill.
                    QColor border = grey;
                    // With neither setting on, the pixel has to stay grey, so the glass may not
                    // paint beyond its outline. Where both are on, the contrast opacity applies. A
                    // light pane with increased contrast: black at 0.55, half covered, weighs
                    // 0.275 and turns grey 128 into about 93.
                    if (reduce || contrast) {
                        const QColor stroke = material == GlassMaterial::clear ? QColor(Qt::white)
                                              : scheme == ColorScheme::dark    ? QColor(Qt::white)
                                                                               : QColor(Qt::black);
                        const double opacity = material == GlassMaterial::clear ? (contrast ? 0.8 : 0.3)
                                                                                : (contrast ? 0.55 : 0.14);
                        border = over(withOpacity(stroke, opacity), grey, 0.5);
                    }
                    expectNear(onGrey.pixel(kJustOutside), border, what + " border");
                }
            }
        }
    }
}

// An empty result means the material names no text colour and the caller picks one, as the picture
// strip does with white. Clear is such a material while translucent, and takes the ink once
// reduced transparency makes it flat.
TEST(Glass, ForegroundOnEachMaterial)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QColor ink = PlimColor::ink.resolve(scheme);
        for (const bool reduce : {false, true}) {
            const ResolvedAppearance appearance = look(scheme, reduce, false);
            for (const GlassMaterial material :
                 {GlassMaterial::window, GlassMaterial::pane, GlassMaterial::control})
                EXPECT_EQ(glassForeground(material, appearance), ink);
            EXPECT_EQ(glassForeground(GlassMaterial::prominent, appearance), std::nullopt);
            EXPECT_EQ(glassForeground(GlassMaterial::clear, appearance),
                      reduce ? std::optional<QColor>(ink) : std::nullopt);
        }
    }
}

TEST(Glass, ProminentWithoutTintUsesTheAccent)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        EXPECT_EQ(solidGlassFill(GlassMaterial::prominent, scheme), PlimColor::accent.resolve(scheme));
        EXPECT_EQ(solidGlassFill(GlassMaterial::prominent, scheme, QColor(Qt::green)), QColor(Qt::green));
        // Painted over white, since untinted glass there would have about equal blue and green; a
        // lead of 40 for blue has to come from the accent.
        const QImage tinted = paint(GlassMaterial::prominent, look(scheme, false, false), Qt::white);
        const QColor centre = tinted.pixelColor(kCentre);
        EXPECT_GT(centre.blue(), centre.green() + 40); // violet, not white or grey
    }
}

TEST(Glass, TranslucentWindowIsOpaqueUnlessSomethingBlursBehindIt)
{
    GlassWindow window;
    const QSize size(200, 120);
    for (const bool dark : {false, true}) {
        const ColorScheme scheme = dark ? ColorScheme::dark : ColorScheme::light;
        // Without compositing the window cannot show what lies behind it, so the centre must be
        // exactly the window background. The corner still has alpha 0, as the picture keeps its
        // alpha channel.
        const QImage opaque = testsupport::writeWidgetShot(window, size, {.dark = dark, .compositing = false},
                                                           QStringLiteral("glass-pane-window"));
        EXPECT_EQ(opaque.pixelColor(kCentre), SystemColor::windowBackground.resolve(scheme));
        EXPECT_EQ(qAlpha(opaque.pixel(0, 0)), 0); // outside the rounded corner

        // Composed, but with nothing blurring behind it: rounded, and as
        // dense as its tint can be, so no other window's text shows through.
        const QImage composited = testsupport::writeWidgetShot(
            window, size, {.dark = dark, .compositing = true}, QStringLiteral("glass-pane-window"));
        EXPECT_EQ(qAlpha(composited.pixel(kCentre)), 255);
        EXPECT_EQ(qAlpha(composited.pixel(0, 0)), 0);
    }
    // The same window inside an opaque one may stay translucent.
    QWidget host;
    // Translucency is judged by the window a widget sits in: inner has an opaque host and may
    // blend with the host's content, while the glass window itself would need a compositor.
    auto *inner = new QWidget(&host);
    AppearanceSource::instance().setCompositingForTesting(false);
    EXPECT_TRUE(ResolvedAppearance::of(inner).translucencyAvailable);
    EXPECT_FALSE(ResolvedAppearance::of(&window).translucencyAvailable);
    // Drops the override. It lives in a shared instance and would otherwise carry over into the
    // tests that follow.
    AppearanceSource::instance().setCompositingForTesting(std::nullopt);
}

TEST(Glass, WindowTakesTheShapeOfItsGlassOnlyWithoutACompositor)
{
    GlassWindow window;
    window.resize(200, 120);
    const QPainterPath shape = roundedRect(QRectF(window.rect()), Radius::popover);
    // The mask is brought up to date by the call to shapeTranslucentWindow, so the test calls it
    // again after each change of compositing. The second call also has to remove the mask left by
    // the first.
    AppearanceSource::instance().setCompositingForTesting(false);
    shapeTranslucentWindow(&window, shape);
    EXPECT_FALSE(window.mask().contains(QPoint(1, 1))); // the corner is not drawn at all
    EXPECT_TRUE(window.mask().contains(QPoint(100, 60)));
    AppearanceSource::instance().setCompositingForTesting(true);
    shapeTranslucentWindow(&window, shape);
    // For a widget an empty mask means no mask, so the whole rectangle is drawn and the compositor
    // blends the corners.
    EXPECT_TRUE(window.mask().isEmpty());
    AppearanceSource::instance().setCompositingForTesting(std::nullopt);
}

TEST(Glass, PanelTextStaysLegibleOverABusyWindowBehindIt)
{
    // The worst window to lie over: black text on white beside white text on
    // black. Glass must keep its own ink at 4.5:1 over either, and where nothing
    // blurs the window behind, fade that window's text to a ghost (at most
    // 1.5:1 against the glass around it).
    const QSize size(420, 160);
    const QRect white(0, 0, size.width() / 2, size.height());
    const QRect black(size.width() / 2, 0, size.width() / 2, size.height());
    const auto busy = [&] {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.fillRect(white, Qt::white);
        painter.fillRect(black, Qt::black);
        QFont font = painter.font();
        font.setPixelSize(15);
        painter.setFont(font);
        for (int line = 0; line < 8; ++line) {
            // A line that runs past the middle is black on black there and disappears, and one
            // that runs past the right edge is clipped, so each half keeps its own kind of text.
            const QString text = QStringLiteral("Invoice 4471 total due Friday — ship to dock %1").arg(line);
            painter.setPen(Qt::black);
            painter.drawText(QPoint(white.left() + 4, 18 + line * 19), text);
            painter.setPen(Qt::white);
            painter.drawText(QPoint(black.left() + 4, 18 + line * 19), text);
        }
        return image;
    };
    // Text-free spots inside the glass (its highlighted rim lies outside the picture).
    const QPoint overWhite(white.center().x(), 2);
    const QPoint overBlack(black.center().x(), 2);

    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        for (const GlassMaterial material : {GlassMaterial::pane, GlassMaterial::control}) {
            for (const bool sharp : {true, false}) {
                const std::string what = std::string(scheme == ColorScheme::dark ? "dark" : "light") +
                                         (material == GlassMaterial::pane ? " pane" : " control") +
                                         (sharp ? " over a sharp backdrop" : " over a blurred backdrop");
                ResolvedAppearance appearance = look(scheme, false, false);
                // Set by hand, because an image has no window from which the state of the backdrop
                // could be worked out.
                appearance.sharpBackdrop = sharp;
                QImage image = busy();
                QPainter painter(&image);
                // The outline runs from (-30, -30) to (450, 161), past every edge of the 420 by
                // 160 picture, so its border does not touch the sampled points.
                const QRectF glass(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(-30, -30, 30, 1));
                paintGlass(painter, roundedRect(glass, Radius::panel), material, appearance);
                // value() throws on an empty result, which is fine for pane and control, since
                // both name an ink.
                const QColor ink = glassForeground(material, appearance).value();
                painter.setPen(ink);
                // Cutting 20 off the bottom moves the text's middle from row 80 to row 70, well
                // away from the samples in row 2. The contrast checks use the ink colour itself,
                // not pixels of these letters.
                painter.drawText(QRectF(image.rect()).adjusted(0, 0, 0, -20), Qt::AlignCenter,
                                 QStringLiteral("Receipt from the harbour café"));
                painter.end();
                // The spaces in the label become dashes, as in
                // glass-over-busy-window-light-pane-over-a-sharp-backdrop.png.
                testsupport::writeArtifact(
                    image, QStringLiteral("glass-over-busy-window-%1.png").arg(QString::fromStdString(what))
                               .replace(u' ', u'-'));

                const QColor onWhite = image.pixelColor(overWhite);
                const QColor onBlack = image.pixelColor(overBlack);
                EXPECT_GE(testsupport::contrast(ink, onWhite), 4.5) << what;
                EXPECT_GE(testsupport::contrast(ink, onBlack), 4.5) << what;
                // A ratio of 1 means equal brightness. White and black are the extremes a backdrop
                // can offer, so if they come out almost equal, text behind the glass has no
                // contrast left to be read by. A blurred backdrop must still make a visible
                // difference.
                if (sharp)
                    EXPECT_LT(testsupport::contrast(onWhite, onBlack), 1.01) << what << ": the backdrop shows";
                else
                    EXPECT_GT(testsupport::contrast(onWhite, onBlack), 1.02) << what << ": still glass, not a slab";
            }
        }
    }
}

TEST(Glass, OnlyAnUnblurredBackdropOfAComposedWindowIsSharp)
{
    GlassWindow window;
    QWidget plain;
    auto *inside = new QWidget(&window);
    // The order matters: the loop ends with compositing on, and the checks below it need that,
    // because without compositing the backdrop does not count as sharp.
    for (const bool compositing : {false, true}) {
        AppearanceSource::instance().setCompositingForTesting(compositing);
        EXPECT_EQ(ResolvedAppearance::of(inside).sharpBackdrop, compositing);
        // Glass in an opaque window lies over the window's own content.
        EXPECT_FALSE(ResolvedAppearance::of(&plain).sharpBackdrop);
    }
    // Off X11 no window manager blurs at our request: the backdrop stays sharp.
    blurBehindWindow(&window, roundedRect(QRectF(0, 0, 100, 100), Radius::popover));
    EXPECT_FALSE(backdropBlurred(&window));
    EXPECT_TRUE(ResolvedAppearance::of(inside).sharpBackdrop);
    AppearanceSource::instance().setCompositingForTesting(std::nullopt);
}

TEST(Glass, GlassInsideAWindowBlursWhatItCovers)
{
    // A busy page (stripes one pixel wide, sharper than any text) under a
    // floating bar of pane glass, as the cleanup screen's footer lies over its grid.
    class Page : public QWidget {
    protected:
        void paintEvent(QPaintEvent *) override
        {
            // Even columns are black and odd ones white, so neighbouring pixels differ by the full
            // 255 until something smooths them.
            QPainter painter(this);
            painter.fillRect(rect(), Qt::white);
            for (int x = 0; x < width(); x += 2)
                painter.fillRect(QRect(x, 0, 1, height()), Qt::black);
        }
    };
    class Bar : public QWidget {
    public:
        Bar(QWidget *under, QWidget *parent) : QWidget(parent), m_under(under) {}

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            const QPainterPath shape = capsule(QRectF(rect()));
            // The blurred page goes down first and the glass over it; the other way round the
            // backdrop would cover the tint.
            paintBlurredBackdrop(painter, shape, this, m_under);
            paintGlass(painter, shape, GlassMaterial::pane, ResolvedAppearance::of(this));
        }

    private:
        QWidget *m_under;
    };
    QWidget window;
    auto *page = new Page;
    page->setParent(&window);
    page->setGeometry(0, 0, 300, 160);
    auto *bar = new Bar(page, &window);
    // The bar covers x 20 to 280 and y 90 to 150. Its capsule ends have a radius of 30, so the
    // straight part lies between x 50 and 250, and the row measured below, x 60 to 240, stays
    // inside it.
    bar->setGeometry(20, 90, 260, 60);
    bar->raise();

    // How far neighbouring pixels of a row differ, at most.
    const auto ripple = [](const QImage &image, int y, int from, int to) {
        int most = 0;
        for (int x = from; x < to; ++x)
            most = std::max(most, std::abs(qGray(image.pixel(x + 1, y)) - qGray(image.pixel(x, y))));
        return most;
    };
    for (const bool dark : {false, true}) {
        const QImage shot = testsupport::writeWidgetShot(window, QSize(300, 160), {.dark = dark},
                                                         QStringLiteral("glass-blurs-what-it-covers"));
        // The coordinates below count on one image pixel per widget unit, so a shot of another
        // size ends the test here.
        ASSERT_EQ(shot.size(), QSize(300, 160));
        EXPECT_GT(ripple(shot, 40, 40, 260), 200) << "the page itself";
        EXPECT_LT(ripple(shot, 120, 60, 240), 8) << "under the glass the stripes are smoothed away";
        // Still the page's tone, not a slab: the glass over the stripes'
        // average grey, between the same glass over black and over white.
        const ResolvedAppearance plain = look(dark ? ColorScheme::dark : ColorScheme::light, false, false);
        // The centre of the bar. Painting the same glass over flat black and flat white gives the
        // two limits, and a distance of 10 from each rules out a blur that has lost one of the
        // stripe colours.
        const int under = qGray(shot.pixel(150, 120));
        EXPECT_GT(under, qGray(paint(GlassMaterial::pane, plain, Qt::black).pixel(kCentre)) + 10);
        EXPECT_LT(under, qGray(paint(GlassMaterial::pane, plain, Qt::white).pixel(kCentre)) - 10);
    }
}

TEST(Glass, PicturesOfEveryMaterialInEveryCombination)
{
    // A strip of the five materials over a striped ground, so translucency shows.
    class Strip : public QWidget {
    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            for (int x = 0; x < width(); x += 20)
                painter.fillRect(QRect(x, 0, 10, height()), QColor(110, 140, 200));
            const ResolvedAppearance appearance = ResolvedAppearance::of(this);
            int index = 0;
            for (const GlassMaterial material : kMaterials) {
                // Cards are 80 wide with gaps of 12, so they start at 12, 104, 196, 288 and 380,
                // and the last ends at 460 within the strip's 472.
                const QRectF box(12 + index++ * 92, 12, 80, 56);
                paintGlass(painter, roundedRect(box, Radius::control), material, appearance);
                painter.setPen(glassForeground(material, appearance).value_or(Qt::white));
                painter.drawText(box, Qt::AlignCenter, QStringLiteral("Aa"));
            }
        }
    } strip;
    for (const bool reduce : {false, true}) {
        for (const bool contrast : {false, true}) {
            const auto [light, dark] =
                testsupport::writeLightAndDark(strip, {472, 80}, QStringLiteral("glass-materials"),
                                               {.reduceTransparency = reduce, .increaseContrast = contrast});
            // The control card (third) over a stripe: solid hides the stripe, glass lets it through.
            const QColor overStripe = light.pixelColor(12 + 2 * 92 + 28, 22);
            const QColor overGap = light.pixelColor(12 + 2 * 92 + 38, 22);
            EXPECT_EQ(overStripe == overGap, reduce) << reduce << contrast;
        }
    }
}
