#include "Platform/OcrEngine.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <atomic>
#include <memory>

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

Engine &threadEngine()
{
    thread_local std::unique_ptr<Engine> engine;
    if (!engine) {
        engine = std::make_unique<Engine>();
        ++g_startedEngines;
    }
    return *engine;
}

} // namespace

int startedEngines()
{
    return g_startedEngines.load();
}

QList<OcrLine> recognizeLines(const QImage &image, const OcrOptions &options)
{
    if (image.isNull() || image.width() < 3 || image.height() < 3)
        return {};
    const QImage grey = image.format() == QImage::Format_Grayscale8
                            ? image
                            : image.convertToFormat(QImage::Format_Grayscale8);

    tesseract::TessBaseAPI &api = threadEngine().api();
    api.SetPageSegMode(options.sparseText ? tesseract::PSM_SPARSE_TEXT : tesseract::PSM_AUTO);
    api.SetVariable("tessedit_do_invert", options.engineInversion ? "1" : "0");
    api.SetVariable("thresholding_method", options.localThreshold ? "1" : "0");
    api.SetImage(grey.constBits(), grey.width(), grey.height(), 1, static_cast<int>(grey.bytesPerLine()));
    // Screens carry no resolution; this only silences the engine's guess.
    api.SetSourceResolution(96);

    // The engine's OpenMP threads triple the CPU for no gain in time on
    // screenshots. Its LSTM asks for four threads explicitly, which neither
    // omp_set_num_threads nor anything but the thread limit overrides, and
    // OMP_THREAD_LIMIT is read once when OpenMP loads, before main(). A host
    // teams region sets that limit for what runs inside it, on this thread.
    int status = 0;
#pragma omp teams num_teams(1) thread_limit(1)
    {
        status = api.Recognize(nullptr);
    }
    QList<OcrLine> lines;
    if (status != 0) {
        api.Clear();
        throw OcrError("Text recognition failed");
    }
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
    api.Clear();
    return lines;
}

} // namespace platform
