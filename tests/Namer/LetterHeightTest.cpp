#include "Namer/LetterHeight.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A line of letters drawn as bands: the small letters' band (dense), the
// ascenders and capitals above it and the descenders below (sparse: a stem
// every ten pixels), and what a cut may take in with it.
struct Line {
    int ascenders = 0; // rows above the small letters
    int small = 10;    // rows of the small letters
    int descenders = 0;
    bool frame = false;     // a button's sides, the line's full height
    bool underline = false; // two full rows under the baseline
    int ascenderSpacing = 10;
};

constexpr int kWidth = 200;
constexpr int kMargin = 4;

int paint(QImage &image, int top, const Line &line)
{
    QPainter painter(&image);
    const int baseline = top + kMargin + line.ascenders + line.small; // first row below the letters
    painter.fillRect(QRect(10, baseline - line.small, kWidth - 20, line.small), Qt::black);
    for (int x = 12; x < kWidth - 12; x += line.ascenderSpacing)
        painter.fillRect(QRect(x, baseline - line.small - line.ascenders, 2, line.ascenders), Qt::black);
    for (int x = 17; x < kWidth - 12; x += 10)
        painter.fillRect(QRect(x, baseline, 2, line.descenders), Qt::black);
    const int height = 2 * kMargin + line.ascenders + line.small + line.descenders + 3;
    if (line.frame) {
        painter.fillRect(QRect(0, top, 1, height), Qt::black);
        painter.fillRect(QRect(kWidth - 1, top, 1, height), Qt::black);
    }
    if (line.underline)
        painter.fillRect(QRect(10, baseline + line.descenders + 1, kWidth - 20, 2), Qt::black);
    return height;
}

} // namespace

// The letters reach from the baseline up through the ascenders, however few;
// descenders, a frame's sides and an underline add nothing.
TEST(LetterHeight, MeasuresFromTheBaselineToTheTallestLetters)
{
    struct Case {
        const char *name;
        Line line;
        int expected;
    };
    const Case cases[] = {
        {"small letters only", {0, 10}, 10},         {"with ascenders", {6, 10}, 16},
        {"with descenders", {6, 10, 4}, 16},         {"in a frame", {6, 10, 4, true}, 16},
        {"underlined", {6, 10, 4, false, true}, 16}, {"large", {14, 22, 8}, 36},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(kWidth, 80, QImage::Format_Grayscale8);
        image.fill(Qt::white);
        const int height = paint(image, 0, c.line);
        EXPECT_EQ(namer::letterHeight(image, QRect(0, 0, kWidth, height)), c.expected);
    }
}

// Lines of one font that measure a pixel apart share the height most of
// them have; a line clearly larger keeps its own.
TEST(LetterHeight, LinesAPixelApartShareTheCommonHeight)
{
    const std::vector<Line> lines = {{6, 10}, {6, 10}, {7, 10}, {6, 10}, {14, 22}};
    QImage image(kWidth, 400, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QList<platform::OcrLine> read;
    int top = 0;
    for (const Line &line : lines) {
        const int height = paint(image, top, line);
        read.append({QStringLiteral("line"), QRect(0, top, kWidth, height), {}});
        top += height + 6;
    }
    namer::measureLetters(read, image);
    QList<int> heights;
    for (const platform::OcrLine &line : read)
        heights.append(line.letterHeight);
    EXPECT_EQ(heights, QList<int>({16, 16, 16, 16, 36}));
}
