/*
 * Merges the app's own choice, test overrides, environment variables and the desktop's settings
 * into one appearance, and announces it when the result changes. Setters, desktop signals and the
 * window-show filter all end in applyChange(), which compares a fresh state() with the last one
 * applied. Only a difference updates the stored state, notifies the top-level windows and emits
 * changed().
 */
#include "DesignSystem/AppearanceSource.h"

#include "Platform/Compositing.h"
#include "Platform/DesktopAppearance.h"

#include <QApplication>
#include <QWidget>

namespace design {
namespace {

std::optional<bool> environmentFlag(const char *name)
{
    const QByteArray raw = qgetenv(name).trimmed().toLower();
    if (raw == "1" || raw == "true" || raw == "yes" || raw == "on")
        return true;
    if (raw == "0" || raw == "false" || raw == "no" || raw == "off")
        return false;
    // An unset or unrecognised value gives none, so the caller's value_or() falls back to its own
    // default.
    return std::nullopt;
}

std::optional<ColorScheme> environmentScheme()
{
    const QByteArray raw = qgetenv("PLIMVALE_COLOR_SCHEME").trimmed().toLower();
    if (raw == "dark")
        return ColorScheme::dark;
    if (raw == "light")
        return ColorScheme::light;
    return std::nullopt;
}

} // namespace

AppearanceSource &AppearanceSource::instance()
{
    // Owned by the application object, so it goes before the session bus does.
    static AppearanceSource *source = nullptr;
    if (!source) {
        source = new AppearanceSource();
        source->setParent(qApp);
        // Clears the pointer when the application object deletes its child, so a later call builds
        // a new source instead of returning a dangling one.
        QObject::connect(source, &QObject::destroyed, [] { source = nullptr; });
    }
    return *source;
}

AppearanceSource::AppearanceSource()
{
    m_desktop = new platform::DesktopAppearance(this);
    m_compositing = platform::Compositing::isActive();
    // Records the baseline without notifying anyone. It has to follow the two lines above, since
    // state() reads both the desktop object and the compositing flag.
    m_applied = state();
    connect(m_desktop, &platform::DesktopAppearance::changed, this, &AppearanceSource::applyChange);
    if (qApp) {
        qApp->installEventFilter(this);
        if (qobject_cast<QApplication *>(qApp))
            QApplication::setPalette(qtPalette(scheme()));
    }
}

void AppearanceSource::watchDesktopForTesting(QDBusConnection bus)
{
    delete m_desktop;
    m_desktop = new platform::DesktopAppearance(bus, this);
    connect(m_desktop, &platform::DesktopAppearance::changed, this, &AppearanceSource::applyChange);
    // The new bus may already hold different answers without signalling a change, so they are
    // compared at once.
    applyChange();
}

SystemAppearance AppearanceSource::system() const
{
    // A forced appearance replaces the environment's answers as well as the desktop's.
    if (m_forced)
        return *m_forced;
    const platform::DesktopSettings desktop = m_desktop->settings();
    SystemAppearance system;
    system.scheme = environmentScheme().value_or(
        desktop.scheme == platform::DesktopSettings::Scheme::dark ? ColorScheme::dark : ColorScheme::light);
    system.reduceMotion = environmentFlag("PLIMVALE_REDUCE_MOTION").value_or(desktop.reduceMotion);
    // No desktop setting is consulted here; without the variable, transparency stays on.
    system.reduceTransparency = environmentFlag("PLIMVALE_REDUCE_TRANSPARENCY").value_or(false);
    system.increaseContrast = environmentFlag("PLIMVALE_INCREASE_CONTRAST").value_or(desktop.highContrast);
    return system;
}

ColorScheme AppearanceSource::scheme() const
{
    switch (m_choice) {
    case SchemeChoice::light:
        return ColorScheme::light;
    case SchemeChoice::dark:
        return ColorScheme::dark;
    case SchemeChoice::system:
        break;
    }
    return system().scheme;
}

AppearanceSource::State AppearanceSource::state() const
{
    return {system(), scheme(), compositing()};
}

void AppearanceSource::setChoice(SchemeChoice choice)
{
    m_choice = choice;
    applyChange();
}

void AppearanceSource::setSystemForTesting(std::optional<SystemAppearance> system)
{
    m_forced = system;
    applyChange();
}

void AppearanceSource::setCompositingForTesting(std::optional<bool> compositing)
{
    m_forcedCompositing = compositing;
    applyChange();
}

void AppearanceSource::refreshCompositing()
{
    // The real answer is stored even while a test forces one, so it applies again once the
    // override is reset.
    m_compositing = platform::Compositing::isActive();
    applyChange();
}

bool AppearanceSource::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on the application, this sees the events of its objects, so the cheap type test
    // comes first. isWidgetType() is also what permits the static_cast. The event is only observed
    // and then handed on to the base class.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        const auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow() && widget->testAttribute(Qt::WA_TranslucentBackground))
            refreshCompositing();
    }
    return QObject::eventFilter(watched, event);
}

void AppearanceSource::applyChange()
{
    const State before = m_applied;
    const State after = state();
    if (after == before)
        return;
    // Stored before anything is notified, so a nested call from a palette or change handler finds
    // no difference and returns instead of recursing.
    m_applied = after;
    // The states can differ while the scheme does not: if the desktop turns dark under a fixed
    // light choice, windows are notified but the palette stays.
    if (after.scheme != before.scheme && qobject_cast<QApplication *>(qApp))
        QApplication::setPalette(qtPalette(after.scheme));
    if (qobject_cast<QApplication *>(qApp)) {
        for (QWidget *window : QApplication::topLevelWidgets())
            notifyAppearanceChanged(window);
    }
    Q_EMIT changed();
}

} // namespace design
