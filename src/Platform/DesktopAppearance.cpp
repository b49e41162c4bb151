/*
 * Collects colour scheme, contrast and animation settings from the portal and from KDE's config
 * files into one DesktopSettings value. The constructor starts a file read on a pool thread,
 * subscribes to the portal's change signal and sends asynchronous reads. The answers arrive later
 * in no fixed order and all go through update(), which lets apply() fold them into a copy and
 * emits changed() only if something differs. m_portalToldKdeSpeed settles the one setting that has
 * two sources.
 */
#include "Platform/DesktopAppearance.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>

namespace platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kKdeGeneral = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kKdeSpeed = QStringLiteral("AnimationDurationFactor");

// KDE's slider at its "instant" end writes 0; any other speed still animates.
bool instant(double factor)
{
    return factor < 0.01;
}

// The depth limit bounds the work on a value nested without end; whatever is left after four
// layers is returned as it is.
QVariant unwrap(QVariant value)
{
    // Read() answers a variant holding the variant of the value.
    for (int depth = 0; depth < 4 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

DesktopAppearance::DesktopAppearance(QObject *parent)
    : DesktopAppearance(QDBusConnection::sessionBus(), parent)
{
}

DesktopAppearance::DesktopAppearance(QDBusConnection bus, QObject *parent) : QObject(parent), m_bus(bus)
{
    // Comes before the connection check, so KDE's speed is still taken from the files when there
    // is no bus.
    readKdeglobals();
    if (!bus.isConnected())
        return;
    // The whole message: QtDBus matches typed slots by their metatypes, which
    // fails for the variant argument until its type is registered.
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QDBusMessage)));
    // The reads follow the subscription, so a change made while they are under way is still
    // announced.
    read(kAppearance, QStringLiteral("color-scheme"));
    read(kAppearance, QStringLiteral("contrast"));
    read(kGnomeInterface, QStringLiteral("enable-animations"));
    read(kKdeGeneral, kKdeSpeed);
}

// Returns the first value that parses as a number. A malformed one does not end the search: the
// following lines and then the later files are still tried, as they are when a file cannot be
// opened.
std::optional<double> DesktopAppearance::kdeAnimationFactor(const QStringList &kdeglobalsFiles)
{
    for (const QString &path : kdeglobalsFiles) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        bool inGeneral = false;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine(4096).trimmed();
            if (line.startsWith('[')) {
                // Every section header sets this anew, so the key counts only between [KDE] and
                // the next header.
                inGeneral = line == "[KDE]";
                continue;
            }
            const int equals = line.indexOf('=');
            if (!inGeneral || equals < 0 || line.left(equals).trimmed() != "AnimationDurationFactor")
                continue;
            bool ok = false;
            // For "AnimationDurationFactor = 0.5" the key is trimmed before the comparison and the
            // text after the sign parses to 0.5.
            const double factor = line.mid(equals + 1).trimmed().toDouble(&ok);
            if (ok)
                return factor;
        }
    }
    return std::nullopt;
}

void DesktopAppearance::readKdeglobals()
{
    QStringList files;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files << QDir(folder).filePath(QStringLiteral("kdeglobals"));
    // A file may sit on a slow home folder: read it on a pool thread and hand
    // the answer back to this object's thread.
    QPointer<DesktopAppearance> self(this);
    // The task holds copies only: the object may be destroyed while the file is being read, so the
    // pool thread must not touch its members.
    QThreadPool::globalInstance()->start([self, files] {
        const std::optional<double> factor = kdeAnimationFactor(files);
        if (!factor)
            return;
        // Posted to the application's thread, where this object is used, so the null check and the
        // call cannot overlap with its destruction. The flag is looked at on delivery, which lets
        // a portal answer that came in during the file read win.
        QMetaObject::invokeMethod(qApp, [self, factor] {
            if (self && !self->m_portalToldKdeSpeed)
                self->update(kKdeGeneral, kKdeSpeed, *factor);
        });
    });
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
        // 1 is dark and 2 is light; 0 and any other number count as no preference.
        settings.scheme = raw == 1   ? DesktopSettings::Scheme::dark
                          : raw == 2 ? DesktopSettings::Scheme::light
                                     : DesktopSettings::Scheme::noPreference;
    } else if (group == kAppearance && key == QLatin1String("contrast")) {
        const uint raw = value.toUInt(&ok);
        if (ok)
            settings.highContrast = raw == 1;
    } else if (group == kGnomeInterface && key == QLatin1String("enable-animations")) {
        // Tested by type because toBool() would also convert numbers and strings.
        if (value.metaType() == QMetaType::fromType<bool>())
            settings.gnomeAnimationsOff = !value.toBool();
    } else if (group == kKdeGeneral && key == kKdeSpeed) {
        // KDE's portal passes the file's text on; a number is taken too.
        const double factor = value.metaType() == QMetaType::fromType<QString>()
                                  ? value.toString().trimmed().toDouble(&ok)
                                  : value.toDouble(&ok);
        // "0" gives 0, below the 0.01 threshold, so animations count as instant; "0.5" does not.
        // Text that is no number leaves the earlier answer standing.
        if (ok)
            settings.kdeAnimationsInstant = instant(factor);
    }
    // Derived afresh from both flags, so one desktop's setting returning to normal does not cancel
    // the other's: with GNOME's animations off, a KDE factor of 1 still leaves reduceMotion true.
    settings.reduceMotion = settings.gnomeAnimationsOff || settings.kdeAnimationsInstant;
}

void DesktopAppearance::read(const QString &group, const QString &key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << group << key;
    // Gives up after 2000 ms. The watcher is a child of this object, so an answer still pending at
    // destruction is dropped with it.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
        // Deferred, because the watcher is emitting the signal being handled here.
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        // An error or a timeout leaves the settings alone, and also the flag below, so the value
        // from the files can still apply.
        if (!reply.isValid())
            return;
        if (group == kKdeGeneral)
            m_portalToldKdeSpeed = true;
        update(group, key, QVariant::fromValue(reply.value()));
    });
}

void DesktopAppearance::onSettingChanged(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    // The signal carries group, key and value; a message of another shape is ignored.
    if (arguments.size() != 3)
        return;
    if (arguments[0].toString() == kKdeGeneral)
        m_portalToldKdeSpeed = true;
    update(arguments[0].toString(), arguments[1].toString(), arguments[2]);
}

// Every source ends here. Comparing the whole struct means that a repeated value emits nothing,
// while a flag that changes without altering reduceMotion still does.
void DesktopAppearance::update(const QString &group, const QString &key, const QVariant &value)
{
    DesktopSettings next = m_settings;
    apply(next, group, key, value);
    if (next == m_settings)
        return;
    // Stored before the signal, so a slot that calls settings() sees the new values.
    m_settings = next;
    Q_EMIT changed();
}

} // namespace platform
