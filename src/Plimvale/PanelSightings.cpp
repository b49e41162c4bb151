/*
 * Watches the application's events for the panels' windows and passes each change to the shared
 * record with a UTC time and, while showing, the frame and all screens in pixels. The filter
 * returns false throughout, so it observes events without consuming them.
 */
#include "Plimvale/PanelSightings.h"

#include "Pipeline/OwnPanels.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace shell {

PanelSightings::PanelSightings(std::shared_ptr<pipeline::OwnPanels> record,
                               std::function<QList<QWidget *>()> panels, QObject *parent)
    : QObject(parent), m_record(std::move(record)), m_panels(std::move(panels))
{
    QCoreApplication::instance()->installEventFilter(this);
}

// At ratio 1.5 on a screen whose origin is (1920, 0), a 300×200 rectangle at (2020, 100) becomes
// 450×300 at (2070, 150).
QRect PanelSightings::inScreenPixels(const QRect &logical, const QScreen &screen)
{
    const qreal ratio = screen.devicePixelRatio();
    const QPoint origin = screen.geometry().topLeft();
    const auto scaled = [ratio](int value) { return static_cast<int>(std::lround(value * ratio)); };
    const QPoint offset = logical.topLeft() - origin;
    return {origin + QPoint(scaled(offset.x()), scaled(offset.y())),
            QSize(scaled(logical.width()), scaled(logical.height()))};
}

bool PanelSightings::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // This runs for events across the application, so the cheap type test comes before the call to
    // m_panels().
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::Move && type != QEvent::Resize)
        return false;
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!widget->isWindow() || !m_panels().contains(widget))
        return false;
    // A hide is reported whatever isVisible() says; moves and resizes count just while the panel
    // is visible.
    if (type == QEvent::Hide)
        report(*widget, false);
    else if (widget->isVisible())
        report(*widget, true);
    return false;
}

void PanelSightings::report(QWidget &panel, bool showing)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!showing) {
        m_record->hidden(&panel, now);
        return;
    }
    const QScreen *screen = panel.screen();
    if (!screen)
        return;
    QList<QRect> screens;
    // Each screen is scaled by its own ratio, since ratios can differ between screens.
    for (const QScreen *each : QGuiApplication::screens())
        screens.append(inScreenPixels(each->geometry(), *each));
    m_record->shown(&panel, inScreenPixels(panel.frameGeometry(), *screen), screens, now);
}

} // namespace shell
