#include "Namer/TextRecognizer.h"

#include "Namer/NamingTypes.h"
#include "Platform/ImageFile.h"
#include "Platform/OcrEngine.h"

#include <QColorSpace>

#include <algorithm>
#include <cstring>
#include <span>
#include <system_error>
#include <thread>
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

// How sure the engine must be of a line, on average over its letters (0 to
// 100), for it to name a capture. On real desktop captures the lines of real
// text read at 71 or more, while icons, thumbnails, textures and half-hidden
// panel text read as letters came out at 53 or less (most under 30).
constexpr double kSureConfidence = 60;

bool hasDigit(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

// How sure the engine is of `words`, on average over their letters.
double confidenceOf(std::span<const platform::OcrWord> words)
{
    double weighted = 0;
    qsizetype characters = 0;
    for (const platform::OcrWord &word : words) {
        weighted += double(word.confidence) * word.text.size();
        characters += word.text.size();
    }
    return characters == 0 ? 0 : weighted / double(characters);
}

qsizetype lettersOf(std::span<const platform::OcrWord> words)
{
    qsizetype letters = 0;
    for (const platform::OcrWord &word : words)
        letters += word.text.size();
    return letters;
}

bool isUnsure(std::span<const platform::OcrWord> words)
{
    return lettersOf(words) == 0 || confidenceOf(words) < kSureConfidence;
}

// A blank between two words of one line wider than this many times its
// letters' height is no word space: the space in a line's own font stays
// within its letters' height, while the layout runs a heading on across the
// edge of a window beside it with a wider blank in between.
constexpr double kApartBlank = 1.5;

// The words of a title that remain once the words at its ends that stand
// apart from the rest, and are read less surely than the rest, are left out:
// a table's cells behind a page's heading, a terminal's line beside a
// dialog's heading, which the layout took into the heading's line. A blank
// between two words with digits is not taken apart (one number, or two
// parts of one).
std::pair<qsizetype, qsizetype> withoutApartEnds(std::span<const platform::OcrWord> words, int letterHeight)
{
    qsizetype first = 0;
    qsizetype end = qsizetype(words.size());
    auto apart = [&](qsizetype i) { // between words i - 1 and i
        const QRect &left = words[size_t(i - 1)].box;
        const QRect &right = words[size_t(i)].box;
        return !left.isEmpty() && !right.isEmpty() &&
               right.left() - left.right() - 1 > kApartBlank * letterHeight &&
               !(hasDigit(words[size_t(i - 1)].text) && hasDigit(words[size_t(i)].text));
    };
    auto weaker = [&](qsizetype from, qsizetype to, qsizetype restFrom, qsizetype restTo) {
        const auto run = words.subspan(size_t(from), size_t(to - from));
        const auto rest = words.subspan(size_t(restFrom), size_t(restTo - restFrom));
        return lettersOf(run) < lettersOf(rest) && confidenceOf(run) < confidenceOf(rest);
    };
    if (letterHeight <= 0)
        return {first, end};
    for (qsizetype i = 1; i < end; ++i)
        if (apart(i) && weaker(0, i, i, end)) {
            first = i;
            break;
        }
    for (qsizetype i = end - 1; i > first; --i)
        if (apart(i) && weaker(i, end, first, i)) {
            end = i;
            break;
        }
    return {first, end};
}

// Doubtful words at either end of a line are mostly what the layout took in
// beside the text: a terminal's line behind a document's heading, an icon
// before a label. They stay in the line's text (search and the sensitive-value
// scan read it) but out of its title, and the line is judged by the rest. A
// word with a digit stays in the title, so that a title never holds a number
// cut short of what the scan finds.
RecognizedLine lineOf(const platform::OcrLine &line, const QString &text, double imageHeight)
{
    const QList<platform::OcrWord> &words = line.words;
    auto doubtful = [](const platform::OcrWord &word) {
        return word.confidence < kSureConfidence && !hasDigit(word.text);
    };
    auto [first, end] = withoutApartEnds(words, line.letterHeight);
    while (first < end && doubtful(words[first]))
        ++first;
    while (end > first && doubtful(words[end - 1]))
        --end;
    RecognizedLine result{text, line.letterHeight / imageHeight, line.box.top() / imageHeight, false, {}};
    if (first == end || end - first == words.size()) {
        result.unsure = isUnsure(words);
        return result;
    }
    QStringList sure;
    for (qsizetype i = first; i < end; ++i)
        sure.append(words[i].text);
    result.sureText = sure.join(u' ');
    result.unsure = isUnsure(std::span(words).subspan(size_t(first), size_t(end - first)));
    return result;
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
    std::vector<std::thread> threads;
    int top = rows;
    try {
        for (; top < image.height(); top += rows)
            threads.emplace_back(convert, top, std::min(image.height(), top + rows));
    } catch (const std::system_error &) {
        // No thread to be had: the rest on this one.
    }
    convert(0, rows);
    for (std::thread &thread : threads)
        thread.join();
    if (top < image.height())
        convert(top, image.height());
    return grey;
}

RecognizedTextResult fromImage(QImage image)
{
    QImage grey = greyOf(image);
    image = QImage();
    const double imageHeight = grey.height();
    QList<RecognizedLine> lines;
    for (const platform::OcrLine &line : platform::recognizeLines(grey)) {
        const QString text = line.text.trimmed();
        if (text.isEmpty())
            continue;
        lines.append(lineOf(line, text, imageHeight));
    }
    return RecognizedTextResult(std::move(lines));
}

} // namespace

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
