#include "Pipeline/Pipeline.h"
#include "Support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <future>
#include <utility>

using namespace pipeline;

namespace {
std::unique_ptr<Pipeline> makePipeline(PipelineOptions options = {})
{
    return std::make_unique<Pipeline>(
        store::Store::inMemoryStore(), PipelineSettings{}, nullptr, [](const QUrl &) {}, std::move(options));
}

// Holds the first operation that asks for a namer on the worker, so that the
// operations asked for after it wait for the gate until release().
class GateHolder {
public:
    Pipeline::NamerProvider provider()
    {
        return [this, released = m_released]() {
            if (!std::exchange(m_blocked, true)) {
                m_entered.set_value();
                released.wait();
            }
            return std::shared_ptr<const namer::ScreenshotNamer>();
        };
    }
    void waitUntilHeld() { m_entered.get_future().wait(); }
    void release() { m_release.set_value(); }

private:
    std::promise<void> m_entered;
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
    bool m_blocked = false;
};

void writeFiles(const QList<QUrl> &files, const QByteArray &bytes)
{
    for (const QUrl &file : files) {
        QFile out(file.toLocalFile());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
}
} // namespace

// Operations run one at a time in the order they were asked for, and the
// event queue keeps only the newest 100 undelivered events.
TEST(PipelineGate, RunsInArrivalOrderAndKeepsTheNewestHundredEvents)
{
    QTemporaryDir dir;
    auto pipeline = makePipeline();
    QList<QFuture<PipelineEvent>> futures;
    for (int i = 0; i < 105; ++i)
        futures.append(
            pipeline->retryRecovered(QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone-%1.png").arg(i))),
                                     std::nullopt, std::nullopt));
    for (int i = 0; i < 105; ++i)
        EXPECT_EQ(futures[i].result().path, dir.filePath(QStringLiteral("gone-%1.png").arg(i)));

    const QList<PipelineEvent> events = pipeline->takeEvents();
    ASSERT_EQ(events.size(), 100);
    EXPECT_EQ(events.front().path, dir.filePath(QStringLiteral("gone-5.png")));
    EXPECT_EQ(events.back().path, dir.filePath(QStringLiteral("gone-104.png")));
    EXPECT_TRUE(pipeline->takeEvents().isEmpty());
}

// A file already waiting for its turn is judged by the settings in force when
// its turn comes, and changing them does not wait for the turn of anything.
TEST(PipelineGate, AFileWaitingForTheGateIsJudgedByALimitLoweredMeanwhile)
{
    QTemporaryDir dir;
    const QUrl blocker = QUrl::fromLocalFile(dir.filePath(QStringLiteral("blocker.png")));
    const QUrl shot =
        QUrl::fromLocalFile(dir.filePath(QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png")));
    writeFiles({blocker, shot}, "pixels");
    GateHolder gate;
    PipelineOptions options;
    // The file is a minute old by the pipeline's clock.
    options.now = [] { return QDateTime::currentDateTimeUtc().addSecs(60); };
    PipelineSettings generous;
    generous.maxAge = 3600;
    Pipeline pipeline(
        store::Store::inMemoryStore(), generous, gate.provider(), [](const QUrl &) {}, options);

    QFuture<std::optional<BatchProposal>> running = pipeline.proposeName(blocker);
    gate.waitUntilHeld();
    QFuture<PipelineEvent> waiting = pipeline.retryRecovered(shot, std::nullopt, std::nullopt);

    PipelineSettings strict = generous;
    strict.maxAge = 30;
    std::future<void> changed = std::async(std::launch::async, [&] { pipeline.updateSettings(strict); });
    const bool changedWhileTheGateIsHeld =
        changed.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(changedWhileTheGateIsHeld);
    EXPECT_FALSE(waiting.isFinished());
    gate.release();
    changed.wait();

    EXPECT_EQ(pipeline.settings(), strict);
    EXPECT_EQ(waiting.result(), PipelineEvent::skipped(shot.toLocalFile(), SkipReason::tooOld));
    running.waitForFinished();
}

// A continuation of an operation cancelled by the pipeline going away may ask
// for more work; that work is cancelled at once instead of joining a queue
// nobody runs any more.
TEST(PipelineGate, WorkAskedWhileThePipelineGoesAwayIsCancelledAtOnce)
{
    QTemporaryDir dir;
    const QUrl file = QUrl::fromLocalFile(dir.filePath(QStringLiteral("shot.png")));
    writeFiles({file}, "not an image");
    GateHolder gate;
    auto pipeline = std::make_unique<Pipeline>(store::Store::inMemoryStore(), PipelineSettings{},
                                               gate.provider(), [](const QUrl &) {});
    Pipeline *raw = pipeline.get();
    QFuture<std::optional<BatchProposal>> running = raw->proposeName(file);
    gate.waitUntilHeld();
    QFuture<std::optional<BatchProposal>> waiting = raw->proposeName(file);

    std::optional<bool> askedAgainFinishedAtOnce;
    const QFuture<std::optional<BatchProposal>> handled = waiting.onCanceled([&] {
        const QFuture<std::optional<BatchProposal>> again = raw->proposeName(file);
        askedAgainFinishedAtOnce = again.isFinished() && again.isCanceled();
        gate.release();
        return std::optional<BatchProposal>();
    });
    pipeline.reset();

    ASSERT_TRUE(askedAgainFinishedAtOnce.has_value());
    EXPECT_TRUE(*askedAgainFinishedAtOnce);
    EXPECT_TRUE(running.isFinished());
    EXPECT_FALSE(running.isCanceled());
}
