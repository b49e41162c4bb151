#include "LibraryFixture.h"

#include "../Namer/FakeModelServer.h"
#include "../Namer/RenderedScreenshot.h"
#include "Pipeline/FolderMatch.h"

#include <QDeadlineTimer>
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
    auto naming = std::make_shared<std::atomic<bool>>(false);
    server.setHandler([naming](const FakeModelServer::Request &request) {
        if (request.path != u"/api/chat"_s)
            return FakeModelServer::Reply::of(FakeModelServer::Reply::Mode::closeWithoutAnswer);
        naming->store(true);
        return FakeModelServer::Reply::of(FakeModelServer::Reply::Mode::stall);
    });

    const QString watched = makeFolder(u"Screenshots"_s);
    const QString file = QDir(watched).filePath(u"Screenshot 2026-12-16 at 10.00.00.png"_s);
    ASSERT_TRUE(testing_support::paintLines(QSize(800, 240), false,
                                            {{u"Quarterly budget review"_s, 36, QPoint(40, 40), true}})
                    .save(file));
    const QString library = path(u"library/Plimrook.sqlite"_s);
    m_pipeline.reset();

    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(QStringLiteral(PLIM_CRASH_HELPER), {library, file, watched, server.url().toString()});
    ASSERT_TRUE(helper.waitForStarted(10000));
    const QDeadlineTimer deadline(60000);
    while (!naming->load() && !deadline.hasExpired()) {
        // Waiting on the process also notices when it ends early.
        if (helper.waitForFinished(20) || helper.state() == QProcess::NotRunning)
            break;
    }
    ASSERT_TRUE(naming->load()) << helper.readAllStandardOutput().constData();
    helper.kill();
    ASSERT_TRUE(helper.waitForFinished(10000));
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
    setNamer(
        std::make_shared<FakeNamer>(namer::NamerKind::textOnly, output(u"Budget review"_s, u"document"_s)));

    const QList<QUrl> retry = m_pipeline->recoverInterruptedJobs().result();
    ASSERT_EQ(retry, QList<QUrl>{QUrl::fromLocalFile(file)});
    const QList<store::Job> jobs = m_store->jobsInStates({store::JobState::failed});
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].error, u"Interrupted before rename; retried"_s);
    EXPECT_FALSE(m_store->screenshotById(*pending->id));

    const std::optional<store::WatchedFolder> folder = watchedFolderFor(retry[0], m_store->watchedFolders());
    ASSERT_TRUE(folder);
    const PipelineEvent event = m_pipeline->handle(retry[0], folder, std::nullopt).result();
    ASSERT_EQ(event.kind, PipelineEvent::Kind::renamed) << event.message.toStdString();
    EXPECT_EQ(event.screenshot.path, QDir(watched).filePath(u"Budget review.png"_s));
    EXPECT_EQ(event.screenshot.folderId, folder->id);
    EXPECT_TRUE(QFileInfo::exists(event.screenshot.path));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(m_store->jobsInStates({store::JobState::queued, store::JobState::running}).isEmpty());
}

} // namespace
