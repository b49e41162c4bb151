#include "Pipeline/Pipeline.h"
#include "Support/QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pipeline;

namespace {
std::unique_ptr<Pipeline> makePipeline(PipelineOptions options = {})
{
    return std::make_unique<Pipeline>(store::Store::inMemoryStore(), PipelineSettings{}, nullptr,
                                      [](const QUrl &) {}, std::move(options));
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
        futures.append(pipeline->handle(QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone-%1.png").arg(i))),
                                        std::nullopt, std::nullopt));
    for (int i = 0; i < 105; ++i)
        EXPECT_EQ(futures[i].result().path, dir.filePath(QStringLiteral("gone-%1.png").arg(i)));

    const QList<PipelineEvent> events = pipeline->takeEvents();
    ASSERT_EQ(events.size(), 100);
    EXPECT_EQ(events.front().path, dir.filePath(QStringLiteral("gone-5.png")));
    EXPECT_EQ(events.back().path, dir.filePath(QStringLiteral("gone-104.png")));
    EXPECT_TRUE(pipeline->takeEvents().isEmpty());
}

TEST(PipelineGate, SettingsChangeFromAnyThreadWithoutWaitingForTheGate)
{
    auto pipeline = makePipeline();
    PipelineSettings settings;
    settings.maxAge = 123;
    std::thread([&] { pipeline->updateSettings(settings); }).join();
    EXPECT_EQ(pipeline->settings(), settings);
}
