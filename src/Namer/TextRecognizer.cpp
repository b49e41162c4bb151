#include "Namer/TextRecognizer.h"

#include "Namer/LetterHeight.h"
#include "Namer/LineFilter.h"
#include "Namer/LineLayout.h"
#include "Namer/LineSegments.h"
#include "Namer/NamingTypes.h"
#include "Platform/ImageFile.h"
#include "Platform/OcrEngine.h"
#include "Platform/Parts.h"

#include <QColorSpace>

#include <algorithm>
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

// Reads the lines of `layout`, appending those with text to `lines`.
void readLayout(const QImage &grey, const std::vector<LayoutLine> &layout, int engines,
                const std::function<bool()> &stopEarly, QList<platform::OcrLine> &lines)
{
    std::vector<Segment> pieces;
    for (size_t i = 0; i < layout.size(); ++i)
        appendSegments(grey, i, layout[i].readArea, pieces);
    std::vector<platform::OcrCut> cuts;
    cuts.reserve(pieces.size());
    for (const Segment &piece : pieces)
        cuts.push_back({piece.area, layout[piece.line].lightOnDark});
    const std::vector<platform::OcrLine> reads = platform::readCuts(grey, cuts, engines, stopEarly);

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
    for (const platform::OcrLine &line : readLines(grey, 0, stopEarly)) {
        const QString text = line.text.trimmed();
        if (text.isEmpty())
            continue;
        lines.append(recognizedLine(line, text, imageHeight));
    }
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

RecognizedTextResult TextRecognizer::recognize(const QImage &image)
{
    if (image.isNull())
        return RecognizedTextResult();
    const QSize target = recognitionSize(image.size());
    return fromImage(target == image.size()
                         ? image
                         : image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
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
