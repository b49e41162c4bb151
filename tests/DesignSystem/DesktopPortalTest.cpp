#include "DesignSystem/AppearanceSource.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "Platform/DesktopAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

#include "Eventually.h"

#include <gtest/gtest.h>

namespace {

// A private session bus for one test.
class SessionBus {
public:
    SessionBus()
    {
        // --nofork keeps the daemon as this very child process, so the destructor's terminate()
        // reaches it; --print-address=1 writes the address to standard output, where the loop
        // below picks it up.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        const QDeadlineTimer deadline(10000);
        QByteArray out;
        // The address may arrive in pieces, so reading goes on until its newline. Waiting in
        // slices of 200 ms lets the loop notice a daemon that has exited; the address then stays
        // empty, which the test asserts against.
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
        // The object is registered before the service name, so a client that sees the name also
        // finds the object behind it.
        m_connection.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        m_connection.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    QHash<QString, QVariant> values;

    void change(const QString &group, const QString &key, const QVariant &value)
    {
        // Stored before the signal goes out, so a Read prompted by the signal already gets the new
        // value.
        values[group + QLatin1Char('/') + key] = value;
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        // A signal carries its value in one variant, while Read below wraps it in two.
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
    // Declared first and so destroyed last: the daemon outlives the portal and the appearance
    // object that talk through it.
    const SessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    QDBusConnection portalConnection =
        QDBusConnection::connectToBus(QString::fromUtf8(bus.address()), QStringLiteral("portal"));
    ASSERT_TRUE(portalConnection.isConnected());
    FakePortal portal(portalConnection);
    portal.values[QStringLiteral("org.freedesktop.appearance/color-scheme")] = 1u;
    portal.values[QStringLiteral("org.freedesktop.appearance/contrast")] = 1u;
    portal.values[QStringLiteral("org.gnome.desktop.interface/enable-animations")] = false;

    // Qt keeps connections by name, and asking for a known name returns the existing one, so each
    // user passes a name of its own.
    const auto appBus = [&](const QString &name) {
        return QDBusConnection::connectToBus(QString::fromUtf8(bus.address()), name);
    };
    platform::DesktopAppearance desktop(appBus(QStringLiteral("desktop")));
    QSignalSpy changed(&desktop, &platform::DesktopAppearance::changed);
    // Color scheme 1 reads as dark and contrast 1 as high; the single enable-animations = false
    // sets both reduceMotion and gnomeAnimationsOff.
    const platform::DesktopSettings expected{.scheme = platform::DesktopSettings::Scheme::dark,
                                             .highContrast = true,
                                             .reduceMotion = true,
                                             .gnomeAnimationsOff = true};
    ASSERT_TRUE(eventually([&] { return desktop.settings() == expected; }, 5000));

    // The application's appearance follows, and open widgets hear of a change.
    auto &source = design::AppearanceSource::instance();
    source.watchDesktopForTesting(appBus(QStringLiteral("source")));
    QWidget window;
    // The three answers arrive one by one.
    ASSERT_TRUE(eventually(
        [&] {
            const design::ResolvedAppearance look = design::ResolvedAppearance::of(&window);
            return look.isDark() && look.increaseContrast() && look.reduceMotion();
        },
        5000));
    // The spy starts after the three first answers are in, so the signal it waits for stems from
    // the change to 2, which reads as light.
    QSignalSpy sourceChanged(&source, &design::AppearanceSource::changed);
    portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2u);
    ASSERT_TRUE(sourceChanged.wait(5000));
    EXPECT_FALSE(design::ResolvedAppearance::of(&window).isDark());
    ASSERT_TRUE(eventually(
        [&] { return desktop.settings().scheme == platform::DesktopSettings::Scheme::light; }, 5000));
}

TEST(DesktopPortal, KdeglobalsIsReadWithoutAPortalAndTheUsersFileComesFirst)
{
    QTemporaryDir user, system;
    ASSERT_TRUE(user.isValid() && system.isValid());
    const auto write = [](const QTemporaryDir &dir, const QByteArray &text) {
        QFile file(dir.filePath(QStringLiteral("kdeglobals")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    };
    // The factor stands in both groups with different values, so a reader that ignored groups
    // could return 0 where 1 is expected.
    const QString systemFile =
        write(system, "[General]\nAnimationDurationFactor=0\n[KDE]\nSingleClick=false\nAnimationDurationFactor=1\n");
    const QString userFile = write(user, "[KDE]\nLookAndFeelPackage=org.kde.breezedark.desktop\nAnimationDurationFactor = 0\n");
    // With both files the user's 0 wins; with the user's file missing the system's 1 counts; with
    // no readable file there is no value, which differs from a factor of 0.
    EXPECT_EQ(platform::DesktopAppearance::kdeAnimationFactor({userFile, systemFile}), 0.0);
    EXPECT_EQ(platform::DesktopAppearance::kdeAnimationFactor({user.filePath(QStringLiteral("none")), systemFile}), 1.0)
        << "only the [KDE] group counts";
    EXPECT_EQ(platform::DesktopAppearance::kdeAnimationFactor({user.filePath(QStringLiteral("none"))}), std::nullopt);

    // Read in the background at start, with no session bus at all.
    const std::optional<QByteArray> saved =
        qEnvironmentVariableIsSet("XDG_CONFIG_HOME") ? std::optional(qgetenv("XDG_CONFIG_HOME")) : std::nullopt;
    // The variable belongs to the whole process, so its earlier state, set or unset, is put back
    // at the end.
    qputenv("XDG_CONFIG_HOME", user.path().toUtf8());
    platform::DesktopAppearance desktop(QDBusConnection(QStringLiteral("no bus")));
    EXPECT_FALSE(desktop.settings().reduceMotion) << "the file is not read on the calling thread";
    EXPECT_TRUE(eventually([&] { return desktop.settings().reduceMotion; }, 5000));
    if (saved)
        qputenv("XDG_CONFIG_HOME", *saved);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

#include "DesktopPortalTest.moc"
