#pragma once

// The shell over a real application state: a library, settings and watched
// folder in the test's folder, offscreen widgets, a clock the test turns.

#include "AppCore/AppStateTestSupport.h"
#include "Platform/Bookmarks.h"
#include "Plimvale/AppDelegate.h"

#include <QApplication>

#include <chrono>
#include <functional>
#include <optional>

namespace testsupport {

// The capsule's timer, fired by the test: one pending action at most.
class ManualTimer : public shell::ShellTimer {
public:
    struct Slot {
        std::optional<std::chrono::milliseconds> pending;
        std::function<void()> action;
        int starts = 0;
    };
    explicit ManualTimer(std::shared_ptr<Slot> slot) : m_slot(std::move(slot)) {}
    void start(std::chrono::milliseconds delay, std::function<void()> action) override
    {
        m_slot->pending = delay;
        m_slot->action = std::move(action);
        ++m_slot->starts;
    }
    void cancel() override
    {
        m_slot->pending.reset();
        m_slot->action = nullptr;
    }

private:
    std::shared_ptr<Slot> m_slot;
};

class ShellFixture : public AppStateFixture {
protected:
    // The screen every panel is placed on: 1280 × 800 with a 28-pixel top bar.
    static QList<shell::ScreenArea> screens() { return {{QRect(0, 0, 1280, 800), QRect(0, 28, 1280, 772)}}; }

    shell::ShellEnvironment environment()
    {
        shell::ShellEnvironment env;
        env.hotKeyDisplay = QByteArrayLiteral(":999999"); // no key grabs here
        env.framesFile = path(QStringLiteral("config/Windows.json"));
        env.screens = [] { return screens(); };
        env.pointer = [this] { return pointer; };
        env.warmUp = [this] { ++warmUps; };
        env.capsuleTimer = std::make_unique<ManualTimer>(timer);
        env.updates.settingsFile = path(QStringLiteral("config/Updates.json"));
        env.updates.firstCheck = std::chrono::hours(24);
        env.updates.currentVersion = QStringLiteral("1.4.0");
        env.updates.inFront = [this] { return inFront; };
        env.chooseFolder = [this](QWidget *parent, const QString &prompt, const QString &message, bool,
                                  const std::optional<QUrl> &startIn) {
            chooserCalls.append(prompt + QLatin1Char('|') + message);
            chooserParents.append(parent);
            chooserStarts.append(startIn);
            return chosenFolder;
        };
        env.trayAvailable = [this] { return trayAvailable; };
        if (!followDesktopMotion)
            env.reduceMotion = [this] { return reduceMotion; };
        env.views.mainWindow = [this](appcore::AppState &viewState, QWidget *parent) {
            auto *view = new QWidget(parent);
            view->setProperty("library", QVariant::fromValue(static_cast<void *>(viewState.library())));
            if (viewLibraries)
                viewLibraries->append(viewState.library());
            return view;
        };
        env.views.capsule = [this, placeholder = env.views.capsule](
                                shell::CapsulePhase &phase,
                                std::function<void(const store::Screenshot &)> undo, QWidget *parent) {
            capsuleUndo = undo;
            return placeholder(phase, undo, parent);
        };
        return env;
    }

    // Launches the shell over `stateOptions` and waits for its start task.
    bool launch(appcore::AppStateOptions stateOptions)
    {
        state = makeState(std::move(stateOptions));
        delegate = std::make_unique<shell::AppDelegate>(*state, environment());
        delegate->launch();
        return QTest::qWaitFor([&] { return delegate->started(); }, 20000);
    }
    bool launch() { return launch(options()); }

    void TearDown() override
    {
        delegate.reset();
        state.reset();
        AppStateFixture::TearDown();
    }

    bool windowVisible() const
    {
        return delegate->mainWindow()->window() && delegate->mainWindow()->window()->isVisible();
    }

    std::shared_ptr<ManualTimer::Slot> timer = std::make_shared<ManualTimer::Slot>();
    QPoint pointer{640, 400};
    bool inFront = false;
    bool trayAvailable = true;
    bool reduceMotion = true;
    // Leaves reduce motion to the shell's own default: the desktop's answer.
    bool followDesktopMotion = false;
    QStringList chooserCalls;
    QList<QWidget *> chooserParents;
    QList<std::optional<QUrl>> chooserStarts;
    std::optional<QUrl> chosenFolder;
    int warmUps = 0;
    // The library model each main-window view was made over.
    QList<appcore::LibraryModel *> *viewLibraries = nullptr;
    // The Undo the capsule's view was given.
    std::function<void(const store::Screenshot &)> capsuleUndo;
    std::unique_ptr<appcore::AppState> state;
    std::unique_ptr<shell::AppDelegate> delegate;
};

} // namespace testsupport
