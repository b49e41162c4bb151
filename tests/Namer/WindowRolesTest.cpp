#include "Namer/LineFilter.h"
#include "Namer/WindowRoles.h"

#include "Support/QtPrinters.h"

#include "PaintedBlocks.h"

#include <gtest/gtest.h>

using namer::LineRole;
using namer::RecognizedLine;
using testing_support::Block;
using testing_support::operator+;

namespace {

constexpr int kDesktop = 200;
constexpr int kInk = 30;

std::vector<Block> window(QRect frame, int titleBar = 20) { return testing_support::framedWindow(frame, titleBar); }

// A line as the engine gives it: its words laid along `box` by their
// lengths, each sure of itself.
platform::OcrLine read(const char *text, QRect box)
{
    platform::OcrLine line{QString::fromUtf8(text), box, {}, box.height()};
    const QStringList words = line.text.split(u' ', Qt::SkipEmptyParts);
    const int characters = int(line.text.size());
    int at = 0;
    for (const QString &word : words) {
        const int left = box.left() + box.width() * at / characters;
        const int right = box.left() + box.width() * int(at + word.size()) / characters - 1;
        line.words.append({word, 90, true, QRect(QPoint(left, box.top()), QPoint(right, box.bottom()))});
        at += int(word.size()) + 1;
    }
    return line;
}

// The strokes of a line's letters in `box`: a stroke `weight` wide every
// `pitch` pixels.
std::vector<Block> letters(QRect box, int weight = 2, int pitch = 6)
{
    std::vector<Block> blocks;
    for (int x = box.left(); x + weight <= box.right(); x += pitch)
        blocks.push_back({QRect(x, box.top(), weight, box.height()), kInk});
    return blocks;
}

struct Placed {
    QList<RecognizedLine> lines;
    QList<platform::OcrLine> reads;
};

// The lines `reads` of `image` placed among its windows, without reading
// a title bar.
Placed place(const QImage &image, QList<platform::OcrLine> reads)
{
    Placed placed{{}, std::move(reads)};
    for (const platform::OcrLine &line : placed.reads)
        placed.lines.append(namer::recognizedLine(line, line.text, image.height()));
    namer::placeInWindows(placed.lines, placed.reads, image, false);
    return placed;
}

const RecognizedLine &lineOf(const Placed &placed, const char *text)
{
    for (const RecognizedLine &line : placed.lines)
        if (line.text == QString::fromUtf8(text))
            return line;
    ADD_FAILURE() << "no line " << text;
    return placed.lines.front();
}

const QRect kWindow(40, 30, 600, 400);
constexpr const char *kPageLine = "Tomatoes want a warm spot with at least six hours of sun";

// A page's lines beside a column of short ones at its left: the column
// holds `links` lines; `beside` page lines stand to its right.
QList<platform::OcrLine> pageWithColumn(int links, int beside)
{
    QList<platform::OcrLine> reads{read("Contents", QRect(60, 55, 90, 16))};
    static const char *const names[] = {"Soil and compost", "Watering schedule", "Companion plants",
                                        "Pests and remedies", "Harvest calendar"};
    for (int i = 0; i < links; ++i)
        reads.append(read(names[i], QRect(60, 110 + 30 * i, 120, 12)));
    static const char *const page[] = {"Tomatoes want a warm spot with at least six hours of sun",
                                       "Fill the bed with topsoil and compost and let it settle",
                                       "Set each seedling deeper than it grew in its pot"};
    for (int i = 0; i < beside; ++i)
        reads.append(read(page[i], QRect(260, 120 + 30 * i, 330, 12)));
    return reads;
}

} // namespace

// Each rule that gives a line its role, on a window painted on a desktop:
// the line it marks, and one beside it that the rule leaves content.
TEST(WindowRoles, EachRuleMarksItsLinesAndNoOthers)
{
    struct Case {
        const char *name;
        QImage image;
        QList<platform::OcrLine> reads;
        const char *line;
        LineRole role;
        const char *rule;
        const char *keeps = "Quarterly garden budget";
    };
    const QImage plain = testing_support::paintedBlocks({800, 500}, kDesktop, window(kWindow));
    const QRect control(120, 260, 300, 120);
    const QImage withControl = testing_support::paintedBlocks({800, 500}, kDesktop, window(kWindow) + window(control, 0));
    const QList<platform::OcrLine> body{read("Quarterly garden budget", QRect(60, 70, 260, 16)),
                                        read("Seeds and soil for spring", QRect(60, 100, 240, 12))};
    const Case cases[] = {
        {"a menu bar, though in the window", plain, body + QList{read("File Edit View Help", QRect(60, 55, 200, 12))},
         "File Edit View Help", LineRole::furniture, "a menu bar"},
        {"a menu bar on a capture without windows",
         testing_support::paintedBlocks({800, 500}, 245, {}), body + QList{read("File Edit View Help", QRect(60, 5, 200, 12))},
         "File Edit View Help", LineRole::furniture, "a menu bar"},
        {"a line on the desktop beside the window", plain, body + QList{read("Trash folder", QRect(660, 300, 100, 12))},
         "Trash folder", LineRole::furniture, "outside the window in view"},
        {"a panel's line under the window", plain, body + QList{read("Workspace one", QRect(300, 470, 120, 12))},
         "Workspace one", LineRole::furniture, "outside the window in view"},
        {"a line on the window's title bar", plain, body + QList{read("budget.ods", QRect(300, 34, 90, 12))},
         "budget.ods", LineRole::furniture, "on the title bar"},
        {"a line in a list inside the window", withControl,
         body + QList{read("Office Laser Second floor", QRect(140, 280, 200, 12))}, "Office Laser Second floor",
         LineRole::field, "in a control of the window"},
        {"a column of short lines beside the page's text", plain, pageWithColumn(5, 3), "Watering schedule",
         LineRole::furniture, "a navigation column beside the page", kPageLine},
        {"the heading over that column", plain, pageWithColumn(5, 3), "Contents", LineRole::furniture,
         "a navigation column's heading", kPageLine},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Placed placed = place(c.image, c.reads);
        const RecognizedLine &marked = lineOf(placed, c.line);
        EXPECT_EQ(marked.role, c.role);
        EXPECT_STREQ(marked.facts.roleRule, c.rule);
        // The page's own line stays content wherever the marked one stands.
        EXPECT_EQ(lineOf(placed, c.keeps).role, LineRole::content);
    }
}

// A column of short lines is furniture only beside the page's own text and
// with enough lines to be one; a list alone under its heading is the page.
TEST(WindowRoles, AColumnOfShortLinesIsThePageUnlessTextStandsBesideIt)
{
    const QImage plain = testing_support::paintedBlocks({800, 500}, kDesktop, window(kWindow));
    const struct {
        const char *name;
        int links;
        int beside;
        LineRole role;
    } cases[] = {
        {"five links, three lines beside", 5, 3, LineRole::furniture},
        {"four links, two lines beside", 4, 2, LineRole::furniture},
        {"three links are a list", 3, 3, LineRole::content},
        {"one line beside is no page", 5, 1, LineRole::content},
        {"a list alone under its heading", 5, 0, LineRole::content},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Placed placed = place(plain, pageWithColumn(c.links, c.beside));
        EXPECT_EQ(lineOf(placed, "Soil and compost").role, c.role);
        EXPECT_EQ(lineOf(placed, "Contents").role, c.role);
    }
}

// A line the layout ran on across the window's side names the capture by
// its words inside the window only.
TEST(WindowRoles, ALineRunIntoTheWindowBesideKeepsItsWordsInside)
{
    const QImage image = testing_support::paintedBlocks({800, 500}, kDesktop, window(kWindow));
    const Placed placed =
        place(image, {read("Budget for the garden Trash", QRect(420, 200, 290, 14)),
                      read("Seeds and soil for spring", QRect(60, 100, 240, 12))});
    const RecognizedLine &runOn = lineOf(placed, "Budget for the garden Trash");
    EXPECT_EQ(runOn.role, LineRole::content);
    EXPECT_EQ(runOn.title(), QStringLiteral("Budget for the garden"));
}

// What each line is judged by, measured on painted lines: letter height,
// stroke weight, the space around it, the lines at its left edge, and its
// window's size, layer and the line's place in it.
TEST(WindowRoles, FactsOfALineAreMeasuredFromTheCapture)
{
    const QRect dialog(380, 220, 240, 140);
    const QRect heading(60, 70, 300, 20);
    const QRect bold(60, 110, 240, 12);
    const QRect body(60, 140, 240, 12);
    const QRect listed(60, 160, 240, 12);
    const QRect behind(60, 400, 200, 12);
    const QRect question(400, 260, 200, 12);
    const QImage image = testing_support::paintedBlocks(
        {800, 500}, kDesktop,
        window(kWindow) + letters(heading, 4, 9) + letters(bold, 3, 8) + letters(body, 1, 6) + letters(listed, 1, 6) +
            letters(behind, 1, 6) + window(dialog) + letters(question, 1, 6));
    const Placed placed = place(image, {read("Garden budget", heading), read("Seeds and soil", bold),
                                        read("Compost for the beds", body), read("Straw for the paths", listed),
                                        read("Tools and gloves", behind), read("Save the changes", question)});
    const namer::LineFacts &top = lineOf(placed, "Garden budget").facts;
    const namer::LineFacts &heavy = lineOf(placed, "Seeds and soil").facts;
    const namer::LineFacts &light = lineOf(placed, "Compost for the beds").facts;
    const namer::LineFacts &lower = lineOf(placed, "Tools and gloves").facts;
    const namer::LineFacts &front = lineOf(placed, "Save the changes").facts;

    EXPECT_EQ(top.box, heading);
    EXPECT_EQ(top.letterHeight, 20);
    EXPECT_EQ(light.letterHeight, 12);
    EXPECT_NEAR(heavy.strokeWeight, 3.0 / 12, 0.01);
    EXPECT_NEAR(light.strokeWeight, 1.0 / 12, 0.01);
    EXPECT_EQ(top.spaceAbove, -1);
    EXPECT_EQ(top.spaceBelow, 110 - 89 - 1);
    EXPECT_EQ(light.spaceAbove, 140 - 121 - 1);
    EXPECT_EQ(light.spaceBelow, 160 - 151 - 1);
    // Four lines at one edge, each close under the last; the line near the
    // foot stands too far below them.
    EXPECT_EQ(light.columnMates, 3);
    EXPECT_EQ(top.columnMates, 3);
    EXPECT_EQ(lower.columnMates, 0);

    // The dialog is the window in view; the large window stands behind it.
    EXPECT_EQ(front.windowLayer, 0);
    EXPECT_EQ(front.window, dialog);
    EXPECT_NEAR(front.windowShare, 240.0 * 140 / (800 * 500), 1e-9);
    EXPECT_NEAR(front.acrossWindow, 20.0 / 240, 1e-9);
    EXPECT_NEAR(front.downWindow, 40.0 / 140, 1e-9);
    EXPECT_NEAR(top.acrossWindow, 20.0 / 600, 1e-9);
    EXPECT_EQ(top.windowLayer, 1);
    EXPECT_EQ(top.window, kWindow);
    EXPECT_NEAR(top.windowShare, 600.0 * 400 / (800 * 500), 1e-9);
    EXPECT_EQ(lineOf(placed, "Garden budget").role, LineRole::furniture);
}
