#include "Namer/WindowFrames.h"

#include "Support/QtPrinters.h"

#include "PaintedBlocks.h"

#include <gtest/gtest.h>

using testing_support::Block;
using testing_support::operator+;

namespace {

constexpr int kDesktop = 200;

std::vector<Block> window(QRect frame, int titleBar = 20) { return testing_support::framedWindow(frame, titleBar); }

// A dark theme's window on a dark desktop: its border stands out from
// neither, and its title bar runs from a light top row down a gradient into
// the border's own dark, so its sides and the bar's lower edge break off
// halfway down the bar; only the client area's edges go on below.
std::vector<Block> darkWindow(QRect frame, int titleBar = 20)
{
    std::vector<Block> blocks{{frame, 24}, {QRect(frame.left() + 1, frame.top() + 1, frame.width() - 2, 1), 121}};
    for (int row = 1; row < titleBar - 2; ++row)
        blocks.push_back({QRect(frame.left() + 1, frame.top() + 1 + row, frame.width() - 2, 1),
                          std::max(26, 80 - 6 * row)});
    blocks.push_back({QRect(QPoint(frame.left() + 1, frame.top() + titleBar + 1),
                            QPoint(frame.right() - 1, frame.bottom() - 1)),
                      53});
    return blocks;
}

// A title's letters and a window's buttons: strokes of `level` on the rows
// [top, bottom], `count` of them from `left`, a stroke's width apart.
std::vector<Block> strokes(int left, int top, int bottom, int count, int level)
{
    std::vector<Block> blocks;
    for (int i = 0; i < count; ++i)
        blocks.push_back({QRect(QPoint(left + 7 * i, top), QPoint(left + 7 * i + 2, bottom)), level});
    return blocks;
}

// A dark theme's bar shaded in two halves: a light top row, a grey upper
// half, and a lower half as dark as the border and the window's dark
// content, so the bar shows no lower edge; only the seam between its halves
// is one, broken by its title's letters, which cross it, and its buttons.
std::vector<Block> halfShadedWindow(QRect frame)
{
    const int left = frame.left() + 1;
    const int top = frame.top();
    const int width = frame.width() - 2;
    std::vector<Block> blocks{{frame, 24},
                              {QRect(left, top + 1, width, 1), 121},
                              {QRect(left, top + 2, width, 8), 80},
                              {QRect(left, top + 10, width, 8), 32},
                              {QRect(QPoint(left + 1, top + 21), QPoint(frame.right() - 2, frame.bottom() - 2)), 30}};
    return blocks + strokes(frame.center().x() - 35, top + 4, top + 14, 10, 220) +
           strokes(frame.right() - 40, top + 6, top + 12, 4, 220);
}

// A browser window's tab strip: a grey band whose lower edge breaks where
// the selected tab, as white as the toolbar below it, runs into the toolbar.
std::vector<Block> tabbedWindow(QRect frame)
{
    const int left = frame.left() + 1;
    const int top = frame.top();
    std::vector<Block> blocks{{frame, 70},
                              {frame.adjusted(1, 1, -1, -1), 250},
                              {QRect(left, top + 1, frame.width() - 2, 30), 225},
                              {QRect(left + 40, top + 6, 210, 25), 255},
                              {QRect(left, top + 31, frame.width() - 2, 45), 255}};
    return blocks + strokes(left + 60, top + 12, top + 22, 20, 60) + strokes(frame.right() - 60, top + 12, top + 20, 3, 60);
}

// A bar whose title sits in a box of its own, the box's lower edge two rows
// above the bar's, and a dark line between the bar and the window below.
std::vector<Block> boxedTitleWindow(QRect frame)
{
    const int left = frame.left() + 1;
    const int top = frame.top();
    std::vector<Block> blocks{{frame, 0},
                              {QRect(left, top + 1, frame.width() - 2, 18), 120},
                              {QRect(left + 50, top + 2, frame.width() - 102, 15), 90},
                              {QRect(QPoint(left, top + 20), QPoint(frame.right() - 1, frame.bottom() - 1)), 30}};
    return blocks + strokes(frame.center().x() - 35, top + 4, top + 15, 10, 200);
}

QImage desktop(QSize size, const std::vector<Block> &blocks)
{
    return testing_support::paintedBlocks(size, kDesktop, blocks);
}

} // namespace

// Which window a person looks at, from frames alone.
TEST(WindowFrames, TheFocusIsTheDialogInFrontElseTheLargestWindow)
{
    struct Case {
        const char *name;
        QImage image;
        int windows;
        QRect focus;
        bool titled;
        int barBottom = 20; // below the focus's top
    };
    const QRect big(40, 30, 600, 400);
    const QRect dialog(220, 160, 240, 120);
    const QRect small(660, 100, 120, 200);
    const Case cases[] = {
        {"one window on a desktop", desktop({800, 500}, window(big)), 1, big, true},
        {"a dialog over a window", desktop({800, 500}, window(big) + window(dialog)), 2, dialog, true},
        // The window behind is found down to the dialog's top, where its
        // sides run on under the dialog.
        {"a dialog over a window's lower edge", desktop({800, 500}, window(big) + window({420, 340, 300, 120})), 2,
         QRect(420, 340, 300, 120), true},
        {"two windows side by side: the larger", desktop({800, 500}, window(small) + window(big)), 2, big, true},
        {"cards of one size inside a page are no dialogs",
         desktop({800, 500}, window(big, 0) + window({80, 150, 150, 150}) + window({260, 150, 150, 150}) +
                                 window({440, 150, 150, 150})),
         4, big, false},
        {"a window without a title bar", desktop({800, 500}, window(big, 0)), 1, big, false},
        // Its border is lost in the desktop: the frame is what lies inside it.
        {"a dark window on a dark desktop", testing_support::paintedBlocks({800, 500}, 30, darkWindow(big)), 1,
         big.adjusted(1, 1, -1, -1), true, 19},
        // Its bar runs down to where its title's letters end below the seam.
        // The window behind reaches down the side it keeps, so the one in
        // front is at most 0.4 of its size, though more than 0.4 of what
        // lies above it.
        {"a window over another's side, its bar shaded in halves, dark on dark",
         desktop({800, 500}, window(big) + halfShadedWindow({380, 260, 340, 200})), 2, QRect(380, 260, 340, 200),
         true, 15},
        {"a browser's tab strip is its title bar", desktop({800, 500}, tabbedWindow(big)), 1, big, true, 30},
        // Its title is not cut off at the box's edge.
        {"a bar whose title sits in a box ends at its own lower edge", desktop({800, 500}, boxedTitleWindow(big)),
         1, big, true, 18},
        // On a desktop as dark as its border and its content only the bar
        // shows: the window starts at its bar's light top row, the border
        // above it lost, and reaches down the side it shows against the
        // light window behind, else to the capture's foot.
        {"a dark window with a bar shaded in halves on a dark desktop",
         testing_support::paintedBlocks({800, 500}, 40, halfShadedWindow(big)), 1,
         QRect(QPoint(41, 30), QPoint(638, 499)), true, 15},
        {"the same window over a light one on a dark desktop",
         testing_support::paintedBlocks({800, 500}, 40, window(big) + halfShadedWindow({380, 260, 340, 200})), 2,
         QRect(QPoint(381, 260), QPoint(718, 429)), true, 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<namer::WindowFrame> windows = namer::findWindows(c.image);
        EXPECT_EQ(int(windows.size()), c.windows);
        const std::optional<namer::WindowFrame> focus = namer::focusWindow(windows);
        ASSERT_TRUE(focus.has_value());
        EXPECT_EQ(focus->frame, c.focus);
        EXPECT_EQ(focus->titleBar.isEmpty(), !c.titled);
        if (c.titled) {
            EXPECT_EQ(focus->titleBar.top(), c.focus.top());
            EXPECT_EQ(focus->titleBar.bottom(), c.focus.top() + c.barBottom);
        }
    }
}

// A window captured alone has no border of its own in the picture: a title
// bar across its top makes it one window; a page without frames has none.
TEST(WindowFrames, ACaptureOfOneWindowIsThatWindow)
{
    const QImage alone = testing_support::paintedBlocks({500, 300}, 245, {{QRect(0, 0, 500, 22), 140}});
    const std::vector<namer::WindowFrame> windows = namer::findWindows(alone);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows.front().frame, alone.rect());
    EXPECT_EQ(windows.front().titleBar, QRect(0, 0, 500, 22));

    const QImage page = testing_support::paintedBlocks(
        {500, 300}, 245, {{QRect(20, 40, 200, 12), 30}, {QRect(20, 70, 300, 8), 30}, {QRect(20, 90, 280, 8), 30}});
    EXPECT_TRUE(namer::findWindows(page).empty());
    EXPECT_FALSE(namer::focusWindow({}).has_value());
}

// A table or a sheet drawn with its borders is framed as a window is, its
// first row standing where a title bar would; the borders between its
// columns cross that row and run on down, which nothing in a title bar does.
TEST(WindowFrames, ATableGridIsNoWindow)
{
    // `rows` rows of `height` under `top`, columns at `edges`, in a window
    // or on a page.
    auto grid = [](int top, int rows, int height, std::vector<int> edges) {
        std::vector<Block> blocks;
        for (int r = 0; r <= rows; ++r)
            blocks.push_back({QRect(edges.front(), top + r * height, edges.back() - edges.front() + 1, 1), 110});
        for (int x : edges)
            blocks.push_back({QRect(x, top, 1, rows * height + 1), 110});
        return blocks;
    };
    const QRect big(40, 30, 700, 420);
    const struct {
        const char *name;
        QImage image;
        std::vector<QRect> frames;
    } cases[] = {
        {"a table on a page", testing_support::paintedBlocks({800, 500}, 245, grid(90, 5, 34, {40, 260, 480, 680})), {}},
        {"a sheet's grid", testing_support::paintedBlocks({800, 500}, 245, grid(100, 12, 24, {20, 170, 280, 390, 500})), {}},
        {"a table in a window", desktop({800, 500}, window(big) + grid(120, 5, 34, {80, 300, 520, 700})), {big}},
        {"a grid of one column inside its frame is a box", testing_support::paintedBlocks({800, 500}, 245, grid(90, 5, 34, {40, 680})),
         {QRect(40, 90, 641, 171)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QRect> frames;
        for (const namer::WindowFrame &window : namer::findWindows(c.image))
            frames.push_back(window.frame);
        EXPECT_EQ(frames, c.frames);
    }
}

TEST(WindowFrames, MenuBarsAndProgramNames)
{
    const struct {
        const char *text;
        bool menu;
    } menus[] = {
        {"File Edit View Terminal Tabs Help", true},
        {"File Edit Search View Document Help", true},
        {"iew Terminal Tabs Help", true}, // a letter lost at the window's edge
        {"yO File Edit View Terminal Tabs Help", true},
        {"View Document Help", true},
        {"File Edit", false},              // too short to tell
        {"Search and Help Desk", false},   // two of four
        {"Kitchen Renovation Quote", false},
    };
    for (const auto &c : menus)
        EXPECT_EQ(namer::isMenuBar(QString::fromUtf8(c.text)), c.menu) << c.text;

    const struct {
        const char *title;
        const char *named;
    } titles[] = {
        {"parser.c - Mousepad", "parser.c"},
        {"stylesheet.css \xE2\x80\x94 Editor", "stylesheet.css"},
        {"Invoice tool.py- Mousepad", "Invoice tool.py"},
        {"dana@orchard: ~/src/calc", "dana@orchard: ~/src/calc"},
        {"Report - Final Draft", "Report - Final Draft"}, // two words after the dash
        {"  Makefile  ", "Makefile"},
        {"journalctl -f", "journalctl -f"}, // an option, not a program
        {"top - x", "top - x"},
    };
    for (const auto &c : titles)
        EXPECT_EQ(namer::withoutProgramName(QString::fromUtf8(c.title)), QString::fromUtf8(c.named)) << c.title;
}
