/*
 * Subscribes to logind's sleep signal on the system bus and turns its waking half into woke().
 */
#include "Platform/SleepWatcher.h"

#include <QDBusConnection>

namespace platform {

SleepWatcher::SleepWatcher(QObject *parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    m_listening =
        bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                    QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                    SLOT(prepareForSleep(bool)));
}

void SleepWatcher::prepareForSleep(bool sleeping)
{
    // logind sends true just before sleeping and false after resuming, so only false counts.
    if (!sleeping)
        Q_EMIT woke();
}

} // namespace platform
