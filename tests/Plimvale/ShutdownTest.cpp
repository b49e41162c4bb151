#include "PlimvaleProcess.h"

#include "Namer/FakeModelServer.h"
#include "Platform/Bookmarks.h"
#include "Store/Store.h"
#include "Support/Instrumented.h"
#include "Support/RenderedCaptures.h"
#include "Support/TestFiles.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <atomic>

using testsupport::PlimvaleHome;
using testsupport::PlimvaleProcess;

namespace {

class ShutdownTest : public testsupport::AttributeDirTest {
protected:
    void SetUp() override
    {
        AttributeDirTest::SetUp();
        if (IsSkipped())
            return;
        home = std::make_unique<PlimvaleHome>(folder());
        store::Store::openStore(home->libraryFile())
            ->upsertWatchedFolder(home->watched(),
                                  platform::bookmarks::create(QUrl::fromLocalFile(home->watched())), false);
        // A model that lists itself and answers probes, but never a naming request.
        model.setModels({QStringLiteral("harbor-model:latest")});
        model.setHandler([this](const FakeModelServer::Request &request) {
            const bool naming = request.path == QStringLiteral("/api/chat") &&
                                !request.json().value(QStringLiteral("messages")).toArray().isEmpty();
            if (!naming)
                return model.ollama(request);
            ++stalledCalls;
            return FakeModelServer::Reply::of(FakeModelServer::Reply::Mode::stall);
        });
    }

    std::unique_ptr<PlimvaleHome> home;
    FakeModelServer model;
    std::atomic<int> stalledCalls = 0;
};

} // namespace

// SIGTERM ends the program, with status 0, whether it is idle or waiting on
// a model call that would take its whole timeout (30 s). How quickly is
// measured by app_bench; the bound here only tells a hang or a call left to
// run out from a quit.
TEST_F(ShutdownTest, sigtermEndsTheProgramIdleOrDuringAStalledModelCall)
{
    SKIP_WHEN_INSTRUMENTED("the leak check at exit takes longer than a stalled call");
    for (const bool stalled : {false, true}) {
        SCOPED_TRACE(stalled ? "during a stalled model call" : "idle");
        PlimvaleProcess app(*home, model.url());
        ASSERT_TRUE(app.waitForLog(QStringLiteral("started: 1 folder(s)"))) << app.log().toStdString();
        if (stalled) {
            const int before = stalledCalls;
            testsupport::dropRenderedScreenshot(folder(), home->watched(), 1);
            ASSERT_TRUE(QTest::qWaitFor([&] { return stalledCalls > before; }, 60000))
                << app.log().toStdString();
        }
        QElapsedTimer sinceSignal;
        sinceSignal.start();
        app.process().terminate();
        ASSERT_TRUE(app.waitForExit(60000));
        EXPECT_LT(sinceSignal.elapsed(), 20000) << app.log().toStdString();
        EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.process().exitCode(), 0);
    }
}

// SIGTERM while a long capture is being read ends the program, status 0,
// and leaves the capture as it came, its row pending, for the next start.
TEST_F(ShutdownTest, sigtermDuringAReadLeavesTheCaptureForTheNextStart)
{
    SKIP_WHEN_INSTRUMENTED("the leak check at exit takes longer than the read");
    const QString scratch = QDir(folder()).filePath(QStringLiteral("dense.png"));
    ASSERT_TRUE(testing_support::paintDenseScreenshot(QSize(2000, 4000), false).image.save(scratch));
    PlimvaleProcess app(*home, model.url());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("started: 1 folder(s)"))) << app.log().toStdString();
    const QString path = QDir(home->watched()).filePath(testsupport::screenshotName(7));
    ASSERT_TRUE(QFile::copy(scratch, path));
    // Its row is recorded pending just before it is read.
    const auto library = store::Store::openStore(home->libraryFile());
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->screenshotAtPath(path).has_value(); }, 60000))
        << app.log().toStdString();

    app.process().terminate();
    ASSERT_TRUE(app.waitForExit(60000));
    EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit) << app.log().toStdString();
    EXPECT_EQ(app.process().exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(path)) << app.log().toStdString();
    const std::optional<store::Screenshot> row = library->screenshotAtPath(path);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->status, store::ScreenshotStatus::pending);
}

// Quitting while the library window has thumbnails of large screenshots
// being made ends cleanly: the workers that decode and write them finish
// while the application whose image plugins they use still stands.
TEST_F(ShutdownTest, quittingWhileTheLibraryMakesThumbnailsEndsCleanly)
{
    // Onboarding done: a second start opens the library's grid.
    QDir(home->path(QStringLiteral("config"))).mkpath(QStringLiteral("Plimrook"));
    QFile settingsFile(home->path(QStringLiteral("config/Plimrook/Plimvale.json")));
    ASSERT_TRUE(settingsFile.open(QIODevice::WriteOnly));
    settingsFile.write(QJsonDocument(QJsonObject{{QStringLiteral("general.onboardingDone"), true}}).toJson());
    settingsFile.close();

    // One large, busy capture, recorded under many names and hashes, so that
    // every card makes a thumbnail of its own.
    QImage large(2400, 4800, QImage::Format_RGB32);
    {
        QPainter painter(&large);
        QRandomGenerator random(7);
        for (int y = 0; y < large.height(); y += 12)
            for (int x = 0; x < large.width(); x += 48)
                painter.fillRect(x, y, 48, 12, QColor::fromRgb(random.generate()));
    }
    const QString shots = home->path(QStringLiteral("shots"));
    ASSERT_TRUE(QDir().mkpath(shots));
    const QString first = QDir(shots).filePath(QStringLiteral("shot-0.png"));
    ASSERT_TRUE(large.save(first));
    {
        const auto library = store::Store::openStore(home->libraryFile());
        for (int i = 0; i < 24; ++i) {
            const QString path = QDir(shots).filePath(QStringLiteral("shot-%1.png").arg(i));
            if (i > 0) {
                ASSERT_TRUE(QFile::copy(first, path));
            }
            store::Screenshot shot;
            shot.path = path;
            shot.originalName = QFileInfo(path).fileName();
            shot.currentName = shot.originalName;
            shot.createdAt = QDateTime::currentDateTimeUtc().addSecs(-60 * i);
            shot.processedAt = shot.createdAt;
            shot.status = store::ScreenshotStatus::named;
            shot.contentHash = QString::fromLatin1(
                QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex());
            library->insertScreenshot(shot);
        }
    }

    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        QDir(home->path(QStringLiteral("cache"))).removeRecursively(); // every thumbnail made again
        PlimvaleProcess app(*home, model.url());
        ASSERT_TRUE(app.waitForLog(QStringLiteral("started: 1 folder(s)"))) << app.log().toStdString();
        PlimvaleProcess opener(*home, model.url());
        ASSERT_TRUE(opener.waitForExit(60000));
        ASSERT_TRUE(app.waitForLog(QStringLiteral("library window shown"))) << app.log().toStdString();
        app.process().terminate();
        ASSERT_TRUE(app.waitForExit(60000));
        EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit) << app.log().toStdString();
        EXPECT_EQ(app.process().exitCode(), 0);
    }
}
