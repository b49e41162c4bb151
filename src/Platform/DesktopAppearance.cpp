#include "Platform/DesktopAppearance.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");

QVariant unwrap(QVariant value)
{
    // Read() answers a variant holding the variant of the value.
    for (int depth = 0; depth < 4 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

DesktopAppearance::DesktopAppearance(QObject *parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The whole message: QtDBus matches typed slots by their metatypes, which
    // fails for the variant argument until its type is registered.
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QDBusMessage)));
    read(kAppearance, QStringLiteral("color-scheme"));
    read(kAppearance, QStringLiteral("contrast"));
    read(kGnomeInterface, QStringLiteral("enable-animations"));
}

void DesktopAppearance::apply(DesktopSettings &settings, const QString &group, const QString &key,
                              const QVariant &wrapped)
{
    const QVariant value = unwrap(wrapped);
    bool ok = false;
    if (group == kAppearance && key == QLatin1String("color-scheme")) {
        const uint raw = value.toUInt(&ok);
        if (!ok)
            return;
        settings.scheme = raw == 1   ? DesktopSettings::Scheme::dark
                          : raw == 2 ? DesktopSettings::Scheme::light
                                     : DesktopSettings::Scheme::noPreference;
    } else if (group == kAppearance && key == QLatin1String("contrast")) {
        const uint raw = value.toUInt(&ok);
        if (ok)
            settings.highContrast = raw == 1;
    } else if (group == kGnomeInterface && key == QLatin1String("enable-animations")) {
        if (value.metaType() == QMetaType::fromType<bool>())
            settings.reduceMotion = !value.toBool();
    }
}

void DesktopAppearance::read(const QString &group, const QString &key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << group << key;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (reply.isValid())
            update(group, key, QVariant::fromValue(reply.value()));
    });
}

void DesktopAppearance::onSettingChanged(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() == 3)
        update(arguments[0].toString(), arguments[1].toString(), arguments[2]);
}

void DesktopAppearance::update(const QString &group, const QString &key, const QVariant &value)
{
    DesktopSettings next = m_settings;
    apply(next, group, key, value);
    if (next == m_settings)
        return;
    m_settings = next;
    Q_EMIT changed();
}

} // namespace platform
