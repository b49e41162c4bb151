/*
 * Paints a row of step dots in which the current one is wider and accented. setSteps() stores the
 * new position and starts m_move, whose ticks repaint the widget, and paintEvent() turns the
 * animated value into a width and colour for each dot.
 */
#include "Screens/Onboarding/StepDots.h"

#include "DesignSystem/Glass.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Onboarding/OnboardingMetrics.h"
#include "Screens/Onboarding/OnboardingTexts.h"

#include <QPainter>

namespace screens {

namespace {

constexpr double kDot = OnboardingMetrics::stepDot;
constexpr double kCurrentDot = OnboardingMetrics::currentStepDot;
constexpr double kGap = design::Spacing::snug;
constexpr double kEdgeRoom = OnboardingMetrics::antialiasRoom;
const design::Animation &kDotSpring = design::Motion::stepDots();

// Blends the four channels, alpha included: 0 gives `from`, 1 gives `to`. The caller caps `t` at 1
// to stay within the valid colour range.
QColor mix(const QColor &from, const QColor &to, double t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

} // namespace

StepDots::StepDots(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&m_move, &design::Animator::valueChanged, this, qOverload<>(&QWidget::update));
}

void StepDots::setSteps(int count, int current)
{
    // Repeated calls with the same values leave a running spring undisturbed.
    if (count == m_count && current == m_current)
        return;
    // Indexes from a list of another length don't compare, so a new count shows the dot in place.
    // From 2 of 5, a move to 3 of 5 springs; a change to 2 of 4 does not.
    m_previous = count == m_count ? m_current : current;
    m_count = count;
    m_current = current;
    setAccessibleName(onboardingtexts::stepOf.toString().arg(current + 1).arg(count));
    updateGeometry();
    // The dots keep their spring under reduce motion too.
    m_move.start(kDotSpring, 0, 1);
    update();
}

QSize StepDots::sizeHint() const
{
    // One wide dot plus the plain ones with their gaps; without steps just the edge room remains.
    const double width = m_count > 0 ? (m_count - 1) * (kDot + kGap) + kCurrentDot : 0;
    return QSize(int(std::ceil(width + 2 * kEdgeRoom)), int(kDot + 2 * kEdgeRoom));
}

void StepDots::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto look = design::ResolvedAppearance::of(this);
    const double t = std::clamp(m_move.value(), 0.0, 1.2);
    const QColor accent = look.color(design::PlimColor::accent);
    const QColor hairline = look.color(design::PlimColor::hairline);
    double x = kEdgeRoom;
    const double y = (height() - kDot) / 2;
    for (int i = 0; i < m_count; ++i) {
        double weight = 0;
        if (i == m_current)
            weight = t;
        if (i == m_previous && m_previous != m_current)
            weight = 1 - t;
        // Without a move the current dot has full weight, whatever the animator says.
        if (m_previous == m_current && i == m_current)
            weight = 1;
        // On overshoot the arriving dot may stretch to 1.2, while the one left behind stops at its
        // plain width.
        weight = std::clamp(weight, 0.0, 1.2);
        const double width = kDot + (kCurrentDot - kDot) * weight;
        p.fillPath(design::capsule(QRectF(x, y, width, kDot)), mix(hairline, accent, std::min(1.0, weight)));
        // Advances by the animated width, so later dots shift along with the change.
        x += width + kGap;
    }
}

} // namespace screens
