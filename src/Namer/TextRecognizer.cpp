#include "Namer/TextRecognizer.h"

#include "Namer/Ink.h"
#include "Namer/LetterHeight.h"
#include "Namer/LineFilter.h"
#include "Namer/LineLayout.h"
#include "Namer/LineSegments.h"
#include "Namer/NamingTypes.h"
#include "Namer/WindowRoles.h"
#include "Platform/ImageFile.h"
#include "Platform/OcrEngine.h"
#include "Platform/Parts.h"

#include <QColor>
#include <QColorSpace>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <span>
#include <vector>

namespace namer {

namespace {

// A capture this large is a HiDPI one: its text reads as well at half the
// size, in half the time.
constexpr int kHiDpiShortSide = 1800;

QSize recognitionSize(QSize upright)
{
    if (std::min(upright.width(), upright.height()) >= kHiDpiShortSide)
        return upright / 2;
    return upright;
}

// `image` in grey, as Qt converts it. Qt converts a colour pixel through
// its colour space's luminance on one thread, which took a capture's read
// ten milliseconds or more before anything else could start; the rows are
// converted in bands at once, each as Qt converts it.
QImage greyOf(const QImage &image)
{
    constexpr int kBands = 4;
    constexpr int kLeastBandRows = 64;
    const bool direct = image.depth() == 32 && !image.isNull();
    if (!direct || image.height() < kBands * kLeastBandRows)
        return image.convertToFormat(QImage::Format_Grayscale8);
    QImage grey(image.size(), QImage::Format_Grayscale8);
    if (grey.isNull())
        return image.convertToFormat(QImage::Format_Grayscale8);
    // Taken here, once: scanLine() on the threads would detach the image
    // from each of them, through a count nothing guards.
    uchar *const greyBits = grey.bits();
    const qsizetype greyBytesPerLine = grey.bytesPerLine();
    auto convert = [&](int top, int bottom) {
        QImage band(image.constScanLine(top), image.width(), bottom - top, image.bytesPerLine(),
                    image.format());
        band.setColorSpace(image.colorSpace());
        const QImage part = band.convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < part.height(); ++y)
            std::memcpy(greyBits + (top + y) * greyBytesPerLine, part.constScanLine(y), size_t(image.width()));
    };
    const int rows = (image.height() + kBands - 1) / kBands;
    platform::runInParts((image.height() + rows - 1) / rows, [&](int band) {
        convert(band * rows, std::min(image.height(), (band + 1) * rows));
    });
    return grey;
}

// A page longer than this many rows is laid out and read in strips, each
// overlapping the next, from the top down: on a long page of small text (a
// 1250 by 4200 read of 5,000 lines) the layout of the whole page held
// hundreds of megabytes at once and took the whole of a read's time before a
// line was read. A line belongs to the strip whose own rows (less half the
// overlap at either end) hold its middle, where it lies whole.
constexpr int kStripPageRows = 2400;
constexpr int kStripRows = 1200;
constexpr int kStripOverlap = 160;

// Calls `read` with the layout of each strip of `grey` in turn (the whole
// page when it is short), until `stopEarly` answers true.
void forEachStrip(const QImage &grey, const std::function<bool()> &stopEarly,
                  const std::function<void(const std::vector<LayoutLine> &)> &read)
{
    if (grey.height() <= kStripPageRows) {
        read(pageLayout(grey));
        return;
    }
    const int step = kStripRows - kStripOverlap;
    for (int top = 0; !(stopEarly && stopEarly()); top += step) {
        const bool last = top + kStripRows >= grey.height();
        const int rows = last ? grey.height() - top : kStripRows;
        const QImage strip(grey.constScanLine(top), grey.width(), rows, grey.bytesPerLine(),
                           QImage::Format_Grayscale8);
        const int ownTop = top == 0 ? 0 : top + kStripOverlap / 2;
        const int ownBottom = last ? grey.height() : top + step + kStripOverlap / 2;
        std::vector<LayoutLine> layout;
        for (LayoutLine line : pageLayout(strip)) {
            line.box.translate(0, top);
            line.readArea.translate(0, top);
            const int middle = line.box.center().y();
            if (middle >= ownTop && middle < ownBottom)
                layout.push_back(line);
        }
        read(layout);
        if (last)
            break;
    }
}

// `line` with the letters beside its box that the engine's layout left out:
// a word's last or first letter under or beside something the layout joined
// it to (in a region's capture, a terminal heading's last "e" under the
// title bar's text). Ink that goes on within a letter's gap of the box's
// side, on the box's rows and clear of the rows above and below (a frame's
// side, a window's edge, the line above), is the line's.
LayoutLine withLostEnds(const QImage &grey, LayoutLine line)
{
    const QRect box = line.box & grey.rect();
    const int height = box.height();
    if (height < 6 || box.width() < height)
        return line;
    const int background = backgroundLevel(grey, box);
    const int margin = height / 2;
    auto inkAt = [&](int x, int y) { return isInk(grey.constScanLine(y)[x], background, kLostLetterInk); };
    // A rule along the rows above or below (a title bar's edge, a table's
    // line) is no mark of something standing there.
    auto rule = [&](int y) {
        int count = 0;
        for (int x = box.left(); x <= box.right(); ++x)
            count += inkAt(x, y);
        return count * 5 >= box.width() * 4;
    };
    auto inkRows = [&](int x, int top, int bottom) {
        top = std::max(top, 0);
        bottom = std::min(bottom, grey.height() - 1);
        for (int y = top; y <= bottom; ++y)
            if (inkAt(x, y) && ((y >= box.top() && y <= box.bottom()) || !rule(y)))
                return true;
        return false;
    };
    auto full = [&](int x) {
        int count = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            count += inkAt(x, y);
        return count * 5 >= height * 4;
    };
    // Columns with ink on the box's rows and none in the margins above and
    // below, from `from` outward by `step`, while the blanks between stay
    // narrower than a letter's gap, for a letter or two at most; the last
    // such column when they reach a letter's width, else `from - step`. Ink
    // down the whole box for wider than a letter's stem is a field or a
    // highlight the line stands on, not a letter.
    auto reach = [&](int from, int step) {
        const int gap = std::max(2, height / 4);
        int last = from - step;
        for (int x = from, blank = 0, solid = 0;
             x >= 0 && x < grey.width() && blank <= gap && std::abs(x - from) <= 2 * height; x += step) {
            if (!inkRows(x, box.top(), box.bottom())) {
                ++blank;
                solid = 0;
                continue;
            }
            solid = full(x) ? solid + 1 : 0;
            if (solid > height / 4 || inkRows(x, box.top() - margin, box.top() - 3) ||
                inkRows(x, box.bottom() + 3, box.bottom() + margin)) {
                // A frame past a blank ends the letters gathered before it
                // (a terminal's first letter two pixels inside it).
                if (blank == 0 || last == from - step)
                    return from - step;
                break;
            }
            last = x;
            blank = 0;
        }
        // A column or two is the anti-aliased edge of the box's own letter.
        return std::abs(last - from) + 1 >= std::max(3, height / 4) ? last : from - step;
    };
    const int right = reach(box.right() + 1, 1);
    const int left = reach(box.left() - 1, -1);
    if (right == box.right() && left == box.left())
        return line;
    const int pad = platform::kOcrLinePadding;
    line.box.setLeft(left);
    line.box.setRight(right);
    line.readArea.setLeft(std::min(line.readArea.left(), std::max(0, left - pad)));
    line.readArea.setRight(std::max(line.readArea.right(), std::min(grey.width() - 1, right + pad)));
    return line;
}

// A text cursor standing at a line's first letter is no character: the
// engine read it as a bracket glued to the word ("[Invoice") or lost the
// word with it. It is a bar a pixel or two wide at the box's left edge,
// inked nearly all the way down, that reaches below the line's baseline and
// as high as any of its letters: an "l" or an "I" stops at the baseline, a
// "j" has a gap under its dot. Its columns are painted over with the line's
// background in `page` (a copy of `grey` once one is found) and the box
// starts after it.
void withoutCursor(const QImage &grey, QImage &page, LayoutLine &line)
{
    const QRect area = line.box & grey.rect();
    if (area.height() < 8 || area.width() < area.height())
        return;
    const int background = backgroundLevel(grey, area);
    auto inkAt = [&](int x, int y) { return isInk(grey.constScanLine(y)[x], background, kStandsOut); };
    auto inkedRows = [&](int x) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            count += inkAt(x, y);
        return count;
    };
    int width = 0;
    while (width < 3 && 10 * inkedRows(area.left() + width) >= 9 * area.height())
        ++width;
    if (width == 0 || width > 2 || 8 * width > area.height())
        return;
    // The baseline most of the rest of the line's columns end on.
    std::vector<int> feet;
    for (int x = area.left() + width; x <= area.right(); ++x) {
        int foot = -1;
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (inkAt(x, y))
                foot = y;
        if (foot >= 0)
            feet.push_back(foot);
    }
    if (feet.empty())
        return;
    std::nth_element(feet.begin(), feet.begin() + qsizetype(feet.size()) / 2, feet.end());
    const int baseline = feet[feet.size() / 2];
    if (area.bottom() < baseline + 2)
        return;
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memset(page.scanLine(y) + area.left(), background, size_t(width));
    line.box.setLeft(area.left() + width);
}

// A line lower than this (its letters some 7 px high) is read enlarged this
// many times: read as shown, the engine lost blanks between its words
// ("Enter aname for the new folder" in a dialog's small line).
constexpr int kSmallLine = 11;
constexpr int kSmallLineScale = 2;

// Reads the lines of `layout`, appending those with text to `lines`.
void readLayout(const QImage &capture, std::vector<LayoutLine> layout, int engines,
                const std::function<bool()> &stopEarly, QList<platform::OcrLine> &lines)
{
    QImage grey = capture;
    for (LayoutLine &line : layout) {
        line = withLostEnds(capture, line);
        withoutCursor(capture, grey, line);
    }
    std::vector<Segment> pieces;
    for (size_t i = 0; i < layout.size(); ++i)
        appendSegments(grey, i, layout[i].readArea, pieces);
    // Pieces of small lines are read from enlarged copies, and pieces with
    // a frame in their margins from copies with the margin blank, set below
    // the capture in the image the engines read.
    std::vector<QRect> copied(pieces.size());
    std::vector<int> scales(pieces.size(), 1);
    int extra = 0;
    int extraWidth = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (layout[pieces[i].line].box.height() < kSmallLine)
            scales[i] = kSmallLineScale;
        else if (pieces[i].blankLeft == 0 && pieces[i].blankRight == 0)
            continue;
        const QSize size = pieces[i].area.size() * scales[i];
        copied[i] = QRect(QPoint(0, grey.height() + extra), size);
        extra += size.height();
        extraWidth = std::max(extraWidth, size.width());
    }
    QImage page = grey;
    if (extra > 0) {
        page = QImage(std::max(grey.width(), extraWidth), grey.height() + extra, QImage::Format_Grayscale8);
        page.fill(255);
        for (int y = 0; y < grey.height(); ++y)
            std::memcpy(page.scanLine(y), grey.constScanLine(y), size_t(grey.width()));
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (copied[i].isEmpty())
                continue;
            const Segment &piece = pieces[i];
            QImage copy = grey.copy(piece.area);
            const int width = copy.width();
            for (int y = 0; y < copy.height(); ++y) {
                uchar *row = copy.scanLine(y);
                std::memset(row, piece.background, size_t(piece.blankLeft));
                std::memset(row + width - piece.blankRight, piece.background, size_t(piece.blankRight));
            }
            if (scales[i] != 1)
                copy = copy.scaled(copied[i].size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            for (int y = 0; y < copy.height(); ++y)
                std::memcpy(page.scanLine(copied[i].top() + y), copy.constScanLine(y), size_t(copy.width()));
        }
    }
    std::vector<platform::OcrCut> cuts;
    cuts.reserve(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i)
        cuts.push_back(
            {copied[i].isEmpty() ? pieces[i].area : copied[i], layout[pieces[i].line].lightOnDark});
    std::vector<platform::OcrLine> reads = platform::readCuts(page, cuts, engines, stopEarly);
    for (size_t i = 0; i < pieces.size(); ++i)
        if (!copied[i].isEmpty())
            for (platform::OcrWord &word : reads[i].words) {
                const QPoint from = (word.box.topLeft() - copied[i].topLeft()) / scales[i];
                word.box = QRect(pieces[i].area.topLeft() + from, word.box.size() / scales[i]);
            }

    for (size_t first = 0, end = 0; first < pieces.size(); first = end) {
        const size_t line = pieces[first].line;
        while (end < pieces.size() && pieces[end].line == line)
            ++end;
        platform::OcrLine read = joinedRead(layout[line].box, std::span(reads).subspan(first, end - first));
        if (!read.text.isEmpty())
            lines.append(std::move(read));
    }
}

RecognizedTextResult fromImage(QImage image, const std::function<bool()> &stopEarly = {})
{
    QImage grey = greyOf(image);
    image = QImage();
    const double imageHeight = grey.height();
    QList<RecognizedLine> lines;
    QList<platform::OcrLine> reads;
    for (const platform::OcrLine &line : readLines(grey, 0, stopEarly)) {
        const QString text = line.text.trimmed();
        if (text.isEmpty())
            continue;
        lines.append(recognizedLine(line, text, imageHeight));
        reads.append(line);
    }
    // A read stopped for a quit names nothing: its title bar is left unread.
    placeInWindows(lines, reads, grey, !(stopEarly && stopEarly()));
    return RecognizedTextResult(std::move(lines));
}

} // namespace

QList<platform::OcrLine> readLines(const QImage &image, int engines, const std::function<bool()> &stopEarly)
{
    if (image.isNull() || image.width() < 3 || image.height() < 3)
        return {};
    const QImage grey = image.format() == QImage::Format_Grayscale8
                            ? image
                            : image.convertToFormat(QImage::Format_Grayscale8);
    // Reading the lines is nearly all of the work and each line reads alone,
    // so the layout runs once here and the lines are shared out among the
    // engines; they come back in the layout's order.
    QList<platform::OcrLine> lines;
    if (stopEarly && stopEarly())
        return lines;
    forEachStrip(grey, stopEarly, [&](const std::vector<LayoutLine> &layout) {
        readLayout(grey, layout, engines, stopEarly, lines);
    });
    measureLetters(lines, grey);
    return lines;
}

RecognizedTextResult TextRecognizer::recognize(const QUrl &url)
{
    return recognize(url, {});
}

RecognizedTextResult TextRecognizer::recognize(const QUrl &url, const std::function<bool()> &stopEarly)
{
    if (!url.isLocalFile())
        throw NamerError::unreadableImage(url);
    std::optional<QImage> image = platform::decodeImage(url.toLocalFile(), recognitionSize);
    if (!image)
        throw NamerError::unreadableImage(url);
    return fromImage(std::move(*image), stopEarly);
}

RecognizedTextResult TextRecognizer::recognize(const QImage &image, const std::function<bool()> &stopEarly)
{
    if (image.isNull())
        return RecognizedTextResult();
    const QSize target = recognitionSize(image.size());
    return fromImage(target == image.size() ? image
                                            : image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                     stopEarly);
}

void warmUpRecognizer()
{
    try {
        QImage white(64, 32, QImage::Format_ARGB32_Premultiplied);
        if (white.isNull())
            return;
        white.fill(Qt::white);
        TextRecognizer::recognize(white);
    } catch (...) {
        // A warm-up that fails leaves the first real recognition to pay.
    }
}

void prepareRecognizer()
{
    platform::startHelperEngines();
}

} // namespace namer
