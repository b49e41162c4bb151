#pragma once

#include <QTimer>

#include <chrono>
#include <functional>

namespace shell {

// A single-shot timer that holds at most one pending action: starting it
// again replaces the pending one. Tests replace it with a clock of their own.
class ShellTimer {
public:
    virtual ~ShellTimer() = default;
    virtual void start(std::chrono::milliseconds delay, std::function<void()> action) = 0;
    virtual void cancel() = 0;
};

// The real one, on the main thread's event loop.
class QtShellTimer : public ShellTimer {
public:
    QtShellTimer()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The action may start the timer again.
            auto action = std::move(m_action);
            m_action = nullptr;
            if (action)
                action();
        });
    }
    void start(std::chrono::milliseconds delay, std::function<void()> action) override
    {
        m_action = std::move(action);
        m_timer.start(delay);
    }
    void cancel() override
    {
        m_timer.stop();
        m_action = nullptr;
    }

private:
    QTimer m_timer;
    std::function<void()> m_action;
};

} // namespace shell
