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
    auto convert = [&](int top, int bottom) {
        QImage band(image.constScanLine(top), image.width(), bottom - top, image.bytesPerLine(),
                    image.format());
        band.setColorSpace(image.colorSpace());
        const QImage part = band.convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < part.height(); ++y)
            std::memcpy(grey.scanLine(top + y), part.constScanLine(y), size_t(image.width()));
    };
    const int rows = (image.height() + kBands - 1) / kBands;
    platform::runInParts((image.height() + rows - 1) / rows, [&](int band) {
        convert(band * rows, std::min(image.height(), (band + 1) * rows));
    });
    return grey;
}

RecognizedTextResult fromImage(QImage image)
{
    QImage grey = greyOf(image);
    image = QImage();
    const double imageHeight = grey.height();
    QList<RecognizedLine> lines;
    for (const platform::OcrLine &line : readLines(grey)) {
        const QString text = line.text.trimmed();
        if (text.isEmpty())
            continue;
        lines.append(recognizedLine(line, text, imageHeight));
    }
    return RecognizedTextResult(std::move(lines));
}

} // namespace

QList<platform::OcrLine> readLines(const QImage &image, int engines)
{
    if (image.isNull() || image.width() < 3 || image.height() < 3)
        return {};
    const QImage grey = image.format() == QImage::Format_Grayscale8
                            ? image
                            : image.convertToFormat(QImage::Format_Grayscale8);
    // Reading the lines is nearly all of the work and each line reads alone,
    // so the layout runs once here and the lines are shared out among the
    // engines; they come back in the layout's order.
    const std::vector<LayoutLine> layout = pageLayout(grey);
    std::vector<Segment> pieces;
    for (size_t i = 0; i < layout.size(); ++i)
        appendSegments(grey, i, layout[i].readArea, pieces);
    std::vector<platform::OcrCut> cuts;
    cuts.reserve(pieces.size());
    for (const Segment &piece : pieces)
        cuts.push_back({piece.area, layout[piece.line].lightOnDark});
    const std::vector<platform::OcrLine> reads = platform::readCuts(grey, cuts, engines);

    QList<platform::OcrLine> lines;
    for (size_t first = 0, end = 0; first < pieces.size(); first = end) {
        const size_t line = pieces[first].line;
        while (end < pieces.size() && pieces[end].line == line)
            ++end;
        platform::OcrLine read = joinedRead(layout[line].box, std::span(reads).subspan(first, end - first));
        if (!read.text.isEmpty())
            lines.append(std::move(read));
    }
    measureLetters(lines, grey);
    return lines;
}

RecognizedTextResult TextRecognizer::recognize(const QUrl &url)
{
    if (!url.isLocalFile())
        throw NamerError::unreadableImage(url);
    std::optional<QImage> image = platform::decodeImage(url.toLocalFile(), recognitionSize);
    if (!image)
        throw NamerError::unreadableImage(url);
    return fromImage(std::move(*image));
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
