#include "Namer/LineSegments.h"

#include "Support/QtPrinters.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A line's cut 20 pixels high, white, with ink in the given column spans.
QImage cut(const std::vector<std::pair<int, int>> &ink, int background = 255, int level = 0)
{
    QImage image(400, 20, QImage::Format_Grayscale8);
    image.fill(QColor(background, background, background));
    QPainter painter(&image);
    for (const auto &[first, last] : ink)
        painter.fillRect(QRect(first, 5, last - first + 1, 10), QColor(level, level, level));
    return image;
}

std::vector<QRect> segmentsOf(const QImage &image)
{
    std::vector<namer::Segment> segments;
    namer::appendSegments(image, 7, image.rect(), segments);
    std::vector<QRect> areas;
    for (const namer::Segment &segment : segments) {
        EXPECT_EQ(segment.line, 7u);
        areas.push_back(segment.area);
    }
    return areas;
}

} // namespace

// A blank wider than twice the text's height (its ink's rows, at most the
// cut's) parts it, so that the cells of a table row, which the engine read
// with the words inside a cell run together, are read apart; the text keeps
// half a cut's height of blank either side; faint marks are no ink.
TEST(LineSegments, PartsACutAtItsLongBlanks)
{
    struct Case {
        const char *name;
        QImage image;
        std::vector<QRect> segments;
    };
    const Case cases[] = {
        {"no ink: the whole cut", cut({}), {QRect(0, 0, 400, 20)}},
        {"one word", cut({{100, 150}}), {QRect(90, 0, 71, 20)}},
        {"two words a space apart", cut({{100, 150}, {165, 215}}), {QRect(90, 0, 136, 20)}},
        {"two cells of a table row", cut({{100, 150}, {180, 230}}), {QRect(90, 0, 71, 20), QRect(170, 0, 71, 20)}},
        {"a task and a clock", cut({{10, 50}, {300, 340}}), {QRect(0, 0, 61, 20), QRect(290, 0, 61, 20)}},
        {"ink at the cut's edge", cut({{0, 30}, {370, 399}}), {QRect(0, 0, 41, 20), QRect(360, 0, 40, 20)}},
        {"faint marks are no ink", cut({{100, 150}, {300, 340}}, 255, 240), {QRect(0, 0, 400, 20)}},
        {"light text on dark", cut({{100, 150}}, 20, 230), {QRect(90, 0, 71, 20)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(segmentsOf(c.image), c.segments);
    }
}

// A column inked down the whole cut is a window's frame, not a letter: a
// terminal's line starts two pixels inside it. The segment keeps its margin,
// and from the frame outwards that margin is read as the line's background;
// a row of the frame's own colour across the cut (a title bar's lower edge)
// leaves it a frame, a stroke over the letters' rows alone is a letter.
TEST(LineSegments, ReadsTheMarginPastAFrameAsBlank)
{
    struct Case {
        const char *name;
        std::vector<std::pair<int, int>> frames; // columns inked down the whole cut
        int rowAcross;                           // a row inked from side to side, -1 for none
        std::vector<std::pair<int, int>> letters;
        QRect area;
        int blankLeft;
        int blankRight;
    };
    const Case cases[] = {
        {"a frame two pixels before the text", {{97, 97}}, -1, {{100, 150}}, QRect(87, 0, 74, 20), 11, 0},
        {"the desktop and the frame before it", {{0, 97}}, -1, {{100, 150}}, QRect(0, 0, 161, 20), 98, 0},
        {"a frame two pixels after the text", {{153, 153}}, -1, {{100, 150}}, QRect(90, 0, 74, 20), 0, 11},
        {"a title bar's edge across the frame", {{97, 97}}, 2, {{100, 150}}, QRect(87, 0, 74, 20), 11, 0},
        {"a stroke over the letters' rows", {}, -1, {{97, 97}, {100, 150}}, QRect(87, 0, 74, 20), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = cut(c.letters);
        QPainter painter(&image);
        for (const auto &[first, last] : c.frames)
            painter.fillRect(QRect(first, 0, last - first + 1, 20), Qt::black);
        if (c.rowAcross >= 0)
            painter.fillRect(QRect(0, c.rowAcross, 400, 1), Qt::black);
        painter.end();
        std::vector<namer::Segment> segments;
        namer::appendSegments(image, 0, image.rect(), segments);
        ASSERT_EQ(segments.size(), 1u);
        EXPECT_EQ(segments[0].area, c.area);
        EXPECT_EQ(segments[0].blankLeft, c.blankLeft);
        EXPECT_EQ(segments[0].blankRight, c.blankRight);
        EXPECT_EQ(segments[0].background, 255);
    }
}

TEST(LineSegments, JoinsTheSegmentsReadsWithASpace)
{
    const QRect box(10, 20, 300, 18);
    const platform::OcrWord word{QStringLiteral("Tasks"), 90, true, QRect(12, 20, 40, 18)};
    const platform::OcrWord clock{QStringLiteral("09:41"), 85, false, QRect(270, 20, 40, 18)};
    const platform::OcrLine one =
        namer::joinedRead(box, std::vector<platform::OcrLine>{{QStringLiteral("Tasks\n"), {}, {word}}});
    EXPECT_EQ(one.text, QStringLiteral("Tasks\n")) << "a single segment keeps its text as read";
    EXPECT_EQ(one.box, box);

    const std::vector<platform::OcrLine> reads = {{QStringLiteral(" Tasks \n"), {}, {word}},
                                                  {QStringLiteral("  \n"), {}, {}},
                                                  {QStringLiteral("09:41\n"), {}, {clock}}};
    const platform::OcrLine joined = namer::joinedRead(box, reads);
    EXPECT_EQ(joined.text, QStringLiteral("Tasks 09:41"));
    ASSERT_EQ(joined.words.size(), 2);
    EXPECT_EQ(joined.words[1].text, QStringLiteral("09:41"));
    EXPECT_EQ(joined.box, box);
}
