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

inline std::vector<Block> operator+(std::vector<Block> a, const std::vector<Block> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace testing_support
