#include "DesignSystem/AppearanceSource.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "Platform/DesktopAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QHash>
#include <QProcess>
#include <QSignalSpy>
#include <QWidget>

#include "Eventually.h"

#include <gtest/gtest.h>

namespace {

// A private session bus for one test.
class SessionBus {
public:
    SessionBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        const QDeadlineTimer deadline(10000);
        QByteArray out;
        while (!deadline.hasExpired() && !out.contains('\n') && m_daemon.state() != QProcess::NotRunning) {
            m_daemon.waitForReadyRead(200);
            out += m_daemon.readAllStandardOutput();
        }
        m_address = out.trimmed();
    }
    ~SessionBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }
    QByteArray address() const { return m_address; }

private:
    QProcess m_daemon;
    QByteArray m_address;
};

// The settings portal as desktops offer it: Read answers a variant inside a
// variant, and changes go out as SettingChanged.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit FakePortal(QDBusConnection connection) : m_connection(connection)
    {
        m_connection.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        m_connection.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    QHash<QString, QVariant> values;

    void change(const QString &group, const QString &key, const QVariant &value)
    {
        values[group + QLatin1Char('/') + key] = value;
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        m_connection.send(signal);
    }

public Q_SLOTS:
    QDBusVariant Read(const QString &group, const QString &key)
    {
        const QVariant value = values.value(group + QLatin1Char('/') + key);
        return QDBusVariant(QVariant::fromValue(QDBusVariant(value)));
    }

private:
    QDBusConnection m_connection;
};

} // namespace

TEST(DesktopPortal, SchemeContrastAndAnimationsFromTheBusAndLaterChangesRepaint)
{
    const SessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    // Before anything in this process opens the session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address());
    QDBusConnection portalConnection =
        QDBusConnection::connectToBus(QString::fromUtf8(bus.address()), QStringLiteral("portal"));
    ASSERT_TRUE(portalConnection.isConnected());
    FakePortal portal(portalConnection);
    portal.values[QStringLiteral("org.freedesktop.appearance/color-scheme")] = 1u;
    portal.values[QStringLiteral("org.freedesktop.appearance/contrast")] = 1u;
    portal.values[QStringLiteral("org.gnome.desktop.interface/enable-animations")] = false;

    platform::DesktopAppearance desktop;
    QSignalSpy changed(&desktop, &platform::DesktopAppearance::changed);
    const platform::DesktopSettings expected{platform::DesktopSettings::Scheme::dark, true, true};
    ASSERT_TRUE(eventually([&] { return desktop.settings() == expected; }, 5000));

    // The application's appearance follows, and open widgets hear of a change.
    auto &source = design::AppearanceSource::instance();
    QWidget window;
    // The three answers arrive one by one.
    ASSERT_TRUE(eventually(
        [&] {
            const design::ResolvedAppearance look = design::ResolvedAppearance::of(&window);
            return look.isDark() && look.increaseContrast() && look.reduceMotion();
        },
        5000));
    QSignalSpy sourceChanged(&source, &design::AppearanceSource::changed);
    portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2u);
    ASSERT_TRUE(sourceChanged.wait(5000));
    EXPECT_FALSE(design::ResolvedAppearance::of(&window).isDark());
    ASSERT_TRUE(eventually(
        [&] { return desktop.settings().scheme == platform::DesktopSettings::Scheme::light; }, 5000));
}

#include "DesktopPortalTest.moc"
