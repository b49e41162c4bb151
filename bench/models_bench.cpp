// Figures for the library and search models over a large library.
//
//   models_bench [SCREENSHOTS | --million] [--keep FILE]    default 100000
//
// With --keep the library is built once at FILE and reused by later runs of
// the same size.
// Builds a library of SCREENSHOTS screenshots in a temporary folder, each with
// a title, keywords and about 60 words of recognized text drawn from a
// vocabulary with a realistic spread of word frequencies. Then times
// LibraryModel::reload for each section, the day grouping of 5000 screenshots,
// the cleanup list, and searches as a user makes them: the query typed or
// pasted into a fresh search model, the model's own delay, the results handed
// back. For each search it reports the main thread's time: the keystroke
// itself and the longest the main thread was busy with one event until the
// results were in; how long after the delay the results were there; and
// whether they are the rows, in the order, that the plain ranked statement
// with SQLite's own bm25 gives; then, untimed, the same check for more
// queries (every letter, common and rare words, starts of words, several
// words). Last, a word typed a key every 80 ms, each keystroke overtaking
// the last search.
// Goals at 100,000: each reload and the grouping under 30 ms, the cleanup
// reload under 100 ms; no keystroke and no main-thread event over 5 ms; results
// under 100 ms after the delay for three letters or more, 300 ms for fewer.

#include "AppCore/LibraryModel.h"
#include "AppCore/SearchModel.h"
#include "BenchLibrary.h"
#include "Store/Store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

// The ids the plain ranked statement lists for a query, with SQLite's own
// bm25: what the search must show, in this order.
QList<qint64> referenceIds(sqlite3 *db, const QString &query, qint64 limit)
{
    QList<qint64> ids;
    const std::optional<QString> match = store::Store::matchExpression(query);
    if (!match)
        return ids;
    sqlite3_stmt *s = nullptr;
    bench::check(
        sqlite3_prepare_v2(db,
                           "SELECT screenshot.id FROM screenshot\n"
                           "JOIN screenshot_fts ON screenshot_fts.rowid = screenshot.id\n"
                           "WHERE screenshot_fts MATCH ? AND screenshot.status NOT IN (?, ?)\n"
                           "ORDER BY bm25(screenshot_fts, 10.0, 1.0, 4.0), screenshot.createdAt DESC\n"
                           "LIMIT ?",
                           -1, &s, nullptr),
        db);
    bench::bindText(s, 1, *match);
    bench::bindText(s, 2, u"missing"_s);
    bench::bindText(s, 3, u"skipped"_s);
    sqlite3_bind_int64(s, 4, limit);
    while (sqlite3_step(s) == SQLITE_ROW)
        ids.append(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    return ids;
}

struct SearchFigures {
    double keystrokeMs = 0;       // the call that hands the text to the model
    double longestEventMs = 0;    // the longest main-thread event until the results are in
    double longestEventCpuMs = 0; // the same in the main thread's processor time
    double afterDelayMs = 0;      // results in, counted from the end of the delay
    qsizetype found = 0;
    QList<qint64> ids;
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
    for (const store::Screenshot &shot : search.results())
        figures.ids.append(shot.id.value_or(-1));
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    TimedApplication app(argc, argv);
    int count = 100000;
    QString kept;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == u"--million"_s)
            count = 1000000;
        else if (arg == u"--keep"_s && i + 1 < argc)
            kept = QString::fromLocal8Bit(argv[++i]);
        else
            count = arg.toInt();
    }
    QTemporaryDir dir;
    const QString file = kept.isEmpty() ? dir.filePath(u"Plimrook.sqlite"_s) : kept;
    // A kept library is built once; its build time, which its dates count
    // from, is written beside it.
    QFile builtAt(file + u".now"_s);
    const bool reuse = !kept.isEmpty() && QFileInfo::exists(file) && builtAt.open(QIODevice::ReadOnly);
    const QDateTime now =
        reuse ? QDateTime::fromString(QString::fromLatin1(builtAt.readAll()).trimmed(), Qt::ISODateWithMs)
              : QDateTime::currentDateTimeUtc();
    if (!now.isValid()) {
        std::fprintf(stderr, "%s holds no build time: remove %s to build it again\n",
                     qPrintable(builtAt.fileName()), qPrintable(file));
        return 1;
    }
    if (!reuse)
        store::Store::openStore(file); // creates and migrates the schema
    std::mt19937_64 random(20260307);
    bench::Corpus corpus(random, 30'000);
    std::map<QString, int> documentFrequency;
    QElapsedTimer building;
    building.start();
    bench::buildLibrary(reuse ? QString() : file, count, corpus, random, documentFrequency, now);
    // Written out at once: a run stopped early must not leave the file empty.
    if (!kept.isEmpty() && !reuse && builtAt.open(QIODevice::WriteOnly)) {
        builtAt.write(now.toString(Qt::ISODateWithMs).toLatin1());
        builtAt.close();
    }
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
    // Words found in most texts, a sentence's worth: each matches nearly
    // every row, all of them together still tens of thousands.
    QStringList common;
    for (std::size_t rank = 0; rank < 6; ++rank)
        common.append(corpus.vocabulary[rank]);
    const QString commonWords = common.join(u' ');
    // The same without words of one or two letters, whose every-word prefix
    // merge alone takes what a one-letter query takes.
    QStringList longer;
    for (std::size_t rank = 0; longer.size() < 6; ++rank)
        if (corpus.vocabulary[rank].size() >= 3)
            longer.append(corpus.vocabulary[rank]);
    const QString longerCommonWords = longer.join(u' ');
    // What a user pastes to find the screenshot it came from: its 60 words,
    // common ones given several times.
    const QString ownText = store->recognizedTextFor(count / 2).value_or(QString());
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
        {"one screenshot's text", ownText, 100},
        // Holds "a": held to the goal of one letter, whose cost it carries.
        {"six common words", commonWords, 300},
        {"six common words of 3+", longerCommonWords, 100},
        {"one rare letter", u"q"_s, 300},
    };
    // keystroke: the call that hands the text to the model; main max: the
    // longest main-thread event until the results are in (main cpu: in the
    // main thread's processor time); results: after the
    // delay (median, worst); on main: the same search run on the main thread,
    // as every search was before it moved to a worker, and its cpu: that run's
    // processor time, which a busy machine inflates far less; same: every run listed
    // what the plain statement with SQLite's bm25 lists, in its order.
    sqlite3 *reference = nullptr;
    bench::check(sqlite3_open_v2(file.toUtf8().constData(), &reference, SQLITE_OPEN_READONLY, nullptr),
                 reference);
    std::printf("%-26s %5s %9s %9s %9s %9s %9s %9s %9s %7s %5s  %s\n", "search (ms)", "limit", "keystroke",
                "main max", "main cpu", "results", "worst", "on main", "its cpu", "found", "same", "goal");
    constexpr int searchRuns = 7;
    for (const qint64 limit : {6, 500}) {
        for (const auto &q : queries) {
            std::vector<double> keystroke, longest, longestCpu, after;
            qsizetype found = 0;
            const QList<qint64> expected = referenceIds(reference, q.query, limit);
            bool same = true;
            searchOnce(app, store, limit, q.query); // warm the page cache
            for (int run = 0; run < searchRuns; ++run) {
                const SearchFigures f = searchOnce(app, store, limit, q.query);
                same = same && f.ids == expected;
                keystroke.push_back(f.keystrokeMs);
                longest.push_back(f.longestEventMs);
                longestCpu.push_back(f.longestEventCpuMs);
                after.push_back(f.afterDelayMs);
                found = f.found;
            }
            const double worstMain = std::max(*std::max_element(keystroke.begin(), keystroke.end()),
                                              *std::max_element(longest.begin(), longest.end()));
            const double worstAfter = *std::max_element(after.begin(), after.end());
            std::vector<double> onMainCpu;
            const double onMain = medianMs(3, [&] {
                appcore::SearchModel search(store, limit);
                search.setQuery(q.query);
                const double cpuStart = TimedApplication::threadCpuMs();
                search.runSearch();
                onMainCpu.push_back(TimedApplication::threadCpuMs() - cpuStart);
            });
            const bool met = worstMain < 5 && worstAfter < q.goalMs && same;
            std::printf(
                "%-26s %5lld %9.2f %9.2f %9.2f %9.1f %9.1f %9.1f %9.1f %7lld %5s  main < 5, results < %.0f%s\n",
                q.name, static_cast<long long>(limit), median(keystroke), median(longest), median(longestCpu),
                median(after), worstAfter, onMain, median(onMainCpu), static_cast<long long>(found),
                same ? "yes" : "NO", q.goalMs, met ? "" : "  MISSED");
            if (worstMain >= 5)
                std::printf("%-26s       main thread worst %.2f ms wall, %.2f ms processor\n", "", worstMain,
                            *std::max_element(longestCpu.begin(), longestCpu.end()));
        }
    }

    // The accuracy half, untimed: more queries of every breadth, each listed
    // as the plain statement with SQLite's bm25 lists it.
    QStringList checked;
    for (char letter = 'a'; letter <= 'z'; ++letter)
        checked.append(QString(QLatin1Char(letter)));
    for (std::size_t rank : {0, 1, 2, 4, 5, 14, 29, 30, 100, 1000, 10000})
        checked.append(corpus.vocabulary[rank]);
    for (const QString &start : {u"th"_s, u"co"_s, u"re"_s, u"in"_s, u"tot"_s, u"pla"_s})
        checked.append(start);
    checked.append({u"the the total"_s, u"a total"_s, u"total of the page"_s, u"q the"_s,
                    corpus.vocabulary[3] + u' ' + corpus.vocabulary[2000],
                    common.mid(0, 3).join(u' ') + u' ' + corpus.vocabulary[300]});
    int agreed = 0;
    int compared = 0;
    for (const qint64 limit : {6, 500}) {
        for (const QString &query : checked) {
            if (limit == 500 && query.size() == 1)
                continue; // each letter once is enough, and slow
            QList<qint64> found;
            for (const store::Screenshot &shot : store->searchScreenshots(query, int(limit)))
                found.append(shot.id.value_or(-1));
            ++compared;
            if (found == referenceIds(reference, query, limit))
                ++agreed;
            else
                std::printf("NOT THE SAME: \"%s\" limit %lld\n", qPrintable(query), static_cast<long long>(limit));
        }
    }
    std::printf("same results in the same order as bm25's plain statement: %d of %d searches%s\n", agreed,
                compared, agreed == compared ? "" : "  MISSED");
    sqlite3_close(reference);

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
