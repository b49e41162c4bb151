#include "Platform/OcrEngine.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

namespace {

// Starting and stopping an engine writes settings the engine keeps for the
// whole process (its debug file among them): one at a time.
std::mutex &engineStartMutex()
{
    static std::mutex mutex;
    return mutex;
}

class Engine {
public:
    Engine()
    {
        std::lock_guard lock(engineStartMutex());
        if (m_api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0)
            throw OcrError("Text recognition is not available: the English language data "
                           "for Tesseract could not be loaded");
        m_api.SetVariable("debug_file", "/dev/null");
    }
    ~Engine()
    {
        std::lock_guard lock(engineStartMutex());
        m_api.End();
    }

    tesseract::TessBaseAPI &api() { return m_api; }

private:
    tesseract::TessBaseAPI m_api;
};

std::atomic<int> g_startedEngines{0};

// What the engine adds around a line when it cuts the line out of the page
// to read it.
constexpr int kLinePadding = 4;

Engine &threadEngine()
{
    thread_local std::unique_ptr<Engine> engine;
    if (!engine) {
        engine = std::make_unique<Engine>();
        ++g_startedEngines;
    }
    return *engine;
}

// Threads that help read one image, each with an engine of its own. An
// engine costs tens of megabytes to start, so they are kept while
// screenshots keep coming and stopped with the memory release after a quiet
// spell. A thread keeps its allocator arena for life, so an engine and the
// lines it reads share one arena, which stopping the engine hands back;
// threads started afresh for each image spread that work over more arenas
// and left a megabyte or more in each.
//
// A helper starts its engine on its own thread as soon as it is made, and
// joins the read that is open once the engine runs. Starting takes about a
// third of a second and engines start one at a time, so a read waiting for
// every helper it asked for took four times as long as reading alone after
// each quiet spell; now it waits only for the helpers that joined it.
class Helpers {
public:
    struct Work {
        std::function<void(tesseract::TessBaseAPI &)> read;
        std::function<void(std::exception_ptr)> fail;
    };

    ~Helpers() { stop(); }

    // One read at a time has the helpers: lock this around open() and close().
    std::mutex &use() { return m_use; }

    // Opens `work` to `count` helpers, making those that are missing. An
    // engine that cannot start while the work is open, or a read that fails,
    // goes to work.fail.
    void open(int count, const Work &work)
    {
        std::lock_guard lock(m_mutex);
        make(count);
        m_work = &work;
        m_seats = count;
        ++m_generation;
        m_wake.notify_all();
    }

    // Closes the work to helpers not yet in it and waits for those that are.
    void close()
    {
        std::unique_lock lock(m_mutex);
        m_work = nullptr;
        m_seats = 0;
        m_done.wait(lock, [this] { return m_busy == 0; });
    }

    // Makes the helpers that are missing, up to `count`, ahead of a read.
    void start(int count)
    {
        std::lock_guard lock(m_mutex);
        make(count);
    }

    // Stops the helpers unless a read has them or one is still starting (the
    // caller would wait for its engine).
    bool release()
    {
        std::unique_lock use(m_use, std::try_to_lock);
        if (!use.owns_lock())
            return false;
        {
            std::lock_guard lock(m_mutex);
            if (m_starting > 0)
                return false;
        }
        stop();
        return true;
    }

private:
    struct Thread {
        std::thread thread;
        bool ended = false;
    };

    // With m_mutex held: drops the helpers that ended, then starts new ones
    // until there are `count`.
    void make(int count)
    {
        std::erase_if(m_threads, [](const std::unique_ptr<Thread> &thread) {
            if (!thread->ended)
                return false;
            thread->thread.join();
            return true;
        });
        while (static_cast<int>(m_threads.size()) < count) {
            try {
                m_threads.push_back(std::make_unique<Thread>());
                Thread &thread = *m_threads.back();
                ++m_starting;
                thread.thread = std::thread([this, &thread] { run(thread); });
            } catch (const std::system_error &) {
                --m_starting;
                m_threads.pop_back(); // no thread to be had: fewer hands
                break;
            }
        }
    }

    void run(Thread &self)
    {
        std::unique_ptr<Engine> engine;
        std::exception_ptr startError;
        try {
            engine = std::make_unique<Engine>();
        } catch (...) {
            startError = std::current_exception();
        }
        std::unique_lock lock(m_mutex);
        --m_starting;
        if (!engine) {
            // The next read makes another helper, which tries again.
            if (m_work)
                m_work->fail(startError);
            self.ended = true;
            return;
        }
        unsigned joined = 0; // the last work this helper joined
        for (;;) {
            m_wake.wait(lock,
                        [&] { return m_stopping || (m_work && m_seats > 0 && joined != m_generation); });
            if (m_stopping)
                break;
            joined = m_generation;
            --m_seats;
            ++m_busy;
            const Work &work = *m_work;
            lock.unlock();
            try {
                work.read(engine->api());
            } catch (...) {
                engine->api().Clear();
                work.fail(std::current_exception());
            }
            lock.lock();
            if (--m_busy == 0)
                m_done.notify_all();
        }
        lock.unlock();
        engine.reset(); // on this thread, into this thread's arena
    }

    void stop()
    {
        std::vector<std::unique_ptr<Thread>> threads;
        {
            std::lock_guard lock(m_mutex);
            threads.swap(m_threads);
            m_stopping = true;
            m_wake.notify_all();
        }
        for (const std::unique_ptr<Thread> &thread : threads)
            thread->thread.join();
        std::lock_guard lock(m_mutex);
        m_stopping = false;
    }

    std::mutex m_use;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::unique_ptr<Thread>> m_threads;
    const Work *m_work = nullptr;
    int m_seats = 0;
    unsigned m_generation = 0;
    int m_busy = 0;
    int m_starting = 0; // helpers whose engines are still starting
    bool m_stopping = false;
};

Helpers &helpers()
{
    static Helpers helpers;
    return helpers;
}

int engineCount(const OcrOptions &options)
{
    if (options.engines > 0)
        return options.engines;
    // A core is left to the rest of the desktop. A busy capture's lines took
    // a tenth less time on seven engines than on four, for about 16 MB more
    // for each helper while screenshots keep coming.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 7);
}

// Screens carry no resolution. A line reads the same whatever is set (the
// engine scales it to its own height); this only silences the engine's guess.
constexpr int kLineResolution = 96;
// The page's layout sizes its searches by the resolution. At its floor of 70
// the engine takes the resolution from the size of the page's text, as the
// tesseract program does for a screenshot: on a HiDPI capture its line
// projection then works on a third of the width and height, and the layout
// took a quarter to a third less time, with the same titles and words read.
constexpr int kEstimatedResolution = 70;

// The engine copies what it is given: `area` of `grey` alone, where a line is
// read, costs a fraction of the whole image, which took three milliseconds
// to copy for each engine before its first line and again after each
// turned-over one.
void setImage(tesseract::TessBaseAPI &api, const QImage &grey, QRect area)
{
    api.SetImage(grey.constScanLine(area.top()) + area.left(), area.width(), area.height(), 1,
                 static_cast<int>(grey.bytesPerLine()));
    api.SetSourceResolution(kLineResolution);
}

void configure(tesseract::TessBaseAPI &api, const OcrOptions &options, tesseract::PageSegMode mode)
{
    api.SetPageSegMode(mode);
    api.SetVariable("tessedit_do_invert", options.engineInversion ? "1" : "0");
    // 2 is Sauvola (1 is a tiled Otsu).
    api.SetVariable("thresholding_method", options.localThreshold ? "2" : "0");
}

void prepare(tesseract::TessBaseAPI &api, const QImage &grey, const OcrOptions &options,
             tesseract::PageSegMode mode)
{
    configure(api, options, mode);
    setImage(api, grey, grey.rect());
}

// `grey` in black and white as the engine's Otsu thresholding makes it of a
// whole image: one level splits the histogram where the two sides' means lie
// furthest apart, weighted by their sizes (the first such level, in the
// engine's arithmetic), and the side with fewer pixels is the ink. Rows of
// bits, the first pixel in a byte's highest bit, 1 for white. The engine took
// eleven milliseconds to threshold a 1600 by 1000 capture on its own, all
// before its layout could start; this takes a fraction of that.
struct Bilevel {
    std::vector<uchar> bits;
    int bytesPerLine = 0;
};

Bilevel otsuBilevel(const QImage &grey)
{
    // Four counts at once: on a plain background one count taken pixel after
    // pixel waits for each increment before the next.
    const int width = grey.width();
    const int height = grey.height();
    std::array<std::array<long, 256>, 4> counts{};
    for (int y = 0; y < height; ++y) {
        const uchar *row = grey.constScanLine(y);
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            ++counts[0][row[x]];
            ++counts[1][row[x + 1]];
            ++counts[2][row[x + 2]];
            ++counts[3][row[x + 3]];
        }
        for (; x < width; ++x)
            ++counts[0][row[x]];
    }
    std::array<long, 256> histogram{};
    for (int level = 0; level < 256; ++level)
        histogram[size_t(level)] = counts[0][size_t(level)] + counts[1][size_t(level)] +
                                   counts[2][size_t(level)] + counts[3][size_t(level)];
    long total = 0;
    double levelSum = 0;
    for (int level = 0; level < 256; ++level) {
        total += histogram[size_t(level)];
        levelSum += double(level) * double(histogram[size_t(level)]);
    }
    int threshold = -1;
    long darkCount = 0; // pixels at or below the threshold
    double best = 0;
    long below = 0;
    double belowSum = 0;
    for (int level = 0; level < 255; ++level) {
        below += histogram[size_t(level)];
        belowSum += double(level) * double(histogram[size_t(level)]);
        if (below == 0)
            continue;
        const long above = total - below;
        if (above == 0)
            break;
        const double apart = (levelSum - belowSum) / double(above) - belowSum / double(below);
        const double score = apart * (apart * double(below) * double(above));
        if (threshold < 0 || score > best) {
            best = score;
            threshold = level;
            darkCount = below;
        }
    }
    // One level all over (no threshold) is all background.
    const bool darkInk = threshold >= 0 && double(darkCount) < double(total) * 0.5;
    std::array<uchar, 256> white{};
    for (int level = 0; level < 256; ++level)
        white[size_t(level)] = threshold < 0 || (darkInk ? level > threshold : level <= threshold);
    Bilevel image;
    image.bytesPerLine = (width + 7) / 8;
    image.bits.resize(size_t(image.bytesPerLine) * height);
    const int whole = width / 8;
    for (int y = 0; y < height; ++y) {
        const uchar *row = grey.constScanLine(y);
        uchar *out = image.bits.data() + size_t(y) * image.bytesPerLine;
        for (int b = 0; b < whole; ++b, row += 8)
            out[b] = uchar(white[row[0]] << 7 | white[row[1]] << 6 | white[row[2]] << 5 | white[row[3]] << 4 |
                           white[row[4]] << 3 | white[row[5]] << 2 | white[row[6]] << 1 | white[row[7]]);
        if (whole * 8 == width)
            continue;
        uchar last = 0xff; // past the row's end, white
        for (int x = whole * 8; x < width; ++x, ++row)
            if (!white[*row])
                last &= uchar(~(0x80 >> (x & 7)));
        out[whole] = last;
    }
    return image;
}

// The engine's OpenMP threads triple the CPU for no gain in time on
// screenshots. Its LSTM asks for four threads explicitly, which neither
// omp_set_num_threads nor anything but the thread limit overrides, and
// OMP_THREAD_LIMIT is read once when OpenMP loads, before main(). A host
// teams region sets that limit for what runs inside it, on this thread.
void recognizeSingleThreaded(tesseract::TessBaseAPI &api)
{
    int status = 0;
#pragma omp teams num_teams(1) thread_limit(1)
    {
        status = api.Recognize(nullptr);
    }
    if (status != 0) {
        api.Clear();
        throw OcrError("Text recognition failed");
    }
}

QList<OcrLine> resultLines(tesseract::TessBaseAPI &api)
{
    QList<OcrLine> lines;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it)
        return lines;
    bool inLine = false; // the words go to the last line
    do {
        if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            inLine = false;
            const auto level = tesseract::RIL_TEXTLINE;
            if (it->Empty(level))
                continue;
            std::unique_ptr<char[]> text(it->GetUTF8Text(level));
            int left = 0, top = 0, right = 0, bottom = 0;
            if (!text || !it->BoundingBox(level, &left, &top, &right, &bottom))
                continue;
            lines.append(
                {QString::fromUtf8(text.get()), QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), {}});
            inLine = true;
        }
        if (!inLine || it->Empty(tesseract::RIL_WORD))
            continue;
        std::unique_ptr<char[]> word(it->GetUTF8Text(tesseract::RIL_WORD));
        if (!word)
            continue;
        int left = 0, top = 0, right = 0, bottom = 0;
        QRect box;
        if (it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom) && right > left &&
            bottom > top)
            box = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
        lines.last().words.append({QString::fromUtf8(word.get()), it->Confidence(tesseract::RIL_WORD),
                                   it->WordIsFromDictionary(), box});
    } while (it->Next(tesseract::RIL_WORD));
    return lines;
}

QList<OcrLine> readPage(tesseract::TessBaseAPI &api, const QImage &grey, const OcrOptions &options)
{
    prepare(api, grey, options, options.sparseText ? tesseract::PSM_SPARSE_TEXT : tesseract::PSM_AUTO);
    recognizeSingleThreaded(api);
    QList<OcrLine> lines = resultLines(api);
    api.Clear();
    return lines;
}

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
    explicit BackgroundMap(const QImage &grey)
        : m_columns((grey.width() + kTile - 1) / kTile), m_rows((grey.height() + kTile - 1) / kTile),
          m_dark(size_t(m_columns) * m_rows)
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
                m_dark[index(tx, ty)] = std::max_element(sum.begin(), sum.end()) - sum.begin() < kBins / 2;
            }
        settleSpots(flat);
    }

    bool anyDark() const { return std::find(m_dark.begin(), m_dark.end(), true) != m_dark.end(); }

    // The image with every dark-background tile turned over.
    QImage layoutImage(const QImage &grey) const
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

    // The stretches of `area`, left to right, over which the background keeps
    // one verdict (taken over the area's rows, tile column by tile column);
    // a stretch narrower than two tiles joins its neighbour.
    std::vector<std::pair<int, int>> stretches(QRect area) const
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

private:
    static constexpr int kTile = 8;
    static constexpr int kBins = 16;
    using Histogram = std::array<int, kBins>;
    enum class Flat { no, light, dark };

    size_t index(int tx, int ty) const { return size_t(ty) * m_columns + tx; }

    void settleSpots(const std::vector<Flat> &flat)
    {
        std::vector<bool> seen(m_dark.size());
        std::vector<size_t> members;
        std::vector<size_t> stack;
        std::vector<size_t> spots;
        for (size_t start = 0; start < m_dark.size(); ++start) {
            if (seen[start])
                continue;
            const bool dark = m_dark[start];
            const Flat own = dark ? Flat::dark : Flat::light;
            bool background = false;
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
                    if (!seen[n] && m_dark[n] == dark) {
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
                spots.insert(spots.end(), members.begin(), members.end());
        }
        for (size_t t : spots)
            m_dark[t] = !m_dark[t];
    }

    int m_columns;
    int m_rows;
    std::vector<bool> m_dark;
};

// A text line the layout found: its box, and the part of the image the
// engine reads it from when it reads the whole page.
struct LayoutLine {
    QRect box;
    QRect readArea;
    bool lightOnDark = false;
};

// How far a pixel's grey level lies from the background's for it to be text:
// anti-aliased edges lie between the two and do not count.
constexpr int kStandsOut = 48;

// The grey levels of `area`, and the background's: the level that most of
// the area shows (its median).
struct Levels {
    std::array<int, 256> histogram{};
    int background = 0;
};

Levels levels(const QImage &grey, QRect area)
{
    Levels levels;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = area.left(); x <= area.right(); ++x)
            ++levels.histogram[row[x]];
    }
    const int total = area.width() * area.height();
    for (int seen = 0; levels.background < 255 && (seen += levels.histogram[levels.background]) * 2 < total;)
        ++levels.background;
    return levels;
}

// Whether a line shows light text on a darker background: the text is what
// stands out from the background of the line's cut.
bool isLightOnDark(const QImage &grey, QRect area)
{
    const auto [histogram, median] = levels(grey, area);
    int lighter = 0;
    int darker = 0;
    for (int level = 0; level < 256; ++level) {
        if (level > median + kStandsOut)
            lighter += histogram[level];
        else if (level < median - kStandsOut)
            darker += histogram[level];
    }
    if (lighter != darker)
        return lighter > darker;
    return median < 128;
}

// How tall the letters of the line in `box` stand (see OcrLine). Across a
// line the ink per pixel row is densest between the baseline and the top of
// the small letters (or of the capitals, on a line of capitals and digits),
// and thinner above them, where the ascenders and capitals stand, and below,
// where the descenders hang; a frame's sides or an icon's edge add only a few
// pixels a row. The letters reach from the bottom of the dense band up
// through the rows above it that hold a fair share of ink.
int letterHeight(const QImage &grey, QRect box)
{
    const int background = levels(grey, box).background;
    std::vector<int> ink;
    ink.reserve(size_t(box.height()));
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const uchar *row = grey.constScanLine(y);
        ink.push_back(int(std::count_if(row + box.left(), row + box.right() + 1, [&](uchar level) {
            return std::abs(int(level) - background) > kStandsOut;
        })));
    }
    // Shares are of the third densest row, so that one or two rows of a rule
    // or an underline do not set them.
    std::vector<int> sorted = ink;
    const auto third = sorted.begin() + std::min<ptrdiff_t>(2, ptrdiff_t(sorted.size()) - 1);
    std::nth_element(sorted.begin(), third, sorted.end(), std::greater<>());
    const int reference = *third;
    if (reference == 0)
        return box.height();
    int top = 0;
    int bottom = -1;
    for (int y = 0, runTop = 0; y <= int(ink.size()); ++y) {
        if (y < int(ink.size()) && 5 * ink[size_t(y)] >= 2 * reference)
            continue;
        if (y - runTop > bottom - top + 1) {
            top = runTop;
            bottom = y - 1;
        }
        runTop = y + 1;
    }
    while (top > 0 && 10 * ink[size_t(top - 1)] >= reference)
        --top;
    return bottom - top + 1;
}

// Reading the whole page, the engine cuts each line out from its ascender
// line to its descender line (or its box, where that reaches further), padded,
// and scales that cut to its recognizer's height; reading the same cut alone
// gives the same text for the same work. A line cut out any other way scales
// differently: cut with a margin and laid out again as a single line, lines
// were measured by their own letters and read wider, which cost two thirds
// more work on small text.
QRect readArea(const tesseract::PageIterator &it, QRect box, QRect bounds)
{
    const auto level = tesseract::RIL_TEXTLINE;
    int top = box.top();
    int bottom = box.bottom() + 1;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (it.Baseline(level, &x1, &y1, &x2, &y2)) {
        float height = 0, descenders = 0, ascenders = 0;
        it.RowAttributes(&height, &descenders, &ascenders);
        // Image rows grow downwards; descenders are negative.
        const double baseline = (y1 + y2) / 2.0;
        top = std::min(top, static_cast<int>(std::floor(baseline - (height + descenders))));
        bottom = std::max(bottom, static_cast<int>(std::ceil(baseline - descenders)));
    }
    const QRect area(QPoint(box.left(), top), QPoint(box.right(), bottom - 1));
    return area.adjusted(-kLinePadding, -kLinePadding, kLinePadding, kLinePadding) & bounds;
}

// The text lines the page's layout finds, in reading order. An empty page and
// a layout that fails both give none.
std::vector<LayoutLine> layoutLines(tesseract::TessBaseAPI &api, const QImage &grey,
                                    const OcrOptions &options)
{
    configure(api, options, options.sparseText ? tesseract::PSM_SPARSE_TEXT : tesseract::PSM_AUTO);
    Bilevel bilevel;
    if (options.localThreshold) {
        setImage(api, grey, grey.rect());
    } else {
        bilevel = otsuBilevel(grey);
        api.SetImage(bilevel.bits.data(), grey.width(), grey.height(), 0, bilevel.bytesPerLine);
    }
    api.SetSourceResolution(kEstimatedResolution);
    std::vector<LayoutLine> lines;
    std::unique_ptr<tesseract::PageIterator> it;
#pragma omp teams num_teams(1) thread_limit(1)
    {
        it.reset(api.AnalyseLayout());
    }
    if (it) {
        const auto level = tesseract::RIL_TEXTLINE;
        do {
            if (it->Empty(level) || !PTIsTextType(it->BlockType()))
                continue;
            int left = 0, top = 0, right = 0, bottom = 0;
            if (!it->BoundingBox(level, &left, &top, &right, &bottom) || right <= left || bottom <= top)
                continue;
            const QRect box(QPoint(left, top), QPoint(right - 1, bottom - 1));
            lines.push_back({box, readArea(*it, box, grey.rect())});
        } while (it->Next(level));
    }
    it.reset();
    api.Clear();
    return lines;
}

// Whether `a` and `b` sit on one row of text: they share most of their
// height and are of a size.
bool onOneRow(QRect a, QRect b)
{
    const int shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
    const int lower = std::min(a.height(), b.height());
    const int higher = std::max(a.height(), b.height());
    return 5 * shared >= 3 * lower && 5 * higher <= 8 * lower;
}

// Whether the stretch between `left` and `right` (one row, `right` further
// right) is what lies between the words of one line: no blank wider than a
// few spaces, and no rule (a window's frame, a grid line) that runs above and
// below the text.
bool wordsApart(const QImage &layoutImage, QRect left, QRect right)
{
    const int top = std::max(left.top(), right.top());
    const int bottom = std::min(left.bottom(), right.bottom());
    const int height = bottom - top + 1;
    const int reach = height / 2;
    const int ruleTop = std::max(0, top - reach);
    const int ruleBottom = std::min(layoutImage.height() - 1, bottom + reach);
    const int widestBlank = 6 * std::min(left.height(), right.height()) / 5;
    int blank = 0;
    for (int x = left.right() + 1; x < right.left(); ++x) {
        int ink = 0;
        int ruleInk = 0;
        for (int y = ruleTop; y <= ruleBottom; ++y) {
            if (layoutImage.constScanLine(y)[x] >= 128)
                continue;
            ++ruleInk;
            ink += y >= top && y <= bottom ? 1 : 0;
        }
        if (10 * ruleInk >= 9 * (ruleBottom - ruleTop + 1))
            return false;
        blank = ink == 0 ? blank + 1 : 0;
        if (blank > widestBlank)
            return false;
    }
    return true;
}

// The layout takes a row apart where it sees columns: the lines of a log,
// whose times, hosts and programs line up from row to row, came apart into a
// piece per column, with pieces lost between them, and no piece was a whole
// line to name the capture by. Pieces of one row that stand words apart are
// read as one line.
std::vector<LayoutLine> joinRows(std::vector<LayoutLine> lines, const QImage &layoutImage)
{
    std::vector<size_t> byLeft(lines.size());
    std::iota(byLeft.begin(), byLeft.end(), size_t(0));
    std::stable_sort(byLeft.begin(), byLeft.end(),
                     [&](size_t a, size_t b) { return lines[a].box.left() < lines[b].box.left(); });
    std::vector<bool> joined(lines.size());
    for (size_t i : byLeft) {
        if (joined[i])
            continue;
        LayoutLine &line = lines[i];
        for (bool grew = true; grew;) {
            grew = false;
            // The nearest piece to the right on the same row.
            const LayoutLine *next = nullptr;
            size_t nextIndex = 0;
            for (size_t j : byLeft) {
                const QRect &box = lines[j].box;
                if (j != i && !joined[j] && box.left() > line.box.right() && onOneRow(line.box, box) &&
                    (!next || box.left() < next->box.left())) {
                    next = &lines[j];
                    nextIndex = j;
                }
            }
            if (next && wordsApart(layoutImage, line.box, next->box)) {
                line.box |= next->box;
                line.readArea |= next->readArea;
                joined[nextIndex] = true;
                grew = true;
            }
        }
    }
    std::vector<LayoutLine> rows;
    for (size_t i = 0; i < lines.size(); ++i)
        if (!joined[i])
            rows.push_back(lines[i]);
    return rows;
}

// The rows of `box` that hold this part's text: of the runs of rows with
// text on them (which the layout image shows dark), the one with the most.
// The rest is what the box took in from the other part (the lines above and
// below this one when they were smaller).
QRect inkRows(const QImage &layoutImage, QRect box)
{
    // A row crossing only the frames of the windows either side is no text.
    constexpr long kFrameInk = 4;
    int bestTop = 0;
    int bestBottom = -1;
    long bestInk = 0;
    int runTop = 0;
    long runInk = 0;
    for (int y = box.top(); y <= box.bottom() + 1; ++y) {
        long ink = 0;
        if (y <= box.bottom()) {
            const uchar *row = layoutImage.constScanLine(y);
            ink = std::count_if(row + box.left(), row + box.right() + 1,
                                [](uchar level) { return level < 128; });
        }
        if (ink > kFrameInk) {
            if (runInk == 0)
                runTop = y;
            runInk += ink;
            continue;
        }
        if (runInk > bestInk) {
            bestInk = runInk;
            bestTop = runTop;
            bestBottom = y - 1;
        }
        runInk = 0;
    }
    return bestInk > 0 ? QRect(QPoint(box.left(), bestTop), QPoint(box.right(), bestBottom)) : QRect();
}

// The layout runs a line on where it meets a window of the other polarity
// (a dialog's line into the terminal behind it, a log's line across the
// frame of the window beside it); each part is read in its own polarity.
std::vector<LayoutLine> splitAtPolarity(const std::vector<LayoutLine> &lines, const BackgroundMap &background,
                                        const QImage &layoutImage)
{
    std::vector<LayoutLine> parts;
    for (const LayoutLine &line : lines) {
        const std::vector<std::pair<int, int>> stretches = background.stretches(line.readArea);
        if (stretches.size() == 1) {
            parts.push_back(line);
            continue;
        }
        for (const auto &[first, last] : stretches) {
            const QRect band(QPoint(first, line.readArea.top()), QPoint(last, line.readArea.bottom()));
            const QRect box = inkRows(layoutImage, line.box & band);
            if (!box.isEmpty())
                parts.push_back(
                    {box, box.adjusted(0, -kLinePadding, 0, kLinePadding) & line.readArea & band});
        }
    }
    return parts;
}

// The stretches of a line's cut the engine reads: blank costs as much to
// read as text. A blank inside the cut wider than twice its height (between
// a panel's task button and its clock, between the captions of a row of
// pictures, a terminal line and the window's frame) is left out, and so is
// blank at either end; the text keeps half a cut's height of blank on
// either side, more than the engine pads a word with on the whole page. A
// column holds ink where a pixel lies further from its row's background than
// faint text, a disabled label or a low-contrast separator do.
struct Piece {
    size_t line;
    QRect area;
};

constexpr int kFaintInk = 24;

void appendPieces(const QImage &grey, size_t line, QRect area, std::vector<Piece> &pieces)
{
    // Each row against its own commonest level, so that a band of another
    // colour across the cut (the desktop above a panel) is no ink.
    std::vector<int> backgrounds(size_t(area.height()));
    std::vector<bool> textured(size_t(area.height()));
    for (int y = 0; y < area.height(); ++y) {
        const uchar *row = grey.constScanLine(area.top() + y) + area.left();
        std::array<int, 256> histogram{};
        for (int x = 0; x < area.width(); ++x)
            ++histogram[row[x]];
        const auto mode = std::max_element(histogram.begin(), histogram.end());
        backgrounds[size_t(y)] = int(mode - histogram.begin());
        textured[size_t(y)] = 2 * *mode < area.width();
    }
    // Rows at the cut's edges without a background of their own are what
    // the cut took in from above or below (the bottoms of pictures over
    // their captions); the text lies between them.
    int top = 0;
    int bottom = area.height() - 1;
    while (top <= bottom && textured[size_t(top)])
        ++top;
    while (bottom >= top && textured[size_t(bottom)])
        --bottom;
    std::vector<bool> ink(size_t(area.width()));
    for (int y = top; y <= bottom; ++y) {
        const uchar *row = grey.constScanLine(area.top() + y) + area.left();
        for (int x = 0; x < area.width(); ++x)
            if (std::abs(int(row[x]) - backgrounds[size_t(y)]) > kFaintInk)
                ink[size_t(x)] = true;
    }
    const auto first = std::find(ink.begin(), ink.end(), true);
    if (first == ink.end()) {
        pieces.push_back({line, area});
        return;
    }
    const int keep = std::max(kLinePadding, area.height() / 2);
    const int last = int(ink.rend() - std::find(ink.rbegin(), ink.rend(), true)) - 1;
    int start = std::max(0, int(first - ink.begin()) - keep);
    for (int x = int(first - ink.begin()); x <= last;) {
        int end = x; // ink from x up to end, then blank up to next
        while (end <= last && ink[size_t(end)])
            ++end;
        int next = end;
        while (next <= last && !ink[size_t(next)])
            ++next;
        if (next <= last && next - end > 2 * area.height()) {
            pieces.push_back(
                {line, QRect(area.left() + start, area.top(), end + keep - start, area.height())});
            start = next - keep;
        }
        x = next;
    }
    const int end = std::min(area.width(), last + 1 + keep);
    pieces.push_back({line, QRect(area.left() + start, area.top(), end - start, area.height())});
}

// Reads the pieces whose turn comes up, one at a time, until none is left or
// another reader failed. Each is read as a raw line: the cut is already the
// one the whole page reads, so no layout runs again inside it.
void readPieces(tesseract::TessBaseAPI &api, const QImage &grey, const OcrOptions &options,
                const std::vector<LayoutLine> &layout, const std::vector<Piece> &pieces,
                const std::vector<size_t> &order, std::vector<OcrLine> &results, std::atomic<size_t> &next,
                std::atomic<bool> &failed)
{
    configure(api, options, tesseract::PSM_RAW_LINE);
    for (size_t turn = next++; turn < order.size() && !failed; turn = next++) {
        const size_t i = order[turn];
        const QRect area = pieces[i].area;
        if (layout[pieces[i].line].lightOnDark) {
            QImage cut = grey.copy(area);
            cut.invertPixels();
            setImage(api, cut, cut.rect());
        } else {
            setImage(api, grey, area);
        }
        recognizeSingleThreaded(api);
        OcrLine read;
        for (const OcrLine &line : resultLines(api)) {
            read.text += line.text;
            read.words += line.words;
        }
        for (OcrWord &word : read.words) // their boxes lie in the cut
            word.box.translate(area.topLeft());
        results[i] = std::move(read);
    }
    api.Clear();
}

// The order in which the engines take the pieces up: the longest work first,
// so that no engine is left with a long piece once the others are done (a
// wide line at the end of the page kept one engine reading it alone for a
// fifth of the time). The engine scales each cut to a fixed height, so its
// work grows with the cut's width over its height.
std::vector<size_t> readingOrder(const std::vector<Piece> &pieces)
{
    std::vector<double> work(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        const QRect &area = pieces[i].area;
        work[i] = area.height() > 0 ? double(area.width()) / area.height() : 0;
    }
    std::vector<size_t> order(pieces.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return work[a] > work[b]; });
    return order;
}

// The line's text from its pieces' reads, a space between them.
OcrLine joinedRead(const LayoutLine &line, std::span<const OcrLine> reads)
{
    OcrLine joined{{}, line.box, {}};
    if (reads.size() == 1) {
        joined.text = reads.front().text;
        joined.words = reads.front().words;
        return joined;
    }
    QStringList texts;
    for (const OcrLine &read : reads) {
        const QString text = read.text.trimmed();
        if (!text.isEmpty())
            texts.append(text);
        joined.words += read.words;
    }
    joined.text = texts.join(u' ');
    return joined;
}

// Sets each line's letter height. Lines set in one font measure a pixel
// apart now and then, as their letters' tips fall on the pixel grid; a height
// within a pixel or so of one more lines share takes theirs, so that such
// lines stay alike in size.
void measureLetters(QList<OcrLine> &lines, const QImage &grey)
{
    std::map<int, int> counts;
    for (OcrLine &line : lines) {
        const QRect box = line.box & grey.rect();
        line.letterHeight = box.isEmpty() ? line.box.height() : letterHeight(grey, box);
        ++counts[line.letterHeight];
    }
    std::map<int, int> settled;
    for (const auto &[height, count] : counts) {
        const int reach = std::max(1, height / 12);
        int best = height;
        for (auto it = counts.lower_bound(height - reach); it != counts.end() && it->first <= height + reach;
             ++it)
            if (it->second > counts[best])
                best = it->first;
        settled[height] = best;
    }
    for (OcrLine &line : lines)
        line.letterHeight = settled[line.letterHeight];
}

} // namespace

int startedEngines()
{
    return g_startedEngines.load();
}

void startHelperEngines()
{
    // The engine's own process-wide state must outlive the helpers, which
    // stop their engines when the process ends: it comes with the first
    // engine, so the helpers come after it.
    if (g_startedEngines.load() == 0)
        return;
    helpers().start(engineCount({}) - 1);
}

bool releaseHelperEngines()
{
    return helpers().release();
}

QList<OcrLine> recognizeLines(const QImage &image, const OcrOptions &options)
{
    if (image.isNull() || image.width() < 3 || image.height() < 3)
        return {};
    const QImage grey = image.format() == QImage::Format_Grayscale8
                            ? image
                            : image.convertToFormat(QImage::Format_Grayscale8);

    tesseract::TessBaseAPI &api = threadEngine().api();
    const int engines = engineCount(options);
    if (engines == 1 && !options.linePolarity) {
        QList<OcrLine> lines = readPage(api, grey, options);
        measureLetters(lines, grey);
        return lines;
    }

    // Reading the lines is nearly all of the work and each line reads alone,
    // so the layout runs once here and the lines are shared out among this
    // thread's engine and the helpers; they come back in the layout's order.
    std::vector<LayoutLine> layout;
    if (options.linePolarity) {
        const BackgroundMap background(grey);
        const QImage image = background.layoutImage(grey);
        layout = splitAtPolarity(joinRows(layoutLines(api, image, options), image), background, image);
    } else {
        layout = layoutLines(api, grey, options);
    }
    if (options.linePolarity)
        for (LayoutLine &line : layout)
            line.lightOnDark = isLightOnDark(grey, line.readArea);
    std::vector<Piece> pieces;
    for (size_t i = 0; i < layout.size(); ++i)
        appendPieces(grey, i, layout[i].readArea, pieces);
    std::vector<OcrLine> results(pieces.size());
    const std::vector<size_t> order = readingOrder(pieces);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr firstError;
    std::mutex errorMutex;
    auto fail = [&](std::exception_ptr error) {
        failed = true;
        std::lock_guard lock(errorMutex);
        if (!firstError)
            firstError = error;
    };

    // Another read that has the helpers leaves this one to read alone.
    std::unique_lock use(helpers().use(), std::try_to_lock);
    const int wanted = std::min(engines, static_cast<int>(pieces.size())) - 1;
    const Helpers::Work work{[&](tesseract::TessBaseAPI &helper) {
                                 readPieces(helper, grey, options, layout, pieces, order, results, next,
                                            failed);
                             },
                             fail};
    const bool lent = use.owns_lock() && wanted > 0;
    if (lent)
        helpers().open(wanted, work);
    try {
        readPieces(api, grey, options, layout, pieces, order, results, next, failed);
    } catch (...) {
        api.Clear();
        fail(std::current_exception());
    }
    if (lent)
        helpers().close();
    if (firstError)
        std::rethrow_exception(firstError);

    QList<OcrLine> lines;
    for (size_t first = 0, end = 0; first < pieces.size(); first = end) {
        const size_t line = pieces[first].line;
        while (end < pieces.size() && pieces[end].line == line)
            ++end;
        OcrLine read = joinedRead(layout[line], std::span(results).subspan(first, end - first));
        if (!read.text.isEmpty())
            lines.append(std::move(read));
    }
    measureLetters(lines, grey);
    return lines;
}

} // namespace platform
