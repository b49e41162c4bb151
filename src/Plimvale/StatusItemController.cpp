#include "Plimvale/StatusItemController.h"

#include "AppCore/AppState.h"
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

struct IconRow {
    const char *themeName;
    QStringView label;
};

IconRow rowFor(appcore::MenuBarState state)
{
    switch (state) {
    case appcore::MenuBarState::watching:
        return {"image-x-generic", texts::trayWatching};
    case appcore::MenuBarState::paused:
        return {"media-playback-pause", texts::trayPaused};
    case appcore::MenuBarState::attention:
        return {"dialog-warning", texts::trayAttention};
    case appcore::MenuBarState::updateAvailable:
        return {"software-update-available", texts::trayUpdateReady};
    }
    return {"image-x-generic", texts::trayPlain};
}

// Our own drawing when the icon theme has nothing: a picture frame with a
// mark for the state, light with a dark rim, so it reads on light and dark
// panels alike.
QPainterPath glyph(appcore::MenuBarState state, qreal unit)
{
    QPainterPath path;
    QPainterPath frame;
    frame.addRoundedRect(QRectF(2.5 * unit, 4.5 * unit, 17 * unit, 13 * unit), 2.5 * unit, 2.5 * unit);
    QPainterPath hole;
    hole.addRoundedRect(QRectF(4.3 * unit, 6.3 * unit, 13.4 * unit, 9.4 * unit), 1.2 * unit, 1.2 * unit);
    path = frame.subtracted(hole);
    switch (state) {
    case appcore::MenuBarState::watching: {
        QPainterPath hill;
        hill.moveTo(5 * unit, 15.5 * unit);
        hill.lineTo(10 * unit, 10 * unit);
        hill.lineTo(17 * unit, 15.5 * unit);
        hill.closeSubpath();
        path.addPath(hill);
        path.addEllipse(QPointF(14.5 * unit, 8.8 * unit), 1.5 * unit, 1.5 * unit);
        break;
    }
    case appcore::MenuBarState::paused:
        path.addRect(QRectF(8 * unit, 8 * unit, 2 * unit, 7 * unit));
        path.addRect(QRectF(12 * unit, 8 * unit, 2 * unit, 7 * unit));
        break;
    case appcore::MenuBarState::attention:
        path.addRect(QRectF(10 * unit, 7.5 * unit, 2 * unit, 5 * unit));
        path.addEllipse(QPointF(11 * unit, 14.5 * unit), 1.1 * unit, 1.1 * unit);
        break;
    case appcore::MenuBarState::updateAvailable: {
        path.addRect(QRectF(10 * unit, 7 * unit, 2 * unit, 5 * unit));
        QPainterPath arrow;
        arrow.moveTo(7.5 * unit, 11.5 * unit);
        arrow.lineTo(14.5 * unit, 11.5 * unit);
        arrow.lineTo(11 * unit, 15.5 * unit);
        arrow.closeSubpath();
        path.addPath(arrow);
        break;
    }
    }
    return path.simplified();
}

QPixmap paintedIcon(appcore::MenuBarState state, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = glyph(state, side / 22.0);
    painter.setPen(QPen(design::PlimColor::ink.resolve(design::ColorScheme::light), side / 11.0,
                        Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(design::PlimColor::paper);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.drawPath(path);
    return pixmap;
}

} // namespace

QIcon StatusItemController::iconFor(appcore::MenuBarState state, bool dimmed)
{
    const qreal opacity = dimmed ? 0.35 : 1.0;
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(rowFor(state).themeName));
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48}) {
        QPixmap pixmap = themed.isNull() ? paintedIcon(state, side) : themed.pixmap(side);
        if (dimmed) {
            QPixmap faded(pixmap.size());
            faded.fill(Qt::transparent);
            QPainter painter(&faded);
            painter.setOpacity(opacity);
            painter.drawPixmap(0, 0, pixmap);
            painter.end();
            pixmap = faded;
        }
        icon.addPixmap(pixmap);
    }
    return icon;
}

QString StatusItemController::labelFor(appcore::MenuBarState state)
{
    return rowFor(state).label.toString();
}

StatusItemController::StatusItemController(appcore::AppState &state, std::function<void()> openLibrary,
                                           std::function<void()> openSettings,
                                           ShellViews::PopoverFactory view, QMenu *contextMenu,
                                           Environment environment)
    : m_state(state), m_openLibrary(std::move(openLibrary)), m_openSettings(std::move(openSettings)),
      m_view(std::move(view)), m_env(std::move(environment))
{
    m_tray.setContextMenu(contextMenu);
    connect(&m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            togglePopover(m_env.pointer());
    });
    // The icon follows the menu-bar state, recomputed from its parts.
    for (const auto signal :
         {&appcore::AppState::isPausedChanged, &appcore::AppState::lastErrorChanged,
          &appcore::AppState::unavailableFolderIDsChanged, &appcore::AppState::foldersChanged,
          &appcore::AppState::pendingUpdateVersionChanged})
        connect(&m_state, signal, this, &StatusItemController::refreshIcon);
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
    if (now == m_shown)
        return;
    m_shown = now;
    m_tray.setIcon(iconFor(now, m_pulsing));
    m_tray.setToolTip(labelFor(now));
}

std::optional<QRect> StatusItemController::buttonScreenRect() const
{
    const QRect geometry = m_tray.geometry();
    if (!geometry.isValid() || geometry.isEmpty())
        return std::nullopt;
    return geometry;
}

void StatusItemController::pulse()
{
    if (m_pulsing || m_env.reduceMotion())
        return;
    m_pulsing = true;
    m_tray.setIcon(iconFor(m_shown, true));
    QTimer::singleShot(pulseStep, this, [this] {
        m_pulsing = false;
        m_tray.setIcon(iconFor(m_shown));
    });
}

void StatusItemController::togglePopover(const std::optional<QPoint> &clickPoint)
{
    if (isPopoverOpen()) {
        m_panel->close();
        return;
    }
    if (m_lastClosed.isValid() && m_lastClosed.msecsTo(m_env.now()) <= reopenGuard.count())
        return;
    show(clickPoint);
}

void StatusItemController::show(const std::optional<QPoint> &clickPoint)
{
    if (!m_panel) {
        m_panel = std::make_unique<FloatingPanel>(panelSize);
        m_panel->setWindowTitle(QStringLiteral("Plimvale"));
        m_panel->setAccessibleName(QStringLiteral("Plimvale"));
        m_panel->layout()->setContentsMargins(inset, inset, inset, inset);
        m_panel->onClose = [this] { m_lastClosed = m_env.now(); };
    }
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
    if (!anchor && clickPoint)
        anchor = QRect(*clickPoint, QSize(1, 1));
    m_panel->setGeometry(
        placement::beside(m_env.screens(), anchor, m_env.pointer(), PanelShape{panelSize, 4, inset}));
    const bool instant = m_env.reduceMotion();
    m_panel->setWindowOpacity(1.0);
    // Without a compositor the opaque panel takes the glass surface's outline,
    // square; the clear margin around it would otherwise cover the tray it
    // hangs from. With one, the glass asks for what lies behind it to be blurred.
    design::shapeTranslucentWindow(
        m_panel.get(),
        design::windowGlassShape(
            m_panel.get(), QRectF(QPointF(0, 0), QSizeF(panelSize)).adjusted(inset, inset, -inset, -inset),
            design::Radius::inner(design::Radius::popover, design::Spacing::md)));
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
    if (!instant) {
        // A short fade-in, driven by a timer that stops once it is done.
        auto *fade = new QTimer(m_panel.get());
        auto step = std::make_shared<int>(0);
        m_panel->setWindowOpacity(0.0);
        connect(fade, &QTimer::timeout, m_panel.get(), [panel = m_panel.get(), fade, step] {
            *step += 1;
            panel->setWindowOpacity(std::min(1.0, *step / 7.0));
            if (*step >= 7) {
                fade->stop();
                fade->deleteLater();
            }
        });
        fade->start(20);
    }
}

} // namespace shell
