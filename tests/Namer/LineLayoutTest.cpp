#include "Namer/LineLayout.h"

#include "Namer/TextRecognizer.h"
#include "Support/QtPrinters.h"

#include "PaintedBlocks.h"

#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

using testing_support::Block;
using testing_support::operator+;

namespace {

// A word drawn as a dense row of letter strokes.
std::vector<Block> word(int left, int top, int width, int height, int level = 0)
{
    std::vector<Block> strokes;
    for (int x = left; x + 2 <= left + width; x += 4)
        strokes.push_back({QRect(x, top, 2, height), level});
    return strokes;
}

// Expects `parts` to be the lines boxed by `boxes`, left to right, each cut
// four pixels around its box within `bounds`; with no boxes, the one line
// `whole` as it came.
void expectParts(const std::vector<namer::LayoutLine> &parts, QRect whole, const std::vector<QRect> &boxes,
                 QRect bounds)
{
    if (boxes.empty()) {
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts[0].box, whole);
        return;
    }
    ASSERT_EQ(parts.size(), boxes.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].box, boxes[i]) << i;
        EXPECT_EQ(parts[i].readArea, boxes[i].adjusted(-4, -4, 4, 4) & bounds) << i;
    }
}

} // namespace

// One level for the whole image, the side with fewer pixels the ink, white
// as 1; a row ending inside a byte keeps its last pixels.
TEST(LineLayout, ThresholdsWithTheInkAsTheSmallerSide)
{
    struct Case {
        const char *name;
        QImage image;
        QPoint ink;
        QPoint paper;
    };
    const Case cases[] = {
        {"dark text on light",
         testing_support::paintedBlocks({21, 5}, 230, {{QRect(2, 1, 5, 3), 30}}),
         {3, 2},
         {15, 2}},
        {"light text on dark",
         testing_support::paintedBlocks({21, 5}, 30, {{QRect(2, 1, 5, 3), 230}}),
         {3, 2},
         {15, 2}},
        {"ink in the last byte",
         testing_support::paintedBlocks({21, 5}, 230, {{QRect(17, 1, 4, 3), 30}}),
         {20, 2},
         {10, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage bilevel = namer::otsuBilevel(c.image);
        ASSERT_EQ(bilevel.format(), QImage::Format_Mono);
        ASSERT_EQ(bilevel.size(), c.image.size());
        EXPECT_EQ(bilevel.pixelIndex(c.ink), 0);
        EXPECT_EQ(bilevel.pixelIndex(c.paper), 1);
    }
    const QImage plain = namer::otsuBilevel(testing_support::paintedBlocks({9, 3}, 128, {}));
    EXPECT_EQ(plain.pixelIndex(4, 1), 1) << "one level all over is all background";
}

TEST(LineLayout, TellsPiecesOfOneRow)
{
    struct Case {
        const char *name;
        QRect a;
        QRect b;
        bool oneRow;
    };
    const Case cases[] = {
        {"same row", QRect(0, 10, 50, 20), QRect(80, 11, 40, 19), true},
        {"a line lower", QRect(0, 10, 50, 20), QRect(80, 30, 40, 20), false},
        {"half a line lower", QRect(0, 10, 50, 20), QRect(80, 20, 40, 20), false},
        {"a heading beside small text", QRect(0, 10, 50, 40), QRect(80, 20, 40, 20), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(namer::onOneRow(c.a, c.b), c.oneRow);
        EXPECT_EQ(namer::onOneRow(c.b, c.a), c.oneRow);
    }
}

// Pieces of one row a few spaces apart join; a blank wider than a few
// spaces, or a rule between them (a window's frame, a grid line), keeps them
// apart.
TEST(LineLayout, JoinsThePiecesOfARowUnlessSomethingPartsThem)
{
    const QRect left(20, 20, 60, 20);
    const QRect near(100, 20, 60, 20);
    const QRect far(200, 20, 60, 20);
    const std::vector<Block> words = word(20, 20, 60, 20) + word(100, 20, 60, 20) + word(200, 20, 60, 20);
    struct Case {
        const char *name;
        QImage image;
        QRect right;
        bool apart;
    };
    const Case cases[] = {
        {"a space apart", testing_support::paintedBlocks({300, 60}, 255, words), near, true},
        {"too far apart", testing_support::paintedBlocks({300, 60}, 255, words), far, false},
        {"a frame between",
         testing_support::paintedBlocks({300, 60}, 255, words + std::vector<Block>{{QRect(90, 0, 1, 60), 0}}),
         near, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(namer::wordsApart(c.image, left, c.right), c.apart);
        const std::vector<namer::LayoutLine> rows =
            namer::joinRows({{c.right, c.right}, {left, left}, {QRect(20, 100, 40, 20), QRect()}}, c.image);
        EXPECT_EQ(rows.size(), c.apart ? 2u : 3u);
        if (c.apart) {
            EXPECT_EQ(rows.front().box, left | c.right);
        }
    }
}

// A line the layout ran across a window's edge is read in two parts, each
// with the rows that hold its own text.
TEST(LineLayout, PartsALineWhereTheBackgroundTurnsOver)
{
    // A light page with a line of text, and a dark terminal to its right
    // whose line sits a little lower.
    const QImage image =
        testing_support::paintedBlocks({320, 80}, 250,
                                       std::vector<Block>{{QRect(160, 0, 160, 80), 20}} +
                                           word(16, 20, 120, 16) + word(176, 30, 120, 16, 230));
    const namer::BackgroundMap map(image);
    const QImage layout = map.layoutImage(image);
    const QRect box(16, 20, 280, 26);
    const std::vector<namer::LayoutLine> parts =
        namer::splitAtPolarity({{box, box.adjusted(-4, -4, 4, 4)}}, map, layout);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].box, QRect(16, 20, 144, 16));
    EXPECT_EQ(parts[1].box, QRect(160, 30, 136, 16));
    EXPECT_EQ(parts[1].readArea, QRect(160, 26, 136, 24));
}

// A line's cut keeps the engine's reach around its box, unless the row's
// ascender or descender line lies further from the box than the box is tall
// (sized by a larger line of its block): that side keeps half the box.
TEST(LineLayout, FitsALinesCutToItsOwnLetters)
{
    const QRect caption(436, 375, 300, 12);
    struct Case {
        const char *name;
        QRect readArea;
        QRect fitted;
    };
    const Case cases[] = {
        {"as the engine cuts a line", caption.adjusted(-4, -8, 4, 6), caption.adjusted(-4, -8, 4, 6)},
        {"small text, twice its height around it", caption.adjusted(-4, -12, 4, 8),
         caption.adjusted(-4, -12, 4, 8)},
        {"ascender line of a larger line", caption.adjusted(-4, -18, 4, 8), caption.adjusted(-4, -10, 4, 8)},
        {"descender line of a larger line", caption.adjusted(-4, -8, 4, 20), caption.adjusted(-4, -8, 4, 10)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(namer::fittedReadArea(caption, c.readArea), c.fitted);
    }
}

// A mark more than twice the text's height at a line's end, a blank as wide
// as the text is tall away (a dialog's icon), is parted off, and the text
// keeps a box and a cut of its own height; a cursor block a little taller
// than the text, or a large glyph set close to it, stays in the line.
TEST(LineLayout, PartsOffAnIconBesideSmallText)
{
    const std::vector<Block> text = word(100, 30, 200, 12);
    struct Case {
        const char *name;
        std::vector<Block> mark;
        std::vector<QRect> boxes; // the parts, left to right
    };
    const Case cases[] = {
        {"icon before", {{QRect(20, 14, 40, 44), 0}}, {QRect(20, 14, 40, 44), QRect(100, 30, 198, 12)}},
        {"icon after", {{QRect(340, 14, 40, 44), 0}}, {QRect(100, 30, 198, 12), QRect(340, 14, 40, 44)}},
        {"cursor block", {{QRect(310, 26, 10, 20), 0}}, {}},
        {"glyph close by", {{QRect(86, 14, 10, 44), 0}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = testing_support::paintedBlocks({400, 72}, 255, text + c.mark);
        QRect box = QRect(100, 30, 198, 12);
        for (const Block &block : c.mark)
            box |= block.rect;
        const std::vector<namer::LayoutLine> parts =
            namer::splitOffTallMarks({{box, box.adjusted(-4, -4, 4, 4)}}, image);
        expectParts(parts, box, c.boxes, box.adjusted(-4, -4, 4, 4));
    }
}

// Where the whole image's threshold takes a coloured band for ink, the
// layout's image shows what stands out from the band instead (light letters
// black, the band white); elsewhere it keeps the threshold's verdict.
TEST(LineLayout, MarksTheTextOnBandsTheThresholdTakesForInk)
{
    // A white page with dark text, a band of 120 (a blue button in grey,
    // which the layout's image turns over to 135) with white letters, and one
    // of 235 (a light stripe of a table).
    const QImage image = testing_support::paintedBlocks(
        {320, 320}, 255,
        word(16, 8, 120, 16) + std::vector<Block>{{QRect(0, 40, 320, 48), 120}, {QRect(0, 100, 320, 48), 235}} +
            word(16, 56, 120, 16, 255) + word(16, 116, 120, 16, 60));
    const namer::BackgroundMap map(image);
    QImage layout = map.layoutImage(image);
    const std::array<bool, 256> ink = namer::otsuInk(layout);
    ASSERT_TRUE(ink[135]) << "the band is ink at the whole image's level";
    map.markTextOnInkyBackgrounds(layout, image, ink);
    auto inked = [&](int x, int y) { return ink[size_t(layout.pixelColor(x, y).red())]; };
    EXPECT_FALSE(inked(200, 64)) << "the band around its text";
    EXPECT_TRUE(inked(17, 64)) << "a light letter on the band";
    EXPECT_FALSE(inked(19, 64)) << "between two letters on the band";
    EXPECT_TRUE(inked(17, 12)) << "a dark letter on the page";
    EXPECT_FALSE(inked(200, 12)) << "the page";
    EXPECT_TRUE(inked(17, 124)) << "a dark letter on the light row";
    EXPECT_FALSE(inked(200, 124)) << "the light row";
}

// Where the threshold takes a coloured band and its light letters alike for
// paper (on a capture whose threshold lies low), the letters become ink;
// dark letters on such a band, and the band around them, keep the
// threshold's verdict.
TEST(LineLayout, MarksLightTextOnBandsTheThresholdTakesForPaper)
{
    // A white page, a band of 150 with white letters and one with dark
    // letters; a page of 250 with a band of 110, white letters on it and dark
    // ones on the page below.
    const QImage bands = testing_support::paintedBlocks(
        {320, 160}, 255,
        std::vector<Block>{{QRect(0, 40, 320, 48), 150}, {QRect(0, 100, 320, 48), 150}} +
            word(16, 56, 120, 16, 255) + word(16, 116, 120, 16, 30));
    const QImage header = testing_support::paintedBlocks(
        {320, 120}, 250,
        std::vector<Block>{{QRect(0, 40, 320, 40), 110}} + word(16, 52, 120, 16, 255) + word(16, 92, 120, 12, 30));
    // The threshold takes the levels up to 100, and to 128, for ink.
    struct Case {
        const char *name;
        const QImage *image;
        int inkUpTo;
        QPoint at;
        bool ink;
    };
    const Case cases[] = {
        {"a light letter on the band", &bands, 100, {17, 64}, true},
        {"between two light letters", &bands, 100, {19, 64}, false},
        {"the band", &bands, 100, {200, 64}, false},
        {"a dark letter on the band", &bands, 100, {17, 124}, true},
        {"between two dark letters", &bands, 100, {19, 124}, false},
        {"the page", &bands, 100, {200, 20}, false},
        {"a light letter on the header", &header, 128, {17, 60}, true},
        {"the header", &header, 128, {200, 60}, false},
        {"a dark letter on the page below", &header, 128, {17, 96}, true},
        {"the page below", &header, 128, {200, 100}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const namer::BackgroundMap map(*c.image);
        QImage layout = map.layoutImage(*c.image);
        std::array<bool, 256> ink{};
        for (int level = 0; level <= c.inkUpTo; ++level)
            ink[size_t(level)] = true;
        map.markTextOnInkyBackgrounds(layout, *c.image, ink);
        EXPECT_EQ(ink[size_t(layout.pixelColor(c.at).red())], c.ink);
    }
}

// Light text on coloured banners, buttons and table headers, as a browser
// shows them on a white page under a dark heading, is read.
TEST(LineLayout, ReadsLightTextOnColouredBands)
{
    struct Band {
        QColor fill;
        QString text;
        int width;
    };
    struct Case {
        const char *name;
        std::vector<Band> bands;
    };
    const Case cases[] = {
        {"banners",
         {{QColor(0xc6, 0x28, 0x28), QStringLiteral("Payment gateway unreachable since noon"), 1100},
          {QColor(0x2e, 0x7d, 0x32), QStringLiteral("Nightly backup completed without errors"), 1100},
          {QColor(0xef, 0x6c, 0x00), QStringLiteral("Storage node three is nearly full"), 1100}}},
        {"buttons",
         {{QColor(0x1a, 0x73, 0xe8), QStringLiteral("Restart service"), 180},
          {QColor(0xd3, 0x2f, 0x2f), QStringLiteral("Page the engineer"), 210},
          {QColor(0x5f, 0x63, 0x68), QStringLiteral("Acknowledge"), 150}}},
        {"table header",
         {{QColor(0x2e, 0x7d, 0x32), QStringLiteral("Plant      Variety      Price      Status"), 500}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(1280, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(30);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(0x21, 0x25, 0x29));
        painter.drawText(QPoint(40, 60), QStringLiteral("Server Status Dashboard"));
        font.setPixelSize(18);
        font.setBold(false);
        painter.setFont(font);
        int x = 40;
        int y = 110;
        QStringList words;
        for (const Band &band : c.bands) {
            const bool row = band.width > 600;
            painter.fillRect(QRect(x, y, band.width, 44), band.fill);
            painter.setPen(Qt::white);
            painter.drawText(QRect(x + 16, y, band.width - 16, 44), Qt::AlignVCenter, band.text);
            words += band.text.split(u' ', Qt::SkipEmptyParts);
            if (row)
                y += 56;
            else
                x += band.width + 12;
        }
        painter.end();
        const QString read = namer::TextRecognizer::recognize(image).fullText();
        for (const QString &w : words)
            EXPECT_TRUE(read.contains(w)) << w.toStdString() << " in:\n" << read.toStdString();
    }
}

// On a dark window the threshold takes for paper, text a little lighter than
// the window (a terminal's blue path, an editor's grey comment) becomes ink
// in the layout's image, as white text is, and so does grey text on a white
// page (a list's column headers), but not the anti-aliased edges of white or
// black letters; where the threshold takes such a
// window itself for ink (a terminal smaller than the light desktop around
// it), its text keeps the threshold's verdict.
TEST(LineLayout, MarksMutedTextOnPlainBackgrounds)
{
    // A white page with a dark terminal (30) on it: muted text (95) and white
    // text (230) on the terminal; dark text (20) and grey text (150) on the
    // page.
    const std::vector<Block> terminal = std::vector<Block>{{QRect(160, 0, 160, 96), 30}} +
                                        word(176, 16, 80, 16, 95) + word(176, 56, 80, 16, 230) +
                                        std::vector<Block>{{QRect(178, 56, 1, 16), 110}};
    const QImage image =
        testing_support::paintedBlocks({320, 96}, 250,
                                       terminal + word(16, 16, 120, 16, 20) +
                                           std::vector<Block>{{QRect(18, 16, 1, 16), 150}} +
                                           word(16, 56, 120, 16, 150));
    struct Case {
        const char *name;
        int threshold;
        bool lightInk; // the levels above the threshold are the ink
        QPoint at;
        bool ink;
    };
    const Case cases[] = {
        {"a muted letter on the terminal", 128, false, {177, 24}, true},
        {"between two muted letters", 128, false, {179, 24}, false},
        {"a white letter on the terminal", 128, false, {177, 64}, true},
        {"the anti-aliased edge of a white letter", 128, false, {178, 64}, false},
        {"the terminal", 128, false, {300, 40}, false},
        {"a dark letter on the page", 128, false, {17, 24}, true},
        {"the anti-aliased edge of a dark letter", 128, false, {18, 24}, false},
        {"a grey letter on the page", 128, false, {17, 64}, true},
        {"between two grey letters", 128, false, {19, 64}, false},
        {"the page", 128, false, {140, 40}, false},
        // The turned-over terminal (225) is ink, the page and the turned-over
        // letters paper.
        {"a muted letter on a terminal taken for ink", 200, true, {177, 24}, false},
        {"a terminal taken for ink", 200, true, {300, 40}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const namer::BackgroundMap map(image);
        QImage layout = map.layoutImage(image);
        std::array<bool, 256> ink{};
        for (int level = 0; level < 256; ++level)
            ink[size_t(level)] = c.lightInk ? level > c.threshold : level <= c.threshold;
        map.markTextOnInkyBackgrounds(layout, image, ink);
        EXPECT_EQ(ink[size_t(layout.pixelColor(c.at).red())], c.ink);
    }
}

// A line the layout ran across two windows side by side whose rows sit at
// different heights is parted into its rows, each boxed by its own pieces;
// the pieces of one row stay one line though their heights differ (small
// letters beside capitals and descenders, a comma's tail, a scroll bar's
// mark).
TEST(LineLayout, PartsALineIntoTheRowsOfWindowsSideBySide)
{
    struct Case {
        const char *name;
        std::vector<Block> ink;
        std::vector<QRect> rows; // the parts, left to right; none: the line stays whole
        std::vector<Block> frames{}; // beyond the line's box
    };
    const Case cases[] = {
        {"a terminal's line beside a dialog's, half a row lower",
         word(20, 20, 200, 22) + word(400, 31, 240, 22) + word(20, 55, 200, 5),
         {QRect(20, 20, 198, 22), QRect(400, 31, 238, 22)}},
        {"the same with the dialog's frame between",
         word(20, 20, 200, 22) + word(400, 31, 240, 22),
         {QRect(20, 20, 198, 22), QRect(400, 31, 238, 22)},
         {{QRect(300, 0, 2, 64), 0}}},
        {"small letters beside capitals and descenders",
         word(20, 26, 120, 16) + word(300, 20, 120, 22) + word(500, 20, 100, 16), {}},
        {"a comma's tail", word(20, 20, 200, 12) + word(300, 23, 120, 12), {}},
        {"a scroll bar's mark", word(20, 20, 400, 22) + word(620, 44, 8, 8), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = testing_support::paintedBlocks({680, 64}, 255, c.ink + c.frames);
        QRect box;
        for (const Block &block : c.ink)
            box |= block.rect;
        std::array<bool, 256> ink{};
        for (int level = 0; level < 128; ++level)
            ink[size_t(level)] = true;
        const std::vector<namer::LayoutLine> parts =
            namer::splitAcrossRows({{box, box.adjusted(-4, -4, 4, 4)}}, image, ink);
        expectParts(parts, box, c.rows, image.rect());
    }
}
