// Figures for the whole program: the real plimvale binary, started offscreen
// in a home of its own with one watched folder, is given rendered screenshots
// copied into that folder one every 0.2 s.
//
//   app_bench [COUNT [INTERVAL_MS]] [--library ROWS]
//                                       COUNT screenshots (default 100), one every
//                                       INTERVAL_MS (default 200); with --library the
//                                       app starts with a library of ROWS screenshots
//
// Prints the time from each file's arrival to its rename (median, p95, max)
// and the process's memory and threads: hidden and idle after start-up (its
// integrity check and first reads done, its readers idle long enough to let
// go of their maps), peak, and idle again after the run. Targets: median
// latency under settle + debounce + 1.0 s (2.0 s); idle memory under 80 MB,
// with a library of 100,000 screenshots under 100 MB; as many threads idle
// after the run as idle after the start. Without PLIMVALE_MODEL_HOST set, no model answers
// and names come from the recognized text alone.

#include "BenchLibrary.h"
#include "Platform/Bookmarks.h"
#include "Store/Store.h"
#include "Support/RenderedCaptures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <map>
#include <random>
#include <cstdio>
#include <vector>

namespace {

constexpr double kTargetMedianSeconds = 0.5 + 0.5 + 1.0;
constexpr double kTargetIdleMegabytes = 80.0;
constexpr double kTargetIdleLibraryMegabytes = 100.0;
// Long enough for the start's integrity check and first reads to end and for
// the store's readers to let go of their maps.
constexpr int kIdleWaitMs = 12000;

// The number a field of /proc/<pid>/status starts with; -1 when unreadable.
double statusNumber(qint64 pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble();
    return -1;
}

// A memory field of /proc/<pid>/status (in kB there) in megabytes.
double statusMegabytes(qint64 pid, const QByteArray &field)
{
    const double kilobytes = statusNumber(pid, field);
    return kilobytes < 0 ? -1 : kilobytes / 1024.0;
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// Pumps the process's output while waiting, so it never blocks on a full pipe.
bool waitFor(QProcess &process, QString &log, const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        process.waitForReadyRead(20);
        log += QString::fromUtf8(process.readAllStandardError());
        if (done())
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QList<QByteArray> positional;
    int libraryRows = 0;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--library" && i + 1 < argc)
            libraryRows = QByteArray(argv[++i]).toInt();
        else
            positional.append(argv[i]);
    }
    const int count = positional.size() > 0 ? std::max(1, positional[0].toInt()) : 100;
    const int interval = positional.size() > 1 ? std::max(1, positional[1].toInt()) : 200;

    QTemporaryDir root;
    QDir dir(root.path());
    for (const char *sub : {"home", "data", "config", "cache", "runtime", "watched", "scratch"})
        dir.mkpath(QString::fromUtf8(sub));
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString watched = dir.filePath(QStringLiteral("watched"));
    {
        const QString file = dir.filePath(QStringLiteral("data/Plimrook/Plimrook.sqlite"));
        store::Store::openStore(file).reset();
        if (libraryRows > 0) {
            std::printf("building a library of %d screenshots...\n", libraryRows);
            std::mt19937_64 random(20260307);
            bench::Corpus corpus(random, 30'000);
            std::map<QString, int> documentFrequency;
            bench::buildLibrary(file, libraryRows, corpus, random, documentFrequency,
                                QDateTime::currentDateTimeUtc());
        }
        auto library = store::Store::openStore(file);
        library->upsertWatchedFolder(watched, platform::bookmarks::create(QUrl::fromLocalFile(watched)),
                                     false);
    }
    std::printf("rendering %d screenshots...\n", count);
    QStringList rendered;
    for (int i = 0; i < count; ++i) {
        rendered.append(dir.filePath(QStringLiteral("scratch/%1.png").arg(i)));
        testsupport::renderScreenshot(i).save(rendered.last());
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("PLIMVALE_MODEL_HOST")))
        env.insert(QStringLiteral("PLIMVALE_MODEL_HOST"), QStringLiteral("http://127.0.0.1:9"));
    QProcess plimvale;
    plimvale.setProcessEnvironment(env);
    plimvale.start(QStringLiteral(PLIMVALE_BINARY));
    QString log;
    if (!waitFor(
            plimvale, log, [&] { return log.contains(QStringLiteral("started: ")); }, 30000)) {
        std::fprintf(stderr, "plimvale did not start:\n%s\n", qPrintable(log));
        return 1;
    }
    const qint64 pid = plimvale.processId();
    // Let the warm-up, the integrity check and the first reads finish, and
    // the app sit hidden and idle, before the first file.
    waitFor(
        plimvale, log, [] { return false; }, kIdleWaitMs);
    const double startedRss = statusMegabytes(pid, "VmRSS");
    const double startedThreads = statusNumber(pid, "Threads");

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
    waitFor(
        plimvale, log, [] { return false; }, kIdleWaitMs);
    const double idleRss = statusMegabytes(pid, "VmRSS");
    const double idleThreads = statusNumber(pid, "Threads");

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
    // The pipeline's own stage timings, from its log lines ("settle=503ms ...").
    for (const QString &stage : {QStringLiteral("settle"), QStringLiteral("ocr"), QStringLiteral("total")}) {
        std::vector<double> times;
        for (const QString &line : log.split(u'\n'))
            if (line.contains(QStringLiteral(" renamed ")))
                for (const QString &part : line.split(u' '))
                    if (part.startsWith(stage + u'='))
                        times.push_back(part.mid(stage.size() + 1).chopped(2).toDouble() / 1000.0);
        if (!times.empty())
            std::printf("  stage %s: median %.3f s\n", qPrintable(stage), percentile(times, 0.5));
    }
    std::printf("arrival to rename: median %.3f s, p95 %.3f s, max %.3f s (target median < %.1f s: %s)\n",
                median, percentile(latencies, 0.95), percentile(latencies, 1.0), kTargetMedianSeconds,
                median < kTargetMedianSeconds ? "met" : "MISSED");
    const double idleTarget = libraryRows >= 100'000 ? kTargetIdleLibraryMegabytes : kTargetIdleMegabytes;
    std::printf("library: %d screenshots\n", libraryRows);
    std::printf("memory: hidden and idle after start %.1f MB, peak %.1f MB, idle after the run %.1f MB "
                "(target idle < %.0f MB: %s)\n",
                startedRss, peak, idleRss, idleTarget,
                std::max(startedRss, idleRss) < idleTarget ? "met" : "MISSED");
    std::printf("threads: idle after start %.0f, at the end of the run %.0f, idle after the run %.0f (%s)\n",
                startedThreads, busyThreads, idleThreads,
                idleThreads <= startedThreads ? "back to the idle count" : "MORE THAN IDLE");
    std::printf("exit after SIGTERM: %d\n", plimvale.exitCode());
    return 0;
}
