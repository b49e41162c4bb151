#include "Namer/TitleBarReading.h"

#include "Namer/Ink.h"
#include "Namer/LineFilter.h"
#include "Platform/OcrEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace namer {

namespace {

// A title bar's text is set smaller than the window's and on a band of its
// own colour, which the page's layout often misses or misreads; it is cut
// out and read enlarged this many times, as one line.
constexpr int kTitleBarScale = 3;

struct TitleRead {
    QString text;
    double confidence = 0; // the words' mean
};

// A title bar's words without the window's icon and buttons, which read as
// stray marks at its ends: a guess, or a letter or two unless the engine is
// sure of them, they stand no taller than the text and no further than its
// height from the next word (a command's option, "journalctl -f"; an icon
// stands taller).
TitleRead sureWords(const platform::OcrLine &read)
{
    std::vector<int> heights;
    for (const platform::OcrWord &word : read.words)
        heights.push_back(word.box.height());
    std::nth_element(heights.begin(), heights.begin() + qsizetype(heights.size()) / 2, heights.end());
    const int textHeight = heights.empty() ? 0 : heights[heights.size() / 2];
    auto stray = [&](qsizetype i, qsizetype next) {
        constexpr float kGuess = 25;
        const platform::OcrWord &word = read.words[i];
        const auto letters = std::count_if(word.text.cbegin(), word.text.cend(),
                                           [](QChar c) { return c.isLetterOrNumber(); });
        if (word.confidence < kGuess || letters == 0)
            return true;
        if (letters >= 3)
            return false;
        if (next < 0 || next >= read.words.size() || word.confidence < kSureConfidence)
            return true;
        const QRect &other = read.words[next].box;
        const int apart = std::max(other.left() - word.box.right(), word.box.left() - other.right());
        return apart > textHeight || 5 * word.box.height() > 6 * textHeight;
    };
    qsizetype first = 0;
    qsizetype end = read.words.size();
    while (first < end && stray(first, first + 1))
        ++first;
    while (end > first && stray(end - 1, end - 2))
        --end;
    TitleRead title;
    QStringList words;
    for (qsizetype i = first; i < end; ++i) {
        words.append(read.words[i].text);
        title.confidence += read.words[i].confidence;
    }
    if (!words.isEmpty())
        title.confidence /= double(words.size());
    title.text = words.join(u' ');
    return title;
}

// `read` (of `band`, dark text on light) with the words the engine parted at
// an underscore joined by it: it reads a file name's underscore as a blank
// ("invoice tool.py"). Between two words, ink along the foot of the line
// only, across most of the blank, is an underscore.
platform::OcrLine withUnderscores(const QImage &band, platform::OcrLine read)
{
    if (band.isNull())
        return read;
    // Ink is what lies nearer the letters' level than the paper's (the
    // bar's own level where the band is read as shown).
    const int paper = band.constScanLine(0)[0];
    int darkest = paper;
    for (int y = 0; y < band.height(); ++y)
        darkest = std::min(
            darkest, int(*std::min_element(band.constScanLine(y), band.constScanLine(y) + band.width())));
    const int cut = (paper + darkest) / 2;
    for (qsizetype i = 0; i + 1 < read.words.size(); ++i) {
        const QRect a = read.words[i].box;
        const QRect b = read.words[i + 1].box;
        const QRect both = a | b;
        const int left = a.right() + 1;
        const int right = b.left() - 1;
        if (right - left < 2 || both.height() < 8)
            continue;
        const int foot = both.top() + both.height() * 3 / 4;
        int inked = 0;
        bool high = false;
        // The letters' blurred edges reach a column or two into the blank.
        constexpr int kEdge = 2;
        for (int x = left; x <= right && !high; ++x) {
            bool any = false;
            for (int y = std::max(0, both.top()); y <= std::min(band.height() - 1, both.bottom() + 2); ++y)
                if (band.constScanLine(y)[x] < cut) {
                    high = high || (y < foot && x - left >= kEdge && right - x >= kEdge);
                    any = true;
                }
            inked += any;
        }
        if (high || 3 * inked < 2 * (right - left + 1))
            continue;
        read.words[i].text += u'_' + read.words[i + 1].text;
        read.words[i].confidence = std::min(read.words[i].confidence, read.words[i + 1].confidence);
        read.words[i].box = both;
        read.words.removeAt(i + 1);
        --i;
    }
    return read;
}

// A tab's title too long for it fades out towards its end. The engine read
// the faded letters as part of the word before them and lost the blank
// ("Policy0.12"); a title's end cut off reads as far as it is shown. Letters
// (runs of ink columns of `band`, a line's text on `background`) that grow
// fainter one after the other, by a quarter at least and down to half the
// text's contrast, over half a letter's height or more, are painted over
// with the background. One faint mark (a period, a hyphen) or a run of grey
// text of one level stays.
void withoutFadedEnd(QImage &band, int background, int ink, int textHeight)
{
    struct Letter {
        int left, right, contrast;
    };
    std::vector<Letter> letters;
    for (int x = 0; x < band.width(); ++x) {
        int contrast = 0;
        for (int y = 0; y < band.height(); ++y)
            contrast = std::max(contrast, std::abs(int(band.constScanLine(y)[x]) - background));
        if (contrast <= ink)
            continue;
        if (!letters.empty() && letters.back().right == x - 1) {
            letters.back().right = x;
            letters.back().contrast = std::max(letters.back().contrast, contrast);
        } else {
            letters.push_back({x, x, contrast});
        }
    }
    if (letters.size() < 4)
        return;
    std::vector<int> contrasts;
    for (const Letter &letter : letters)
        contrasts.push_back(letter.contrast);
    std::nth_element(contrasts.begin(), contrasts.begin() + qsizetype(contrasts.size()) / 2, contrasts.end());
    const int text = contrasts[contrasts.size() / 2];
    // Stretches of letters fainter than two thirds of the text's, each no
    // stronger than the one before (a tenth's leeway for the letters' shapes).
    for (size_t first = 0; first < letters.size();) {
        if (3 * letters[first].contrast >= 2 * text) {
            ++first;
            continue;
        }
        size_t end = first + 1;
        while (end < letters.size() && 3 * letters[end].contrast < 2 * text &&
               10 * letters[end].contrast <= 11 * letters[end - 1].contrast)
            ++end;
        const Letter &start = letters[first];
        const Letter &last = letters[end - 1];
        const bool faded = end - first >= 2 && 2 * (last.right - start.left + 1) >= textHeight &&
                           2 * last.contrast <= text && 4 * last.contrast <= 3 * start.contrast;
        if (faded)
            for (int y = 0; y < band.height(); ++y)
                std::memset(band.scanLine(y) + start.left, background, size_t(last.right - start.left + 1));
        first = end;
    }
}

// Ink of `row` between `left` and `right` against a bar's `background`.
qsizetype inkIn(const uchar *row, int left, int right, int background)
{
    return std::count_if(row + left, row + right + 1,
                         [&](uchar level) { return isInk(level, background, kTitleBarInk); });
}

// A bar's highlight or shadow runs all along its row and is no letter: it
// would join the window's icon, title and buttons into one run.
bool inkAlong(const uchar *row, int left, int right, int background)
{
    return inkIn(row, left, right, background) * 5 >= (right - left + 1) * 4;
}

// Where a bar's text stands: its rectangle (empty when the bar holds none),
// the bar's level, and how many of its ink pixels are lighter and darker.
struct BandText {
    QRect rect;
    int background = 0;
    qint64 lighter = 0;
    qint64 darker = 0;
};

// The widest run of ink columns of `ink`; runs a band's `height` apart
// belong to different things. {-1, -1} when there is no ink.
std::pair<int, int> widestRun(const std::vector<bool> &ink, int height)
{
    const int width = int(ink.size());
    int bestLeft = -1, bestRight = -1, bestInk = 0;
    for (int x = 0; x < width;) {
        if (!ink[size_t(x)]) {
            ++x;
            continue;
        }
        int left = x, right = x, count = 0;
        for (int gap = 0; x < width && gap < height; ++x) {
            if (ink[size_t(x)]) {
                right = x;
                ++count;
                gap = 0;
            } else {
                ++gap;
            }
        }
        if (count > bestInk) {
            bestInk = count;
            bestLeft = left;
            bestRight = right;
        }
    }
    return {bestLeft, bestRight};
}

// The text of `bar` (its edge rows left out), the widest run of its ink.
BandText bandText(const QImage &grey, const QRect &bar)
{
    BandText found;
    found.background = backgroundLevel(grey, bar);
    const int background = found.background;
    std::vector<bool> ink(size_t(bar.width()), false);
    for (int y = bar.top(); y <= bar.bottom(); ++y) {
        const uchar *row = grey.constScanLine(y);
        if (inkAlong(row, bar.left(), bar.right(), background))
            continue;
        for (int x = bar.left(); x <= bar.right(); ++x) {
            const int step = int(row[x]) - background;
            if (std::abs(step) > kTitleBarInk) {
                ink[size_t(x - bar.left())] = true;
                (step > 0 ? found.lighter : found.darker) += 1;
            }
        }
    }
    const auto [runLeft, runRight] = widestRun(ink, bar.height());
    if (runLeft < 0)
        return found;
    // The text's rows.
    const int left = bar.left() + runLeft;
    const int right = bar.left() + runRight;
    int top = -1;
    int bottom = -1;
    for (int y = bar.top(); y <= bar.bottom(); ++y) {
        const uchar *row = grey.constScanLine(y);
        if (inkIn(row, left, right, background) > 0 && !inkAlong(row, left, right, background)) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    if (top >= 0)
        found.rect = QRect(QPoint(left, top), QPoint(right, bottom));
    return found;
}

// `scaled` (the text enlarged) as the engine reads a line best: dark on
// white with `margin` around it. As the bar shows it (turned over when the
// text is `light`), or `stretched` from the bar's level (from `floor` of the
// way) to the text's, `span` levels apart.
QImage paperBand(const QImage &scaled, int margin, int background, bool light, bool stretched, double floor,
                 double span)
{
    QImage image(scaled.size() + QSize(2 * margin, 2 * margin), QImage::Format_Grayscale8);
    const int paper = stretched ? 255 : background;
    image.fill(QColor(paper, paper, paper));
    for (int y = 0; y < scaled.height(); ++y) {
        uchar *row = image.scanLine(y + margin) + margin;
        std::memcpy(row, scaled.constScanLine(y), size_t(scaled.width()));
        if (stretched)
            for (int x = 0; x < scaled.width(); ++x)
                row[x] = uchar(255 - std::lround(255 * std::clamp((row[x] - background - floor * span) /
                                                                      ((1 - floor) * span),
                                                                  0.0, 1.0)));
    }
    if (!stretched && light)
        image.invertPixels();
    return image;
}

// The reading of the text in `text` of `grey` (enlarged in `scaled`) as
// lighter or darker than the bar's `background`.
TitleRead readAs(const QImage &grey, const QRect &text, const QImage &scaled, int margin, int background, bool light)
{
    // The text's level from the letters' cores, not their anti-aliased edges.
    std::vector<uchar> inks;
    for (int y = text.top(); y <= text.bottom(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = text.left(); x <= text.right(); ++x)
            if (light ? int(row[x]) - background > kTitleBarInk : background - int(row[x]) > kTitleBarInk)
                inks.push_back(row[x]);
    }
    if (inks.empty())
        return TitleRead();
    const auto core =
        light ? inks.begin() + qsizetype(inks.size()) * 9 / 10 : inks.begin() + qsizetype(inks.size()) / 10;
    std::nth_element(inks.begin(), core, inks.end());
    const double span = double(*core) - background;
    auto read = [&](bool stretched, double floor) {
        const QImage image = paperBand(scaled, margin, background, light, stretched, floor, span);
        return sureWords(withUnderscores(image, platform::readLine(image)));
    };
    // Read once as the bar shows it and once stretched, which brings a
    // textured or gradient bar's text out and blurs a small bold title's
    // letters; the surer reading names the window. On a gradient bar the
    // first came out sure with a letter misread ("docker-compose.ymi"),
    // which the stretched one read right and surer.
    TitleRead best;
    for (bool stretched : {false, true}) {
        TitleRead reading = read(stretched, 0);
        if (reading.confidence > best.confidence)
            best = reading;
    }
    // A dithered or mottled bar's grain, stretched with the letters, blurs
    // them into it: an unsure bar is read once more, stretched from part of
    // the way to the text's level, which leaves the grain paper.
    if (best.confidence < kSureConfidence) {
        constexpr double kGrain = 0.4;
        TitleRead reading = read(true, kGrain);
        if (reading.confidence > best.confidence)
            best = reading;
    }
    return best;
}

} // namespace

QString readBand(const QImage &grey, QRect bar)
{
    // The bar's edge rows are left out of its level and its runs of ink,
    // not out of the text's cut: a small title's "j" lost its dot to them.
    const QRect whole = bar.intersected(grey.rect());
    bar = bar.adjusted(0, 1, 0, -1).intersected(grey.rect());
    if (bar.height() < 4 || bar.width() < 8)
        return {};
    const BandText found = bandText(grey, bar);
    if (found.rect.isEmpty())
        return {};
    // A few columns of the bar beside the outer letters: cut at their last
    // inked column, the enlargement blurred their outer edge into the paper
    // and a title's last letter was misread ("calc" as "caic").
    constexpr int kSideRoom = 2;
    const QRect text = found.rect.adjusted(-kSideRoom, -1, kSideRoom, 1).intersected(whole);
    QImage cut = grey.copy(text);
    withoutFadedEnd(cut, found.background, kTitleBarInk, found.rect.height());
    const QImage scaled =
        cut.scaled(text.size() * kTitleBarScale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int margin = bar.height() * kTitleBarScale / 2;
    // The text is the side with more ink; but a light title with a dark
    // shadow under each letter has about as many dark pixels as light ones,
    // and is read both ways.
    const qint64 lighter = found.lighter;
    const qint64 darker = found.darker;
    TitleRead best = readAs(grey, text, scaled, margin, found.background, lighter > darker);
    if (4 * std::min(lighter, darker) >= 3 * std::max(lighter, darker)) {
        TitleRead other = readAs(grey, text, scaled, margin, found.background, lighter <= darker);
        if (other.confidence > best.confidence)
            best = other;
    }
    return best.confidence >= kSureConfidence ? best.text : QString();
}

} // namespace namer
