#pragma once

#include "Support/LogCapture.h"

// A pipeline over a real library file and a real folder, with the settle
// clock made instant, the wall clock and failure points under the test's
// control, and the namer chosen per test.

#include "Namer/HeuristicNamer.h"
#include "Pipeline/FileOps.h"
#include "Pipeline/Pipeline.h"
#include "Support/TestFiles.h"
#include "Watcher/FreshAttributes.h"

#include <QDir>
#include <QImage>
#include <QLoggingCategory>

#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>

namespace roadtest {

// Settling polls a clock that jumps to each wake-up time at once; a file
// named in `growing` gets a byte longer at every poll.
struct InstantSettleClock {
    std::mutex mutex;
    watcher::SettleClock::time_point now = watcher::SettleClock::now();
    QString growing;
};

// What a test controls while the worker runs.
struct Controls {
    std::mutex mutex;
    std::optional<QDateTime> fixedNow;
    std::string failAt;
    // Runs at every failure point, for a test that changes the files mid-road.
    std::function<void(std::string_view point)> atPoint;
    std::shared_ptr<const namer::ScreenshotNamer> namer = std::make_shared<namer::HeuristicNamer>();
};

inline QString injectedFailure(const std::string &point)
{
    return QStringLiteral("injected failure at ") + QString::fromStdString(point);
}

class RoadTest : public testsupport::AttributeDirTest {
protected:
    void SetUp() override
    {
        AttributeDirTest::SetUp();
        if (!m_dir)
            return;
        settings.maxAge = 3600;
        settings.nameTemplate = namer::NameTemplate::nameDate;
        open(QStringLiteral("road"));
    }

    // A fresh watched folder, library and pipeline under `name`.
    void open(const QString &name)
    {
        m_pipeline.reset();
        m_store.reset();
        m_root = QDir(folder()).filePath(name);
        m_watched = QDir(m_root).filePath(QStringLiteral("Desktop"));
        ASSERT_TRUE(QDir().mkpath(m_watched));
        m_store = store::Store::openStore(QDir(m_root).filePath(QStringLiteral("Library/Plimrook.sqlite")));
        {
            std::lock_guard lock(m_controls->mutex);
            m_controls->fixedNow.reset();
            m_controls->failAt.clear();
            m_controls->atPoint = nullptr;
        }
        startPipeline();
    }

    // A pipeline over the library and folder at hand, as a start makes it.
    void startPipeline()
    {
        m_pipeline = std::make_unique<pipeline::Pipeline>(
            m_store, settings,
            [controls = m_controls] {
                std::lock_guard lock(controls->mutex);
                return controls->namer;
            },
            [](const QUrl &) {}, options());
    }

    pipeline::PipelineOptions options() const
    {
        pipeline::PipelineOptions options;
        options.now = [controls = m_controls] {
            std::lock_guard lock(controls->mutex);
            return controls->fixedNow.value_or(QDateTime::currentDateTimeUtc());
        };
        options.settleTiming.now = [clock = m_settleClock] {
            std::lock_guard lock(clock->mutex);
            return clock->now;
        };
        options.settleTiming.sleepUntil = [clock = m_settleClock](watcher::SettleClock::time_point until) {
            std::lock_guard lock(clock->mutex);
            clock->now = std::max(clock->now, until);
            if (!clock->growing.isEmpty())
                testsupport::appendFile(clock->growing, QByteArrayLiteral("x"));
        };
        options.readBudget = readBudget;
        options.faultPoint = [controls = m_controls](std::string_view point) {
            std::lock_guard lock(controls->mutex);
            if (controls->atPoint)
                controls->atPoint(point);
            if (controls->failAt == point)
                throw std::runtime_error(injectedFailure(controls->failAt).toStdString());
        };
        return options;
    }

    void setNamer(std::shared_ptr<const namer::ScreenshotNamer> namer)
    {
        std::lock_guard lock(m_controls->mutex);
        m_controls->namer = std::move(namer);
    }
    void setNow(const std::optional<QDateTime> &now)
    {
        std::lock_guard lock(m_controls->mutex);
        m_controls->fixedNow = now;
    }
    void failAt(const std::string &point)
    {
        std::lock_guard lock(m_controls->mutex);
        m_controls->failAt = point;
    }
    void keepGrowing(const QString &path)
    {
        std::lock_guard lock(m_settleClock->mutex);
        m_settleClock->growing = path;
    }

    // Saves the image as a PNG in the watched folder; returns its path.
    QString drop(const QString &name, const QImage &image) const
    {
        const QString path = QDir(m_watched).filePath(name);
        EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
        return path;
    }

    // A small image without text (quick to recognize); `seed` makes its bytes unique.
    static QImage plainImage(int seed = 0)
    {
        QImage image(240, 160, QImage::Format_RGB32);
        image.fill(QColor(0xf4, 0xf4, 0xf2));
        image.setPixel(seed % 240, 159, qRgb(0xf0, 0xf0, 0xee));
        return image;
    }

    pipeline::PipelineEvent handle(const QString &path,
                                   const std::optional<store::WatchedFolder> &folder = {},
                                   const std::optional<QUrl> &destination = {})
    {
        return m_pipeline->retryRecovered(QUrl::fromLocalFile(path), folder, destination).result();
    }

    static QDateTime created(const QString &path)
    {
        return watcher::FreshAttributes::creationDate(QUrl::fromLocalFile(path)).value_or(QDateTime());
    }

    QList<store::Job> allJobs() const
    {
        return m_store->jobsInStates({store::JobState::queued, store::JobState::running,
                                      store::JobState::done, store::JobState::failed});
    }

    pipeline::PipelineSettings settings;
    // None: every capture read whole, unless a test says otherwise.
    std::optional<std::chrono::milliseconds> readBudget;
    QString m_root;
    QString m_watched;
    std::shared_ptr<store::Store> m_store;
    std::unique_ptr<pipeline::Pipeline> m_pipeline;
    std::shared_ptr<Controls> m_controls = std::make_shared<Controls>();
    std::shared_ptr<InstantSettleClock> m_settleClock = std::make_shared<InstantSettleClock>();
};

} // namespace roadtest
