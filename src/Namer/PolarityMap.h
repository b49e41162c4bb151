#pragma once

#include "Namer/Ink.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace namer {

// Where the capture's background is dark, in tiles of 8 pixels. A tile's
// background is the grey level most common within it and its neighbours (24
// pixels square): thin text strokes cannot outweigh it, and at a window's
// edge the switch falls within a tile of the edge, clear of text that starts
// a few pixels inside the frame (a wider reach turned such text over along
// with the desktop beside it). Inside large bold letters the strokes do
// outweigh it; such spots hold no flat stretch of their own level, which
// every real background has (margins, the space after a line, padding), so
// an area of one verdict without a flat square of 16 pixels takes the
// verdict around it.
class BackgroundMap {
public:
    explicit BackgroundMap(const QImage &grey);

    bool anyDark() const { return std::find(m_dark.begin(), m_dark.end(), true) != m_dark.end(); }
    // Whether the background at (x, y) is dark.
    bool isDark(int x, int y) const { return m_dark[index(x / kTile, y / kTile)]; }

    // The image with every dark-background tile turned over.
    QImage layoutImage(const QImage &grey) const;

    // The layout thresholds its image at one level for the whole capture, and
    // the light text on a red or green banner, a blue button or a coloured
    // table header sat inside a block of ink there, where the layout found
    // no line. In `layoutImage` (of `grey`), each tile whose background is
    // `ink` (by level) becomes black where a pixel stands out from that
    // background, in either direction, and white elsewhere. On a capture whose
    // threshold lies low, a band and its light letters both fell on the
    // paper's side: on a coloured band that is paper, what stands out from
    // it becomes black. So does what stands out from a near-black or
    // near-white background the threshold takes for paper (a theme's muted
    // text), but for the anti-aliased edges of letters.
    void markTextOnInkyBackgrounds(QImage &layoutImage, const QImage &grey,
                                   const std::array<bool, 256> &ink) const;

    // The stretches of `area`, left to right, over which the background keeps
    // one verdict (taken over the area's rows, tile column by tile column);
    // a stretch narrower than two tiles joins its neighbour.
    std::vector<std::pair<int, int>> stretches(QRect area) const;

private:
    static constexpr int kTile = 8;
    static constexpr int kBins = 16;
    using Histogram = std::array<int, kBins>;
    enum class Flat { no, light, dark };

    size_t index(int tx, int ty) const { return size_t(ty) * m_columns + tx; }
    void settleSpots(const std::vector<Flat> &flat);

    int m_columns;
    int m_rows;
    std::vector<bool> m_dark;
    std::vector<uchar> m_level; // each tile's background grey level
};


// Whether the line in `area` shows light text on a darker background: the
// text is what stands out from the background of the line's cut.
bool isLightOnDark(const QImage &grey, QRect area);

} // namespace namer
