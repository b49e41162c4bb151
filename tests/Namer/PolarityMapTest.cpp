#include "Namer/PolarityMap.h"

#include "PaintedBlocks.h"

#include <gtest/gtest.h>

using namer::BackgroundMap;

using testing_support::Block;
using testing_support::operator+;

namespace {

// Strokes of `level` three pixels wide, every five pixels, across `area`: as
// dense as the inside of large bold letters, with no flat stretch between.
std::vector<Block> strokes(QRect area, int level)
{
    std::vector<Block> blocks;
    for (int x = area.left(); x + 3 <= area.right() + 1; x += 5)
        blocks.push_back({QRect(x, area.top(), 3, area.height()), level});
    for (int y = area.top(); y + 3 <= area.bottom() + 1; y += 5)
        blocks.push_back({QRect(area.left(), y, area.width(), 3), level});
    return blocks;
}

} // namespace

// Where the background is dark: a dark window is, white around it is not,
// and the inside of bold dark strokes (no flat stretch of their own) takes
// the light verdict around it.
TEST(PolarityMap, TellsDarkBackgroundsFromDarkText)
{
    struct Case {
        const char *name;
        QImage image;
        std::vector<std::pair<QPoint, bool>> dark;
        bool anyDark;
    };
    const Case cases[] = {
        {"plain white",
         testing_support::paintedBlocks({64, 64}, 255, {}),
         {{{10, 10}, false}, {{60, 60}, false}},
         false},
        {"plain black",
         testing_support::paintedBlocks({64, 64}, 0, {}),
         {{{10, 10}, true}, {{60, 60}, true}},
         true},
        {"dark window on white",
         testing_support::paintedBlocks({160, 128}, 255, {{QRect(48, 32, 80, 64), 30}}),
         {{{10, 10}, false}, {{80, 60}, true}, {{52, 60}, true}, {{44, 60}, false}, {{150, 120}, false}},
         true},
        {"light window on a dark desktop",
         testing_support::paintedBlocks({160, 128}, 20, {{QRect(48, 32, 80, 64), 240}}),
         {{{10, 10}, true}, {{80, 60}, false}},
         true},
        {"bold dark strokes on white",
         testing_support::paintedBlocks({96, 96}, 255, strokes(QRect(24, 24, 44, 44), 0)),
         {{{40, 40}, false}, {{10, 10}, false}},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BackgroundMap map(c.image);
        EXPECT_EQ(map.anyDark(), c.anyDark);
        for (const auto &[point, dark] : c.dark)
            EXPECT_EQ(map.isDark(point.x(), point.y()), dark) << point.x() << "," << point.y();
    }
}

// The layout's image turns the dark backgrounds over and leaves the rest;
// a line across a window's edge parts where the polarity changes, and a
// sliver of another polarity under two tiles wide does not part it.
TEST(PolarityMap, TurnsDarkBackgroundsOverAndPartsLinesAtTheirEdge)
{
    const QImage image = testing_support::paintedBlocks(
        {160, 64}, 255, {{QRect(80, 0, 80, 64), 10}, {QRect(8, 0, 8, 64), 10}});
    const BackgroundMap map(image);
    const QImage layout = map.layoutImage(image);
    EXPECT_EQ(layout.pixelColor(120, 30).red(), 245);
    EXPECT_EQ(layout.pixelColor(40, 30).red(), 255);

    struct Case {
        const char *name;
        QRect area;
        std::vector<std::pair<int, int>> stretches;
    };
    const Case cases[] = {
        {"light only", QRect(24, 20, 40, 16), {{24, 63}}},
        {"dark only", QRect(90, 20, 60, 16), {{90, 149}}},
        {"across the edge", QRect(24, 20, 120, 16), {{24, 79}, {80, 143}}},
        {"a sliver of dark joins its neighbour", QRect(0, 20, 60, 16), {{0, 59}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(map.stretches(c.area), c.stretches);
    }
}

TEST(PolarityMap, TellsLightTextOnDarkFromDarkTextOnLight)
{
    struct Case {
        const char *name;
        QImage image;
        bool lightOnDark;
    };
    const Case cases[] = {
        {"black on white", testing_support::paintedBlocks({60, 20}, 255, {{QRect(5, 5, 30, 8), 0}}), false},
        {"white on black", testing_support::paintedBlocks({60, 20}, 0, {{QRect(5, 5, 30, 8), 255}}), true},
        {"white on a red banner's grey",
         testing_support::paintedBlocks({60, 20}, 76, {{QRect(5, 5, 30, 8), 255}}), true},
        {"dark grey on light grey", testing_support::paintedBlocks({60, 20}, 200, {{QRect(5, 5, 30, 8), 60}}),
         false},
        {"a short light line beside a black gutter",
         testing_support::paintedBlocks({60, 20}, 50, {{QRect(0, 0, 24, 20), 0}, {QRect(30, 6, 12, 8), 200}}), true},
        {"a short dark line beside a white margin",
         testing_support::paintedBlocks({60, 20}, 180, {{QRect(0, 0, 24, 20), 255}, {QRect(30, 6, 12, 8), 40}}),
         false},
        {"no text, dark", testing_support::paintedBlocks({60, 20}, 40, {}), true},
        {"no text, light", testing_support::paintedBlocks({60, 20}, 220, {}), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(namer::isLightOnDark(c.image, c.image.rect()), c.lightOnDark);
    }
    EXPECT_EQ(namer::greyLevels(cases[0].image, cases[0].image.rect()).background, 255);
}
