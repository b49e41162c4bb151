#include "Namer/PolarityMap.h"

#include <bit>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace namer {

BackgroundMap::BackgroundMap(const QImage &grey)
    : m_columns((grey.width() + kTile - 1) / kTile), m_rows((grey.height() + kTile - 1) / kTile),
      m_dark(size_t(m_columns) * m_rows), m_level(m_dark.size())
{
    std::vector<Histogram> tiles(m_dark.size());
    static_assert(256 % kBins == 0);
    constexpr int kBinShift = std::countr_zero(unsigned(256 / kBins));
    const int width = grey.width();
    const int height = grey.height();
    for (int y = 0; y < height; ++y) {
        const uchar *line = grey.constScanLine(y);
        Histogram *row = &tiles[size_t(y / kTile) * m_columns];
        int x = 0;
        for (int tx = 0; tx < width / kTile; ++tx, x += kTile) {
            // Most of a screen is plain: a tile's row in one bin counts at once.
            const uchar *pixels = line + x;
            const int bin = pixels[0] >> kBinShift;
            static_assert(kTile == sizeof(std::uint64_t));
            std::uint64_t eight = 0;
            std::memcpy(&eight, pixels, sizeof eight);
            constexpr std::uint64_t kEachByte = 0x0101010101010101;
            if (((eight >> kBinShift) & (kEachByte * (0xff >> kBinShift))) == kEachByte * unsigned(bin)) {
                row[tx][size_t(bin)] += kTile;
                continue;
            }
            for (int i = 0; i < kTile; ++i)
                ++row[tx][pixels[i] >> kBinShift];
        }
        for (; x < width; ++x)
            ++row[x / kTile][line[x] >> kBinShift];
    }
    std::vector<Flat> flat(tiles.size(), Flat::no);
    for (size_t t = 0; t < tiles.size(); ++t) {
        const Histogram &h = tiles[t];
        const auto mode = std::max_element(h.begin(), h.end());
        const int total = std::accumulate(h.begin(), h.end(), 0);
        if (*mode * 16 >= total * 15)
            flat[t] = mode - h.begin() < kBins / 2 ? Flat::dark : Flat::light;
    }
    // Each tile with its neighbours: the sums across three columns, then
    // those of three rows.
    std::vector<Histogram> across(tiles.size());
    for (int ty = 0; ty < m_rows; ++ty)
        for (int tx = 0; tx < m_columns; ++tx) {
            Histogram &sum = across[index(tx, ty)];
            for (int nx = std::max(0, tx - 1); nx <= std::min(m_columns - 1, tx + 1); ++nx)
                for (int b = 0; b < kBins; ++b)
                    sum[b] += tiles[index(nx, ty)][b];
        }
    for (int ty = 0; ty < m_rows; ++ty)
        for (int tx = 0; tx < m_columns; ++tx) {
            Histogram sum{};
            for (int ny = std::max(0, ty - 1); ny <= std::min(m_rows - 1, ty + 1); ++ny)
                for (int b = 0; b < kBins; ++b)
                    sum[b] += across[index(tx, ny)][b];
            const int mode = int(std::max_element(sum.begin(), sum.end()) - sum.begin());
            m_dark[index(tx, ty)] = mode < kBins / 2;
            m_level[index(tx, ty)] = uchar(mode * (256 / kBins) + 128 / kBins);
        }
    settleSpots(flat);
}

QImage BackgroundMap::layoutImage(const QImage &grey) const
{
    if (!anyDark())
        return grey;
    QImage image = grey.copy();
    const int width = image.width();
    const int height = image.height();
    uchar *bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    for (int y = 0; y < height; ++y) {
        uchar *line = bits + y * bytesPerLine;
        for (int tx = 0; tx < m_columns; ++tx) {
            if (!m_dark[index(tx, y / kTile)])
                continue;
            for (int x = tx * kTile; x < std::min(width, (tx + 1) * kTile); ++x)
                line[x] = uchar(255 - line[x]);
        }
    }
    return image;
}

void BackgroundMap::markTextOnInkyBackgrounds(QImage &layoutImage, const QImage &grey,
                                              const std::array<bool, 256> &ink) const
{
    const int width = layoutImage.width();
    const int height = layoutImage.height();
    const uchar inkLevel = ink[0] ? 0 : 255;
    const uchar paperLevel = 255 - inkLevel;
    for (int ty = 0; ty < m_rows; ++ty)
        for (int tx = 0; tx < m_columns; ++tx) {
            const int level = m_level[index(tx, ty)];
            const bool dark = m_dark[index(tx, ty)];
            const bool coloured = level >= kColouredLow && level <= 255 - kColouredLow;
            const bool inkyBackground = ink[size_t(dark ? 255 - level : level)];
            // Text a theme sets in a muted colour on its plain background (a
            // dark terminal's blue path and purple file names, an editor's grey
            // comments, a light list's grey column headers) lies only 60 to 100
            // levels from that background in grey: the threshold left it paper
            // or in dots, and the layout lost its words. On a near-black or
            // near-white background the threshold takes for paper, what stands
            // out from it is ink, by 48 levels on black, where such colours lie
            // closest, and by 80 on white; a coloured band keeps the contrast
            // that holds its edges apart.
            const bool darkTheme = dark && !inkyBackground && level <= kColouredLow;
            const bool lightTheme = !dark && !inkyBackground && level > 255 - kColouredLow;
            if (!coloured && !darkTheme && !lightTheme)
                continue;
            const int contrast = darkTheme ? kStandsOut : kInkContrast;
            // A tile at the band's edge holds some of what lies beside it,
            // which stands out from the band as much as text does (it drew
            // a line under a title bar that the layout took for part of the
            // title): ink stands out from every background around the tile.
            std::array<int, 9> around{};
            size_t count = 0;
            for (int ny = std::max(0, ty - 1); ny <= std::min(m_rows - 1, ty + 1); ++ny)
                for (int nx = std::max(0, tx - 1); nx <= std::min(m_columns - 1, tx + 1); ++nx)
                    around[count++] = m_level[index(nx, ny)];
            auto standsOut = [&](int pixel) {
                for (size_t i = 0; i < count; ++i)
                    if (std::abs(pixel - around[i]) < contrast)
                        return false;
                return true;
            };
            // At that contrast the anti-aliased edges of bright (or black)
            // letters stand out as well, and letters grown by them changed how
            // the layout took a column of a log (not for text): a pixel beside
            // one that stands out further still is such an edge.
            auto edge = [&](const uchar *in, int x, int y) {
                const int own = std::abs(in[x] - level) + kStandsOut;
                auto further = [&](int pixel) { return std::abs(pixel - level) >= own; };
                return (x > 0 && further(in[x - 1])) || (x + 1 < width && further(in[x + 1])) ||
                       (y > 0 && further(grey.constScanLine(y - 1)[x])) ||
                       (y + 1 < height && further(grey.constScanLine(y + 1)[x]));
            };
            for (int y = ty * kTile; y < std::min(height, (ty + 1) * kTile); ++y) {
                const uchar *in = grey.constScanLine(y);
                uchar *out = layoutImage.scanLine(y);
                for (int x = tx * kTile; x < std::min(width, (tx + 1) * kTile); ++x)
                    if (inkyBackground)
                        out[x] = standsOut(in[x]) ? inkLevel : paperLevel;
                    else if (standsOut(in[x]) && !((darkTheme || lightTheme) && edge(in, x, y)))
                        out[x] = inkLevel;
            }
        }
}

std::vector<std::pair<int, int>> BackgroundMap::stretches(QRect area) const
{
    struct Run {
        int first;
        int last;
        bool dark;
    };
    std::vector<Run> runs;
    for (int tx = area.left() / kTile; tx <= area.right() / kTile; ++tx) {
        int dark = 0;
        int rows = 0;
        for (int ty = area.top() / kTile; ty <= area.bottom() / kTile; ++ty, ++rows)
            dark += m_dark[index(tx, ty)] ? 1 : 0;
        const bool columnDark = 2 * dark > rows;
        const int first = std::max(area.left(), tx * kTile);
        const int last = std::min(area.right(), tx * kTile + kTile - 1);
        if (!runs.empty() && runs.back().dark == columnDark)
            runs.back().last = last;
        else if (!runs.empty() && runs.back().last - runs.back().first + 1 < 2 * kTile)
            runs.back() = {runs.back().first, last, columnDark};
        else
            runs.push_back({first, last, columnDark});
        // A short stretch taken over by its successor may leave two alike.
        if (runs.size() > 1 && runs[runs.size() - 2].dark == runs.back().dark) {
            runs[runs.size() - 2].last = runs.back().last;
            runs.pop_back();
        }
    }
    if (runs.size() > 1 && runs.back().last - runs.back().first + 1 < 2 * kTile) {
        runs[runs.size() - 2].last = runs.back().last;
        runs.pop_back();
    }
    std::vector<std::pair<int, int>> result;
    for (const Run &run : runs)
        result.push_back({run.first, run.last});
    return result;
}

void BackgroundMap::settleSpots(const std::vector<Flat> &flat)
{
    std::vector<bool> seen(m_dark.size());
    std::vector<size_t> members;
    std::vector<size_t> stack;
    std::vector<std::pair<size_t, size_t>> spots; // a tile and one beside its area
    for (size_t start = 0; start < m_dark.size(); ++start) {
        if (seen[start])
            continue;
        const bool dark = m_dark[start];
        const Flat own = dark ? Flat::dark : Flat::light;
        bool background = false;
        size_t outside = start; // a tile beside the area, of the other verdict
        members.clear();
        stack.push_back(start);
        seen[start] = true;
        while (!stack.empty()) {
            const size_t t = stack.back();
            stack.pop_back();
            members.push_back(t);
            const int tx = int(t % m_columns);
            const int ty = int(t / m_columns);
            background = background ||
                         (tx + 1 < m_columns && ty + 1 < m_rows && flat[t] == own && flat[t + 1] == own &&
                          flat[t + m_columns] == own && flat[t + m_columns + 1] == own);
            auto visit = [&](size_t n) {
                if (m_dark[n] != dark)
                    outside = n;
                else if (!seen[n]) {
                    seen[n] = true;
                    stack.push_back(n);
                }
            };
            if (tx > 0)
                visit(t - 1);
            if (tx + 1 < m_columns)
                visit(t + 1);
            if (ty > 0)
                visit(t - m_columns);
            if (ty + 1 < m_rows)
                visit(t + m_columns);
        }
        if (!background)
            for (size_t t : members)
                spots.push_back({t, outside});
    }
    // A spot's level is the ink's; the background is the one around it.
    for (const auto &[t, outside] : spots) {
        m_dark[t] = !m_dark[t];
        m_level[t] = m_level[outside];
    }
}

// A band of another background down the whole cut (an editor's black
// gutter beside a short line of code, a window's frame) is no text: counted,
// it outweighed the letters of a short line and turned the line's reading
// over.
bool isLightOnDark(const QImage &grey, QRect area)
{
    const int median = greyLevels(grey, area).background;
    std::vector<int> lighterIn(size_t(std::max(0, area.width())));
    std::vector<int> darkerIn(lighterIn.size());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar *row = grey.constScanLine(y) + area.left();
        for (int x = 0; x < area.width(); ++x) {
            lighterIn[size_t(x)] += row[x] > median + kStandsOut;
            darkerIn[size_t(x)] += row[x] < median - kStandsOut;
        }
    }
    int lighter = 0;
    int darker = 0;
    for (size_t x = 0; x < lighterIn.size(); ++x) {
        if (lighterIn[x] == area.height() || darkerIn[x] == area.height())
            continue;
        lighter += lighterIn[x];
        darker += darkerIn[x];
    }
    if (lighter != darker)
        return lighter > darker;
    return median < 128;
}

} // namespace namer
