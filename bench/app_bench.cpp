// Figures for the whole program: the real plimvale binary, started offscreen
// in a home of its own with one watched folder, is given rendered screenshots
// copied into that folder one every 0.2 s.
//
//   app_bench [COUNT [INTERVAL_MS]]     COUNT screenshots (default 100), one every
//                                       INTERVAL_MS (default 200)
//
// Prints the time from each file's arrival to its rename (median, p95, max)
// and the process's memory: resident after start-up, peak, and resident once
// idle again. Targets: median latency under settle + debounce + 1.0 s (2.0 s);
// idle memory under 80 MB. Without PLIMVALE_MODEL_HOST set, no model answers
// and names come from the recognized text alone.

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
#include <cstdio>
#include <vector>

namespace {

constexpr double kTargetMedianSeconds = 0.5 + 0.5 + 1.0;
constexpr double kTargetIdleMegabytes = 80.0;

// A field of /proc/<pid>/status in megabytes; -1 when unreadable.
double statusMegabytes(qint64 pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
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
    const int count = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 100;
    const int interval = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 200;

    QTemporaryDir root;
    QDir dir(root.path());
    for (const char *sub : {"home", "data", "config", "cache", "runtime", "watched", "scratch"})
        dir.mkpath(QString::fromUtf8(sub));
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString watched = dir.filePath(QStringLiteral("watched"));
    {
        auto library = store::Store::openStore(dir.filePath(QStringLiteral("data/Plimrook/Plimrook.sqlite")));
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
    // Let the warm-up finish before the first file.
    waitFor(
        plimvale, log, [] { return false; }, 3000);
    const double startedRss = statusMegabytes(pid, "VmRSS");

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
    waitFor(
        plimvale, log, [] { return false; }, 5000);
    const double idleRss = statusMegabytes(pid, "VmRSS");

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
    std::printf(
        "memory: %.1f MB after start, peak %.1f MB, idle after the run %.1f MB (target idle < %.0f MB: %s)\n",
        startedRss, peak, idleRss, kTargetIdleMegabytes, idleRss < kTargetIdleMegabytes ? "met" : "MISSED");
    std::printf("exit after SIGTERM: %d\n", plimvale.exitCode());
    return 0;
}
