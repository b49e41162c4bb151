/*
 * Draws a ring with a moving arc, where one shared timer and angle keep all spinners in step.
 * Showing a spinner registers it with the clock; hiding or destroying it takes it out, and the
 * timer runs only while some are registered. Each paint sets a flag that the next tick takes and
 * answers with an update, which leads to the next paint. A spinner that is not drawn thus drops
 * out of the updates until something else causes it to be painted.
 */
#include "Screens/Shared/Spinner.h"

#include "DesignSystem/Motion.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"

#include <QPainter>
#include <QSet>
#include <QTimer>

#include <cmath>
#include <utility>

namespace screens {

namespace {

constexpr int defaultSize = 16;
// The degrees of the ring that the moving arc covers.
constexpr int arcDegrees = 100;

class SpinnerClock {
public:
    static SpinnerClock &instance()
    {
        static SpinnerClock clock;
        return clock;
    }

    void add(Spinner *spinner)
    {
        m_spinners.insert(spinner);
        // Starting a running QTimer restarts its interval, so each newly shown spinner would delay
        // the tick for the others.
        if (!m_timer.isActive())
            m_timer.start();
    }
    void remove(Spinner *spinner)
    {
        m_spinners.remove(spinner);
        if (m_spinners.isEmpty())
            m_timer.stop();
    }
    bool contains(const Spinner *spinner) const
    {
        return m_spinners.contains(const_cast<Spinner *>(spinner));
    }
    int angle() const { return m_angle; }

private:
    SpinnerClock()
    {
        m_timer.setInterval(int(std::lround(design::Motion::spinnerTick * 1000)));
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_angle = (m_angle + design::Motion::spinnerTurn) % 360;
            // Only spinners that were drawn since the last turn are on
            // screen; asking each for its visible region would cost a long
            // list of waiting rows its whole length twenty times a second.
            for (Spinner *spinner : std::as_const(m_spinners))
                if (spinner->takePainted())
                    spinner->update();
        });
    }

    QTimer m_timer;
    QSet<Spinner *> m_spinners;
    int m_angle = 0;
};

} // namespace

Spinner::Spinner(QWidget *parent) : Spinner(defaultSize, parent) {}

Spinner::Spinner(int size, QWidget *parent) : QWidget(parent), m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

Spinner::~Spinner()
{
    // The clock holds plain pointers, and a tick would call into a destroyed spinner if it stayed
    // registered. Removing one that was never added does nothing.
    SpinnerClock::instance().remove(this);
}

QSize Spinner::sizeHint() const
{
    return QSize(m_size, m_size);
}

bool Spinner::isSpinning() const
{
    return SpinnerClock::instance().contains(this);
}

void Spinner::showEvent(QShowEvent *event)
{
    // Tested only on showing. An unregistered spinner still draws its ring and arc, but the clock
    // never asks it to repaint.
    if (!design::ResolvedAppearance::of(this).reduceMotion() && design::timeScale() > 0)
        SpinnerClock::instance().add(this);
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent *event)
{
    SpinnerClock::instance().remove(this);
    QWidget::hideEvent(event);
}

bool Spinner::takePainted()
{
    // Reads and clears the flag together, so one paint earns one update.
    return std::exchange(m_painted, false);
}

void Spinner::paintEvent(QPaintEvent *)
{
    m_painted = true;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto look = design::ResolvedAppearance::of(this);
    // The pen is centred on the outline, so half its width falls outside the box; the inset keeps
    // that inside the widget.
    const QRectF box = QRectF(rect()).adjusted(design::Stroke::spinner, design::Stroke::spinner,
                                               -design::Stroke::spinner, -design::Stroke::spinner);
    p.setPen(QPen(look.color(design::SystemColor::quaternary), design::Stroke::spinner));
    p.drawEllipse(box);
    QPen arc(look.color(design::SystemColor::secondary), design::Stroke::spinner);
    arc.setCapStyle(Qt::RoundCap);
    p.setPen(arc);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock; the minus sign
    // makes a growing angle turn clockwise.
    p.drawArc(box, -SpinnerClock::instance().angle() * 16, arcDegrees * 16);
}

} // namespace screens
