#pragma once

#include "Support/LogCapture.h"

// What the application-state tests share: a state over a library, settings
// and watched folders in a temporary folder, rendered screenshots dropped into
// those folders, a recording desktop and the log lines written meanwhile.

#include "AppCore/AppState.h"
#include "AppCore/PlimSettings.h"
#include "Pipeline/FileOps.h"
#include "Support/RenderedCaptures.h"
#include "Support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace testsupport {

class RecordingDesktop : public appcore::DesktopActions {
public:
    void bringToFront() override { calls.append(QStringLiteral("front")); }
    void revealFile(const QUrl &file) override
    {
        calls.append(QStringLiteral("reveal ") + file.toLocalFile());
    }
    void openFile(const QUrl &file) override { calls.append(QStringLiteral("open ") + file.toLocalFile()); }
    void copyFile(const QUrl &file) override { calls.append(QStringLiteral("copy ") + file.toLocalFile()); }
    void copyText(const QString &text) override { calls.append(QStringLiteral("text ") + text); }
    QStringList calls;
};

class AppStateFixture : public AttributeDirTest {
protected:
    void SetUp() override
    {
        AttributeDirTest::SetUp();
        if (IsSkipped())
            return;
        QDir(folder()).mkpath(QStringLiteral("watched"));
        QDir(folder()).mkpath(QStringLiteral("config"));
        settings = std::make_unique<appcore::PlimSettings>(path(QStringLiteral("config/Plimvale.json")),
                                                           path(QStringLiteral("config")));
    }

    QString libraryPath() const { return path(QStringLiteral("data/Plimrook/Plimrook.sqlite")); }
    QString watched() const { return path(QStringLiteral("watched")); }

    appcore::AppStateOptions options() const
    {
        appcore::AppStateOptions options;
        options.libraryPath = libraryPath();
        // Nothing listens there: the model is unavailable and answers at once.
        options.modelConfig.host = QUrl(QStringLiteral("http://127.0.0.1:9"));
        options.prewarmModel = [] {};
        options.watcherDebounceMilliseconds = 100;
        return options;
    }

    // The library as a user's earlier run left it.
    std::shared_ptr<store::Store> openLibrary() const { return store::Store::openStore(libraryPath()); }

    std::unique_ptr<appcore::AppState> makeState(appcore::AppStateOptions stateOptions)
    {
        auto state = std::make_unique<appcore::AppState>(settings.get(), std::move(stateOptions));
        state->setDesktopActions(desktop);
        return state;
    }
    std::unique_ptr<appcore::AppState> makeState() { return makeState(options()); }

    static bool startAndWait(appcore::AppState &state)
    {
        QFuture<void> started = state.start();
        return QTest::qWaitFor([&] { return started.isFinished(); }, 20000);
    }

    // A rendered capture copied into `directory`; returns its path.
    QString dropScreenshot(const QString &directory, int index) const
    {
        return dropRenderedScreenshot(folder(), directory, index);
    }

    // A named screenshot of the library whose file was created and last
    // touched at `when`; an empty path on failure.
    QString addScreenshotLastUsed(store::Store &library, int index, const QDateTime &when) const
    {
        const QString file = path(QStringLiteral("old-%1.png").arg(index));
        if (!renderScreenshot(index).save(file))
            return {};
        QFile handle(file);
        if (!handle.open(QIODevice::ReadWrite) ||
            !handle.setFileTime(when, QFileDevice::FileModificationTime) ||
            !handle.setFileTime(when, QFileDevice::FileAccessTime))
            return {};
        store::Screenshot row;
        row.path = file;
        row.originalName = row.currentName = QFileInfo(file).fileName();
        row.createdAt = when.toUTC();
        row.status = store::ScreenshotStatus::named;
        row.contentHash = pipeline::FileOps::contentHash(QUrl::fromLocalFile(file));
        library.insertScreenshot(row);
        return file;
    }

    std::unique_ptr<appcore::PlimSettings> settings;
    std::shared_ptr<RecordingDesktop> desktop = std::make_shared<RecordingDesktop>();
};

} // namespace testsupport
