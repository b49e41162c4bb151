/*
 * Kills a helper process in the middle of its work on a library, then starts a new pipeline on
 * that library and checks how the file and its job come out. The helper and the tests share only
 * the library file, the folders on disk and a fake model server. The order matters: the fixture's
 * pipeline is dropped, the helper runs and dies, a new pipeline gets its settings and a fake
 * namer, and only then does recovery hand back files to retry. One test kills the helper from
 * outside while the model stalls; the other lets the helper kill itself at a named step of a move.
 */
#include "LibraryFixture.h"

#include "../Namer/FakeModelServer.h"
#include "../Namer/RenderedScreenshot.h"
#include "Pipeline/FolderMatch.h"
#include "Support/TmpfsMount.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QImage>
#include <QProcess>

using namespace pipeline;
using namespace pipelinetest;
using namespace Qt::Literals::StringLiterals;

namespace {

class CrashRecoveryTest : public LibraryFixture {};

// A run killed while the model names a new file leaves a pending row and a
// running job; the next start drops the row, hands the file back, and the
// retry renames it in its own folder.
TEST_F(CrashRecoveryTest, AKilledRunIsRetriedAtTheNextStart)
{
    FakeModelServer server;
    // The handler holds its own share of the flag, so the flag lives as long as either the handler
    // or the test needs it.
    auto naming = std::make_shared<std::atomic<bool>>(false);
    server.setHandler([naming](const FakeModelServer::Request &request) {
        // Only the chat request counts as naming; a request to another path must not set the flag,
        // or the kill could come too early.
        if (request.path != u"/api/chat"_s)
            return FakeModelServer::Reply::of(FakeModelServer::Reply::Mode::closeWithoutAnswer);
        // The stalled reply keeps the helper from finishing the naming, so the kill lands inside
        // it however slowly the test polls.
        naming->store(true);
        return FakeModelServer::Reply::of(FakeModelServer::Reply::Mode::stall);
    });

    const QString watched = makeFolder(u"Screenshots"_s);
    const QString file = QDir(watched).filePath(u"Screenshot 2026-12-16 at 10.00.00.png"_s);
    ASSERT_TRUE(testing_support::paintLines(QSize(800, 240), false,
                                            {{u"Quarterly budget review"_s, 36, QPoint(40, 40), true}})
                    .save(file));
    const QString library = path(u"library/Plimrook.sqlite"_s);
    // The pipeline goes before the helper starts, while m_store stays open to read the rows the
    // helper leaves in the same library.
    m_pipeline.reset();

    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(QStringLiteral(PLIM_CRASH_HELPER), {library, file, watched, server.url().toString()});
    ASSERT_TRUE(helper.waitForStarted(10000));
    const QDeadlineTimer deadline(60000);
    // The 20 ms wait is also the pause between polls. The state is checked as well because
    // waitForFinished returns false for a process that has already ended.
    while (!naming->load() && !deadline.hasExpired()) {
        // Waiting on the process also notices when it ends early.
        if (helper.waitForFinished(20) || helper.state() == QProcess::NotRunning)
            break;
    }
    ASSERT_TRUE(naming->load()) << helper.readAllStandardOutput().constData();
    helper.kill();
    ASSERT_TRUE(helper.waitForFinished(10000));
    // CrashExit tells the kill from a helper that ended by itself, for instance with the usage
    // error's code 2.
    ASSERT_EQ(helper.exitStatus(), QProcess::CrashExit);

    // Killed mid-naming: the file still has its name, the row is pending.
    ASSERT_TRUE(QFileInfo::exists(file));
    const std::optional<store::Screenshot> pending = m_store->screenshotAtPath(file);
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->status, store::ScreenshotStatus::pending);

    m_pipeline = makePipeline();
    PipelineSettings settings = m_pipeline->settings();
    settings.maxAge = 3600;
    settings.settleFor = std::chrono::milliseconds(100);
    m_pipeline->updateSettings(settings);
    // The retry names through this fake, so it doesn't depend on the server, which would stall
    // again.
    setNamer(
        std::make_shared<FakeNamer>(namer::NamerKind::textOnly, output(u"Budget review"_s, u"document"_s)));

    const QList<QUrl> retry = m_pipeline->recoverInterruptedJobs().result();
    ASSERT_EQ(retry, QList<QUrl>{QUrl::fromLocalFile(file)});
    const QList<store::Job> jobs = m_store->jobsInStates({store::JobState::failed});
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].error, u"Interrupted before rename; retried"_s);
    // The id was read before recovery, so the dropped row can still be asked for; the failed job
    // remains as the record of the interruption.
    EXPECT_FALSE(m_store->screenshotById(*pending->id));

    const std::optional<store::WatchedFolder> folder = watchedFolderFor(retry[0], m_store->watchedFolders());
    ASSERT_TRUE(folder);
    const PipelineEvent event = m_pipeline->retryRecovered(retry[0], folder, std::nullopt).result();
    ASSERT_EQ(event.kind, PipelineEvent::Kind::renamed) << event.message.toStdString();
    // The namer gives only a title; the extension comes from the file itself.
    EXPECT_EQ(event.screenshot.path, QDir(watched).filePath(u"Budget review.png"_s));
    EXPECT_EQ(event.screenshot.folderId, folder->id);
    EXPECT_TRUE(QFileInfo::exists(event.screenshot.path));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(m_store->jobsInStates({store::JobState::queued, store::JobState::running}).isEmpty());
}

// A run killed inside a move onto another file system, while copying or once
// the copy is in place, leaves the screenshot filed exactly once after the
// next start, and no hidden copy behind.
TEST_F(CrashRecoveryTest, AMoveAcrossFileSystemsKilledAtEachStepEndsWithOneFile)
{
    FakeModelServer server;
    // Here the model answers at once, because the kill comes from the helper's own step hook and
    // not from a stall.
    server.setChatContent(QString::fromUtf8(
        FakeModelServer::answerJson(u"Budget review"_s, u"document"_s, {}, QString(), false)));
    const QString library = path(u"library/Plimrook.sqlite"_s);
    m_pipeline.reset();
    testsupport::TmpfsMount disk(path(u"disk"_s));
    if (!disk.mounted())
        GTEST_SKIP() << disk.error().toStdString();

    for (const char *step : {"copying", "linked"}) {
        SCOPED_TRACE(step);
        // Both rounds share one library, but each has its own folders, so "Budget review.png" is
        // free again in the second round and a file of the first is not counted there.
        const QString watched = makeFolder(u"Screenshots-"_s + QString::fromLatin1(step));
        const QString destination = disk.folder() + u"/Filed-"_s + QString::fromLatin1(step);
        ASSERT_TRUE(QDir().mkpath(destination));
        const QString file = QDir(watched).filePath(u"Screenshot 2026-12-16 at 10.00.00.png"_s);
        // Large enough to take several chunks to copy.
        QImage noise(1600, 1200, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 251, (x * y) % 253, (x + y * 31) % 255));
        ASSERT_TRUE(noise.save(file));

        QProcess helper;
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // With the destination and step the helper sees seven arguments, its program name
        // included, and only then installs the hook that kills it.
        helper.start(QStringLiteral(PLIM_CRASH_HELPER), {library, file, watched, server.url().toString(),
                                                         destination, QString::fromLatin1(step)});
        ASSERT_TRUE(helper.waitForFinished(60000));
        // A helper that never reached the step would finish and exit normally, so this also proves
        // that the kill happened where asked.
        ASSERT_EQ(helper.exitStatus(), QProcess::CrashExit) << helper.readAllStandardOutput().constData();

        m_pipeline = makePipeline();
        PipelineSettings settings = m_pipeline->settings();
        settings.maxAge = 3600;
        settings.settleFor = std::chrono::milliseconds(100);
        m_pipeline->updateSettings(settings);
        setNamer(std::make_shared<FakeNamer>(namer::NamerKind::textOnly,
                                             output(u"Budget review"_s, u"document"_s)));
        // How many files come back is left open, since the step decides what recovery finds; the
        // state checked after the loop must hold either way.
        for (const QUrl &url : m_pipeline->recoverInterruptedJobs().result()) {
            const PipelineEvent event =
                m_pipeline
                    ->retryRecovered(url, watchedFolderFor(url, m_store->watchedFolders()),
                                     QUrl::fromLocalFile(destination))
                    .result();
            EXPECT_EQ(event.kind, PipelineEvent::Kind::renamed) << event.message.toStdString();
        }

        EXPECT_FALSE(QFileInfo::exists(file));
        QStringList filed;
        // Hidden files are listed because a leftover copy has a dot name, and subfolders because
        // the file may be filed below the destination.
        for (QDirIterator it(destination, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();)
            filed.append(QFileInfo(it.next()).fileName());
        // Comparing the whole list catches a lost file, a second copy and a hidden leftover in one
        // check.
        EXPECT_EQ(filed, QStringList{u"Budget review.png"_s});
        EXPECT_TRUE(m_store->jobsInStates({store::JobState::queued, store::JobState::running}).isEmpty());
        // Dropped again so that the next round's helper works on the library without a pipeline in
        // this process.
        m_pipeline.reset();
    }
}

} // namespace
