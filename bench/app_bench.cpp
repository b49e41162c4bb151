// Figures for the whole program: the real plimvale binary, started offscreen
// in a home of its own with one watched folder, is given rendered screenshots
// copied into that folder one every 0.2 s.
//
//   app_bench [COUNT [INTERVAL_MS]] [--library ROWS] [--binary PLIMVALE]
//                                       COUNT screenshots (default 100), one every
//                                       INTERVAL_MS (default 200); with --library the
//                                       app starts with a library of ROWS screenshots;
//                                       --binary runs another build of plimvale
//
// Prints the time from each file's arrival to its rename (median, p95, max)
// and the process's memory and threads: hidden 12 s after start-up (its
// integrity check and first reads done, its readers idle long enough to let
// go of their maps, recognition warmed for a first capture) and idle 75 s
// after it, peak, in a pause 12 s after the run (recognition kept warm for
// the next capture), and idle 75 s after it (naming quiet for a minute).
// Targets: median latency under settle + debounce + 1.0 s (2.0 s); idle
// memory at most 60 MB, with a library of 100,000 screenshots at most
// 100 MB; no more threads idle than 12 s after the start.
// Without PLIMVALE_MODEL_HOST set, no model answers and names come from the
// recognized text alone. Offscreen there is no tray, so the library window
// shows at start and "hidden" includes it; with PLIM_BENCH_DISPLAY naming an X
// server that runs a tray host (Xvfb and trayer), the app runs there on xcb
// and stays hidden, as a user past the first run's guide runs it.

#include "AppProcess.h"
#include "BenchLibrary.h"
#include "Support/RenderedCaptures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

using benchsupport::percentile;
using benchsupport::statusMegabytes;
using benchsupport::statusNumber;
using benchsupport::waitFor;

namespace {

constexpr double kTargetMedianSeconds = 0.5 + 0.5 + 1.0;
constexpr double kTargetIdleMegabytes = 60.0;
constexpr double kTargetIdleLibraryMegabytes = 100.0;
// Long enough for the start's integrity check and first reads to end and for
// the store's readers to let go of their maps; after a run, a pause in a
// series of captures, while recognition is kept warm for the next one.
constexpr int kPauseWaitMs = 12000;
// Once naming has been quiet for a minute the app gives its recognition
// engines back: then it is idle.
constexpr int kQuietWaitMs = 75000;

struct Memory {
    double rss = 0;
    double anonymous = 0;
    double threads = 0;
};

Memory memoryOf(qint64 pid)
{
    return {statusMegabytes(pid, "VmRSS"), statusMegabytes(pid, "RssAnon"), statusNumber(pid, "Threads")};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QList<QByteArray> positional;
    int libraryRows = 0;
    QString binary = QStringLiteral(PLIMVALE_BINARY);
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--library" && i + 1 < argc)
            libraryRows = QByteArray(argv[++i]).toInt();
        else if (QByteArray(argv[i]) == "--binary" && i + 1 < argc)
            binary = QString::fromLocal8Bit(argv[++i]);
        else
            positional.append(argv[i]);
    }
    const int count = positional.size() > 0 ? std::max(1, positional[0].toInt()) : 100;
    const int interval = positional.size() > 1 ? std::max(1, positional[1].toInt()) : 200;

    benchsupport::AppHome home([libraryRows](const QString &file) {
        if (libraryRows == 0)
            return;
        std::printf("building a library of %d screenshots...\n", libraryRows);
        std::mt19937_64 random(20260307);
        bench::Corpus corpus(random, 30'000);
        std::map<QString, int> documentFrequency;
        bench::buildLibrary(file, libraryRows, corpus, random, documentFrequency, QDateTime::currentDateTimeUtc());
    });
    const QString watched = home.watched();
    std::printf("rendering %d screenshots...\n", count);
    QStringList rendered;
    for (int i = 0; i < count; ++i) {
        rendered.append(QDir(home.scratch()).filePath(QStringLiteral("%1.png").arg(i)));
        testsupport::renderScreenshot(i).save(rendered.last());
    }

    QProcess plimvale;
    QString log;
    if (!home.start(plimvale, log, binary))
        return 1;
    const qint64 pid = plimvale.processId();
    const auto memoryAfter = [&](int milliseconds) {
        waitFor(
            plimvale, log, [] { return false; }, milliseconds);
        return memoryOf(pid);
    };
    // Let the warm-up, the integrity check and the first reads finish, and
    // the app sit hidden and idle, before the first file.
    const Memory started = memoryAfter(kPauseWaitMs);
    const Memory startedQuiet = memoryAfter(kQuietWaitMs - kPauseWaitMs);

    std::vector<qint64> arrived(count, -1);
    std::vector<qint64> renamed(count, -1);
    QStringList targets;
    QElapsedTimer clock;
    clock.start();
    int next = 0;
    int done = 0;
    const auto poll = [&] {
        for (int i = 0; i < next; ++i)
            if (renamed[i] < 0 && !QFileInfo::exists(targets[i])) {
                renamed[i] = clock.elapsed();
                ++done;
            }
    };
    while (done < count && clock.elapsed() < count * interval + 120000) {
        if (next < count && clock.elapsed() >= qint64(next) * interval) {
            targets.append(QDir(watched).filePath(testsupport::screenshotName(next)));
            QFile::copy(rendered[next], targets.last());
            arrived[next] = clock.elapsed();
            ++next;
        }
        plimvale.waitForReadyRead(5);
        log += QString::fromUtf8(plimvale.readAllStandardError());
        poll();
    }
    const double peak = statusMegabytes(pid, "VmHWM");
    const double busyThreads = statusNumber(pid, "Threads");
    const Memory paused = memoryAfter(kPauseWaitMs);
    const Memory quiet = memoryAfter(kQuietWaitMs - kPauseWaitMs);

    std::vector<double> latencies;
    for (int i = 0; i < count; ++i)
        if (renamed[i] >= 0)
            latencies.push_back(static_cast<double>(renamed[i] - arrived[i]) / 1000.0);
    plimvale.terminate();
    plimvale.waitForFinished(30000);

    if (latencies.empty()) {
        std::fprintf(stderr, "nothing was renamed:\n%s\n", qPrintable(log));
        return 1;
    }
    const double median = percentile(latencies, 0.5);
    std::printf("renamed %zu of %d screenshots, one every %.1f s\n", latencies.size(), count,
                interval / 1000.0);
    // The pipeline's own stage timings, from its log lines ("settle=503ms ..."):
    // whether a file's own stages grow with the library, or only its wait
    // behind the files ahead of it.
    for (const QString &stage : {QStringLiteral("checks"), QStringLiteral("settle"), QStringLiteral("hash+row"),
                                 QStringLiteral("ocr"), QStringLiteral("name:heuristic"), QStringLiteral("move"),
                                 QStringLiteral("db"), QStringLiteral("total")}) {
        const std::vector<double> times = benchsupport::stageTimes(log, stage);
        if (!times.empty())
            std::printf("  stage %-14s median %.3f s, p95 %.3f s, max %.3f s\n", qPrintable(stage),
                        percentile(times, 0.5), percentile(times, 0.95), percentile(times, 1.0));
    }
    std::printf("arrival to rename: median %.3f s, p95 %.3f s, max %.3f s (target median < %.1f s: %s)\n",
                median, percentile(latencies, 0.95), percentile(latencies, 1.0), kTargetMedianSeconds,
                median < kTargetMedianSeconds ? "met" : "MISSED");
    const double idleTarget = libraryRows >= 100'000 ? kTargetIdleLibraryMegabytes : kTargetIdleMegabytes;
    std::printf("library: %d screenshots\n", libraryRows);
    std::printf("memory (MB, resident of which anonymous, threads): peak %.1f, %.0f threads at the end of "
                "the run\n",
                peak, busyThreads);
    const auto line = [&](const char *moment, const Memory &memory, bool goal) {
        std::printf("  %-44s %6.1f %6.1f %4.0f", moment, memory.rss, memory.anonymous, memory.threads);
        if (goal)
            std::printf("  (goal <= %.0f MB, <= %.0f threads: %s)", idleTarget, started.threads,
                        memory.rss <= idleTarget && memory.threads <= started.threads ? "met" : "MISSED");
        std::printf("\n");
    };
    line("hidden, 12 s after start (recognition warmed)", started, false);
    line("hidden and idle, 75 s after start", startedQuiet, true);
    line("a pause in a series, 12 s after the run", paused, false);
    line("idle, 75 s after the run", quiet, true);
    std::printf("exit after SIGTERM: %d\n", plimvale.exitCode());
    return 0;
}
