#include "RoadFixture.h"

#include "Namer/FakeModelServer.h"
#include "Namer/ModelNamers.h"
#include "Namer/RenderedScreenshot.h"
#include "Namer/TestFiles.h"
#include "Namer/TextRecognizer.h"
#include "Platform/ExtendedAttributes.h"
#include "Platform/Files.h"
#include "Support/Eventually.h"
#include "Support/Instrumented.h"
#include "Support/QtPrinters.h"
#include "Support/SpinningThreads.h"
#include "Support/TmpfsMount.h"
#include "Support/WithoutReadOverride.h"
#include "Watcher/ScreenshotQualifier.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <optional>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <ctime>
#include <vector>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using pipeline::FileOps;
using pipeline::PipelineEvent;
using pipeline::SkipReason;
using roadtest::RoadTest;
using store::ScreenshotStatus;

namespace {

QString dated(const QString &title, const QString &path)
{
    return title + u' ' +
           watcher::FreshAttributes::creationDate(QUrl::fromLocalFile(path))
               ->toLocalTime()
               .date()
               .toString(QStringLiteral("yyyy-MM-dd"));
}

platform::ModelConfig modelAt(const FakeModelServer &server, std::chrono::milliseconds timeout = 3s,
                              const QString &model = QStringLiteral("llava-phi3"))
{
    platform::ModelConfig config;
    config.host = server.url();
    config.model = model;
    config.requestTimeout = timeout;
    return config;
}

// The fallback text-only namer reads its server from the environment.
class ModelHostForFallback {
public:
    explicit ModelHostForFallback(const FakeModelServer &server)
    {
        qputenv("PLIMVALE_MODEL_HOST", server.url().toString().toUtf8());
        qputenv("PLIMVALE_MODEL", "llava-phi3");
    }
    ~ModelHostForFallback()
    {
        qunsetenv("PLIMVALE_MODEL_HOST");
        qunsetenv("PLIMVALE_MODEL");
    }
};

} // namespace

// The whole road: recognized, named by the model, renamed in place with its
// first name kept, tagged, recorded with one automatic rename and searchable
// by the text on it; the watcher's report of the new name is then known.
TEST_F(RoadTest, NewScreenshotIsRenamedTaggedRecordedAndFoundByItsText)
{
    FakeModelServer server;
    server.setModels({QStringLiteral("llava-phi3:latest")});
    server.setChatContent(QString::fromUtf8(FakeModelServer::answerJson(
        QStringLiteral("Quarterly revenue report"), QStringLiteral("receipt"),
        {QStringLiteral("finance"), QStringLiteral("q3")}, QStringLiteral("Numbers"), false)));
    setNamer(std::make_shared<namer::ImageAndTextNamer>(1024, modelAt(server)));
    settings.writeFinderTags = true;
    m_pipeline->updateSettings(settings);

    const QString arrived = QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png");
    const QString path = drop(arrived, testing_support::paintSparseScreenshot(QSize(1200, 640), false).image);
    const PipelineEvent event = handle(path);

    ASSERT_EQ(event.kind, PipelineEvent::Kind::renamed) << event.message.toStdString();
    const store::Screenshot &row = event.screenshot;
    const QString newName =
        dated(QStringLiteral("Quarterly revenue report"), row.path) + QStringLiteral(".png");
    EXPECT_EQ(row.currentName, newName);
    EXPECT_EQ(row.path, QDir(m_watched).filePath(newName));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(FileOps::readOriginalName(row.url()), arrived);
    EXPECT_EQ(FileOps::tags(row.url()), QStringList{QStringLiteral("Receipt")});

    EXPECT_EQ(row.status, ScreenshotStatus::named);
    EXPECT_EQ(row.originalName, arrived);
    EXPECT_EQ(row.namerKind, QStringLiteral("imageAndText"));
    EXPECT_EQ(row.category, QStringLiteral("receipt"));
    EXPECT_EQ(row.app, QStringLiteral("Numbers"));
    EXPECT_EQ(row.tags, QStringLiteral("finance q3"));
    EXPECT_EQ(row.width, 1200);
    EXPECT_EQ(row.height, 640);
    EXPECT_EQ(row.contentHash, FileOps::contentHash(row.url()));
    EXPECT_FALSE(row.originalDirectory.has_value());
    EXPECT_TRUE(row.processedAt.has_value());
    EXPECT_EQ(m_store->screenshotById(*row.id), row);

    const QList<store::RenameLogEntry> history = m_store->renameHistory(*row.id);
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].source, store::RenameSource::automatic);
    EXPECT_EQ(history[0].fromName, arrived);
    EXPECT_EQ(history[0].toName, newName);
    const QList<store::Job> jobs = allJobs();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].state, store::JobState::done);
    EXPECT_EQ(jobs[0].attempts, 1);
    EXPECT_EQ(jobs[0].plannedPath, row.path);

    // "display" is only on the image, not in the name or the keywords.
    const QList<store::Screenshot> found = m_store->searchScreenshots(QStringLiteral("display"), 10);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].id, row.id);

    const PipelineEvent again = handle(row.path);
    EXPECT_EQ(again, PipelineEvent::skipped(row.path, SkipReason::alreadyKnown));
    EXPECT_EQ(m_store->renameHistory(*row.id).size(), 1);
}

// Sizes are read from the header of every format the road takes, HEIC too.
TEST_F(RoadTest, EachScreenshotIsRecordedWithItsPixelSize)
{
    const QImage image = testing_support::paintSparseScreenshot(QSize(1200, 640), false).image;
    const QString heic = QDir(m_watched).filePath(QStringLiteral("Screenshot 2026-03-14 at 09.41.12.heic"));
    writeHeic(image, heic);
    const QString jpeg = QDir(m_watched).filePath(QStringLiteral("Screenshot 2026-03-14 at 09.41.13.jpg"));
    ASSERT_TRUE(image.scaled(600, 320).save(jpeg, "JPEG"));

    for (const auto &[path, size] : {std::pair{heic, QSize(1200, 640)}, std::pair{jpeg, QSize(600, 320)}}) {
        SCOPED_TRACE(path.toStdString());
        const PipelineEvent event = handle(path);
        ASSERT_EQ(event.kind, PipelineEvent::Kind::renamed) << event.message.toStdString();
        EXPECT_EQ(event.screenshot.width, size.width());
        EXPECT_EQ(event.screenshot.height, size.height());
    }
}

// Every way a new file is left alone, and the near misses that are handled.
TEST_F(RoadTest, SkipReasonsAndTheirNearMisses)
{
    struct Case {
        const char *name;
        // Prepares the folder and library; returns the path handed in.
        std::function<QString()> prepare;
        std::optional<SkipReason> reason; // none: renamed
        std::function<void(const QString &path, const PipelineEvent &event)> check;
        std::optional<store::WatchedFolder> folder;
    };
    const QString shot = QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png");
    const auto knownRow = [&](const QString &path, const QString &rowPath, qint64 offsetMs) {
        store::Screenshot row;
        row.path = rowPath;
        row.originalName = QFileInfo(rowPath).fileName();
        row.currentName = row.originalName;
        row.createdAt = created(path).addMSecs(offsetMs);
        row.status = ScreenshotStatus::named;
        row.contentHash = FileOps::contentHash(QUrl::fromLocalFile(path));
        return m_store->insertScreenshot(row);
    };
    const auto tooOldNow = [&](const QString &path) {
        setNow(created(path).addSecs(qint64(settings.maxAge) + 1));
    };
    const auto rowCount = [&](qint64 expected) {
        return [&, expected](const QString &, const PipelineEvent &) {
            EXPECT_EQ(m_store->screenshotCount(), expected);
        };
    };
    std::optional<store::Screenshot> earlier;
    // A file whose content a row already knows at another path, where the
    // recorded file may still be; `old` moves the clock past the age limit.
    const auto knownContent = [&](bool recordedFileThere, bool old, qint64 offsetMs) {
        return [&, recordedFileThere, old, offsetMs] {
            const QString path = drop(shot, plainImage());
            const QString recorded = QDir(m_root).filePath(QStringLiteral("Receipt.png"));
            if (recordedFileThere) {
                EXPECT_TRUE(QFile::copy(path, recorded));
            }
            earlier = knownRow(path, recorded, offsetMs);
            if (old)
                tooOldNow(path);
            return path;
        };
    };

    const QList<Case> cases = {
        {"gone", [&] { return QDir(m_watched).filePath(shot); }, SkipReason::gone, rowCount(0), {}},
        {"same path, creation 1 ms apart",
         [&] {
             const QString path = drop(shot, plainImage());
             earlier = knownRow(path, path, 1);
             return path;
         },
         SkipReason::alreadyKnown,
         [&](const QString &path, const PipelineEvent &) {
             EXPECT_EQ(m_store->screenshotAtPath(path), earlier);
             EXPECT_FALSE(FileOps::readOriginalName(QUrl::fromLocalFile(path)));
         },
         {}},
        {"same path, creation 3 ms apart",
         [&] {
             const QString path = drop(shot, plainImage());
             earlier = knownRow(path, path, -3);
             return path;
         },
         std::nullopt,
         [&](const QString &, const PipelineEvent &event) {
             EXPECT_EQ(m_store->screenshotById(*earlier->id)->status, ScreenshotStatus::missing);
             EXPECT_NE(event.screenshot.id, earlier->id);
         },
         {}},
        {"not a screenshot",
         [&] { return drop(QStringLiteral("holiday.png"), plainImage()); },
         SkipReason::notScreenshot,
         rowCount(0),
         {}},
        {"any image in a folder that takes all images",
         [&] { return drop(QStringLiteral("holiday.png"), plainImage()); }, std::nullopt,
         [&](const QString &, const PipelineEvent &event) {
             EXPECT_EQ(event.screenshot.folderId, m_store->watchedFolders().value(0).id);
         },
         store::WatchedFolder{}},
        {"exactly as old as allowed",
         [&] {
             const QString path = drop(shot, plainImage());
             setNow(created(path).addSecs(qint64(settings.maxAge)));
             return path;
         },
         std::nullopt,
         rowCount(1),
         {}},
        {"one second older than allowed",
         [&] {
             const QString path = drop(shot, plainImage());
             tooOldNow(path);
             return path;
         },
         SkipReason::tooOld,
         rowCount(0),
         {}},
        {"old, and a known screenshot whose file is gone",
         knownContent(false, true, 0),
         SkipReason::movedOutside,
         [&](const QString &path, const PipelineEvent &) {
             store::Screenshot moved = *earlier;
             moved.path = path;
             moved.currentName = shot;
             EXPECT_EQ(m_store->screenshotById(*earlier->id), moved);
             EXPECT_TRUE(m_store->renameHistory(*earlier->id).isEmpty());
             EXPECT_TRUE(QFileInfo::exists(path));
             EXPECT_EQ(m_store->screenshotCount(), 1);
         },
         {}},
        {"young, and a known screenshot whose file is gone",
         knownContent(false, false, 1),
         SkipReason::movedOutside,
         [&](const QString &path, const PipelineEvent &) {
             EXPECT_EQ(m_store->screenshotById(*earlier->id)->path, path);
             EXPECT_TRUE(QFileInfo::exists(path));
         },
         {}},
        {"young copy of a renamed screenshot that is still in place",
         knownContent(true, false, 0),
         std::nullopt,
         [&](const QString &, const PipelineEvent &event) {
             EXPECT_EQ(m_store->screenshotById(*earlier->id), earlier);
             EXPECT_NE(event.screenshot.id, earlier->id);
         },
         {}},
        {"old copy of a renamed screenshot that is still in place",
         knownContent(true, true, 0),
         SkipReason::tooOld,
         [&](const QString &, const PipelineEvent &) {
             EXPECT_EQ(m_store->screenshotById(*earlier->id), earlier);
         },
         {}},
        {"never stops growing",
         [&] {
             const QString path = drop(shot, plainImage());
             keepGrowing(path);
             return path;
         },
         SkipReason::neverSettled,
         rowCount(0),
         {}},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(QString::fromLatin1(c.name).replace(u' ', u'-'));
        keepGrowing({});
        std::optional<store::WatchedFolder> folder;
        if (c.folder)
            folder = m_store->upsertWatchedFolder(m_watched, std::nullopt, true);
        const QString path = c.prepare();
        const PipelineEvent event = handle(path, folder);
        if (c.reason) {
            EXPECT_EQ(event, PipelineEvent::skipped(path, *c.reason));
            if (*c.reason != SkipReason::movedOutside && QFileInfo::exists(path)) {
                EXPECT_FALSE(FileOps::readOriginalName(QUrl::fromLocalFile(path)));
            }
        } else {
            ASSERT_EQ(event.kind, PipelineEvent::Kind::renamed) << event.message.toStdString();
            EXPECT_TRUE(QFileInfo::exists(event.screenshot.path));
            EXPECT_EQ(m_store->renameHistory(*event.screenshot.id).size(), 1);
        }
        c.check(path, event);
    }
}

// A folder whose images keep failing the screenshot test gets one log line
// saying which setting has them named, once per folder until a screenshot
// arrives there again. Every file here is old, so a screenshot is skipped
// right after the test, unnamed.
TEST_F(RoadTest, ImagesThatKeepFailingTheScreenshotTestAreLoggedOncePerFolder)
{
    const QString setting = u"Treat every new image as a screenshot (for other capture apps)"_s;
    struct Case {
        const char *name;
        // One arrival per letter: a/b an image in folder 1/2 that is no
        // screenshot by its name, A/B a screenshot there, h a hidden image in
        // folder 1, c an image in a folder that takes all images.
        QString arrivals;
        QList<qint64> loggedFolders;
    };
    const Case cases[] = {
        {"nine in a row", u"aaaaaaaaa"_s, {}},
        {"ten in a row", u"aaaaaaaaaa"_s, {1}},
        {"twenty in a row", u"aaaaaaaaaaaaaaaaaaaa"_s, {1}},
        {"a screenshot after nine starts afresh", u"aaaaaaaaaAaaaaaaaaa"_s, {}},
        {"ten again after a screenshot", u"aaaaaaaaaaAaaaaaaaaaa"_s, {1, 1}},
        {"each folder counts its own", u"ababababababababab"_s, {}},
        {"ten in each of two folders", u"abababababababababab"_s, {1, 2}},
        {"another folder's screenshot does not count", u"aaaaaBaaaaa"_s, {1}},
        {"hidden images do not count", u"hhhhhhhhhhaaaaaaaaa"_s, {}},
        {"every image counts as a screenshot", u"cccccccccccc"_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(QString::fromLatin1(c.name).replace(u' ', u'-'));
        setNow(QDateTime::currentDateTimeUtc().addDays(2));
        const QString other = QDir(m_root).filePath(u"Pictures"_s);
        ASSERT_TRUE(QDir().mkpath(other));
        const auto folderRecord = [](qint64 id, const QString &path, bool allImages) {
            store::WatchedFolder folder;
            folder.id = id;
            folder.path = path;
            folder.allImages = allImages;
            return folder;
        };
        const store::WatchedFolder first = folderRecord(1, m_watched, false);
        const store::WatchedFolder second = folderRecord(2, other, false);
        const store::WatchedFolder everyImage = folderRecord(3, m_watched, true);
        testsupport::LogCapture log("app.plimrook.Plimrook.pipeline");

        for (qsizetype i = 0; i < c.arrivals.size(); ++i) {
            const QChar kind = c.arrivals.at(i);
            const QString n = QString::number(i);
            QString name = kind.isUpper() ? u"Screenshot "_s + n + u".png"_s : u"photo "_s + n + u".png"_s;
            if (kind == u'h')
                name.prepend(u'.');
            const bool inSecond = kind == u'b' || kind == u'B';
            const QString path = QDir(inSecond ? other : m_watched).filePath(name);
            ASSERT_TRUE(plainImage(int(i)).save(path, "PNG"));
            const store::WatchedFolder &folder = inSecond ? second : kind == u'c' ? everyImage : first;
            const PipelineEvent event = handle(path, folder);
            ASSERT_EQ(event.kind, PipelineEvent::Kind::skipped);
            EXPECT_EQ(event.reason, kind.isUpper() || kind == u'c' ? SkipReason::tooOld : SkipReason::notScreenshot);
        }

        const QStringList lines = log.captured().filter(setting);
        QList<qint64> logged;
        for (const QString &line : lines) {
            // Named by the folder's name.
            const QRegularExpressionMatch folder =
                QRegularExpression(u"^folder \u201c([^\u201d]+)\u201d: 10 new images"_s).match(line);
            ASSERT_TRUE(folder.hasMatch()) << line.toStdString();
            const QString name = folder.captured(1);
            logged.append(name == QFileInfo(m_watched).fileName() ? 1 : name == u"Pictures"_s ? 2 : -1);
        }
        EXPECT_EQ(logged, c.loggedFolders);
    }
}

// The second file waits for the whole of the first, naming included, and
// the events come out in arrival order.
TEST_F(RoadTest, FilesArrivingTogetherAreHandledOneAfterAnotherInArrivalOrder)
{
    std::mutex mutex;
    std::condition_variable changed;
    int chats = 0;
    bool released = false;
    FakeModelServer server;
    const QString content = QString::fromUtf8(FakeModelServer::answerJson(
        QStringLiteral("Weekly planning notes"), QStringLiteral("document"), {}, QString(), false));
    // Answers each chat as the server does, but holds the first until released.
    server.setHandler([&](const FakeModelServer::Request &request) {
        {
            std::unique_lock lock(mutex);
            ++chats;
            changed.notify_all();
            changed.wait_for(lock, 10s, [&] { return released; });
        }
        const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                                  {QStringLiteral("content"), content}};
        FakeModelServer::Reply reply;
        reply.body = QJsonDocument(
                         QJsonObject{{QStringLiteral("model"), request.json().value(QStringLiteral("model"))},
                                     {QStringLiteral("message"), message},
                                     {QStringLiteral("done_reason"), QStringLiteral("stop")},
                                     {QStringLiteral("done"), true}})
                         .toJson(QJsonDocument::Compact);
        return reply;
    });
    setNamer(std::make_shared<namer::TextOnlyNamer>(modelAt(server)));

    const QString first = drop(QStringLiteral("Screenshot A.png"), plainImage(1));
    const QString second = drop(QStringLiteral("Screenshot B.png"), plainImage(2));
    QFuture<PipelineEvent> firstRun =
        m_pipeline->retryRecovered(QUrl::fromLocalFile(first), std::nullopt, std::nullopt);
    QFuture<PipelineEvent> secondRun =
        m_pipeline->retryRecovered(QUrl::fromLocalFile(second), std::nullopt, std::nullopt);
    // A caller that stops waiting keeps its place in the queue and still runs.
    const QString third = QDir(m_watched).filePath(QStringLiteral("Screenshot C.png"));
    QFuture<PipelineEvent> thirdRun =
        m_pipeline->retryRecovered(QUrl::fromLocalFile(third), std::nullopt, std::nullopt);
    thirdRun.cancel();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return chats == 1; }));
        // The first file is being named: the second has not even been looked at.
        EXPECT_EQ(m_store->screenshotCount(), 1);
        EXPECT_FALSE(secondRun.isFinished());
        released = true;
        changed.notify_all();
    }

    const PipelineEvent a = firstRun.result();
    const PipelineEvent b = secondRun.result();
    ASSERT_EQ(a.kind, PipelineEvent::Kind::renamed) << a.message.toStdString();
    ASSERT_EQ(b.kind, PipelineEvent::Kind::renamed) << b.message.toStdString();
    EXPECT_EQ(a.screenshot.originalName, QStringLiteral("Screenshot A.png"));
    EXPECT_EQ(b.screenshot.originalName, QStringLiteral("Screenshot B.png"));
    QList<PipelineEvent> events;
    QDeadlineTimer deadline(10s);
    while (events.size() < 3 && !deadline.hasExpired()) {
        events += m_pipeline->takeEvents();
        QThread::msleep(5);
    }
    EXPECT_EQ(events, (QList<PipelineEvent>{a, b, PipelineEvent::skipped(third, SkipReason::gone)}));
    // Same title and date: the second takes the next free name.
    EXPECT_EQ(QFileInfo(b.screenshot.path).completeBaseName(),
              dated(QStringLiteral("Weekly planning notes"), b.screenshot.path) + QStringLiteral(" 2"));
}

// Empty files that never settle do not hold up a normal file that arrived
// after them: it is renamed while they still wait, and they end as never settled.
TEST_F(RoadTest, EmptyFilesAheadOfANormalOneDoNotHoldItUp)
{
    SKIP_WHEN_INSTRUMENTED("the normal file must be read well within the empty files' 8 s settle window");
    settings.settleFor = 100ms;
    settings.settleTimeout = 8s;
    pipeline::PipelineOptions realTime = options();
    realTime.settleTiming = {};
    realTime.settlePollInterval = 50ms;
    m_pipeline = std::make_unique<pipeline::Pipeline>(
        m_store, settings, [] { return std::make_shared<namer::HeuristicNamer>(); }, [](const QUrl &) {},
        realTime);

    QList<QFuture<PipelineEvent>> empties;
    QStringList emptyPaths;
    for (const QString &name :
         {QStringLiteral("Screenshot empty 1.png"), QStringLiteral("Screenshot empty 2.png")}) {
        emptyPaths.append(QDir(m_watched).filePath(name));
        ASSERT_TRUE(testsupport::writeFile(emptyPaths.last(), QByteArray()));
        empties.append(
            m_pipeline->retryRecovered(QUrl::fromLocalFile(emptyPaths.last()), std::nullopt, std::nullopt));
    }
    const QString normal = drop(QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png"), plainImage());
    QFuture<PipelineEvent> named =
        m_pipeline->retryRecovered(QUrl::fromLocalFile(normal), std::nullopt, std::nullopt);

    const PipelineEvent event = named.result();
    EXPECT_EQ(event.kind, PipelineEvent::Kind::renamed) << event.message.toStdString();
    for (const QFuture<PipelineEvent> &empty : empties)
        EXPECT_FALSE(empty.isFinished());
    for (qsizetype i = 0; i < empties.size(); ++i)
        EXPECT_EQ(empties[i].result(), PipelineEvent::skipped(emptyPaths[i], SkipReason::neverSettled));
}

// A folder that files into a destination sends the renamed file to the
// destination's month folder and remembers where it came from.
TEST_F(RoadTest, FilingMovesIntoTheDestinationsMonthFolder)
{
    const QString destination = QDir(m_root).filePath(QStringLiteral("Filed"));
    ASSERT_TRUE(QDir().mkpath(destination));
    const QString path = drop(QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png"), plainImage());
    const QDate month = created(path).toLocalTime().date();

    const PipelineEvent event = handle(path, std::nullopt, QUrl::fromLocalFile(destination));

    ASSERT_EQ(event.kind, PipelineEvent::Kind::renamed) << event.message.toStdString();
    const QString monthFolder =
        QDir(destination).filePath(QString::asprintf("%04d-%02d", month.year(), month.month()));
    EXPECT_EQ(QFileInfo(event.screenshot.path).absolutePath(), monthFolder);
    EXPECT_TRUE(QFileInfo::exists(event.screenshot.path));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(event.screenshot.originalDirectory, m_watched);
    EXPECT_EQ(m_store->screenshotById(*event.screenshot.id)->originalDirectory, m_watched);
}

// A queued screenshot whose name is swapped for a link (to a file outside
// the folder, a FIFO, /dev/zero), before the road takes it up or just before
// the move, is skipped as gone: nothing outside is marked, renamed or
// recorded, and the road neither blocks nor spins.
TEST_F(RoadTest, ANameSwappedForALinkIsSkippedAsGone)
{
    for (const char *swapAt : {"queued", "freeName"}) {
        for (const char *kind : {"file", "fifo", "device"}) {
            SCOPED_TRACE(std::string(swapAt) + " " + kind);
            open(QString::fromLatin1(swapAt) + u'-' + QString::fromLatin1(kind));
            const QString outside = QDir(m_root).filePath(QStringLiteral("outside.png"));
            ASSERT_TRUE(plainImage(9).save(outside, "PNG"));
            const QString fifo = QDir(m_root).filePath(QStringLiteral("pipe"));
            ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            const QString target = kind == std::string("file")   ? outside
                                   : kind == std::string("fifo") ? fifo
                                                                 : QStringLiteral("/dev/zero");
            const QString path = drop(QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png"), plainImage(1));
            const auto swapped = std::make_shared<std::atomic<bool>>(false);
            const auto swap = [path, target, swapped] {
                QFile::remove(path);
                QFile::link(target, path);
                *swapped = true;
            };
            if (swapAt == std::string("queued")) {
                swap();
            } else {
                std::lock_guard lock(m_controls->mutex);
                m_controls->atPoint = [swap, point = std::string(swapAt)](std::string_view at) {
                    if (at == point)
                        swap();
                };
            }

            QFuture<PipelineEvent> future =
                m_pipeline->retryRecovered(QUrl::fromLocalFile(path), std::nullopt, std::nullopt);
            // Reading the capture before the name is chosen has taken over half
            // a minute under a sanitizer on a loaded machine: only what comes
            // after the swap is held to the short guard against a stuck road.
            const QDeadlineTimer reached(240000);
            while (!*swapped && !future.isFinished() && !reached.hasExpired())
                QThread::msleep(10);
            ASSERT_TRUE(*swapped || future.isFinished()) << "the road never reached " << swapAt;
            const QDeadlineTimer deadline(30000);
            while (!future.isFinished() && !deadline.hasExpired())
                QThread::msleep(10);
            ASSERT_TRUE(future.isFinished()) << "the road is stuck on what the link names";

            EXPECT_EQ(future.result(), PipelineEvent::skipped(path, SkipReason::gone));
            EXPECT_EQ(QFileInfo(path).symLinkTarget(), QFileInfo(target).absoluteFilePath());
            EXPECT_FALSE(FileOps::readOriginalName(QUrl::fromLocalFile(outside)));
            EXPECT_EQ(QDir(m_watched).entryList(QDir::Files | QDir::System).size(), 1);
            EXPECT_EQ(m_store->screenshotCount(), 0);
        }
    }
}

// A disk that is unmounted, its mount point removed: filing fails and leaves
// the file as it was, and no folder takes the disk's place.
TEST_F(RoadTest, FilingIntoADestinationThatWentAwayFailsAndCreatesNothing)
{
    const QString disk = QDir(m_root).filePath(QStringLiteral("Disk"));
    testsupport::TmpfsMount mount(disk);
    if (!mount.mounted())
        GTEST_SKIP() << mount.error().toStdString();
    const QString destination = QDir(disk).filePath(QStringLiteral("Screens"));
    ASSERT_TRUE(QDir().mkpath(destination));
    const QUrl destinationUrl = QUrl::fromLocalFile(destination);

    const QString first = drop(QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png"), plainImage(1));
    const PipelineEvent filed = handle(first, std::nullopt, destinationUrl);
    ASSERT_EQ(filed.kind, PipelineEvent::Kind::renamed) << filed.message.toStdString();
    EXPECT_TRUE(filed.screenshot.path.startsWith(destination + u'/'));

    ASSERT_TRUE(mount.unmount());
    ASSERT_TRUE(QDir().rmdir(disk));
    const QString second = drop(QStringLiteral("Screenshot 2026-03-14 at 09.42.00.png"), plainImage(2));
    const PipelineEvent event = handle(second, std::nullopt, destinationUrl);

    EXPECT_EQ(event.kind, PipelineEvent::Kind::failed);
    EXPECT_EQ(event.message, QStringLiteral("The destination folder ") + destination +
                                 QStringLiteral(" is not available (No such file or directory)"));
    EXPECT_TRUE(QFileInfo::exists(second));
    EXPECT_FALSE(QFileInfo::exists(disk));
}

// A destination that is full, or a file where the month folder goes, is a
// passing refusal: the file keeps its name and place and no row, the event
// says why in words and what must pass, and once it passed the same file is
// filed. The file that was in the way is left as it was.
TEST_F(RoadTest, AFullOrBlockedDestinationIsWaitedOutNotFailed)
{
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full" : "a file in the month folder's place");
        open(full ? QStringLiteral("full") : QStringLiteral("blocked"));
        const QString disk = QDir(m_root).filePath(QStringLiteral("Disk"));
        testsupport::TmpfsMount mount(disk, "1m");
        if (!mount.mounted())
            GTEST_SKIP() << mount.error().toStdString();
        const QString path = drop(QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png"),
                                  testing_support::paintSparseScreenshot(QSize(1200, 640), false).image);
        const QString month = created(path).toLocalTime().toString(QStringLiteral("yyyy-MM"));
        const QString inTheWay = QDir(disk).filePath(full ? QStringLiteral("filler") : month);
        {
            QFile fill(inTheWay);
            ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
            const QByteArray block(16 * 1024, 'x');
            if (full)
                while (fill.write(block) == block.size() && fill.flush()) {
                }
            else
                fill.write("the user's own file");
        }

        const PipelineEvent event = handle(path, std::nullopt, QUrl::fromLocalFile(disk));
        ASSERT_EQ(event.kind, PipelineEvent::Kind::failed);
        EXPECT_TRUE(event.folderUnwritable);
        const QString why = full ? QStringLiteral("the destination is full")
                                 : QStringLiteral("a file named ") + month +
                                       QStringLiteral(" is where the month folder goes");
        EXPECT_EQ(event.unwritableReason, why);
        EXPECT_EQ(event.cause, why);
        EXPECT_FALSE(event.cause.contains(disk));
        EXPECT_EQ(event.blockingPath, full ? QString() : inTheWay);
        EXPECT_EQ(event.fullFolder.startsWith(disk), full) << event.fullFolder.toStdString();
        EXPECT_FALSE(pipeline::foldersStillRefusing(event).isEmpty());
        EXPECT_TRUE(QFileInfo::exists(path));
        EXPECT_FALSE(m_store->screenshotAtPath(path).has_value());

        if (full) {
            ASSERT_TRUE(QFile::remove(inTheWay));
        } else {
            ASSERT_TRUE(QFile::rename(inTheWay, inTheWay + QStringLiteral(" moved")));
        }
        EXPECT_EQ(pipeline::foldersStillRefusing(event), QStringList());
        const PipelineEvent again = handle(path, std::nullopt, QUrl::fromLocalFile(disk));
        ASSERT_EQ(again.kind, PipelineEvent::Kind::renamed) << again.message.toStdString();
        EXPECT_EQ(QFileInfo(again.screenshot.path).absolutePath(), QDir(disk).filePath(month));
        EXPECT_FALSE(QFileInfo::exists(path));
        if (!full) {
            QFile moved(inTheWay + QStringLiteral(" moved"));
            ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
            EXPECT_EQ(moved.readAll(), QByteArray("the user's own file"));
        }
    }
}

// Filing onto another file system copies the file; undone, it comes back as
// the same screenshot, so its next report is a known file and not a new one
// to name and file again.
TEST_F(RoadTest, AScreenshotFiledOntoAnotherFileSystemComesBackAsItself)
{
    const auto here = platform::files::status(m_watched);
    const auto shm = platform::files::status(QStringLiteral("/dev/shm"));
    if (!shm || shm->device == here->device)
        GTEST_SKIP() << "NO SECOND FILE SYSTEM: /dev/shm is missing or on the same device as "
                     << m_watched.toStdString() << "; filing across file systems is NOT tested here";
    QTemporaryDir destination(QStringLiteral("/dev/shm/plim-filed-XXXXXX"));
    ASSERT_TRUE(destination.isValid());
    if (!testsupport::folderKeepsAttributes(destination.path()))
        GTEST_SKIP() << "/dev/shm KEEPS NO USER ATTRIBUTES; filing across file systems is NOT tested here";
    const QString path = drop(QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png"), plainImage());
    const QDateTime arrived = created(path);
    // The copies are made later than the file was.
    while (QDateTime::currentDateTimeUtc() < arrived.addMSecs(5))
        QThread::msleep(1);

    const PipelineEvent filed = handle(path, std::nullopt, QUrl::fromLocalFile(destination.path()));
    ASSERT_EQ(filed.kind, PipelineEvent::Kind::renamed) << filed.message.toStdString();
    ASSERT_TRUE(filed.screenshot.path.startsWith(destination.path()));
    EXPECT_EQ(created(filed.screenshot.path), arrived);

    const store::Screenshot undone = m_pipeline->undo(*filed.screenshot.id).result();
    ASSERT_EQ(undone.path, path);
    EXPECT_EQ(created(path), arrived);
    EXPECT_EQ(handle(path), PipelineEvent::skipped(path, SkipReason::alreadyKnown));
    EXPECT_EQ(m_store->screenshotById(*undone.id)->status, ScreenshotStatus::reverted);
}

// A card number on screen stays out of the name and, with flagged text
// excluded, out of the index, while the row still says what was found.
TEST_F(RoadTest, CardNumberStaysOutOfNameAndIndex)
{
    settings.excludeFlaggedText = true;
    m_pipeline->updateSettings(settings);
    const QImage image = testing_support::paintLines(
        QSize(1100, 320), false,
        {{QStringLiteral("Card 4111 1111 1111 1111"), 56, QPoint(40, 40), true},
         {QStringLiteral("Payment method saved for checkout"), 28, QPoint(40, 170)}});
    const QString path = drop(QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png"), image);

    const PipelineEvent event = handle(path);

    ASSERT_EQ(event.kind, PipelineEvent::Kind::renamed) << event.message.toStdString();
    const store::Screenshot &row = event.screenshot;
    EXPECT_EQ(row.sensitiveKinds, QStringLiteral("cardNumber"));
    EXPECT_EQ(m_store->recognizedTextFor(*row.id), QString());
    EXPECT_FALSE(row.currentName.contains(QStringLiteral("4111")));
    EXPECT_FALSE(row.currentName.contains(QStringLiteral("1111")));
    EXPECT_TRUE(m_store->searchScreenshots(QStringLiteral("checkout"), 10).isEmpty());
}

// Where the road fails decides what is left behind.
TEST_F(RoadTest, FailureAtEachStepLeavesWhatTheStepPromises)
{
    enum class Left { nothing, pendingRowQueuedJob, failedRowAndJob, renamedUnrecorded, recordedJobRunning };
    struct Case {
        std::string point;
        Left left;
        bool plannedPathSaved = false;
    };
    const QList<Case> cases = {
        {"hash", Left::nothing},
        {"insertRow", Left::nothing},
        {"startJob", Left::pendingRowQueuedJob},
        {"monthFolder", Left::failedRowAndJob},
        {"writeOriginalName", Left::failedRowAndJob},
        {"freeName", Left::failedRowAndJob},
        {"savePlannedPath", Left::failedRowAndJob},
        {"move", Left::failedRowAndJob, true},
        {"recordRename", Left::renamedUnrecorded, true},
        {"finishJob", Left::recordedJobRunning, true},
    };
    const QString shot = QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.point);
        open(QString::fromStdString(c.point));
        const QString destination = QDir(m_root).filePath(QStringLiteral("Filed"));
        ASSERT_TRUE(QDir().mkpath(destination));
        const QString path = drop(shot, plainImage());
        const QUrl url = QUrl::fromLocalFile(path);
        failAt(c.point);

        const PipelineEvent event = handle(path, std::nullopt, QUrl::fromLocalFile(destination));

        const QString error = roadtest::injectedFailure(c.point);
        const bool renamed = c.left == Left::renamedUnrecorded || c.left == Left::recordedJobRunning;
        PipelineEvent expected =
            PipelineEvent::failed(path, renamed ? QStringLiteral("Renamed, but not recorded yet: ") + error : error);
        // What the log says of it, without the message's path.
        expected.cause = QStringLiteral("an unexpected error");
        EXPECT_EQ(event, expected);
        const QList<store::Job> jobs = allJobs();
        const std::optional<store::Screenshot> row = m_store->screenshotWithContentHash(FileOps::contentHash(
            QUrl::fromLocalFile(renamed && !jobs.isEmpty() ? jobs[0].plannedPath.value_or(path) : path)));

        if (!renamed) {
            // The file is untouched and not marked as renamed.
            EXPECT_TRUE(QFileInfo::exists(path));
            EXPECT_FALSE(FileOps::readOriginalName(url));
            EXPECT_TRUE(QDir(destination).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
        }
        switch (c.left) {
        case Left::nothing:
            EXPECT_EQ(m_store->screenshotCount(), 0);
            EXPECT_TRUE(jobs.isEmpty());
            break;
        case Left::pendingRowQueuedJob:
            ASSERT_TRUE(row);
            EXPECT_EQ(row->status, ScreenshotStatus::pending);
            EXPECT_EQ(row->path, path);
            ASSERT_EQ(jobs.size(), 1);
            EXPECT_EQ(jobs[0].state, store::JobState::queued);
            EXPECT_EQ(jobs[0].attempts, 0);
            break;
        case Left::failedRowAndJob:
            ASSERT_TRUE(row);
            EXPECT_EQ(row->status, ScreenshotStatus::failed);
            EXPECT_EQ(row->path, path);
            EXPECT_EQ(row->currentName, shot);
            ASSERT_EQ(jobs.size(), 1);
            EXPECT_EQ(jobs[0].state, store::JobState::failed);
            EXPECT_EQ(jobs[0].error, error);
            EXPECT_EQ(jobs[0].plannedPath.has_value(), c.plannedPathSaved);
            EXPECT_TRUE(m_store->renameHistory(*row->id).isEmpty());
            break;
        case Left::renamedUnrecorded:
        case Left::recordedJobRunning:
            ASSERT_EQ(jobs.size(), 1);
            EXPECT_EQ(jobs[0].state, store::JobState::running);
            ASSERT_TRUE(jobs[0].plannedPath);
            EXPECT_FALSE(QFileInfo::exists(path));
            EXPECT_TRUE(QFileInfo::exists(*jobs[0].plannedPath));
            EXPECT_EQ(FileOps::readOriginalName(QUrl::fromLocalFile(*jobs[0].plannedPath)), shot);
            ASSERT_TRUE(row);
            if (c.left == Left::renamedUnrecorded) {
                EXPECT_EQ(row->status, ScreenshotStatus::pending);
                EXPECT_EQ(row->path, path);
                EXPECT_TRUE(m_store->renameHistory(*row->id).isEmpty());
            } else {
                EXPECT_EQ(row->status, ScreenshotStatus::fallbackNamed);
                EXPECT_EQ(row->path, *jobs[0].plannedPath);
                EXPECT_EQ(m_store->renameHistory(*row->id).size(), 1);
            }
            break;
        }

        // A file left with its failed or pending row is not retried on its own.
        if (row && row->path == path && QFileInfo::exists(path)) {
            failAt({});
            EXPECT_EQ(handle(path), PipelineEvent::skipped(path, SkipReason::alreadyKnown));
        }
    }
}

// Whatever the model server does, every file gets a name and the next file
// is handled; a failing image namer falls back on the text-only one.
TEST_F(RoadTest, NamingFallsBackAndTheGateMovesOn)
{
    struct Case {
        const char *name;
        std::function<std::shared_ptr<const namer::ScreenshotNamer>(FakeModelServer &)> namer;
        ScreenshotStatus status;
        QString namerKind;
    };
    const QString answer = QString::fromUtf8(FakeModelServer::answerJson(
        QStringLiteral("../../Outside/escape"), QStringLiteral("code"), {}, QString(), false));
    const QList<Case> cases = {
        {"answers garbage",
         [](FakeModelServer &server) {
             server.setHandler([](const FakeModelServer::Request &) {
                 return FakeModelServer::Reply::of(FakeModelServer::Reply::Mode::garbage);
             });
             return std::make_shared<namer::ImageAndTextNamer>(1024, modelAt(server));
         },
         ScreenshotStatus::fallbackNamed, QStringLiteral("heuristic")},
        {"stalls past the timeout",
         [](FakeModelServer &server) {
             server.setHandler([](const FakeModelServer::Request &) {
                 return FakeModelServer::Reply::of(FakeModelServer::Reply::Mode::stall);
             });
             return std::make_shared<namer::TextOnlyNamer>(modelAt(server, 300ms));
         },
         ScreenshotStatus::fallbackNamed, QStringLiteral("heuristic")},
        {"has no vision model but a text one",
         [&](FakeModelServer &server) {
             server.setModels({QStringLiteral("llava-phi3:latest")});
             server.setChatContent(answer);
             return std::make_shared<namer::ImageAndTextNamer>(
                 1024, modelAt(server, 3s, QStringLiteral("vision-only")));
         },
         ScreenshotStatus::named, QStringLiteral("textOnly")},
        {"is not asked: the heuristic namer is provided",
         [](FakeModelServer &) { return std::make_shared<namer::HeuristicNamer>(); },
         ScreenshotStatus::fallbackNamed, QStringLiteral("heuristic")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(QString::fromLatin1(c.name).replace(u' ', u'-').remove(u':'));
        FakeModelServer server;
        const ModelHostForFallback fallbackHost(server);
        setNamer(c.namer(server));
        testsupport::LogCapture log("app.plimrook.Plimrook.pipeline");

        const QString first = drop(QStringLiteral("Screenshot A.png"), plainImage(1));
        const QString second = drop(QStringLiteral("Screenshot B.png"), plainImage(2));
        QFuture<PipelineEvent> firstRun =
            m_pipeline->retryRecovered(QUrl::fromLocalFile(first), std::nullopt, std::nullopt);
        QFuture<PipelineEvent> secondRun =
            m_pipeline->retryRecovered(QUrl::fromLocalFile(second), std::nullopt, std::nullopt);

        for (const PipelineEvent &event : {firstRun.result(), secondRun.result()}) {
            ASSERT_EQ(event.kind, PipelineEvent::Kind::renamed) << event.message.toStdString();
            EXPECT_EQ(event.screenshot.status, c.status);
            EXPECT_EQ(event.screenshot.namerKind, c.namerKind);
            // A hostile title never leads the file out of its folder.
            EXPECT_EQ(QFileInfo(event.screenshot.path).absolutePath(), m_watched);
            EXPECT_TRUE(QFileInfo::exists(event.screenshot.path));
        }
        const QStringList lines = log.captured();
        ASSERT_EQ(lines.size(), 2);
        for (const QString &line : lines)
            EXPECT_TRUE(line.contains(QStringLiteral(" name:") + c.namerKind + u'=')) << line.toStdString();
    }
}

// One timed-out request sends its file straight to the heuristic namer (no
// text-only second try), and the files after it too, until the owner says
// the model is ready again.
TEST_F(RoadTest, AModelThatTimesOutIsNotAskedAgainUntilItIsReady)
{
    FakeModelServer server;
    const ModelHostForFallback fallbackHost(server);
    std::atomic<bool> stalling = true;
    server.setChatContent(QString::fromUtf8(FakeModelServer::answerJson(
        QStringLiteral("Harbor schedule"), QStringLiteral("document"), {}, QString(), false)));
    server.setHandler([&](const FakeModelServer::Request &request) {
        if (stalling && request.path == QStringLiteral("/api/chat"))
            return FakeModelServer::Reply::of(FakeModelServer::Reply::Mode::stall);
        return server.ollama(request);
    });
    setNamer(std::make_shared<namer::ImageAndTextNamer>(1024, modelAt(server, 300ms)));
    QSignalSpy timedOut(m_pipeline.get(), &pipeline::Pipeline::modelTimedOut);
    const auto chats = [&] {
        int count = 0;
        for (const FakeModelServer::Request &request : server.requests())
            count += request.path == QStringLiteral("/api/chat") ? 1 : 0;
        return count;
    };

    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        const PipelineEvent event = handle(drop(QStringLiteral("Screenshot %1.png").arg(i), plainImage(i)));
        ASSERT_EQ(event.kind, PipelineEvent::Kind::renamed) << event.message.toStdString();
        EXPECT_EQ(event.screenshot.namerKind, QStringLiteral("heuristic"));
        EXPECT_EQ(chats(), 1);
    }
    EXPECT_EQ(timedOut.size(), 1);
    EXPECT_TRUE(m_pipeline->modelStalled());

    stalling = false;
    m_pipeline->modelReady();
    const PipelineEvent event = handle(drop(QStringLiteral("Screenshot 3.png"), plainImage(3)));
    ASSERT_EQ(event.kind, PipelineEvent::Kind::renamed) << event.message.toStdString();
    EXPECT_EQ(event.screenshot.namerKind, QStringLiteral("imageAndText"));
}

// One line per handled file: the event word, the file's id and every stage's time.
TEST_F(RoadTest, LogsOneLinePerFileWithItsStageTimes)
{
    testsupport::LogCapture log("app.plimrook.Plimrook.pipeline");
    const QString path = drop(QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png"), plainImage());
    const PipelineEvent event = handle(path);
    ASSERT_EQ(event.kind, PipelineEvent::Kind::renamed);
    handle(QDir(m_watched).filePath(QStringLiteral("Screenshot gone.png")));

    const QStringList lines = log.captured();
    ASSERT_EQ(lines.size(), 2);
    static const QRegularExpression renamed(QStringLiteral(
        "^renamed via heuristics \\(screenshot \\d+; checks=\\d+ms settle=\\d+ms hash\\+row=\\d+ms ocr=\\d+ms "
        "name:heuristic=\\d+ms move=\\d+ms db=\\d+ms total=\\d+ms\\)$"));
    EXPECT_TRUE(renamed.match(lines[0]).hasMatch()) << lines[0].toStdString();
    // The names are private; the library's id says which file it was.
    ASSERT_TRUE(event.screenshot.id);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("(screenshot %1;").arg(*event.screenshot.id))) << lines[0].toStdString();
    static const QRegularExpression gone(QStringLiteral("^skipped:gone  total=\\d+ms$"));
    EXPECT_TRUE(gone.match(lines[1]).hasMatch()) << lines[1].toStdString();
}

// A capture that takes its whole reading time is named from what was read
// by then, and the log says so once; the next file is not held back, and
// the rest of the capture is read once nothing else waits: its whole text
// reaches the library, its name stays.
TEST_F(RoadTest, ACaptureReadPastItsBudgetIsNamedFromWhatWasReadAndItsTextCompletedLater)
{
    testsupport::LogCapture log("app.plimrook.Plimrook.pipeline");
    for (const bool timed : {false, true}) {
        SCOPED_TRACE(timed ? "no time to read" : "no limit");
        readBudget = timed ? std::optional(0ms) : std::nullopt;
        open(timed ? QStringLiteral("timed") : QStringLiteral("unlimited"));
        const QString path = drop(QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png"),
                                  testing_support::paintSparseScreenshot(QSize(1200, 640), false).image);
        const PipelineEvent event = handle(path);
        ASSERT_EQ(event.kind, PipelineEvent::Kind::renamed) << event.message.toStdString();
        const QStringList told = log.take().filter(QStringLiteral("reading budget"));
        EXPECT_EQ(told.size(), timed ? 1 : 0) << told.join(u'\n').toStdString();
        const QString next = drop(QStringLiteral("Screenshot 2026-03-14 at 09.41.13.png"), plainImage(1));
        EXPECT_EQ(handle(next).kind, PipelineEvent::Kind::renamed);
        EVENTUALLY_TRUE(!m_store->searchScreenshots(QStringLiteral("display"), 10).isEmpty(), 60000);
        const std::optional<store::Screenshot> row = m_store->screenshotById(*event.screenshot.id);
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->currentName, event.screenshot.currentName) << "the name stays";
        // The next file was cut short as well.
        EVENTUALLY_EQ(log.captured().filter(QStringLiteral("the rest of a capture's text was read")).size(),
                      timed ? 2 : 0, 60000);
        log.take();
    }
}

// The rest of a capture read later is scanned as the first reading was: a
// card number found only there flags the screenshot, and with flagged text
// kept out the library holds none of its text.
TEST_F(RoadTest, TheRestOfACaptureReadLaterIsScannedForSensitiveValues)
{
    readBudget = 0ms;
    for (const bool excluded : {false, true}) {
        SCOPED_TRACE(excluded ? "flagged text kept out" : "flagged text kept");
        settings.excludeFlaggedText = excluded;
        open(excluded ? QStringLiteral("excluded") : QStringLiteral("kept"));
        const QImage card = testing_support::paintLines(
            QSize(900, 200), false,
            {{QStringLiteral("Payment details"), 28, {30, 20}, true},
             {QStringLiteral("Card 4111 1111 1111 1111 expires soon"), 20, {30, 110}}});
        const PipelineEvent event = handle(drop(QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png"), card));
        ASSERT_EQ(event.kind, PipelineEvent::Kind::renamed) << event.message.toStdString();
        EXPECT_EQ(event.screenshot.sensitiveKinds, QString()) << "nothing was read before it was named";
        const qint64 id = *event.screenshot.id;
        EVENTUALLY_EQ(m_store->screenshotById(id)->sensitiveKinds, QStringLiteral("cardNumber"), 60000);
        const std::optional<QString> text = m_store->recognizedTextFor(id);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(text->contains(QStringLiteral("Payment")), !excluded) << text->toStdString();
        EXPECT_EQ(m_store->searchScreenshots(QStringLiteral("expires"), 10).size(), excluded ? 0 : 1);
    }
}

namespace {

// Every thread of this process on one core, beside `busy` threads that only
// spin there: a machine whose cores are all taken by other work, as the
// reading threads see it, on one core of this one. Each thread made while
// it lasts inherits the core.
class OneBusyCore {
public:
    explicit OneBusyCore(int busy) : m_before(affinity())
    {
        pinAll(oneCore());
        m_spinners.emplace(busy);
    }
    ~OneBusyCore()
    {
        m_spinners.reset();
        pinAll(m_before);
    }

private:
    static cpu_set_t affinity()
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        ::sched_getaffinity(0, sizeof(set), &set);
        return set;
    }
    static cpu_set_t oneCore()
    {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(std::max(0, ::sched_getcpu()), &one);
        return one;
    }
    static void pinAll(const cpu_set_t &set)
    {
        for (const QString &task :
             QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            ::sched_setaffinity(task.toInt(), sizeof(set), &set);
    }

    cpu_set_t m_before;
    std::optional<testsupport::SpinningThreads> m_spinners;
};

std::chrono::nanoseconds processCpuTime()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace

// A busy machine slows a capture's read but cuts none of its text: the
// reading budget counts the reading threads' own CPU time, not the time that
// passes. The budget is twice the CPU time the whole read takes here
// unloaded; loaded, the reading threads share their core with three times
// as many busy ones, so a read takes four times as long or longer.
TEST_F(RoadTest, ALoadedMachineCutsNoCaptureShort)
{
    struct Case {
        const char *name;
        QImage image;
    };
    const Case cases[] = {
        {"a one-line region",
         testing_support::paintLines(QSize(640, 44), false,
                                     {{QStringLiteral("Deployment finished without errors"), 18, {12, 10}}})},
        {"a full screen", testing_support::paintSparseScreenshot(QSize(1440, 900), false).image},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = QDir(folder()).filePath(QStringLiteral("source-%1.png").arg(++round));
        ASSERT_TRUE(c.image.save(source));
        namer::warmUpRecognizer();
        namer::TextRecognizer::recognize(QUrl::fromLocalFile(source));
        const auto before = processCpuTime();
        const QString whole = namer::TextRecognizer::recognize(QUrl::fromLocalFile(source)).fullText();
        const auto cpu = processCpuTime() - before;
        ASSERT_FALSE(whole.isEmpty());

        readBudget = std::max(std::chrono::milliseconds(20),
                              std::chrono::duration_cast<std::chrono::milliseconds>(2 * cpu));
        open(QStringLiteral("loaded-%1").arg(round));
        m_pipeline->warmUpRecognizer().waitForFinished();
        testsupport::LogCapture log("app.plimrook.Plimrook.pipeline");
        const QString path = drop(QStringLiteral("Screenshot 2026-03-14 at 09.41.%1.png").arg(10 + round), c.image);
        PipelineEvent event;
        QElapsedTimer took;
        {
            const OneBusyCore load(3 * std::max(1, QThread::idealThreadCount()));
            took.start();
            event = handle(path);
        }
        ASSERT_EQ(event.kind, PipelineEvent::Kind::renamed) << event.message.toStdString();
        EXPECT_GT(took.elapsed(), readBudget->count()) << "the load did not slow the read: nothing is shown";
        EXPECT_EQ(log.captured().filter(QStringLiteral("reading budget")).size(), 0)
            << log.captured().join(u'\n').toStdString();
        EXPECT_EQ(m_store->recognizedTextFor(*event.screenshot.id).value_or(QString()), whole);
    }
}

// A file whose folder turns unreadable at any step of its naming keeps its
// place and is passed over as out of reach, not failed, whether it stays in
// its folder or is filed into another: once the folder can be read again,
// the file is named like a new one.
TEST_F(RoadTest, AFileWhoseFolderTurnsUnreadableIsNotFailed)
{
    const testsupport::WithoutReadOverride user;
    if (!user.dropped())
        GTEST_SKIP() << "cannot drop the capabilities that read any folder: an unreadable folder is NOT tested";
    const QString filed = QDir(folder()).filePath(QStringLiteral("Filed"));
    ASSERT_TRUE(QDir().mkpath(filed));
    int round = 0;
    for (const bool toAnother : {false, true})
        for (const char *step : {"hash", "startJob", "writeOriginalName", "freeName", "monthFolder", "move"}) {
            if (!toAnother && std::string_view(step) == "monthFolder")
                continue;
            SCOPED_TRACE(std::string(step) + (toAnother ? ", filed into another folder" : ""));
            open(QStringLiteral("denied%1").arg(++round)); // its worker starts without them too
            const std::optional<QUrl> destination =
                toAnother ? std::optional(QUrl::fromLocalFile(filed)) : std::nullopt;
            const QString path = drop(QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png"),
                                      testing_support::paintSparseScreenshot(QSize(1200, 640), false).image);
            const QFile::Permissions readable = QFile::permissions(m_watched);
            {
                std::lock_guard lock(m_controls->mutex);
                m_controls->atPoint = [folder = m_watched, at = std::string(step)](std::string_view point) {
                    if (point == at)
                        QFile::setPermissions(folder, {});
                };
            }
            const PipelineEvent denied = handle(path, {}, destination);
            ASSERT_TRUE(QFile::setPermissions(m_watched, readable));
            EXPECT_EQ(denied.kind, PipelineEvent::Kind::skipped) << denied.message.toStdString();
            EXPECT_EQ(denied.reason, SkipReason::gone);
            EXPECT_TRUE(QFileInfo::exists(path));
            EXPECT_FALSE(m_store->screenshotAtPath(path).has_value());

            {
                std::lock_guard lock(m_controls->mutex);
                m_controls->atPoint = nullptr;
            }
            const PipelineEvent again = handle(path, {}, destination);
            EXPECT_EQ(again.kind, PipelineEvent::Kind::renamed) << again.message.toStdString();
        }
}

// The new name of a rename that the library did not record yet (its job
// still running) is no new file, nor the row's file moved here from outside,
// even when the name passes for a capture tool's: recovery records the
// rename once, from the file's first name.
TEST_F(RoadTest, TheNewNameOfARenameNotRecordedYetIsNoNewFile)
{
    const QString arrivedName = QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png");
    // Without text it is named "Screenshot" and its date, a capture's name.
    const QString path = drop(arrivedName, plainImage());
    failAt("recordRename");
    const PipelineEvent unrecorded = handle(path);
    failAt({});
    ASSERT_EQ(unrecorded.kind, PipelineEvent::Kind::failed) << unrecorded.message.toStdString();
    const QList<store::Job> running = m_store->jobsInStates({store::JobState::running});
    ASSERT_EQ(running.size(), 1);
    ASSERT_TRUE(running.constFirst().plannedPath.has_value());
    const QString renamed = *running.constFirst().plannedPath;
    ASSERT_TRUE(QFileInfo::exists(renamed));
    ASSERT_TRUE(watcher::ScreenshotQualifier::qualifies(QUrl::fromLocalFile(renamed), false))
        << renamed.toStdString();

    const PipelineEvent echo = handle(renamed);
    EXPECT_EQ(echo.kind, PipelineEvent::Kind::skipped) << echo.message.toStdString();
    EXPECT_EQ(echo.reason, SkipReason::alreadyKnown);

    EXPECT_TRUE(m_pipeline->recoverInterruptedJobs().result().isEmpty());
    const std::optional<store::Screenshot> row = m_store->screenshotAtPath(renamed);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->originalName, arrivedName);
    const QList<store::RenameLogEntry> history = m_store->renameHistory(*row->id);
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.constFirst().fromName, arrivedName);
    EXPECT_EQ(history.constFirst().toName, QFileInfo(renamed).fileName());
    EXPECT_EQ(m_store
                  ->libraryScreenshots(store::LibraryFilter::all(), QTimeZone::utc(),
                                       QDateTime::currentDateTimeUtc(), 10)
                  .size(),
              1);
}

// A folder that takes no writes refuses the rename, but the file is not
// failed: it keeps its name and place without a row, the event says which
// folders must take writes and why they do not, and once they do the file is
// named like a new one, however long that took. Root meets the folders'
// permissions too.
TEST_F(RoadTest, AFileWhoseFolderTakesNoWritesWaitsForThem)
{
    const testsupport::WithoutReadOverride user;
    if (!user.dropped())
        GTEST_SKIP()
            << "cannot drop the capabilities that write any folder: an unwritable folder is NOT tested";
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner;
    const QFile::Permissions writable = readOnly | QFile::WriteOwner;
    struct Case {
        const char *what;
        bool toAnother;
        bool watchedReadOnly; // else the folder filed into
    };
    const Case cases[] = {
        {"renamed in its read-only folder", false, true},
        {"filed out of its read-only folder", true, true},
        {"filed into a read-only folder", true, false},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(QStringLiteral("readonly%1").arg(++round)); // its worker starts without the capabilities too
        const QString filed = QDir(folder()).filePath(QStringLiteral("Filed%1").arg(round));
        ASSERT_TRUE(QDir().mkpath(filed));
        const std::optional<QUrl> destination =
            c.toAnother ? std::optional(QUrl::fromLocalFile(filed)) : std::nullopt;
        const QString path = drop(QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png"),
                                  testing_support::paintSparseScreenshot(QSize(1200, 640), false).image);
        const QString refusing = c.watchedReadOnly ? m_watched : filed;
        ASSERT_TRUE(QFile::setPermissions(refusing, readOnly));
        const PipelineEvent refused = handle(path, {}, destination);
        ASSERT_TRUE(QFile::setPermissions(refusing, writable));
        EXPECT_EQ(refused.kind, PipelineEvent::Kind::failed);
        EXPECT_TRUE(refused.folderUnwritable) << refused.message.toStdString();
        EXPECT_FALSE(refused.libraryUnwritable);
        EXPECT_EQ(refused.unwritableReason, QString::fromLocal8Bit(std::strerror(EACCES)));
        EXPECT_TRUE(refused.unwritableFolders.contains(refusing))
            << refused.unwritableFolders.join(u' ').toStdString();
        EXPECT_TRUE(QFileInfo::exists(path));
        EXPECT_FALSE(FileOps::readOriginalName(QUrl::fromLocalFile(path)).has_value());
        EXPECT_FALSE(m_store->screenshotAtPath(path).has_value());
        for (const store::Job &job : allJobs())
            EXPECT_NE(job.state, store::JobState::running);

        // However long the folder took: the file was young when it came.
        setNow(QDateTime::currentDateTimeUtc().addSecs(2 * 3600));
        const PipelineEvent again = handle(path, {}, destination);
        setNow(std::nullopt);
        ASSERT_EQ(again.kind, PipelineEvent::Kind::renamed) << again.message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_TRUE(QFileInfo::exists(again.screenshot.path));
        EXPECT_EQ(m_store->renameHistory(*again.screenshot.id).size(), 1);
    }
}

// A quit while a capture is being read ends its road: the file keeps its
// name, its row stays pending and its job running, for the next start.
TEST_F(RoadTest, AQuitWhileReadingLeavesTheFileForTheNextStart)
{
    QSemaphore reading;
    {
        std::lock_guard lock(m_controls->mutex);
        m_controls->atPoint = [&reading](std::string_view point) {
            if (point == "startJob")
                reading.release();
        };
    }
    // Busy enough that its read takes a while.
    const QString path = drop(QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png"),
                              testing_support::paintDenseScreenshot(QSize(1600, 2400), false).image);
    const QFuture<PipelineEvent> handled = m_pipeline->retryRecovered(QUrl::fromLocalFile(path), {}, {});
    ASSERT_TRUE(reading.tryAcquire(1, 60000));
    m_pipeline.reset();

    EXPECT_TRUE(QFileInfo::exists(path));
    const std::optional<store::Screenshot> row = m_store->screenshotAtPath(path);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->status, ScreenshotStatus::pending);
    const QList<store::Job> running = m_store->jobsInStates({store::JobState::running});
    ASSERT_EQ(running.size(), 1);
    EXPECT_EQ(running[0].screenshotId, row->id);
}

// A quit during a tall page's read ends the read, whichever of its strips
// it is in; the next start reads the page again, whole, and names it.
TEST_F(RoadTest, AQuitDuringATallPageEndsItsReadAndTheNextStartReadsItWhole)
{
    QList<testing_support::PaintedLine> lines{{QStringLiteral("Inventory Ledger Export"), 48, {40, 20}, true}};
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 190; ++row)
            lines.append({QStringLiteral("lot %1 shelf %2").arg(column * 190 + row).arg(row % 37), 16,
                          QPoint(20 + column * 400, 100 + row * 18), false});
    const QString path = drop(QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png"),
                              testing_support::paintLines(QSize(1250, 3600), false, lines));
    QSemaphore reading;
    {
        std::lock_guard lock(m_controls->mutex);
        m_controls->atPoint = [&reading](std::string_view point) {
            if (point == "startJob")
                reading.release();
        };
    }
    const QFuture<PipelineEvent> handled = m_pipeline->retryRecovered(QUrl::fromLocalFile(path), {}, {});
    ASSERT_TRUE(reading.tryAcquire(1, 60000));
    QThread::msleep(300);
    m_pipeline.reset();
    EXPECT_TRUE(QFileInfo::exists(path)) << "the quit named nothing";
    ASSERT_EQ(m_store->jobsInStates({store::JobState::running}).size(), 1);

    // The next start, on the same library.
    startPipeline();
    const QList<QUrl> again = m_pipeline->recoverInterruptedJobs().result();
    ASSERT_EQ(again, QList<QUrl>{QUrl::fromLocalFile(path)});
    const PipelineEvent event = handle(path);
    ASSERT_EQ(event.kind, PipelineEvent::Kind::renamed) << event.message.toStdString();
    const QString text = m_store->recognizedTextFor(*event.screenshot.id).value_or(QString());
    // Every strip read: nearly all of the 570 lines (one may be misread).
    EXPECT_GE(text.count(QStringLiteral("shelf")), 560) << text.toStdString();
}

// A file that already carries the name it would get is recorded without a move.
TEST_F(RoadTest, FileAlreadyCarryingItsNewNameStaysWhereItIs)
{
    const QString probe = drop(QStringLiteral("Screenshot probe.png"), plainImage(7));
    const QString expected = handle(probe).screenshot.currentName;
    ASSERT_FALSE(expected.isEmpty());

    open(QStringLiteral("same-name"));
    const QString path = drop(expected, plainImage(8));
    const PipelineEvent event = handle(path);

    ASSERT_EQ(event.kind, PipelineEvent::Kind::renamed) << event.message.toStdString();
    EXPECT_EQ(event.screenshot.path, path);
    const QList<store::RenameLogEntry> history = m_store->renameHistory(*event.screenshot.id);
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].fromName, expected);
    EXPECT_EQ(history[0].toName, expected);
    EXPECT_EQ(FileOps::readOriginalName(QUrl::fromLocalFile(path)), expected);
}
