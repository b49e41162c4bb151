#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <vector>

namespace testing_support {

// A plain rectangle of one grey level: a window, a band, a letter's stroke.
struct Block {
    QRect rect;
    int level;
};

// An 8-bit grey image of `background` with `blocks` painted over it in order.
inline QImage paintedBlocks(QSize size, int background, const std::vector<Block> &blocks)
{
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(QColor(background, background, background));
    QPainter painter(&image);
    for (const Block &block : blocks)
        painter.fillRect(block.rect, QColor(block.level, block.level, block.level));
    return image;
}

// A window as a window manager frames it: a dark border, a title bar of
// `titleBar` rows (none when 0) and a light client area.
inline std::vector<Block> framedWindow(QRect frame, int titleBar = 20)
{
    std::vector<Block> blocks{{frame, 70}, {frame.adjusted(1, 1, -1, -1), 245}};
    if (titleBar > 0)
        blocks.push_back({QRect(frame.left() + 1, frame.top() + 1, frame.width() - 2, titleBar), 140});
    return blocks;
}

inline std::vector<Block> operator+(std::vector<Block> a, const std::vector<Block> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace testing_support
