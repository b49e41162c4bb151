/*
 * Counts an area's grey levels and takes their median as its background; the area must lie within
 * the image.
 */
#include "Namer/Ink.h"

namespace namer {

GreyLevels greyLevels(const QImage &grey, QRect area)
{
    GreyLevels levels;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = area.left(); x <= area.right(); ++x)
            ++levels.histogram[row[x]];
    }
    const int total = area.width() * area.height();
    // Stops once half the pixels are counted: 4 at level 30 and 6 at 240 give 240.
    for (int seen = 0; levels.background < 255 && (seen += levels.histogram[levels.background]) * 2 < total;)
        ++levels.background;
    return levels;
}

int backgroundLevel(const QImage &grey, QRect area)
{
    return greyLevels(grey, area).background;
}

} // namespace namer
