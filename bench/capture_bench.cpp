// How captures arriving in a watched folder fare in the real plimvale binary
// (offscreen, a home of its own, no model answering):
//
//   capture_bench spaced [INTERVAL_MS] [--binary PLIMVALE]   the real programs' captures of the
//       recognition tests, one every INTERVAL_MS (default 5000). Anchor: the
//       warm read of each capture in this process (its engines started, the
//       capture read once before), before plimvale starts. Goals: the
//       pipeline's ocr stage <= 1.2x the warm read (median over the
//       captures); arrival -> renamed <= (floor + warm read) x 1.25, the
//       floor being the 0.5 s debounce and the 0.6 s settle. --binary runs
//       another build of plimvale, to compare with.
//   capture_bench tall   a 2500 x 8400 capture of 5,060 lines of small text,
//       then a normal capture 0.3 s later. Goals: the normal one renamed
//       within 10 s of its arrival; the process's peak memory under 300 MB.
//   capture_bench quit   SIGTERM when idle, 0.5, 1, 2 and 4 s into the tall
//       capture's read, while the rest of its text is read after its naming,
//       and during a burst of 20 captures; then a second start, which names
//       what the first left. Goal: each ends within 2 s, status 0.
//   capture_bench stop [--busy]   in this process, the tall capture's read
//       asked to stop 0.1 to 5 s after it began, as a quit asks it; with
//       --busy, every core busy with other work meanwhile. Goal: the read
//       returns within 1 s of the ask (the rest of a quit's 2 s is the
//       program's).
//   capture_bench load   every core busy with other work (two spinning
//       threads a core): a one-line region, a normal capture and the tall
//       one, each alone. Goals: the first two keep every line of their
//       unloaded read; the tall one's whole text in the library within 60 s
//       of its arrival.

#include "AppProcess.h"
#include "Namer/TextRecognizer.h"
#include "Platform/Memory.h"
#include "Support/RenderedCaptures.h"
#include "Support/SpinningThreads.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>

#include <sqlite3.h>

#include <atomic>
#include <optional>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

using benchsupport::AppHome;
using benchsupport::percentile;
using benchsupport::statusMegabytes;
using benchsupport::waitFor;

namespace {

constexpr double kFloorSeconds = 0.5 + 0.6;

double seconds(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e9;
}

// Copies `source` into the watched folder as capture `index`; its path there.
QString drop(const AppHome &home, const QString &source, int index)
{
    const QString target = QDir(home.watched()).filePath(testsupport::screenshotName(index));
    QFile::copy(source, target);
    return target;
}

QString tallCapture(const AppHome &home)
{
    // Eleven columns of 460 short lines at 16 px under a title: small text
    // that still reads once the capture is halved as a HiDPI one.
    QList<testing_support::PaintedLine> lines{
        {QStringLiteral("Inventory Ledger Export"), 48, {40, 20}, true}};
    for (int column = 0; column < 11; ++column)
        for (int row = 0; row < 460; ++row)
            lines.append({QStringLiteral("lot %1 shelf %2").arg(column * 460 + row).arg(row % 37), 16,
                          QPoint(20 + column * 227, 100 + row * 18), false});
    const QString path = QDir(home.scratch()).filePath(QStringLiteral("tall.png"));
    testing_support::paintLines(QSize(2500, 8400), false, lines).save(path);
    return path;
}

QString normalCapture(const AppHome &home, int index)
{
    const QString path = QDir(home.scratch()).filePath(QStringLiteral("normal-%1.png").arg(index));
    if (!QFileInfo::exists(path))
        testsupport::renderScreenshot(index).save(path);
    return path;
}

// Waits until each of `targets` is gone from its place (renamed), pumping
// the log; the seconds since `clock` started at which each went, -1 if not.
std::vector<double> waitForRenames(QProcess &app, QString &log, const QStringList &targets,
                                   const QElapsedTimer &clock, int timeoutMs)
{
    std::vector<double> at(size_t(targets.size()), -1);
    waitFor(
        app, log,
        [&] {
            bool all = true;
            for (qsizetype i = 0; i < targets.size(); ++i) {
                if (at[size_t(i)] < 0 && !QFileInfo::exists(targets[i]))
                    at[size_t(i)] = seconds(clock);
                all = all && at[size_t(i)] >= 0;
            }
            return all;
        },
        timeoutMs);
    return at;
}

// Starts plimvale and gives it the time its warm-up takes.
bool startWarm(const AppHome &home, QProcess &app, QString &log)
{
    if (!home.start(app, log))
        return false;
    waitFor(
        app, log, [] { return false; }, 3000);
    return true;
}

double quitSeconds(QProcess &app)
{
    QElapsedTimer clock;
    clock.start();
    app.terminate();
    app.waitForFinished(120000);
    return seconds(clock);
}

// The recognized text the library holds for the screenshot named
// `currentName` (read-only, beside the running program); empty if none.
QString libraryText(const AppHome &home, const QString &currentName)
{
    sqlite3 *db = nullptr;
    QString text;
    if (sqlite3_open_v2(QFile::encodeName(home.libraryFile()).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt *query = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT f.recognizedText FROM screenshot s JOIN screenshot_fts f ON f.rowid = s.id "
                               "WHERE s.originalName = ?",
                               -1, &query, nullptr) == SQLITE_OK) {
            const QByteArray name = currentName.toUtf8();
            sqlite3_bind_text(query, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(query) == SQLITE_ROW)
                text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, 0)));
        }
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return text;
}

qsizetype lineCount(const QString &text)
{
    return text.isEmpty() ? 0 : text.count(u'\n') + 1;
}

// Two threads spinning on every core: other work that keeps the machine busy.
int busyThreads()
{
    return 2 * int(std::max(1u, std::thread::hardware_concurrency()));
}

int spaced(int interval, const QString &binary)
{
    const QString folder = QStringLiteral(PLIM_CAPTURES_DIR);
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    std::printf("warm reads of %lld captures...\n", static_cast<long long>(names.size()));
    namer::warmUpRecognizer();
    namer::prepareRecognizer();
    std::vector<double> warm;
    for (const QString &name : names) {
        const QUrl url = QUrl::fromLocalFile(QDir(folder).filePath(name));
        namer::TextRecognizer::recognize(url); // engines warm, the file in the page cache
        std::vector<double> reads;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer clock;
            clock.start();
            namer::TextRecognizer::recognize(url);
            reads.push_back(seconds(clock));
        }
        warm.push_back(percentile(reads, 0.5));
    }
    platform::memory::releaseFreeMemory();

    const AppHome home;
    QProcess app;
    QString log;
    if (!home.start(app, log, binary))
        return 1;
    waitFor(
        app, log, [] { return false; }, 3000); // the warm-up
    QStringList targets;
    std::vector<double> arrived;
    std::vector<double> renamedAt(size_t(names.size()), -1);
    QElapsedTimer clock;
    clock.start();
    for (qsizetype i = 0; i < names.size(); ++i) {
        waitFor(
            app, log, [&] { return seconds(clock) * 1000 >= double(i) * interval; }, interval + 1000);
        targets.append(drop(home, QDir(folder).filePath(names[i]), int(i)));
        arrived.push_back(seconds(clock));
        const std::vector<double> at = waitForRenames(app, log, {targets.last()}, clock, interval - 100);
        renamedAt[size_t(i)] = at.front();
    }
    const std::vector<double> late = waitForRenames(app, log, targets, clock, 30000);
    // A file's log line comes once it is recorded, a moment after its rename.
    waitFor(
        app, log,
        [&] { return benchsupport::stageTimes(log, QStringLiteral("ocr")).size() >= size_t(names.size()); },
        10000);
    const std::vector<double> ocr = benchsupport::stageTimes(log, QStringLiteral("ocr"));
    quitSeconds(app);

    std::printf("\n| capture | warm read s | pipeline ocr s | ratio | arrival->renamed s | (floor + warm) x "
                "1.25 s |\n"
                "|---|---|---|---|---|---|\n");
    std::vector<double> ratios;
    std::vector<double> latencies;
    std::vector<double> within;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const double renamed = renamedAt[size_t(i)] >= 0 ? renamedAt[size_t(i)] : late[size_t(i)];
        const double latency = renamed >= 0 ? renamed - arrived[size_t(i)] : -1;
        const double stage = size_t(i) < ocr.size() ? ocr[size_t(i)] : -1;
        const double bound = (kFloorSeconds + warm[size_t(i)]) * 1.25;
        std::printf("| %s | %.3f | %.3f | %.2f | %.3f | %.3f |\n", qPrintable(names[i]), warm[size_t(i)],
                    stage, stage / warm[size_t(i)], latency, bound);
        ratios.push_back(stage / warm[size_t(i)]);
        latencies.push_back(latency);
        within.push_back(latency / bound);
    }
    const double ratio = percentile(ratios, 0.5);
    std::printf("\nocr stage / warm read: median %.2f, max %.2f (goal <= 1.2: %s)\n", ratio,
                percentile(ratios, 1.0), ratio <= 1.2 ? "met" : "MISSED");
    std::printf("arrival->renamed: median %.3f s; against (floor + warm) x 1.25: median %.2f, max %.2f "
                "(goal <= 1: %s)\n",
                percentile(latencies, 0.5), percentile(within, 0.5), percentile(within, 1.0),
                percentile(within, 0.5) <= 1.0 ? "met" : "MISSED");
    return 0;
}

int tall()
{
    const AppHome home;
    const QString tallFile = tallCapture(home);
    const QString normalFile = normalCapture(home, 1);
    QProcess app;
    QString log;
    if (!startWarm(home, app, log))
        return 1;
    const double started = statusMegabytes(app.processId(), "VmRSS");
    QElapsedTimer clock;
    clock.start();
    QStringList targets{drop(home, tallFile, 0)};
    waitFor(
        app, log, [] { return false; }, 300);
    const double normalArrived = seconds(clock);
    targets.append(drop(home, normalFile, 1));
    const std::vector<double> at = waitForRenames(app, log, targets, clock, 300000);
    const double peak = statusMegabytes(app.processId(), "VmHWM");
    quitSeconds(app);
    const double normalLatency = at[1] >= 0 ? at[1] - normalArrived : -1;
    std::printf("| capture | arrival->renamed s | goal |\n|---|---|---|\n");
    std::printf("| tall 2500x8400, 5,060 lines | %.2f | |\n", at[0]);
    std::printf("| normal, 0.3 s behind it | %.2f | < 10 s: %s |\n", normalLatency,
                normalLatency >= 0 && normalLatency < 10 ? "met" : "MISSED");
    std::printf("\nmemory: %.1f MB after start, peak %.1f MB (goal < 300 MB: %s)\n", started, peak,
                peak < 300 ? "met" : "MISSED");
    for (const QString &line : log.split(u'\n'))
        if (line.contains(QStringLiteral("budget")))
            std::printf("log: %s\n", qPrintable(line.trimmed()));
    return 0;
}

int quit()
{
    struct Row {
        const char *when;
        double seconds;
        int status;
        bool normal;
    };
    std::vector<Row> rows;
    const AppHome home;
    const QString tallFile = tallCapture(home);
    auto run = [&](const char *when, const std::function<void(QProcess &, QString &)> &before) {
        QProcess app;
        QString log;
        if (!home.start(app, log))
            return;
        waitFor(
            app, log, [] { return false; }, 2000);
        before(app, log);
        const double took = quitSeconds(app);
        rows.push_back({when, took, app.exitCode(), app.exitStatus() == QProcess::NormalExit});
    };
    run("idle", [](QProcess &, QString &) {});
    QString tallTarget;
    const struct {
        const char *when;
        int ms;
    } into[] = {{"0.5 s into the tall capture's read", 500},
                {"1 s into the tall capture's read", 1000},
                {"2 s into the tall capture's read", 2000},
                {"4 s into the tall capture's read", 4000}};
    for (const auto &moment : into)
        run(moment.when, [&](QProcess &app, QString &log) {
            // The next start names it; each quit finds it unnamed again.
            if (tallTarget.isEmpty() || !QFileInfo::exists(tallTarget))
                tallTarget = drop(home, tallFile, 0);
            waitFor(
                app, log, [] { return false; }, moment.ms);
        });
    run("while the rest of the tall capture's text is read", [&](QProcess &app, QString &log) {
        if (!QFileInfo::exists(tallTarget))
            tallTarget = drop(home, tallFile, 0);
        waitFor(
            app, log, [&] { return !QFileInfo::exists(tallTarget); }, 120000);
        waitFor(
            app, log, [] { return false; }, 1000);
    });
    run("during a burst of 20 captures", [&](QProcess &app, QString &log) {
        for (int i = 1; i <= 20; ++i) {
            drop(home, normalCapture(home, i), i);
            waitFor(
                app, log, [] { return false; }, 100);
        }
        waitFor(
            app, log, [] { return false; }, 1000);
    });
    std::printf("| SIGTERM | exit after s | status | goal < 2 s |\n|---|---|---|---|\n");
    for (const Row &row : rows)
        std::printf("| %s | %.2f | %s %d | %s |\n", row.when, row.seconds, row.normal ? "exit" : "crash",
                    row.status, row.normal && row.status == 0 && row.seconds < 2 ? "met" : "MISSED");

    // What the quits left is named by the next start.
    QProcess app;
    QString log;
    home.start(app, log);
    QElapsedTimer clock;
    clock.start();
    const std::vector<double> at = waitForRenames(app, log, {tallTarget}, clock, 300000);
    const int left =
        int(QDir(home.watched()).entryList({QStringLiteral("Screenshot from*")}, QDir::Files).size());
    quitSeconds(app);
    std::printf("\nnext start: the tall capture %s; %d capture(s) left unnamed\n",
                at.front() >= 0 ? "named" : "NOT named", left);
    return 0;
}

int stop(bool busy)
{
    const AppHome home;
    const QUrl tall = QUrl::fromLocalFile(tallCapture(home));
    namer::warmUpRecognizer();
    namer::prepareRecognizer();
    namer::TextRecognizer::recognize(tall, [] { return false; }); // the file in the page cache
    std::optional<testsupport::SpinningThreads> load;
    if (busy)
        load.emplace(busyThreads());
    std::printf("| asked to stop after s | returned after s | late by s | goal < 1 s |\n|---|---|---|---|\n");
    std::vector<double> late;
    for (const double after : {0.1, 0.3, 0.6, 1.0, 2.0, 3.0, 5.0}) {
        QElapsedTimer clock;
        clock.start();
        namer::TextRecognizer::recognize(tall, [&] { return seconds(clock) >= after; });
        const double took = seconds(clock);
        late.push_back(took - after);
        std::printf("| %.1f | %.2f | %.2f | %s |\n", after, took, took - after,
                    took - after < 1 ? "met" : "MISSED");
    }
    std::printf("\nlate by: median %.2f s, max %.2f s\n", percentile(late, 0.5), percentile(late, 1.0));
    return 0;
}

int load()
{
    const AppHome home;
    const QString regionFile = QDir(home.scratch()).filePath(QStringLiteral("region.png"));
    testing_support::paintLines(QSize(640, 44), false,
                                {{QStringLiteral("Deployment finished without errors"), 18, {12, 10}}})
        .save(regionFile);
    struct Capture {
        const char *what;
        QString file;
        qsizetype unloaded = 0;
    };
    std::vector<Capture> captures{{"one-line region", regionFile},
                                  {"normal capture", normalCapture(home, 1)},
                                  {"tall 2500x8400, 5,060 lines", tallCapture(home)}};
    std::printf("unloaded reads...\n");
    namer::warmUpRecognizer();
    for (Capture &capture : captures)
        capture.unloaded =
            lineCount(namer::TextRecognizer::recognize(QUrl::fromLocalFile(capture.file)).fullText());
    platform::memory::releaseFreeMemory();

    QProcess app;
    QString log;
    if (!startWarm(home, app, log))
        return 1;
    const testsupport::SpinningThreads busy(busyThreads());
    std::printf("| capture | unloaded lines | lines in the library | at naming | renamed after s | text whole "
                "after s | goal |\n|---|---|---|---|---|---|---|\n");
    int index = 0;
    for (const Capture &capture : captures) {
        const QString target = drop(home, capture.file, ++index);
        const QString name = QFileInfo(target).fileName();
        QElapsedTimer clock;
        clock.start();
        const double renamed = waitForRenames(app, log, {target}, clock, 300000).front();
        const qsizetype atNaming = lineCount(libraryText(home, name));
        double whole = -1;
        qsizetype lines = atNaming;
        waitFor(
            app, log,
            [&] {
                lines = lineCount(libraryText(home, name));
                if (lines >= capture.unloaded && whole < 0)
                    whole = seconds(clock);
                return whole >= 0;
            },
            120000);
        const bool tall = index == 3;
        const bool met = tall ? whole >= 0 && whole <= 60 : atNaming >= capture.unloaded;
        std::printf("| %s | %lld | %lld | %lld | %.2f | %.2f | %s %s |\n", capture.what,
                    static_cast<long long>(capture.unloaded), static_cast<long long>(lines),
                    static_cast<long long>(atNaming), renamed, whole,
                    tall ? "whole within 60 s:" : "whole at naming:", met ? "met" : "MISSED");
    }
    quitSeconds(app);
    for (const QString &line : log.split(u'\n'))
        if (line.contains(QStringLiteral("budget")) || line.contains(QStringLiteral("rest of a capture")))
            std::printf("log: %s\n", qPrintable(line.trimmed()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("OMP_THREAD_LIMIT", "1");
    QGuiApplication application(argc, argv);
    QList<QByteArray> positional;
    QString binary = QStringLiteral(PLIMVALE_BINARY);
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--binary" && i + 1 < argc)
            binary = QString::fromLocal8Bit(argv[++i]);
        else
            positional.append(argv[i]);
    }
    const QByteArray mode = positional.value(0, QByteArray("spaced"));
    if (mode == "spaced")
        return spaced(positional.size() > 1 ? std::max(500, positional[1].toInt()) : 5000, binary);
    if (mode == "tall")
        return tall();
    if (mode == "quit")
        return quit();
    if (mode == "load")
        return load();
    if (mode == "stop")
        return stop(positional.contains("--busy"));
    std::fprintf(stderr, "usage: capture_bench spaced [INTERVAL_MS] [--binary PLIMVALE] | tall | quit | stop [--busy] | load\n");
    return 2;
}
