#include "PlimvaleProcess.h"

#include "Namer/FakeModelServer.h"
#include "Platform/Bookmarks.h"
#include "Store/Store.h"
#include "Support/Instrumented.h"
#include "Support/RenderedCaptures.h"
#include "Support/TestFiles.h"

#include <QElapsedTimer>
#include <QJsonArray>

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

// SIGTERM ends the program within 2 s whether it is idle or waiting on a
// model call that would take its whole timeout.
TEST_F(ShutdownTest, sigtermEndsTheProgramWithinTwoSecondsIdleOrDuringAStalledModelCall)
{
    SKIP_WHEN_INSTRUMENTED("the 2 s bound is for the plain build");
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
        ASSERT_TRUE(app.waitForExit(15000));
        EXPECT_LT(sinceSignal.elapsed(), 2000) << app.log().toStdString();
        EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.process().exitCode(), 0);
    }
}
