#include "Platform/OcrEngine.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

namespace {

class Engine {
public:
    Engine()
    {
        if (m_api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0)
            throw OcrError("Text recognition is not available: the English language data "
                           "for Tesseract could not be loaded");
        m_api.SetVariable("debug_file", "/dev/null");
    }
    ~Engine() { m_api.End(); }

    tesseract::TessBaseAPI &api() { return m_api; }

private:
    tesseract::TessBaseAPI m_api;
};

std::atomic<int> g_startedEngines{0};

// Room around a line box, for strokes the layout left outside it and for
// the background the line is thresholded against: a quarter of the line's
// height keeps large digits' gaps as the whole page reads them; less split
// or merged them, more took in the neighbouring lines of small text.
constexpr int kMinLineMargin = 2;

Engine &threadEngine()
{
    thread_local std::unique_ptr<Engine> engine;
    if (!engine) {
        engine = std::make_unique<Engine>();
        ++g_startedEngines;
    }
    return *engine;
}

// Engines lent to the threads that help read one image. Starting one costs
// tens of megabytes, so they are kept while screenshots keep coming and
// stopped with the memory release after a quiet spell.
class HelperEngines {
public:
    std::unique_ptr<Engine> take()
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_idle.empty()) {
                std::unique_ptr<Engine> engine = std::move(m_idle.back());
                m_idle.pop_back();
                return engine;
            }
        }
        return std::make_unique<Engine>();
    }

    void give(std::unique_ptr<Engine> engine)
    {
        std::lock_guard lock(m_mutex);
        m_idle.push_back(std::move(engine));
    }

    void release()
    {
        std::vector<std::unique_ptr<Engine>> stopped;
        std::lock_guard lock(m_mutex);
        stopped.swap(m_idle);
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Engine>> m_idle;
};

HelperEngines &helperEngines()
{
    static HelperEngines engines;
    return engines;
}

int engineCount(const OcrOptions &options, int lineCount)
{
    int count = options.engines;
    if (count <= 0) {
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        count = std::clamp(cores - 1, 1, 4);
    }
    return std::clamp(count, 1, std::max(1, lineCount));
}

void prepare(tesseract::TessBaseAPI &api, const QImage &grey, const OcrOptions &options,
             tesseract::PageSegMode mode)
{
    api.SetPageSegMode(mode);
    api.SetVariable("tessedit_do_invert", options.engineInversion ? "1" : "0");
    api.SetVariable("thresholding_method", options.localThreshold ? "1" : "0");
    api.SetImage(grey.constBits(), grey.width(), grey.height(), 1, static_cast<int>(grey.bytesPerLine()));
    // Screens carry no resolution; this only silences the engine's guess.
    api.SetSourceResolution(96);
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
    if (it) {
        const auto level = tesseract::RIL_TEXTLINE;
        do {
            if (it->Empty(level))
                continue;
            std::unique_ptr<char[]> text(it->GetUTF8Text(level));
            int left = 0, top = 0, right = 0, bottom = 0;
            if (!text || !it->BoundingBox(level, &left, &top, &right, &bottom))
                continue;
            lines.append(
                {QString::fromUtf8(text.get()), QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))});
        } while (it->Next(level));
    }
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

// The text lines the page's layout finds, in reading order, in pixels. An
// empty page and a layout that fails both give none.
std::vector<QRect> layoutLines(tesseract::TessBaseAPI &api, const QImage &grey, const OcrOptions &options)
{
    prepare(api, grey, options, options.sparseText ? tesseract::PSM_SPARSE_TEXT : tesseract::PSM_AUTO);
    std::vector<QRect> boxes;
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
            if (it->BoundingBox(level, &left, &top, &right, &bottom) && right > left && bottom > top)
                boxes.emplace_back(QPoint(left, top), QPoint(right - 1, bottom - 1));
        } while (it->Next(level));
    }
    it.reset();
    api.Clear();
    return boxes;
}

// Reads the lines whose turn comes up, one at a time, until none is left or
// another reader failed. Each line is thresholded and read on its own, which
// reads the same words as the whole page does: the recognizer works line by
// line there too.
void readLines(tesseract::TessBaseAPI &api, const QImage &grey, const OcrOptions &options,
               const std::vector<QRect> &boxes, std::vector<QList<OcrLine>> &results,
               std::atomic<size_t> &next, std::atomic<bool> &failed)
{
    prepare(api, grey, options, tesseract::PSM_SINGLE_LINE);
    const QRect bounds = grey.rect();
    for (size_t i = next++; i < boxes.size() && !failed; i = next++) {
        const int margin = std::max(kMinLineMargin, boxes[i].height() / 4);
        const QRect box = boxes[i].adjusted(-margin, -margin, margin, margin) & bounds;
        api.SetRectangle(box.left(), box.top(), box.width(), box.height());
        recognizeSingleThreaded(api);
        results[i] = resultLines(api);
    }
    api.Clear();
}

} // namespace

int startedEngines()
{
    return g_startedEngines.load();
}

void releaseHelperEngines()
{
    helperEngines().release();
}

QList<OcrLine> recognizeLines(const QImage &image, const OcrOptions &options)
{
    if (image.isNull() || image.width() < 3 || image.height() < 3)
        return {};
    const QImage grey = image.format() == QImage::Format_Grayscale8
                            ? image
                            : image.convertToFormat(QImage::Format_Grayscale8);

    tesseract::TessBaseAPI &api = threadEngine().api();
    if (options.engines == 1)
        return readPage(api, grey, options);

    // Reading the lines is nearly all of the work and each line reads alone,
    // so the layout runs once here and the lines are shared out among this
    // thread's engine and the helpers; they come back in the layout's order.
    const std::vector<QRect> boxes = layoutLines(api, grey, options);
    std::vector<QList<OcrLine>> results(boxes.size());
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

    std::vector<std::thread> helpers;
    helpers.reserve(4);
    const int count = engineCount(options, static_cast<int>(boxes.size()));
    auto help = [&] {
        try {
            std::unique_ptr<Engine> engine = helperEngines().take();
            try {
                readLines(engine->api(), grey, options, boxes, results, next, failed);
            } catch (...) {
                engine->api().Clear();
                helperEngines().give(std::move(engine));
                throw;
            }
            helperEngines().give(std::move(engine));
        } catch (...) {
            fail(std::current_exception());
        }
    };
    for (int i = 1; i < count; ++i) {
        try {
            helpers.emplace_back(help);
        } catch (const std::system_error &) {
            break; // no thread to be had: fewer hands read the lines
        }
    }
    try {
        readLines(api, grey, options, boxes, results, next, failed);
    } catch (...) {
        api.Clear();
        fail(std::current_exception());
    }
    for (std::thread &helper : helpers)
        helper.join();
    if (firstError)
        std::rethrow_exception(firstError);

    QList<OcrLine> lines;
    for (QList<OcrLine> &read : results)
        lines.append(std::move(read));
    return lines;
}

} // namespace platform
