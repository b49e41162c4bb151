/*
 * Paints the tray icon for the current state, animates its pulse and opens the popover from it.
 * State signals lead to one refresh, which repaints only when the resulting state differs from the
 * one shown. The pulse repaints the same icon at a changing opacity, and both paths share that
 * state and opacity, so neither undoes the other. A click toggles the popover: its panel is
 * created once and kept, while its content, size and place are worked out anew at each opening.
 */
#include "Plimvale/StatusItemController.h"

#include "AppCore/AppState.h"
#include "DesignSystem/AppIcon.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/GlassFrame.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/Tokens.h"
#include "Plimvale/ShellTexts.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

namespace {

QStringView labelOf(appcore::MenuBarState state)
{
    switch (state) {
    case appcore::MenuBarState::watching:
        return texts::trayWatching;
    case appcore::MenuBarState::paused:
        return texts::trayPaused;
    case appcore::MenuBarState::attention:
        return texts::trayAttention;
    case appcore::MenuBarState::updateAvailable:
        return texts::trayUpdateReady;
    }
    // Reached only by a value outside the enumeration, as each listed state returns above.
    return texts::trayPlain;
}

// The mark of a state other than watching, in a badge at the cloud's lower
// right: pause bars, an exclamation mark, a down arrow.
QPainterPath stateMark(appcore::MenuBarState state, const QRectF &badge)
{
    // Marks are drawn on a grid of ten units across the badge, so they scale with the icon: a 16
    // pixel icon has an 8 pixel badge and a unit of 0.8.
    const qreal u = badge.width() / 10.0;
    const QPointF o = badge.topLeft();
    QPainterPath mark;
    switch (state) {
    case appcore::MenuBarState::watching:
        break;
    case appcore::MenuBarState::paused:
        // The bars span 3 to 4.5 and 5.5 to 7 units, which centres the pair on 5 with a gap of one
        // unit.
        mark.addRect(QRectF(o + QPointF(3 * u, 2.8 * u), QSizeF(1.5 * u, 4.4 * u)));
        mark.addRect(QRectF(o + QPointF(5.5 * u, 2.8 * u), QSizeF(1.5 * u, 4.4 * u)));
        break;
    case appcore::MenuBarState::attention:
        mark.addRect(QRectF(o + QPointF(4.25 * u, 2.2 * u), QSizeF(1.5 * u, 3.6 * u)));
        // The dot's top is at 6.35 units and the stroke ends at 5.8, which keeps the two apart.
        mark.addEllipse(o + QPointF(5 * u, 7.2 * u), 0.85 * u, 0.85 * u);
        break;
    case appcore::MenuBarState::updateAvailable:
        mark.addRect(QRectF(o + QPointF(4.25 * u, 2.2 * u), QSizeF(1.5 * u, 3 * u)));
        mark.moveTo(o + QPointF(2.6 * u, 5 * u));
        mark.lineTo(o + QPointF(7.4 * u, 5 * u));
        mark.lineTo(o + QPointF(5 * u, 7.8 * u));
        mark.closeSubpath();
        break;
    }
    return mark;
}

// The app's own symbolic cloud: light with a dark rim, so it reads on light
// and dark panels alike, and a badge for any state but watching.
QPixmap paintedIcon(appcore::MenuBarState state, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = design::PlimColor::ink.resolve(design::ColorScheme::light);
    // The rim never gets thinner than one pixel: sides 16 and 22 give 1, side 48 about 2.2.
    const qreal rim = std::max(1.0, side / 22.0);
    // Shrunk by the rim on every side, so the copies shifted by that much below still fit in the
    // pixmap.
    const QRectF cloud = QRectF(0, 0, side, side).adjusted(rim, rim, -rim, -rim);
    // Eight dark copies, shifted in every direction, show around the light cloud painted over them
    // and form its rim.
    for (const QPointF offset : {QPointF(-rim, 0), QPointF(rim, 0), QPointF(0, -rim), QPointF(0, rim),
                                 QPointF(-rim, -rim), QPointF(rim, rim), QPointF(-rim, rim), QPointF(rim, -rim)})
        design::paintAppSymbol(painter, cloud.translated(offset), ink);
    design::paintAppSymbol(painter, cloud, design::PlimColor::paper);
    if (state != appcore::MenuBarState::watching) {
        const QRectF badge(side * 0.5, side * 0.5, side * 0.5, side * 0.5);
        painter.setPen(QPen(design::PlimColor::paper, rim));
        painter.setBrush(ink);
        // A pen draws half its width outside the shape; pulling the circle in by half the rim
        // keeps the badge within the pixmap.
        painter.drawEllipse(badge.adjusted(rim / 2, rim / 2, -rim / 2, -rim / 2));
        painter.setPen(Qt::NoPen);
        painter.setBrush(design::PlimColor::paper);
        painter.drawPath(stateMark(state, badge));
    }
    return pixmap;
}

} // namespace

QIcon StatusItemController::iconFor(appcore::MenuBarState state, qreal opacity)
{
    QIcon icon;
    // One pixmap for each of several sizes, so small icons are drawn with their own rim instead of
    // being scaled down from a large one.
    for (const int side : {16, 22, 24, 32, 48}) {
        QPixmap pixmap = paintedIcon(state, side);
        if (opacity < 1.0) {
            // Faded whole, so the rim's layers fade as one.
            QPixmap faded(pixmap.size());
            faded.fill(Qt::transparent);
            QPainter painter(&faded);
            painter.setOpacity(opacity);
            painter.drawPixmap(0, 0, pixmap);
            // The painter must be finished before the pixmap it draws on is copied.
            painter.end();
            pixmap = faded;
        }
        icon.addPixmap(pixmap);
    }
    return icon;
}

QString StatusItemController::labelFor(appcore::MenuBarState state)
{
    return labelOf(state).toString();
}

StatusItemController::StatusItemController(appcore::AppState &state, std::function<void()> openLibrary,
                                           std::function<void()> openSettings,
                                           ShellViews::PopoverFactory view, QMenu *contextMenu,
                                           Environment environment)
    : m_state(state), m_openLibrary(std::move(openLibrary)), m_openSettings(std::move(openSettings)),
      m_view(std::move(view)), m_env(std::move(environment))
{
    // The tray icon does not take ownership of the menu, so the menu's owner has to keep it alive.
    m_tray.setContextMenu(contextMenu);
    connect(&m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other reasons, such as a middle click or the request for the context menu, leave the
        // popover alone.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            togglePopover(m_env.pointer());
    });
    // The icon follows the menu-bar state, recomputed from its parts.
    for (const auto signal :
         {&appcore::AppState::isPausedChanged, &appcore::AppState::lastErrorChanged,
          &appcore::AppState::unavailableFolderIDsChanged, &appcore::AppState::foldersChanged,
          &appcore::AppState::pendingUpdateVersionChanged})
        connect(&m_state, signal, this, &StatusItemController::refreshIcon);
    m_pulseTimer.setInterval(pulseFrame);
    connect(&m_pulseTimer, &QTimer::timeout, this, &StatusItemController::stepPulse);
    // Read once here because the signals report only later changes.
    m_shown = m_state.menuBarState();
    m_tray.setIcon(iconFor(m_shown));
    m_tray.setToolTip(labelFor(m_shown));
    m_tray.show();
}

StatusItemController::~StatusItemController() = default;

bool StatusItemController::trayAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

QString StatusItemController::label() const
{
    return labelFor(m_shown);
}

void StatusItemController::refreshIcon()
{
    const appcore::MenuBarState now = m_state.menuBarState();
    // Several signals feed this, and many changes leave the combined state as it was; those cost
    // no repaint.
    if (now == m_shown)
        return;
    m_shown = now;
    // The current opacity is passed on, so a state change in the middle of a pulse does not flash
    // the icon back to full strength.
    m_tray.setIcon(iconFor(now, m_pulseOpacity));
    m_tray.setToolTip(labelFor(now));
}

std::optional<QRect> StatusItemController::buttonScreenRect() const
{
    const QRect geometry = m_tray.geometry();
    // Some trays do not report a place; show() then falls back to the click point.
    if (!geometry.isValid() || geometry.isEmpty())
        return std::nullopt;
    return geometry;
}

void StatusItemController::pulse()
{
    // A pulse asked for while one is running is dropped and does not restart it.
    if (m_pulseTimer.isActive() || m_env.reduceMotion())
        return;
    m_pulseClock.start();
    m_pulseTimer.start();
    stepPulse();
}

// A fade out to the dimmed opacity over one step and back over the next, in
// frames; the first frame is drawn at once, so the pulse shows with the
// naming it marks.
void StatusItemController::stepPulse()
{
    const qint64 half = pulseStep.count();
    // Counting from at least one frame makes the immediate first call visible: at 40 ms the
    // opacity is about 0.91, where 0 ms would give an unchanged 1.0.
    const qint64 t = std::max<qint64>(m_pulseClock.elapsed(), pulseFrame.count());
    if (t >= 2 * half) {
        m_pulseTimer.stop();
        m_pulseOpacity = 1.0;
    } else {
        // Rises from 0 to 1 over the first 300 ms and falls back over the next. At 150 and at 450
        // ms it is 0.5, an opacity of 0.675; at 300 ms it is 1, which gives 0.35.
        const qreal travelled = t < half ? qreal(t) / half : qreal(2 * half - t) / half;
        m_pulseOpacity = 1.0 - (1.0 - pulseDimmed) * travelled;
    }
    m_tray.setIcon(iconFor(m_shown, m_pulseOpacity));
}

void StatusItemController::togglePopover(const std::optional<QPoint> &clickPoint)
{
    if (isPopoverOpen()) {
        m_panel->close();
        return;
    }
    // The time is invalid until the panel first closes, so the first click always passes. A click
    // exactly 300 ms after closing is still ignored.
    if (m_lastClosed.isValid() && m_lastClosed.msecsTo(m_env.now()) <= reopenGuard.count())
        return;
    show(clickPoint);
}

QSize StatusItemController::panelSizeOn(const std::optional<ScreenArea> &screen)
{
    QSize size = panelSize;
    // Only the height gives way: a 504 pixel panel on a screen with 480 available becomes 480, its
    // width unchanged.
    if (screen)
        size.setHeight(std::min(size.height(), screen->available.height()));
    return size;
}

void StatusItemController::show(const std::optional<QPoint> &clickPoint)
{
    if (!m_panel) {
        m_panel = std::make_unique<FloatingPanel>(panelSize);
        m_panel->setWindowTitle(QStringLiteral("Plimvale"));
        m_panel->setAccessibleName(QStringLiteral("Plimvale"));
        m_panel->layout()->setContentsMargins(inset, inset, inset, inset);
        // Records closings however they come about, for the reopen check in togglePopover().
        m_panel->onClose = [this] { m_lastClosed = m_env.now(); };
    }
    // Wraps an action so that the popover is gone before the library or settings come up. The
    // result can be called even when the action itself is empty.
    const auto closingFirst = [this](const std::function<void()> &then) {
        return [this, then] {
            if (m_panel)
                m_panel->close();
            if (then)
                then();
        };
    };
    m_panel->setContent(
        m_view(m_state, closingFirst(m_openLibrary), closingFirst(m_openSettings), m_panel.get()));

    std::optional<QRect> anchor = buttonScreenRect();
    // The click becomes a one-pixel rectangle, so placement treats it like an icon's. With
    // neither, the pointer decides.
    if (!anchor && clickPoint)
        anchor = QRect(*clickPoint, QSize(1, 1));
    const QList<ScreenArea> screens = m_env.screens();
    // The size comes before the position, as the height depends on the screen chosen. It is set at
    // each opening because the next one may be on another screen.
    const QSize size = panelSizeOn(placement::screenFor(screens, anchor, m_env.pointer()));
    m_panel->setFixedSize(size);
    m_panel->setGeometry(placement::beside(screens, anchor, m_env.pointer(), PanelShape{size, 4, inset}));
    const bool instant = m_env.reduceMotion();
    m_panel->setWindowOpacity(1.0);
    // Without a compositor the opaque panel takes the glass surface's outline,
    // square; the clear margin around it would otherwise cover the tray it
    // hangs from. With one, the glass asks for what lies behind it to be blurred.
    design::shapeTranslucentWindow(
        m_panel.get(),
        design::windowGlassShape(
            m_panel.get(), QRectF(QPointF(0, 0), QSizeF(size)).adjusted(inset, inset, -inset, -inset),
            design::Radius::inner(design::Radius::popover, design::Spacing::md)));
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
    if (!instant) {
        // A short fade-in, driven by a timer that stops once it is done.
        auto *fade = new QTimer(m_panel.get());
        // The count is shared with the slot, which outlives this call.
        auto step = std::make_shared<int>(0);
        m_panel->setWindowOpacity(0.0);
        connect(fade, &QTimer::timeout, m_panel.get(), [panel = m_panel.get(), fade, step] {
            *step += 1;
            // Seven steps of 20 ms take about 140 ms: the first gives an opacity of about 0.14,
            // the seventh exactly 1.
            panel->setWindowOpacity(std::min(1.0, *step / 7.0));
            if (*step >= 7) {
                fade->stop();
                // Deleted later because the timer is still emitting the signal that runs this
                // slot.
                fade->deleteLater();
            }
        });
        fade->start(20);
    }
}

} // namespace shell
