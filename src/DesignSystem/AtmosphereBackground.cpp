/*
 * Paints a backdrop in layers: a base fill, soft radial glows, stars when the scheme is dark, and
 * art on top if it exists. The static paint() does all the drawing from its arguments, so the
 * widget's paintEvent and outside callers share one path. Glow positions are fractions of the area
 * while their radii are pixels, so a larger area spreads the glows apart without enlarging them.
 * Intensity scales glow strength, star count and art opacity, but changes neither the base fill
 * nor the glow positions.
 */
#include "DesignSystem/AtmosphereBackground.h"

#include "DesignSystem/Assets.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/Starfield.h"
#include "DesignSystem/Tokens.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <array>

namespace design {
namespace {

// A glow: where its centre sits in the area ((0, 0) top left, (1, 1) bottom
// right), how far it reaches before it has faded to nothing, and its strength.
struct GlowShape {
    QPointF centre;
    double radius;
    double strength;
};
// The light backdrop's glows (lavender, peach, mint, lavender again) and the
// night backdrop's (violet, cyan).
constexpr std::array<GlowShape, 4> kLightGlows{{{QPointF(0.15, 0.20), 520, 1},
                                                {QPointF(0.85, 0.15), 560, 1},
                                                {QPointF(0.70, 0.90), 620, 1},
                                                {QPointF(0.10, 0.95), 480, 0.8}}};
// At subtle intensity these strengths are multiplied by 0.65, so the first glow drops from 0.32 to
// 0.208.
constexpr std::array<GlowShape, 2> kNightGlows{
    {{QPointF(0.88, 0.05), 560, 0.32}, {QPointF(0.75, 0.0), 360, 0.14}}};
// The subtle backdrop: its glows' strength and its art's opacity, against
// the full backdrop's.
constexpr double kSubtleGlow = 0.65;
constexpr double kSubtleArt = 0.6;
// The stars on the night backdrop, full and subtle.
constexpr int kStars = 90;
constexpr int kSubtleStars = 45;

double factor(AtmosphereBackground::Intensity intensity)
{
    return intensity == AtmosphereBackground::Intensity::full ? 1.0 : kSubtleGlow;
}

// Pairs colours and shapes by index. Both arrays share N, so adding a glow shape without a colour
// for it fails to compile. The list order is also the painting order.
template <std::size_t N>
QList<Glow> glows(const std::array<QColor, N> &colors, const std::array<GlowShape, N> &shapes, double k)
{
    QList<Glow> list;
    for (std::size_t i = 0; i < N; ++i)
        list.append({colors[i], shapes[i].strength * k, shapes[i].centre, shapes[i].radius});
    return list;
}

void paintGlow(QPainter &painter, const QRectF &rect, const Glow &glow)
{
    // The unit point is scaled to the area and then shifted by its origin: (0.15, 0.20) in a 1000
    // by 800 rect at (0, 0) lands at (150, 160).
    const QPointF centre(rect.left() + glow.centre.x() * rect.width(),
                         rect.top() + glow.centre.y() * rect.height());
    QRadialGradient gradient(centre, glow.radius);
    gradient.setColorAt(0, withOpacity(glow.color, glow.opacity));
    // The outer stop keeps the glow's own hue and drops only the opacity, so the fade does not
    // drift towards another colour.
    gradient.setColorAt(1, withOpacity(glow.color, 0));
    painter.fillRect(rect, gradient);
}

} // namespace

AtmosphereBackground::AtmosphereBackground(Intensity intensity, QWidget *parent)
    : QWidget(parent), m_intensity(intensity)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt does not clear the area before an opaque paint event, so paint() must cover the whole
    // rect; each of its branches starts with a fill of all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QList<Glow> AtmosphereBackground::lightGlows(Intensity intensity)
{
    return glows(std::array{PlimColor::lavender, PlimColor::peach, PlimColor::mint, PlimColor::lavender},
                 kLightGlows, factor(intensity));
}

QList<Glow> AtmosphereBackground::nightGlows(Intensity intensity)
{
    return glows(std::array{PlimColor::violet, PlimColor::cyan}, kNightGlows, factor(intensity));
}

int AtmosphereBackground::starCount(Intensity intensity)
{
    return intensity == Intensity::full ? kStars : kSubtleStars;
}

QString AtmosphereBackground::artName(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QStringLiteral("AtmosphereNight") : QStringLiteral("AtmosphereMist");
}

void AtmosphereBackground::paint(QPainter &painter, const QRectF &rect, Intensity intensity,
                                 const ResolvedAppearance &appearance)
{
    painter.save();
    // Intersecting keeps a clip the caller has already set; replacing it could let the backdrop
    // spill outside the caller's area.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    // This path ends before any gradient, star or art is drawn. It needs its own restore() to
    // balance the save() above.
    if (appearance.reduceTransparency()) {
        painter.fillRect(rect, appearance.color(SystemColor::windowBackground));
        painter.restore();
        return;
    }
    if (appearance.isDark()) {
        QLinearGradient night(rect.topLeft(), rect.bottomLeft());
        night.setColorAt(0, PlimColor::nightTop);
        night.setColorAt(1, PlimColor::nightBottom);
        painter.fillRect(rect, night);
        for (const Glow &glow : nightGlows(intensity))
            paintGlow(painter, rect, glow);
        painter.setPen(Qt::NoPen);
        // The star field is laid out for the area's size with origins relative to its top left,
        // hence the shift by rect.topLeft().
        for (const Star &star : starfield(starCount(intensity), rect.size())) {
            painter.setBrush(withOpacity(Qt::white, star.opacity));
            painter.drawEllipse(QRectF(rect.topLeft() + star.origin, QSizeF(star.diameter, star.diameter)));
        }
    } else {
        painter.fillRect(rect, PlimColor::paper);
        for (const Glow &glow : lightGlows(intensity))
            paintGlow(painter, rect, glow);
    }
    const QString art = artName(appearance.scheme);
    if (hasImage(art)) {
        // The opacity applies to the art alone, because everything else is already painted, and
        // restore() undoes it for the caller.
        painter.setOpacity(intensity == Intensity::full ? 1.0 : kSubtleArt);
        paintImage(painter, rect, art, Qt::KeepAspectRatioByExpanding);
    }
    painter.restore();
}

void AtmosphereBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_intensity, ResolvedAppearance::of(this));
}

} // namespace design
