// Figures for the road of a new file.
//
//   pipeline_bench [COUNT]    renders COUNT screenshots (50 by default), hands
//                             them all to one pipeline at once (heuristic
//                             naming, real settling) and runs the same images
//                             through the tesseract program alone
//
// Prints the time from the last retryRecovered() call to the last renamed event, the
// per-file stage medians from the log lines, the peak memory, and the
// tesseract program's time, both on one thread (as ours recognises) and with
// every thread it takes by default. Target: the per-file cost without the
// settle wait within 1.25 x the program's one-thread per-image time; every
// file renamed exactly once and recorded.

#include "Namer/HeuristicNamer.h"
#include "Namer/RenderedScreenshot.h"
#include "Pipeline/Pipeline.h"
#include "Store/Store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

std::mutex g_logMutex;
QStringList g_logLines;

void collectPipelineLog(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArray(context.category) == "app.plimrook.Plimrook.pipeline") {
        std::lock_guard lock(g_logMutex);
        g_logLines.append(message);
    }
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Screenshots of both layouts, light and dark, each with a line of its own so
// no two share their bytes.
QStringList renderScreenshots(const QString &folder, int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const bool dark = i % 4 >= 2;
        testing_support::PaintedScreenshot shot =
            i % 2 == 0 ? testing_support::paintSparseScreenshot(QSize(1440, 900), dark)
                       : testing_support::paintDenseScreenshot(QSize(1440, 900), dark);
        shot.lines.append({u"Capture number %1 of the run"_s.arg(i + 1), 18, QPoint(60, 860)});
        const QString path = u"%1/render-%2.png"_s.arg(folder).arg(i, 2, 10, QLatin1Char('0'));
        testing_support::paintLines(QSize(1440, 900), dark, shot.lines).save(path, "PNG");
        paths.append(path);
    }
    return paths;
}

// The program on one thread, as ours runs, or with the OpenMP threads it
// takes by default: those buy little on an idle machine and slow it many
// times over on a busy one, so only the one-thread time is a fair measure.
double runTesseract(const QStringList &images, const QStringList &extra, bool oneThread)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (oneThread)
        environment.insert(u"OMP_THREAD_LIMIT"_s, u"1"_s);
    else
        environment.remove(u"OMP_THREAD_LIMIT"_s);
    QElapsedTimer timer;
    timer.start();
    for (const QString &image : images) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(u"tesseract"_s, QStringList{image, u"stdout"_s, u"-l"_s, u"eng"_s} + extra);
        process.waitForFinished(-1);
        process.readAllStandardOutput();
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 50;

    QTemporaryDir dir;
    const QString renders = dir.filePath(u"renders"_s);
    const QString watched = dir.filePath(u"Desktop"_s);
    QDir().mkpath(renders);
    QDir().mkpath(watched);
    const QStringList images = renderScreenshots(renders, count);

    auto store = store::Store::openStore(dir.filePath(u"Library/Plimrook.sqlite"_s));
    pipeline::PipelineSettings settings;
    settings.maxAge = 3600;
    settings.nameTemplate = namer::NameTemplate::nameDate;
    auto heuristic = std::make_shared<const namer::HeuristicNamer>();
    pipeline::Pipeline road(
        store, settings, [heuristic] { return heuristic; }, [](const QUrl &) {});

    qInstallMessageHandler(collectPipelineLog);
    QList<QFuture<pipeline::PipelineEvent>> runs;
    QStringList arrived;
    for (int i = 0; i < count; ++i) {
        const QString path =
            u"%1/Screenshot 2026-12-16 at 10.%2.00.png"_s.arg(watched).arg(i, 2, 10, QLatin1Char('0'));
        QFile::copy(images[i], path);
        arrived.append(path);
    }
    for (const QString &path : arrived)
        runs.append(road.retryRecovered(QUrl::fromLocalFile(path), std::nullopt, std::nullopt));
    QElapsedTimer sinceLastHandle;
    sinceLastHandle.start();
    for (QFuture<pipeline::PipelineEvent> &run : runs)
        run.waitForFinished();
    const double lastEventMs = sinceLastHandle.nsecsElapsed() / 1e6;
    qInstallMessageHandler(nullptr);

    // Outcome: every file renamed once and recorded.
    int renamed = 0, recordedOnce = 0, onDisk = 0;
    QSet<QString> newPaths;
    for (QFuture<pipeline::PipelineEvent> &run : runs) {
        const pipeline::PipelineEvent event = run.result();
        if (event.kind != pipeline::PipelineEvent::Kind::renamed) {
            std::printf("NOT RENAMED: %s %s\n", qPrintable(event.path), qPrintable(event.message));
            continue;
        }
        ++renamed;
        newPaths.insert(event.screenshot.path);
        const auto row = store->screenshotById(*event.screenshot.id);
        if (row && row->path == event.screenshot.path && store->renameHistory(*row->id).size() == 1)
            ++recordedOnce;
        if (QFile::exists(event.screenshot.path))
            ++onDisk;
    }
    const int filesInFolder = static_cast<int>(QDir(watched).entryList(QDir::Files).size());
    const qsizetype jobsDone = store->jobsInStates({store::JobState::done}).size();

    // Stage times from the log lines.
    std::map<QString, std::vector<double>> stages;
    std::vector<double> withoutSettle;
    static const QRegularExpression stagePattern(u"(\\S+)=(\\d+)ms"_s);
    for (const QString &line : g_logLines) {
        double total = 0, settle = 0;
        for (auto it = stagePattern.globalMatch(line); it.hasNext();) {
            const auto match = it.next();
            QString name = match.captured(1);
            const double ms = match.captured(2).toDouble();
            if (name.startsWith(u"name:"_s))
                name = u"name"_s;
            stages[name].push_back(ms);
            if (name == u"total"_s)
                total = ms;
            if (name == u"settle"_s)
                settle = ms;
        }
        withoutSettle.push_back(total - settle);
    }

    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);

    const QStringList ourOptions{
        u"--psm"_s, u"11"_s, u"-c"_s, u"tessedit_do_invert=0"_s, u"-c"_s, u"thresholding_method=1"_s};
    const double cliDefault = runTesseract(images, {}, true);
    const double cliMatched = runTesseract(images, ourOptions, true);
    const double cliDefaultAll = runTesseract(images, {}, false);
    const double cliMatchedAll = runTesseract(images, ourOptions, false);

    std::printf("files %d: renamed %d, recorded once %d, on disk %d, files in folder %d, jobs done %lld\n",
                count, renamed, recordedOnce, onDisk, filesInFolder, static_cast<long long>(jobsDone));
    std::printf("last retryRecovered() to last renamed event: %.0f ms (%.0f ms per file)\n", lastEventMs,
                lastEventMs / count);
    std::printf("stage medians per file:");
    for (const char *name : {"checks", "settle", "hash+row", "ocr", "name", "move", "db", "total"})
        std::printf(" %s=%.0fms", name, median(stages[QString::fromLatin1(name)]));
    double sumTotals = 0;
    for (double ms : stages[u"total"_s])
        sumTotals += ms;
    std::printf("\nsum of per-file totals: %.0f ms\n", sumTotals);
    std::printf("per-file cost without settling: median %.0f ms\n", median(withoutSettle));
    std::printf("peak memory (max RSS): %.1f MB\n", usage.ru_maxrss / 1024.0);
    std::printf("tesseract program, one thread, default options: %.0f ms total, %.0f ms per image\n",
                cliDefault, cliDefault / count);
    std::printf(
        "tesseract program, one thread, our page mode and thresholding: %.0f ms total, %.0f ms per image\n",
        cliMatched, cliMatched / count);
    std::printf("tesseract program, all threads, default options: %.0f ms total, %.0f ms per image\n",
                cliDefaultAll, cliDefaultAll / count);
    std::printf(
        "tesseract program, all threads, our page mode and thresholding: %.0f ms total, %.0f ms per image\n",
        cliMatchedAll, cliMatchedAll / count);
    std::printf(
        "ratio ours/program on one thread: %.2f (default options), %.2f (our options); target <= 1.25\n",
        median(withoutSettle) / (cliDefault / count), median(withoutSettle) / (cliMatched / count));
    std::printf("ratio ours/program on all threads: %.2f (default options), %.2f (our options)\n",
                median(withoutSettle) / (cliDefaultAll / count),
                median(withoutSettle) / (cliMatchedAll / count));
    const bool whole = renamed == count && recordedOnce == count && onDisk == count &&
                       filesInFolder == count && jobsDone == count && newPaths.size() == count;
    std::printf("%s\n",
                whole ? "every file renamed once and recorded" : "FILES LOST, DUPLICATED OR UNRECORDED");
    return whole ? 0 : 1;
}
