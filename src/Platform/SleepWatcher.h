#pragma once

#include <QObject>

namespace platform {

// Tells when the machine woke from sleep: logind's PrepareForSleep(false) on
// the system bus. Without a system bus or logind it stays silent.
class SleepWatcher : public QObject {
    Q_OBJECT
public:
    explicit SleepWatcher(QObject *parent = nullptr);
    bool isListening() const { return m_listening; }

Q_SIGNALS:
    void woke();

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    bool m_listening = false;
};

} // namespace platform
