/*
 * Animates short-lived bursts of randomly shaped pieces, of which several can overlap. A changed
 * trigger creates a burst with its own pieces and clock; a shared frame timer requests repaints,
 * and paintEvent derives each position from elapsed time, so late frames skip ahead instead of
 * slowing the flight. A separate single-shot timer removes each burst, independently of the
 * frames.
 */
#include "DesignSystem/ConfettiBurst.h"

#include "DesignSystem/Glass.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"

#include <QEasingCurve>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace design {
namespace {

constexpr double kFlightSeconds = Motion::confettiFlight;
constexpr double kLifetimeSeconds = Motion::confettiLifetime;

// The ranges each piece's launch is drawn from: its direction in degrees (-90
// is straight up), how far it flies, its spin in degrees over the flight, its
// width and height (a round piece is as tall as it is wide); and the corners
// of a square piece. Every piece sinks by kDrop by the end of its flight,
// easing out along a curve through the two control points.
constexpr Range kAngle{-150, -30};
constexpr Range kDistance{90, 220};
constexpr Range kSpin{-540, 540};
constexpr Range kWidth{5, 9};
constexpr Range kHeight{8, 14};
constexpr double kCornerRadius = 2;
constexpr double kDrop = 140;
constexpr QPointF kEaseFirst{0.15, 0.7};
constexpr QPointF kEaseSecond{0.35, 1.0};

double between(QRandomGenerator &random, Range range)
{
    // generateDouble() includes 0 but not 1, so the upper end is never reached. A draw of 0.5 for
    // the distance gives 90 + 130 * 0.5 = 155.
    return range.from + (range.to - range.from) * random.generateDouble();
}

const QEasingCurve &flightCurve()
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(kEaseFirst, kEaseSecond, QPointF(1, 1));
        return c;
    }();
    return curve;
}

} // namespace

ConfettiBurst::ConfettiBurst(int trigger, int pieces, QWidget *parent)
    : QWidget(parent), m_trigger(trigger), m_pieces(std::max(0, pieces)),
      m_random(QRandomGenerator::global()->generate())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    m_frames.setInterval(Motion::frameInterval);
    connect(&m_frames, &QTimer::timeout, this, [this] {
        // Repaints even on the tick that stops the timer; without that last update the final faint
        // frame would stay on screen.
        bool flying = false;
        for (const Burst &burst : m_bursts)
            flying = flying || progress(burst) < 1;
        if (!flying)
            m_frames.stop();
        update();
    });
}

QList<QColor> ConfettiBurst::palette(ColorScheme scheme)
{
    // The accent must stay first: makePiece() draws indices from 0 to the confetti count
    // inclusive, which only this extra entry makes valid.
    QList<QColor> colors{PlimColor::accent.resolve(scheme)};
    colors.append(QList<QColor>(PlimColor::confetti.begin(), PlimColor::confetti.end()));
    return colors;
}

ConfettiBurst::Piece ConfettiBurst::makePiece(QRandomGenerator &random)
{
    Piece piece;
    piece.colorIndex = random.bounded(int(PlimColor::confetti.size()) + 1);
    piece.angle = between(random, kAngle) * std::numbers::pi / 180;
    piece.distance = between(random, kDistance);
    piece.spin = between(random, kSpin);
    piece.size = QSizeF(between(random, kWidth), between(random, kHeight));
    piece.round = random.bounded(2) == 1;
    return piece;
}

// The drop is part of the end point and scales with progress, so the path is straight. A piece
// launched straight up with distance 200 ends at (0, -60) and is at (0, -30) halfway.
QPointF ConfettiBurst::offset(const Piece &piece, double progress)
{
    return QPointF(std::cos(piece.angle) * piece.distance, std::sin(piece.angle) * piece.distance + kDrop) *
           progress;
}

void ConfettiBurst::setTrigger(int trigger)
{
    if (trigger == m_trigger)
        return;
    // Stored before firing, so a change made under reduce motion is used up and does not fire
    // later. A lower value counts as a change too.
    m_trigger = trigger;
    fire();
}

void ConfettiBurst::fire()
{
    if (ResolvedAppearance::of(this).reduceMotion())
        return;
    Burst burst{m_nextId++, {}, {}, timeScale()};
    for (int i = 0; i < m_pieces; ++i)
        burst.pieces << makePiece(m_random);
    // The clock must start before the burst is copied into the list, since the stored copy carries
    // the start time that progress() reads.
    burst.clock.start();
    const quint64 id = burst.id;
    m_bursts << burst;
    // Never cancelled: a burst always leaves on its own schedule.
    QTimer::singleShot(scaled(kLifetimeSeconds), this, [this, id] {
        // Looked up by id because positions in the list shift when older bursts leave. With the
        // widget as context object, the callback does not run after its destruction.
        m_bursts.removeIf([id](const Burst &b) { return b.id == id; });
        update();
        Q_EMIT burstRemoved();
    });
    // At a time scale of 0 the burst counts as finished at once and needs no frames, yet it still
    // joins the list and is removed with its signal.
    if (burst.scale > 0 && !m_frames.isActive())
        m_frames.start();
    update();
}

double ConfettiBurst::progress(const Burst &burst) const
{
    if (burst.scale <= 0)
        return 1;
    // Dividing by the scale saved at firing keeps a burst in flight from jumping if the global
    // scale changes. At a scale of 2, 1.4 s of real time counts as 0.7 s, half the flight.
    const double seconds = burst.clock.nsecsElapsed() / 1e9 / burst.scale;
    return std::min(1.0, seconds / kFlightSeconds);
}

void ConfettiBurst::paintEvent(QPaintEvent *)
{
    if (m_bursts.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QList<QColor> colors = palette(ResolvedAppearance::of(this).scheme);
    const QPointF centre = QRectF(rect()).center();
    for (const Burst &burst : m_bursts) {
        // One eased value drives position, spin and fade together: at 0.75 a piece has covered
        // three quarters of its path and is drawn at 0.25 opacity.
        const double t = flightCurve().valueForProgress(progress(burst));
        if (t >= 1)
            continue; // faded out; waits invisible for its removal
        for (const Piece &piece : burst.pieces) {
            painter.save();
            // Translating before rotating makes each piece spin about its own centre, which is why
            // the shapes below are drawn around (0, 0).
            painter.translate(centre + offset(piece, t));
            painter.rotate(piece.spin * t);
            painter.setOpacity(1 - t);
            painter.setBrush(colors.at(piece.colorIndex));
            const double w = piece.size.width();
            if (piece.round) {
                painter.drawEllipse(QRectF(-w / 2, -w / 2, w, w));
            } else {
                const double h = piece.size.height();
                painter.drawPath(roundedRect(QRectF(-w / 2, -h / 2, w, h), kCornerRadius));
            }
            painter.restore();
        }
    }
}

} // namespace design
