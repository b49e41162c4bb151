/*
 * Draws bursts of coloured pieces that fall and fade over the parent widget. fire() rolls each
 * piece's path once and starts a clock from 0 to 1; paintEvent works out the positions from the
 * clock's value, so no piece is changed between frames. Bursts may overlap, each with its own
 * clock, until the finished handler removes them.
 */
#include "Screens/ConfettiOverlay.h"

#include "DesignSystem/Palette.h"
#include "DesignSystem/ResolvedAppearance.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtMath>

namespace screens {

namespace {

constexpr double kBurstSeconds = 1.6;

struct Piece {
    double x;     // start, fraction of the width
    double drift; // sideways travel, fraction of the width
    double fall;  // how far it falls, fraction of the height
    double spin;  // turns over the burst
    QColor color;
};

} // namespace

struct ConfettiOverlay::Burst {
    design::Animator clock;
    QList<Piece> pieces;
};

ConfettiOverlay::ConfettiOverlay(int pieces, QWidget *parent) : QWidget(parent), m_pieces(pieces)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAccessibleName({});
    setFocusPolicy(Qt::NoFocus);
    raise();
}

// Defaulted here, where Burst is complete, because unique_ptr needs the full type to delete it.
ConfettiOverlay::~ConfettiOverlay() = default;

void ConfettiOverlay::fire()
{
    if (design::ResolvedAppearance::of(this).reduceMotion())
        return;
    auto burst = std::make_unique<Burst>();
    QRandomGenerator random(m_seed++);
    const QList<QColor> colors{design::PlimColor::violet, design::PlimColor::cyan, design::PlimColor::peach,
                               design::PlimColor::mint, design::PlimColor::lavender};
    // Drift ranges from -0.15 to 0.15, fall from 0.6 to 1.1 and spin from -1.5 to 1.5 turns; the
    // colours repeat in order.
    for (int i = 0; i < m_pieces; ++i)
        burst->pieces.append({random.bounded(1.0), random.bounded(0.3) - 0.15, 0.6 + random.bounded(0.5),
                              random.bounded(3.0) - 1.5, colors.at(i % colors.size())});
    // Still valid after the move below, which hands over ownership without moving the Burst.
    Burst *raw = burst.get();
    connect(&raw->clock, &design::Animator::valueChanged, this, qOverload<>(&QWidget::update));
    // Queued: the animator must not be destroyed inside its own signal.
    connect(
        &raw->clock, &design::Animator::finished, this,
        [this, raw] {
            std::erase_if(m_bursts, [raw](const std::unique_ptr<Burst> &b) { return b.get() == raw; });
            update();
        },
        Qt::QueuedConnection);
    m_bursts.push_back(std::move(burst));
    raise();
    raw->clock.start(design::Animation::curve(design::Animation::Kind::easeOut, kBurstSeconds), 0, 1);
}

void ConfettiOverlay::paintEvent(QPaintEvent *)
{
    if (m_bursts.empty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    for (const auto &burst : m_bursts) {
        const double t = burst->clock.value();
        for (const Piece &piece : burst->pieces) {
            p.save();
            // Pieces start 5% above the top edge; a fall of 0.6 ends at 55% of the height.
            p.translate(w * (piece.x + piece.drift * t), h * (-0.05 + piece.fall * t));
            p.rotate(360 * piece.spin * t);
            // Fades slowly at first, 0.75 at half way, and reaches 0 at the end, so removing the
            // burst causes no visible jump.
            p.setOpacity(1 - t * t);
            p.fillRect(QRectF(-4, -2, 8, 4), piece.color);
            p.restore();
        }
    }
}

} // namespace screens
