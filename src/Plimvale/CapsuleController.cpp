/*
 * Runs the capsule by changing a phase shared with the view and by keeping a single timer. A
 * rename or the start of naming first brings up the panel, then sets the phase, which the view is
 * handed by reference when it is built. Hiding takes two timed stages: the phase turns hidden
 * first, and the window follows after a short delay. The panel is built on first show and can be
 * dropped while hidden, whereas the phase lives as long as the controller.
 */
#include "Plimvale/CapsuleController.h"

#include "DesignSystem/Palette.h"
#include "Plimvale/FloatingPanel.h"

#include <QPainter>
#include <QVBoxLayout>

namespace shell {

namespace {

// Never takes focus and never activates the application: a tooltip-type
// window, which no platform activates on show and window managers keep
// above; opaque where nothing composites translucent windows.
class CapsulePanel : public QWidget {
public:
    CapsulePanel()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_X11DoNotAcceptFocus);
        // Read once per panel: a change in compositing takes effect only after forgetHiddenPanel
        // has dropped this window and show builds another.
        m_translucent = compositingActive();
        setAttribute(Qt::WA_TranslucentBackground, m_translucent);
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(CapsuleController::size);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 6, 0, 0);
        layout->setAlignment(Qt::AlignTop);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_translucent)
            return;
        // The window is cut to the pills' outline; while one pill turns into
        // the other, what they leave uncovered shows the capsule's own colour,
        // not a window-coloured slab.
        QPainter(this).fillRect(rect(), design::PlimColor::capsuleFill);
    }

private:
    bool m_translucent = false;
};

} // namespace

CapsuleController::CapsuleController(std::function<void(const store::Screenshot &)> undo,
                                     ShellViews::CapsuleFactory view, Environment environment)
    : m_undo(std::move(undo)), m_view(std::move(view)), m_env(std::move(environment))
{
    // The other methods call the timer without a null check.
    if (!m_env.timer)
        m_env.timer = std::make_unique<QtShellTimer>();
}

CapsuleController::~CapsuleController()
{
    // The pending callback captures this, so it must not outlive the controller.
    m_env.timer->cancel();
}

void CapsuleController::show()
{
    if (!m_panel) {
        m_panel = std::make_unique<CapsulePanel>();
        QWidget *content = m_view(
            m_phase,
            [this](const store::Screenshot &screenshot) {
                // Undo runs before dismiss, because dismiss clears the screenshot held by the
                // phase.
                if (m_undo)
                    m_undo(screenshot);
                dismiss();
            },
            m_panel.get());
        m_panel->layout()->addWidget(content);
    }
    // The anchor function may be unset, but screens and pointer are called unchecked and must be
    // set.
    const std::optional<QRect> anchor = m_env.anchor ? m_env.anchor() : std::nullopt;
    m_panel->move(
        placement::beside(m_env.screens(), anchor, m_env.pointer(), PanelShape{size, 2, 0}).topLeft());
    m_panel->setWindowOpacity(1.0);
    m_panel->show();
    m_panel->raise();
}

void CapsuleController::scheduleHide(std::chrono::milliseconds delay)
{
    m_env.timer->start(delay, [this] { timerFired(); });
}

void CapsuleController::timerFired()
{
    if (!m_panel)
        return;
    // Only a new name is kept up by hovering. With the pointer on it, the check at 4000 ms repeats
    // at 5000 and 6000 ms; the first check that finds the pointer gone dismisses it.
    if (m_phase.kind() == CapsulePhase::Kind::renamed && m_panel->isVisible() &&
        m_panel->frameGeometry().contains(m_env.pointer())) {
        scheduleHide(hoverExtension);
        return;
    }
    dismiss();
}

void CapsuleController::dismiss()
{
    m_env.timer->cancel();
    m_phase.setHidden();
    // The window may go only if the phase is still hidden, so a capsule shown again within the 400
    // ms is left up.
    m_env.timer->start(orderOutDelay, [this] {
        if (m_panel && m_phase.kind() == CapsulePhase::Kind::hidden)
            m_panel->hide();
    });
}

void CapsuleController::forgetHiddenPanel()
{
    // During the 400 ms after dismiss the panel is still visible, so it is kept.
    if (!m_panel || m_panel->isVisible() || m_phase.kind() != CapsulePhase::Kind::hidden)
        return;
    m_env.timer->cancel();
    m_panel.reset();
}

void CapsuleController::showRenamed(const store::Screenshot &screenshot)
{
    show();
    m_phase.setRenamed(screenshot);
    scheduleHide(hold);
}

void CapsuleController::showNaming()
{
    // A hide left over from an earlier rename would otherwise dismiss the naming phase partway
    // through.
    m_env.timer->cancel();
    show();
    m_phase.setNaming();
}

void CapsuleController::namingEnded()
{
    // If the new name is already showing, its own 4000 ms hold stays untouched.
    if (m_phase.kind() == CapsulePhase::Kind::naming)
        scheduleHide(afterNaming);
}

} // namespace shell
