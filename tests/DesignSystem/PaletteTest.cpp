/*
 * Pins the palette and the layout tokens to their exact values, so that an accidental edit fails a
 * test. Colours that depend on the scheme are resolved for light and dark and go through
 * expectColor, which checks RGB and opacity apart; fixed colours use the same helper at opacity 1.
 * The Qt palette is compared with the same resolved colours, then checked for enough lightness
 * between text and base.
 */
#include "DesignSystem/Palette.h"
#include "DesignSystem/Tokens.h"

#include <gtest/gtest.h>

using namespace design;

namespace {

// One expected colour per scheme. The RGB values carry no alpha; the opacity stands beside them as
// a fraction from 0 to 1.
struct DynamicCase {
    const char *name;
    const DynamicColor &color;
    QRgb light;
    double lightOpacity;
    QRgb dark;
    double darkOpacity;
};

void expectColor(const QColor &actual, QRgb rgbValue, double opacity, const char *name)
{
    // rgb() returns the colour with 0xFF in the alpha byte, so 0xFF5B4BEB must be masked to
    // compare equal to 0x5B4BEB.
    EXPECT_EQ(actual.rgb() & 0xFFFFFF, rgbValue) << name << ' ' << actual.name().toStdString();
    // The tolerance just covers alpha rounded to a byte: half a step is 0.5 / 255, or 0.00196. For
    // example 0.78 becomes 199 / 255, which is 0.7804.
    EXPECT_NEAR(actual.alphaF(), opacity, 0.002) << name;
}

} // namespace

TEST(Palette, DynamicColorsResolvePerScheme)
{
    const DynamicCase cases[] = {
        {"brand", PlimColor::brand, 0x5B4BEB, 1, 0x9C90FF, 1},
        {"accent", PlimColor::accent, 0x5B4BEB, 1, 0x9C90FF, 1},
        {"ink", PlimColor::ink, 0x24265A, 1, 0xE9E8F6, 1},
        {"surface", PlimColor::surface, 0xFFFFFF, 0.78, 0x1A1C33, 0.72},
        {"raised", PlimColor::raised, 0xFFFFFF, 0.92, 0x22253F, 0.90},
        // Not black in light mode: the ink colour, faint.
        {"hairline", PlimColor::hairline, 0x24265A, 0.10, 0xFFFFFF, 0.09},
    };
    for (const DynamicCase &c : cases) {
        expectColor(c.color.resolve(ColorScheme::light), c.light, c.lightOpacity, c.name);
        expectColor(c.color.resolve(ColorScheme::dark), c.dark, c.darkOpacity, c.name);
    }
    // The two names must share one object, so a change to the brand colour cannot leave the accent
    // behind.
    EXPECT_EQ(&PlimColor::accent, &PlimColor::brand);
}

TEST(Palette, FixedColors)
{
    const std::pair<const QColor &, QRgb> cases[] = {
        {PlimColor::lavender, 0xE3DDFF}, {PlimColor::peach, 0xFFE6DA},    {PlimColor::mint, 0xDCEFE4},
        {PlimColor::paper, 0xF4F2FB},    {PlimColor::nightTop, 0x0E1024}, {PlimColor::nightBottom, 0x07080F},
        {PlimColor::violet, 0x6E5CFF},   {PlimColor::cyan, 0x5BC8F5},     {PlimColor::capsuleFill, 0x0D0D12},
        {PlimColor::sky, 0x5BC8F5},
    };
    // The table has no name column, so a failure is labelled with the actual colour's own hex
    // name.
    for (const auto &[color, expected] : cases)
        expectColor(color, expected, 1, qPrintable(color.name()));
    // Fractions, not bytes: 0.11 * 255 is 28.05, and 28 / 255 would be 0.1098.
    EXPECT_NEAR(PlimColor::onOrange.redF(), 0.11, 5e-5);
    // The tolerance of 5e-5 is far finer than a byte step of 1 / 255, about 0.0039, so a colour
    // built from bytes would fail.
    EXPECT_NEAR(PlimColor::onOrange.greenF(), 0.11, 5e-5);
    EXPECT_NEAR(PlimColor::onOrange.blueF(), 0.12, 5e-5);
}

TEST(Palette, QtWidgetsFollowTheScheme)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QPalette palette = qtPalette(scheme);
        EXPECT_EQ(palette.color(QPalette::Text), PlimColor::ink.resolve(scheme));
        EXPECT_EQ(palette.color(QPalette::Highlight), PlimColor::accent.resolve(scheme));
        EXPECT_EQ(palette.color(QPalette::Window), SystemColor::windowBackground.resolve(scheme));
    }
    // Text on the dark window stays light, and the other way round.
    EXPECT_GT(qtPalette(ColorScheme::dark).color(QPalette::Text).lightness(),
              qtPalette(ColorScheme::dark).color(QPalette::Base).lightness() + 100);
    // Lightness runs from 0 to 255. The light ink 0x24265A has (36 + 90) / 2 = 63, so the base
    // must be above 163; the dark scheme's ink 0xE9E8F6 has 239, so its base must be below 139.
    EXPECT_LT(qtPalette(ColorScheme::light).color(QPalette::Text).lightness(),
              qtPalette(ColorScheme::light).color(QPalette::Base).lightness() - 100);
}

TEST(Tokens, ScalesAndSizes)
{
    const double spacing[] = {Spacing::xs, Spacing::sm, Spacing::md, Spacing::lg, Spacing::xl, Spacing::xxl};
    // Copied into vectors because arrays do not compare by content with ==; a failure then prints
    // both lists.
    EXPECT_EQ(std::vector<double>(std::begin(spacing), std::end(spacing)),
              (std::vector<double>{4, 8, 12, 16, 24, 32}));
    const double radii[] = {Radius::card, Radius::control,   Radius::popover,
                            Radius::row,  Radius::thumbnail, Radius::panel};
    EXPECT_EQ(std::vector<double>(std::begin(radii), std::end(radii)),
              (std::vector<double>{16, 12, 24, 16, 10, 28}));
    EXPECT_EQ(Metrics::popoverSize, QSize(360, 480));
    EXPECT_EQ(Metrics::windowSize, QSize(980, 640));
    EXPECT_EQ(Metrics::windowMinSize, QSize(720, 480));
    // Checked while compiling: the limit is a count and has to stay a whole number, not a double
    // like the spacings.
    static_assert(std::is_same_v<decltype(Metrics::searchResultLimit), const int>);
    EXPECT_EQ(Metrics::searchResultLimit, 6);
    EXPECT_EQ(Metrics::searchPanelWidth, 640);
    EXPECT_EQ(Metrics::searchBarHeight, 56);
    EXPECT_EQ(Metrics::sidebarWidth, 200);
    EXPECT_EQ(Metrics::inspectorWidth, 320);
    EXPECT_EQ(Metrics::cardMinWidth, 180);
    EXPECT_EQ(Metrics::cardMaxWidth, 240);
}

TEST(Tokens, InnerRadiusKeepsAFloorOfFour)
{
    // The result is outer minus inset, but at least 4: 12 - 4 is 8, while 10 - 8 is 2 and becomes
    // 4. An inset larger than the radius, 28 - 40, also ends at 4 instead of going negative.
    const struct {
        double outer, inset, expected;
    } cases[] = {{12, 4, 8}, {10, 8, 4}, {16, 4, 12}, {4, 0, 4}, {28, 40, 4}, {24, 0, 24}};
    for (const auto &c : cases)
        EXPECT_EQ(Radius::inner(c.outer, c.inset), c.expected) << c.outer << " inset " << c.inset;
}
