#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <initializer_list>
#include <memory>

namespace shell {

// Turns the given POSIX signals into a Qt signal on the main thread, through
// a pipe the signal handler writes one byte to (the only safe thing it can do).
// One instance per process.
class QuitOnSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignals(std::initializer_list<int> signalNumbers, QObject *parent = nullptr);
    ~QuitOnSignals() override;

Q_SIGNALS:
    void received(int signalNumber);

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace shell
