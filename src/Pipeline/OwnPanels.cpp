/*
 * Keeps a timed list of panel showings and uses it to paint those panels out of a capture. Reports
 * of panels appearing and going open and close entries under one mutex. For a capture, the entries
 * near its time are selected, their desktop areas are shifted into image pixels, and each area is
 * filled with the average colour of its border. The image is decoded only after a cheap time check
 * finds a candidate, and with the mutex released.
 */
#include "Pipeline/OwnPanels.h"

#include "Platform/ImageFile.h"

#include <QPainter>

#include <algorithm>

namespace pipeline {

void OwnPanels::shown(const void *panel, const QRect &area, const QList<QRect> &screens, const QDateTime &at)
{
    std::lock_guard lock(m_mutex);
    forgetOld(at);
    // A panel that moves while it shows is a new showing from then on.
    for (Showing &showing : m_showings)
        if (showing.panel == panel && !showing.until) {
            // A repeated report with unchanged geometry keeps the open entry and its original
            // start time, so a panel has at most one open entry.
            if (showing.area == area && showing.screens == screens)
                return;
            showing.until = at;
        }
    m_showings.push_back({panel, area, screens, at, std::nullopt});
}

void OwnPanels::hidden(const void *panel, const QDateTime &at)
{
    std::lock_guard lock(m_mutex);
    for (Showing &showing : m_showings)
        if (showing.panel == panel && !showing.until)
            showing.until = at;
}

// The caller must hold m_mutex, which is not recursive. Entries still open are kept however old
// they are.
void OwnPanels::forgetOld(const QDateTime &now)
{
    const QDateTime horizon = now.addMSecs(-std::chrono::milliseconds(memory).count());
    std::erase_if(m_showings, [&](const Showing &showing) { return showing.until && *showing.until < horizon; });
}

bool OwnPanels::overlaps(const Showing &showing, const QDateTime &madeAt) const
{
    // With a lead of 2000 ms, a capture made at 12:00:10 still counts a panel hidden at 12:00:08,
    // but not one hidden at 12:00:07.
    const QDateTime earliest = madeAt.addMSecs(-captureLead.count());
    return showing.from <= madeAt && (!showing.until || *showing.until >= earliest);
}

bool OwnPanels::anyShownBefore(const QDateTime &madeAt) const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_showings.begin(), m_showings.end(),
                       [&](const Showing &showing) { return overlaps(showing, madeAt); });
}

QList<QRect> OwnPanels::areasIn(const QSize &imageSize, const QDateTime &madeAt) const
{
    std::lock_guard lock(m_mutex);
    QList<QRect> areas;
    for (const Showing &showing : m_showings) {
        if (!overlaps(showing, madeAt))
            continue;
        // The capture's origin on the desktop: the whole desktop's, or the
        // one screen's of its size. Two screens of that size could be
        // either: such a capture is left alone.
        QRect desktop;
        for (const QRect &screen : showing.screens)
            desktop |= screen;
        std::optional<QPoint> origin;
        if (desktop.size() == imageSize) {
            origin = desktop.topLeft();
        } else {
            // With screens of 1920x1080 at (0,0) and 2560x1440 at (1920,0), a 2560x1440 image gets
            // the origin (1920,0).
            const auto sized = std::count_if(showing.screens.begin(), showing.screens.end(),
                                             [&](const QRect &screen) { return screen.size() == imageSize; });
            if (sized == 1)
                origin = std::find_if(showing.screens.begin(), showing.screens.end(), [&](const QRect &screen) {
                             return screen.size() == imageSize;
                         })->topLeft();
        }
        if (!origin)
            continue;
        // Continuing that example, a panel at (2000,100) lands at (80,100). The intersection drops
        // whatever lies on another screen.
        const QRect inImage = showing.area.translated(-*origin) & QRect(QPoint(0, 0), imageSize);
        if (!inImage.isEmpty() && !areas.contains(inImage))
            areas.append(inImage);
    }
    return areas;
}

std::optional<QImage> OwnPanels::coveredCapture(const QString &path, const QDateTime &madeAt) const
{
    if (!anyShownBefore(madeAt))
        return std::nullopt;
    const std::optional<QImage> image = platform::decodeImage(path);
    if (!image)
        return std::nullopt;
    const QList<QRect> areas = areasIn(image->size(), madeAt);
    if (areas.isEmpty())
        return std::nullopt;
    return withAreasCovered(*image, areas);
}

QImage OwnPanels::withAreasCovered(QImage image, const QList<QRect> &areas)
{
    if (areas.isEmpty() || image.isNull())
        return image;
    // Four bytes a pixel are needed to read the rows as QRgb below.
    image = image.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&image);
    for (const QRect &area : areas) {
        const QRect inside = area & image.rect();
        if (inside.isEmpty())
            continue;
        // The mean of the ring just outside the area: what the panel covered
        // was most likely of that colour, and a flat patch holds no line.
        const QRect ring = inside.adjusted(-1, -1, 1, 1) & image.rect();
        qint64 red = 0, green = 0, blue = 0, count = 0;
        for (int y = ring.top(); y <= ring.bottom(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            const bool edgeRow = y < inside.top() || y > inside.bottom();
            // Rows above and below the area are read in full, the others only at both ends: a ring
            // from x 9 to 20 is 12 wide, so the step of 11 visits 9 and 20. The minimum of 1 keeps
            // a one-pixel-wide ring from looping forever.
            for (int x = ring.left(); x <= ring.right(); x += edgeRow ? 1 : std::max(1, ring.width() - 1)) {
                if (inside.contains(x, y))
                    continue;
                red += qRed(row[x]);
                green += qGreen(row[x]);
                blue += qBlue(row[x]);
                ++count;
            }
        }
        // No pixel is counted when the area fills the whole image, which would otherwise divide by
        // zero.
        const QColor fill = count > 0 ? QColor(int(red / count), int(green / count), int(blue / count))
                                      : QColor(Qt::white);
        painter.fillRect(inside, fill);
    }
    return image;
}

} // namespace pipeline
