#include "Platform/OcrEngine.h"

#include "Platform/Log.h"

#include <leptonica/allheaders.h>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

// The engine library's switch between its arithmetic paths, which its
// public headers leave out.
namespace tesseract {
class SIMDDetect {
public:
    static void Update();
};
} // namespace tesseract

namespace platform {

std::vector<OcrArithmetic> availableOcrArithmetics()
{
    std::vector<OcrArithmetic> available = {OcrArithmetic::generic};
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init(); // also asked before the program's constructors have run
    if (__builtin_cpu_supports("sse4.1"))
        available.push_back(OcrArithmetic::sse);
    if (__builtin_cpu_supports("avx2"))
        available.push_back(OcrArithmetic::avx2);
#endif
    return available;
}

OcrArithmetic defaultOcrArithmetic()
{
    static const OcrArithmetic fastest = availableOcrArithmetics().back();
    return fastest;
}

namespace {

// Starting and stopping an engine writes settings the engine keeps for the
// whole process (its debug file among them): one at a time.
std::mutex &engineStartMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The engine's debug output goes to a file named by a setting of the whole
// process, which every engine reads while it works: set by each new engine,
// it was written while another engine read it. It is set once, before the
// first engine starts.
void silenceEngineDebugOutput()
{
    static std::once_flag once;
    std::call_once(once, [] {
        tesseract::TessBaseAPI settings; // not started: it sets the process's settings
        settings.SetVariable("debug_file", "/dev/null");
    });
}

// Guarded by engineStartMutex(): the engines that run, the arithmetic the
// next to start takes, and the one the engine library is set to.
int g_liveEngines = 0;
OcrArithmetic g_chosenArithmetic = defaultOcrArithmetic();
std::optional<OcrArithmetic> g_appliedArithmetic;

const char *dotProductName(OcrArithmetic arithmetic)
{
    switch (arithmetic) {
    case OcrArithmetic::avx2:
        return "avx2";
    case OcrArithmetic::sse:
        return "sse";
    case OcrArithmetic::generic:
        break;
    }
    return "generic";
}

// With engineStartMutex() held and no engine running: the engine library's
// arithmetic is one setting of the whole process, read only by its own
// command-line program, which then has it take effect.
void applyArithmetic(OcrArithmetic arithmetic)
{
    tesseract::TessBaseAPI settings; // not started: it sets the process's settings
    settings.SetVariable("dotproduct", dotProductName(arithmetic));
    tesseract::SIMDDetect::Update();
    std::string applied;
    // A library built without that path keeps its own pick and says generic:
    // generic it is, then, on every machine.
    if (!settings.GetVariableAsString("dotproduct", &applied) || applied != dotProductName(arithmetic)) {
        settings.SetVariable("dotproduct", "generic");
        tesseract::SIMDDetect::Update();
    }
    g_appliedArithmetic = arithmetic;
}

// The image library under the engine reports its own complaints on raw
// stderr, past the log's format and filter ("Error in boxClipToRectangle:
// box outside rectangle" from the engine's search for pictures in a page's
// layout, which clips boxes it made itself): they go to the log at debug
// level, where a developer finds them. Called from the reading threads.
void imageLibraryMessage(const char *message)
{
    qCDebug(log::pipeline(), "image library: %s", qUtf8Printable(QString::fromUtf8(message).trimmed()));
}

class Engine {
public:
    Engine()
    {
        silenceEngineDebugOutput();
        static std::once_flag routed;
        std::call_once(routed, [] { leptSetStderrHandler(imageLibraryMessage); });
        std::lock_guard lock(engineStartMutex());
        if (g_appliedArithmetic != g_chosenArithmetic)
            applyArithmetic(g_chosenArithmetic);
        if (m_api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0)
            throw OcrError("Text recognition is not available: the English language data "
                           "for Tesseract could not be loaded");
        ++g_liveEngines;
    }
    ~Engine()
    {
        std::lock_guard lock(engineStartMutex());
        m_api.End();
        --g_liveEngines;
    }

    tesseract::TessBaseAPI &api() { return m_api; }

private:
    tesseract::TessBaseAPI m_api;
};

std::atomic<int> g_startedEngines{0};

// The engine a thread reads on. A quiet app stops it from whichever thread
// releases memory, while the thread does not read, and a screenshot on its
// way has it started again before its turn (see Helpers::refill).
struct ReaderSlot {
    std::mutex use; // held while the thread reads
    std::unique_ptr<Engine> engine;
    bool released = false; // stopped by a release, not yet started again
    bool refilling = false;
};

std::mutex &slotsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::weak_ptr<ReaderSlot>> &readerSlots()
{
    static std::vector<std::weak_ptr<ReaderSlot>> slots;
    return slots;
}

std::vector<std::shared_ptr<ReaderSlot>> liveSlots()
{
    std::lock_guard lock(slotsMutex());
    std::vector<std::shared_ptr<ReaderSlot>> live;
    for (const std::weak_ptr<ReaderSlot> &slot : readerSlots())
        if (std::shared_ptr<ReaderSlot> held = slot.lock())
            live.push_back(std::move(held));
    return live;
}

// The calling thread's engine, started on first use or after a release, and
// held for one read.
class ThreadEngine {
public:
    ThreadEngine() : m_slot(threadSlot()), m_use(m_slot->use)
    {
        if (!m_slot->engine) {
            m_slot->engine = std::make_unique<Engine>();
            ++g_startedEngines;
        }
        m_slot->released = false;
    }

    tesseract::TessBaseAPI &api() { return m_slot->engine->api(); }

private:
    static std::shared_ptr<ReaderSlot> threadSlot()
    {
        thread_local std::shared_ptr<ReaderSlot> slot;
        if (!slot) {
            slot = std::make_shared<ReaderSlot>();
            std::lock_guard lock(slotsMutex());
            std::erase_if(readerSlots(), [](const std::weak_ptr<ReaderSlot> &gone) { return gone.expired(); });
            readerSlots().push_back(slot);
        }
        return slot;
    }

    std::shared_ptr<ReaderSlot> m_slot;
    std::lock_guard<std::mutex> m_use;
};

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

    // Starts an engine for `slot`, whose thread's engine a release stopped,
    // on a thread of its own, and hands it over unless the thread has started
    // one meanwhile.
    void refill(const std::shared_ptr<ReaderSlot> &slot)
    {
        {
            std::lock_guard lock(m_mutex);
            try {
                m_threads.push_back(std::make_unique<Thread>());
                Thread &thread = *m_threads.back();
                ++m_starting;
                thread.thread = std::thread([this, &thread, slot] { runRefill(thread, slot); });
                return;
            } catch (const std::system_error &) {
                --m_starting;
                m_threads.pop_back();
            }
        }
        // No thread to be had: the reader starts its own when it reads.
        std::lock_guard use(slot->use);
        slot->refilling = false;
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

    void runRefill(Thread &self, const std::shared_ptr<ReaderSlot> &slot)
    {
        std::unique_ptr<Engine> engine;
        try {
            engine = std::make_unique<Engine>();
        } catch (...) {
            // The reader starts its own, and says why if it cannot.
        }
        {
            std::lock_guard use(slot->use);
            if (engine && !slot->engine) {
                slot->engine = std::move(engine);
                slot->released = false;
                ++g_startedEngines;
            }
            slot->refilling = false;
        }
        engine.reset();
        std::lock_guard lock(m_mutex);
        --m_starting;
        self.ended = true;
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

int engineCount(int engines)
{
    if (engines > 0)
        return engines;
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

void configure(tesseract::TessBaseAPI &api, tesseract::PageSegMode mode)
{
    api.SetPageSegMode(mode);
    // Lines of light text come turned over already; the engine's own second
    // reading of a line turned over, and its local thresholding, gained no
    // word on captures, and the latter lost words beside panels.
    api.SetVariable("tessedit_do_invert", "0");
    api.SetVariable("thresholding_method", "0");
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

QList<OcrLine> readPage(tesseract::TessBaseAPI &api, const QImage &grey)
{
    configure(api, tesseract::PSM_AUTO);
    setImage(api, grey, grey.rect());
    recognizeSingleThreaded(api);
    QList<OcrLine> lines = resultLines(api);
    api.Clear();
    return lines;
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
    return area.adjusted(-kOcrLinePadding, -kOcrLinePadding, kOcrLinePadding, kOcrLinePadding) & bounds;
}

std::vector<OcrLayoutLine> layoutOf(tesseract::TessBaseAPI &api, const QImage &bilevel)
{
    configure(api, tesseract::PSM_AUTO);
    api.SetImage(bilevel.constBits(), bilevel.width(), bilevel.height(), 0,
                 static_cast<int>(bilevel.bytesPerLine()));
    api.SetSourceResolution(kEstimatedResolution);
    std::vector<OcrLayoutLine> lines;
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
            lines.push_back({box, readArea(*it, box, bilevel.rect())});
        } while (it->Next(level));
    }
    it.reset();
    api.Clear();
    return lines;
}

// Reads the cuts whose turn comes up, one at a time, until none is left,
// another reader failed or `stopEarly` answers true. Each is read as a raw
// line: the cut is already the one the whole page reads, so no layout runs
// again inside it.
void readTurns(tesseract::TessBaseAPI &api, const QImage &grey, const std::vector<OcrCut> &cuts,
               const std::vector<size_t> &order, std::vector<OcrLine> &results, std::atomic<size_t> &next,
               std::atomic<bool> &failed, const std::function<bool()> &stopEarly)
{
    configure(api, tesseract::PSM_RAW_LINE);
    for (size_t turn = next++; turn < order.size() && !failed && !(stopEarly && stopEarly()); turn = next++) {
        const size_t i = order[turn];
        const QRect area = cuts[i].area;
        if (cuts[i].turnOver) {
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

// The order in which the engines take the cuts up: the longest work first,
// so that no engine is left with a long piece once the others are done (a
// wide line at the end of the page kept one engine reading it alone for a
// fifth of the time). The engine scales each cut to a fixed height, so its
// work grows with the cut's width over its height.
std::vector<size_t> readingOrder(const std::vector<OcrCut> &cuts)
{
    std::vector<double> work(cuts.size());
    for (size_t i = 0; i < cuts.size(); ++i) {
        const QRect &area = cuts[i].area;
        work[i] = area.height() > 0 ? double(area.width()) / area.height() : 0;
    }
    std::vector<size_t> order(cuts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return work[a] > work[b]; });
    return order;
}

} // namespace

int startedEngines()
{
    return g_startedEngines.load();
}

bool useOcrArithmetic(OcrArithmetic arithmetic)
{
    const std::vector<OcrArithmetic> available = availableOcrArithmetics();
    if (std::find(available.cbegin(), available.cend(), arithmetic) == available.cend())
        return false;
    std::lock_guard lock(engineStartMutex());
    if (g_liveEngines > 0)
        return arithmetic == g_appliedArithmetic;
    g_chosenArithmetic = arithmetic;
    return true;
}

OcrArithmetic ocrArithmetic()
{
    std::lock_guard lock(engineStartMutex());
    return g_chosenArithmetic;
}

QString toString(OcrArithmetic arithmetic)
{
    return QString::fromLatin1(dotProductName(arithmetic));
}

void startHelperEngines()
{
    // The engine's own process-wide state must outlive the helpers, which
    // stop their engines when the process ends: it comes with the first
    // engine, so the helpers come after it.
    if (g_startedEngines.load() == 0)
        return;
    // The reading engines first: engines start one at a time, and a read
    // waits for its own engine but never for a helper.
    for (const std::shared_ptr<ReaderSlot> &slot : liveSlots()) {
        std::unique_lock use(slot->use, std::try_to_lock);
        if (!use.owns_lock() || !slot->released || slot->refilling || slot->engine)
            continue; // reading, or running, or never stopped, or on its way
        slot->refilling = true;
        use.unlock();
        helpers().refill(slot);
    }
    helpers().start(engineCount(0) - 1);
}

bool releaseHelperEngines()
{
    return helpers().release();
}

bool releaseIdleEngines()
{
    if (!helpers().release())
        return false;
    for (const std::shared_ptr<ReaderSlot> &slot : liveSlots()) {
        std::unique_lock use(slot->use, std::try_to_lock);
        if (use.owns_lock() && slot->engine) {
            slot->engine.reset();
            slot->released = true;
        }
    }
    // The engine keeps the word lists of engines that stopped for the next
    // to start (some 4 MB): none is starting, and one that does reads them
    // again.
    std::lock_guard lock(engineStartMutex());
    tesseract::TessBaseAPI::ClearPersistentCache();
    return true;
}

std::vector<OcrLayoutLine> layoutLines(const QImage &bilevel)
{
    if (bilevel.isNull() || bilevel.format() != QImage::Format_Mono)
        return {};
    ThreadEngine engine;
    return layoutOf(engine.api(), bilevel);
}

QList<OcrLine> readPage(const QImage &grey)
{
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return {};
    ThreadEngine engine;
    return readPage(engine.api(), grey);
}

OcrLine readLine(const QImage &grey)
{
    OcrLine read;
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return read;
    ThreadEngine engine;
    tesseract::TessBaseAPI &api = engine.api();
    configure(api, tesseract::PSM_SINGLE_LINE);
    setImage(api, grey, grey.rect());
    recognizeSingleThreaded(api);
    for (const OcrLine &line : resultLines(api)) {
        read.text += line.text;
        read.words += line.words;
    }
    api.Clear();
    return read;
}

std::vector<OcrLine> readCuts(const QImage &grey, const std::vector<OcrCut> &cuts, int engines,
                              const std::function<bool()> &stopEarly)
{
    if (cuts.empty() || grey.format() != QImage::Format_Grayscale8)
        return std::vector<OcrLine>(cuts.size());
    ThreadEngine engine;
    tesseract::TessBaseAPI &api = engine.api();
    std::vector<OcrLine> results(cuts.size());
    const std::vector<size_t> order = readingOrder(cuts);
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
    const int wanted = std::min(engineCount(engines), static_cast<int>(cuts.size())) - 1;
    const Helpers::Work work{
        [&](tesseract::TessBaseAPI &helper) { readTurns(helper, grey, cuts, order, results, next, failed, stopEarly); },
        fail};
    const bool lent = use.owns_lock() && wanted > 0;
    if (lent)
        helpers().open(wanted, work);
    try {
        readTurns(api, grey, cuts, order, results, next, failed, stopEarly);
    } catch (...) {
        api.Clear();
        fail(std::current_exception());
    }
    if (lent)
        helpers().close();
    if (firstError)
        std::rethrow_exception(firstError);

    return results;
}

} // namespace platform
