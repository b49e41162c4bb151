#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The desktop's appearance and accessibility settings, read from the XDG
// settings portal over the session bus: colour scheme and contrast of
// org.freedesktop.appearance, GNOME's enable-animations and KDE's animation
// speed (AnimationDurationFactor, 0 meaning instant). KDE's speed is also read
// once from kdeglobals, off the main thread, for a desktop whose portal does
// not pass it on. Settings the desktop does not offer stay at their defaults
// (light preference unknown, normal contrast, animations on). Linux desktops
// have no setting to reduce transparency. Main thread only.
namespace platform {

struct DesktopSettings {
    enum class Scheme { noPreference, dark, light };
    Scheme scheme = Scheme::noPreference;
    bool highContrast = false;
    // Either desktop's answer turns motion down.
    bool reduceMotion = false;
    bool gnomeAnimationsOff = false;
    bool kdeAnimationsInstant = false;

    bool operator==(const DesktopSettings &) const = default;
};

class DesktopAppearance : public QObject {
    Q_OBJECT
public:
    // Starts the reads without waiting for them; changed() follows each answer
    // that alters the settings, and every later change the desktop announces.
    // Without a session bus or portal nothing ever changes.
    explicit DesktopAppearance(QObject *parent = nullptr);
    // The same over a given bus connection (tests use a private bus).
    explicit DesktopAppearance(QDBusConnection bus, QObject *parent = nullptr);

    DesktopSettings settings() const { return m_settings; }

    // Folds one portal setting into `settings`; values of unknown keys or of
    // the wrong type leave it as it is. Portal values arrive wrapped in one or
    // more D-Bus variants.
    static void apply(DesktopSettings &settings, const QString &group, const QString &key,
                      const QVariant &value);

    // KDE's animation speed as kdeglobals files state it, the first file
    // (the user's) before the later ones (the system's); none when no file
    // sets it.
    static std::optional<double> kdeAnimationFactor(const QStringList &kdeglobalsFiles);

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage &message);

private:
    void read(const QString &group, const QString &key);
    void readKdeglobals();
    void update(const QString &group, const QString &key, const QVariant &value);

    QDBusConnection m_bus;
    DesktopSettings m_settings;
    // The portal's word on KDE's speed outranks the file's.
    bool m_portalToldKdeSpeed = false;
};

} // namespace platform
