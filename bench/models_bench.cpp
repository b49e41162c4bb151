// Figures for the library and search models over a large library.
//
//   models_bench [SCREENSHOTS | --million]    default 100000
//
// Builds a library of SCREENSHOTS screenshots in a temporary folder, each with
// a title, keywords and about 60 words of recognized text drawn from a
// vocabulary with a realistic spread of word frequencies. Then times
// LibraryModel::reload for each section, the day grouping of 5000 screenshots,
// the cleanup list, and searches as a user makes them: the query typed or
// pasted into a fresh search model, the model's own delay, the results handed
// back. For each search it reports the main thread's time: the keystroke
// itself and the longest the main thread was busy with one event until the
// results were in; and how long after the delay the results were there. Last,
// a word typed a key every 80 ms, each keystroke overtaking the last search.
// Goals at 100,000: each reload and the grouping under 30 ms, the cleanup
// reload under 100 ms; no keystroke and no main-thread event over 5 ms; results
// under 100 ms after the delay for three letters or more, 300 ms for fewer.

#include "AppCore/LibraryModel.h"
#include "AppCore/SearchModel.h"
#include "BenchLibrary.h"
#include "Store/Store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using appcore::LibraryModel;
using appcore::LibrarySection;
using namespace Qt::Literals::StringLiterals;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <class Work> double medianMs(int runs, Work work)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

// Times every event the main thread handles: what a user waits for when the
// window does not answer.
class TimedApplication : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth > 0 || QThread::currentThread() != thread())
            return QCoreApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMs();
        const bool handled = QCoreApplication::notify(receiver, event);
        longestEventMs = std::max(longestEventMs, double(timer.nsecsElapsed()) / 1e6);
        longestEventCpuMs = std::max(longestEventCpuMs, threadCpuMs() - cpuStart);
        --m_depth;
        return handled;
    }

    // On a loaded machine the wall clock also counts the time the thread
    // waited for a processor; its own processor time does not.
    static double threadCpuMs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }

    double longestEventMs = 0;
    double longestEventCpuMs = 0;

private:
    int m_depth = 0;
};

struct SearchFigures {
    double keystrokeMs = 0;       // the call that hands the text to the model
    double longestEventMs = 0;    // the longest main-thread event until the results are in
    double longestEventCpuMs = 0; // the same in the main thread's processor time
    double afterDelayMs = 0;      // results in, counted from the end of the delay
    qsizetype found = 0;
};

// One query typed or pasted at once into a fresh model, as a field does.
SearchFigures searchOnce(TimedApplication &app, const std::shared_ptr<store::Store> &store, qint64 limit,
                         const QString &query)
{
    appcore::SearchModel search(store, limit);
    app.processEvents();
    app.longestEventMs = 0;
    app.longestEventCpuMs = 0;
    SearchFigures figures;
    QElapsedTimer since;
    since.start();
    const double cpuStart = TimedApplication::threadCpuMs();
    search.setQuery(query);
    figures.keystrokeMs = double(since.nsecsElapsed()) / 1e6;
    const double keystrokeCpuMs = TimedApplication::threadCpuMs() - cpuStart;
    while (search.hasPendingSearch())
        app.processEvents(QEventLoop::WaitForMoreEvents);
    const double delayMs = double(appcore::SearchModel::defaultDelay.count());
    figures.afterDelayMs = std::max(0.0, double(since.nsecsElapsed()) / 1e6 - delayMs);
    figures.longestEventMs = std::max(figures.keystrokeMs, app.longestEventMs);
    figures.longestEventCpuMs = std::max(keystrokeCpuMs, app.longestEventCpuMs);
    figures.found = search.results().size();
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    TimedApplication app(argc, argv);
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int count = first == u"--million"_s ? 1000000 : argc > 1 ? first.toInt() : 100000;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Plimrook.sqlite"_s);
    store::Store::openStore(file); // creates and migrates the schema
    std::mt19937_64 random(20260307);
    bench::Corpus corpus(random, 30'000);
    std::map<QString, int> documentFrequency;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QElapsedTimer building;
    building.start();
    bench::buildLibrary(file, count, corpus, random, documentFrequency, now);
    const auto store = store::Store::openStore(file);
    std::printf("library: %lld screenshots, %d words of text each, built in %.1f s\n",
                static_cast<long long>(store->screenshotCount()), bench::wordsPerText,
                double(building.elapsed()) / 1e3);

    constexpr int runs = 15;
    const struct {
        const char *name;
        LibrarySection section;
    } sections[] = {
        {"all", LibrarySection::all()},          {"today", LibrarySection::today()},
        {"flagged", LibrarySection::flagged()},  {"category receipt", LibrarySection::category(u"receipt"_s)},
        {"folder 1", LibrarySection::folder(1)}, {"cleanup (no files exist)", LibrarySection::cleanup()},
    };
    for (const auto &s : sections) {
        LibraryModel model(
            store, [&] { return now; }, QTimeZone::utc());
        model.setSection(s.section);
        const double ms = medianMs(runs, [&] { model.reload(); });
        std::printf("reload %-26s %8.2f ms  (%lld items)\n", s.name, ms,
                    static_cast<long long>(model.visibleItems().size()));
    }

    LibraryModel model(
        store, [&] { return now; }, QTimeZone::utc());
    model.reload();
    qsizetype groups = 0;
    const double groupMs = medianMs(runs, [&] { groups = model.dayGroups().size(); });
    std::printf("day groups of %lld items          %8.2f ms  (%lld days)\n",
                static_cast<long long>(model.visibleItems().size()), groupMs, static_cast<long long>(groups));

    const QString broad = bench::broadestPrefix(documentFrequency);
    QString paste;
    while (paste.size() < 10'000)
        paste += corpus.words(random, bench::wordsPerText) + u'\n';
    paste.truncate(10'000);
    const QString everywhere = corpus.vocabulary[0];
    std::printf("\n\"%s\" is in %d of the texts\n", qPrintable(everywhere), documentFrequency[everywhere]);

    const struct {
        const char *name;
        QString query;
        double goalMs;
    } queries[] = {
        {"one letter", broad.left(1), 300},
        {"two letters", broad, 300},
        {"common word \"total\"", u"total"_s, 100},
        {"matching everything", everywhere, 100},
        {"two words", corpus.vocabulary[40] + u' ' + corpus.vocabulary[400], 100},
        {"10,000-character paste", paste, 100},
    };
    // keystroke: the call that hands the text to the model; main max: the
    // longest main-thread event until the results are in (main cpu: in the
    // main thread's processor time); results: after the
    // delay (median, worst); on main: the same search run on the main thread,
    // as every search was before it moved to a worker.
    std::printf("%-26s %5s %9s %9s %9s %9s %9s %9s %7s  %s\n", "search (ms)", "limit", "keystroke",
                "main max", "main cpu", "results", "worst", "on main", "found", "goal");
    constexpr int searchRuns = 7;
    for (const qint64 limit : {6, 500}) {
        for (const auto &q : queries) {
            std::vector<double> keystroke, longest, longestCpu, after;
            qsizetype found = 0;
            searchOnce(app, store, limit, q.query); // warm the page cache
            for (int run = 0; run < searchRuns; ++run) {
                const SearchFigures f = searchOnce(app, store, limit, q.query);
                keystroke.push_back(f.keystrokeMs);
                longest.push_back(f.longestEventMs);
                longestCpu.push_back(f.longestEventCpuMs);
                after.push_back(f.afterDelayMs);
                found = f.found;
            }
            const double worstMain = std::max(*std::max_element(keystroke.begin(), keystroke.end()),
                                              *std::max_element(longest.begin(), longest.end()));
            const double worstAfter = *std::max_element(after.begin(), after.end());
            const double onMain = medianMs(3, [&] {
                appcore::SearchModel search(store, limit);
                search.setQuery(q.query);
                search.runSearch();
            });
            const bool met = worstMain < 5 && worstAfter < q.goalMs;
            std::printf("%-26s %5lld %9.2f %9.2f %9.2f %9.1f %9.1f %9.1f %7lld  main < 5, results < %.0f%s\n",
                        q.name, static_cast<long long>(limit), median(keystroke), median(longest),
                        median(longestCpu), median(after), worstAfter, onMain, static_cast<long long>(found),
                        q.goalMs, met ? "" : "  MISSED");
            if (worstMain >= 5)
                std::printf("%-26s       main thread worst %.2f ms wall, %.2f ms processor\n", "", worstMain,
                            *std::max_element(longestCpu.begin(), longestCpu.end()));
        }
    }

    // Typed at a steady 80 ms a key, slower than the delay: every keystroke
    // starts a search and the next one stops it, until the last is answered.
    for (const QString &typed : {u"total"_s, u"the total"_s}) {
        appcore::SearchModel search(store, 6);
        app.processEvents();
        app.longestEventMs = 0;
        app.longestEventCpuMs = 0;
        QElapsedTimer since;
        for (qsizetype n = 1; n <= typed.size(); ++n) {
            search.setQuery(typed.left(n));
            since.start();
            while (n < typed.size() && since.elapsed() < 80)
                app.processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        while (search.hasPendingSearch())
            app.processEvents(QEventLoop::WaitForMoreEvents);
        const double afterDelayMs =
            double(since.nsecsElapsed()) / 1e6 - double(appcore::SearchModel::defaultDelay.count());
        std::printf("typing \"%s\" 80 ms a key: main max %.2f ms (%.2f ms processor), results %.1f ms after "
                    "the last delay (%lld found)\n",
                    qPrintable(typed), app.longestEventMs, app.longestEventCpuMs, afterDelayMs,
                    static_cast<long long>(search.results().size()));
    }
    return 0;
}
