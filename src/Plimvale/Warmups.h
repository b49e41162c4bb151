#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace shell {

// Warms text recognition and the model ahead of use: after each wake of the
// machine and every 30 minutes. `warmUp` starts one warm-up where it warms
// the engine that recognises (the pipeline's thread) and returns at once.
class Warmups : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds period{std::chrono::seconds(1800)};

    explicit Warmups(std::function<void()> warmUp, std::chrono::milliseconds every = period,
                     QObject *parent = nullptr);

    // Starts one warm-up now (the wake observer calls it).
    void wake();

private:
    std::function<void()> m_warmUp;
    QTimer m_periodic;
};

} // namespace shell
