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
