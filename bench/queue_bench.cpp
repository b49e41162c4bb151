// Figures for how long the user's actions and a new capture wait behind a pile
// of new files, on the real application state: a library on disk, the folder
// watcher, settling, Tesseract, names from the recognized text (no model).
//
//   queue_bench [BURST [BACKLOG]]    BURST files (500 by default) arriving at
//                                    once, BACKLOG files (300) waiting at start
//
// 1. Burst: one screenshot is named, then BURST files arrive at once; at a
//    random moment while they are named an undo of the first screenshot is
//    asked for. Target: the undo completes within one file's time + 1 s.
// 2. Backlog: BACKLOG young screenshots lie in the watched folder when the
//    state starts; 2 s after the start a capture arrives. Target: it is
//    renamed within 3 s of its arrival.
// Each part stops once its figure is taken; the rest of the pile is dropped.

#include "AppCore/AppState.h"
#include "AppCore/PlimSettings.h"
#include "Platform/Bookmarks.h"
#include "Store/Store.h"
#include "Support/RenderedCaptures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr double kUndoSlackSeconds = 1.0;
constexpr double kLiveTargetSeconds = 3.0;
// Distinct renders; the files of a pile reuse them under names of their own.
constexpr int kRenders = 16;

std::mutex g_logMutex;
std::vector<double> g_fileSeconds;

// The pipeline's line for each handled file: its time in turn, settling left out.
void collectFileTimes(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (!context.category || QByteArray(context.category) != "app.plimrook.Plimrook.pipeline" ||
        !message.startsWith(QStringLiteral("renamed ")))
        return;
    static const QRegularExpression stage(QStringLiteral("(settle|total)=(\\d+)ms"));
    double total = 0, settle = 0;
    for (auto it = stage.globalMatch(message); it.hasNext();) {
        const auto match = it.next();
        (match.captured(1) == QStringLiteral("total") ? total : settle) = match.captured(2).toDouble();
    }
    std::lock_guard lock(g_logMutex);
    g_fileSeconds.push_back((total - settle) / 1000.0);
}

std::vector<double> fileSeconds()
{
    std::lock_guard lock(g_logMutex);
    return g_fileSeconds;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

bool waitUntil(const std::function<bool()> &done, qint64 timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A home of its own: settings, library and a watched folder.
struct Home {
    QTemporaryDir root;
    std::unique_ptr<appcore::PlimSettings> settings;
    QString watched;
    QString library;

    Home()
    {
        QDir dir(root.path());
        dir.mkpath(QStringLiteral("config"));
        dir.mkpath(QStringLiteral("watched"));
        watched = dir.filePath(QStringLiteral("watched"));
        library = dir.filePath(QStringLiteral("data/Plimrook/Plimrook.sqlite"));
        settings = std::make_unique<appcore::PlimSettings>(
            dir.filePath(QStringLiteral("config/Plimvale.json")), dir.filePath(QStringLiteral("config")));
    }

    std::unique_ptr<appcore::AppState> makeState() const
    {
        appcore::AppStateOptions options;
        options.libraryPath = library;
        options.modelConfig.host = QUrl(QStringLiteral("http://127.0.0.1:9"));
        options.prewarmModel = [] {};
        return std::make_unique<appcore::AppState>(settings.get(), options);
    }

    QString drop(const QStringList &renders, int index) const
    {
        const QString target = QDir(watched).filePath(testsupport::screenshotName(index));
        QFile::copy(renders.at(index % renders.size()), target);
        return target;
    }
};

bool start(appcore::AppState &state)
{
    QFuture<void> started = state.start();
    return waitUntil([&] { return started.isFinished(); }, 60000);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int burst = argc > 1 ? std::max(2, QByteArray(argv[1]).toInt()) : 500;
    const int backlog = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 300;

    QTemporaryDir scratch;
    QStringList renders;
    for (int i = 0; i < kRenders; ++i) {
        renders.append(QDir(scratch.path()).filePath(QStringLiteral("render-%1.png").arg(i)));
        testsupport::renderScreenshot(i).save(renders.last());
    }
    qInstallMessageHandler(collectFileTimes);
    bool met = true;

    // 1. An undo during a burst.
    {
        Home home;
        auto state = home.makeState();
        if (!start(*state))
            return 1;
        state->addFolderAt(QUrl::fromLocalFile(home.watched));
        home.drop(renders, 0);
        if (!waitUntil([&] { return state->recent().size() == 1 && !state->isNaming(); }, 60000)) {
            std::fprintf(stderr, "the first screenshot was not named\n");
            return 1;
        }
        const store::Screenshot first = state->recent().constFirst();
        const QString restored = QDir(home.watched).filePath(first.originalName);
        for (int i = 1; i <= burst; ++i)
            home.drop(renders, i);
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        // Somewhere in the first minute of the burst, once naming is under way.
        const qint64 delayMs = 3000 + random.bounded(57000);
        QElapsedTimer sinceBurst;
        sinceBurst.start();
        waitUntil([] { return false; }, delayMs);
        const std::size_t namedBefore = fileSeconds().size();
        QElapsedTimer undo;
        undo.start();
        state->undoScreenshot(first);
        const bool undone = waitUntil([&] { return QFileInfo::exists(restored); }, 600000);
        const double undoSeconds = undo.nsecsElapsed() / 1e9;
        const std::vector<double> files = fileSeconds();
        const double oneFile = percentile(files, 0.5);
        std::printf("burst of %d: undo asked %.1f s into the burst (seed %u), %zu files named by then\n",
                    burst, delayMs / 1000.0, seed, namedBefore);
        std::printf("  undo took %.2f s%s; one file in turn: median %.2f s, max %.2f s\n", undoSeconds,
                    undone ? "" : " (NOT DONE)", oneFile, percentile(files, 1.0));
        const bool undoMet = undone && undoSeconds <= oneFile + kUndoSlackSeconds;
        std::printf("  target undo <= one file + %.0f s (%.2f s): %s\n", kUndoSlackSeconds,
                    oneFile + kUndoSlackSeconds, undoMet ? "met" : "MISSED");
        met = met && undoMet;
    }

    // 2. A capture behind a backlog found at start.
    {
        Home home;
        {
            auto library = store::Store::openStore(home.library);
            library->upsertWatchedFolder(
                home.watched, platform::bookmarks::create(QUrl::fromLocalFile(home.watched)), false);
        }
        for (int i = 0; i < backlog; ++i)
            home.drop(renders, i);
        auto state = home.makeState();
        if (!start(*state))
            return 1;
        waitUntil([] { return false; }, 2000);
        const QString live = home.drop(renders, backlog);
        QElapsedTimer sinceArrival;
        sinceArrival.start();
        const bool renamed = waitUntil([&] { return !QFileInfo::exists(live); }, 600000);
        const double liveSeconds = sinceArrival.nsecsElapsed() / 1e9;
        const qsizetype backlogLeft =
            QDir(home.watched).entryList({QStringLiteral("Screenshot from*")}).size();
        std::printf(
            "backlog of %d: the capture arriving 2 s after the start was renamed after %.2f s%s, %lld of "
            "the backlog still waiting\n",
            backlog, liveSeconds, renamed ? "" : " (NOT DONE)", static_cast<long long>(backlogLeft));
        const bool liveMet = renamed && liveSeconds <= kLiveTargetSeconds;
        std::printf("  target < %.0f s: %s\n", kLiveTargetSeconds, liveMet ? "met" : "MISSED");
        met = met && liveMet;
    }
    qInstallMessageHandler(nullptr);
    return met ? 0 : 1;
}
