#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariant>

// The desktop's appearance and accessibility settings, read from the XDG
// settings portal over the session bus: colour scheme and contrast of
// org.freedesktop.appearance, and GNOME's enable-animations. Settings the
// desktop does not offer stay at their defaults (light preference unknown,
// normal contrast, animations on). Linux desktops have no setting to reduce
// transparency. Main thread only.
namespace platform {

struct DesktopSettings {
    enum class Scheme { noPreference, dark, light };
    Scheme scheme = Scheme::noPreference;
    bool highContrast = false;
    bool reduceMotion = false;

    bool operator==(const DesktopSettings &) const = default;
};

class DesktopAppearance : public QObject {
    Q_OBJECT
public:
    // Starts the reads without waiting for them; changed() follows each answer
    // that alters the settings, and every later change the desktop announces.
    // Without a session bus or portal nothing ever changes.
    explicit DesktopAppearance(QObject *parent = nullptr);

    DesktopSettings settings() const { return m_settings; }

    // Folds one portal setting into `settings`; values of unknown keys or of
    // the wrong type leave it as it is. Portal values arrive wrapped in one or
    // more D-Bus variants.
    static void apply(DesktopSettings &settings, const QString &group, const QString &key,
                      const QVariant &value);

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage &message);

private:
    void read(const QString &group, const QString &key);
    void update(const QString &group, const QString &key, const QVariant &value);

    DesktopSettings m_settings;
};

} // namespace platform
