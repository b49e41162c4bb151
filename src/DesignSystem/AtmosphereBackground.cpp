#include "DesignSystem/AtmosphereBackground.h"

#include "DesignSystem/Assets.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/Starfield.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace design {
namespace {

double factor(AtmosphereBackground::Intensity intensity)
{
    return intensity == AtmosphereBackground::Intensity::full ? 1.0 : 0.65;
}

void paintGlow(QPainter &painter, const QRectF &rect, const Glow &glow)
{
    const QPointF centre(rect.left() + glow.centre.x() * rect.width(),
                         rect.top() + glow.centre.y() * rect.height());
    QRadialGradient gradient(centre, glow.radius);
    gradient.setColorAt(0, withOpacity(glow.color, glow.opacity));
    gradient.setColorAt(1, withOpacity(glow.color, 0));
    painter.fillRect(rect, gradient);
}

} // namespace

AtmosphereBackground::AtmosphereBackground(Intensity intensity, QWidget *parent)
    : QWidget(parent), m_intensity(intensity)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QList<Glow> AtmosphereBackground::lightGlows(Intensity intensity)
{
    const double k = factor(intensity);
    return {{PlimColor::lavender, k, {0.15, 0.20}, 520},
            {PlimColor::peach, k, {0.85, 0.15}, 560},
            {PlimColor::mint, k, {0.70, 0.90}, 620},
            {PlimColor::lavender, 0.8 * k, {0.10, 0.95}, 480}};
}

QList<Glow> AtmosphereBackground::nightGlows(Intensity intensity)
{
    const double k = factor(intensity);
    return {{PlimColor::violet, 0.32 * k, {0.88, 0.05}, 560}, {PlimColor::cyan, 0.14 * k, {0.75, 0.0}, 360}};
}

int AtmosphereBackground::starCount(Intensity intensity)
{
    return intensity == Intensity::full ? 90 : 45;
}

QString AtmosphereBackground::artName(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QStringLiteral("AtmosphereNight") : QStringLiteral("AtmosphereMist");
}

void AtmosphereBackground::paint(QPainter &painter, const QRectF &rect, Intensity intensity,
                                 const ResolvedAppearance &appearance)
{
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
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
        painter.setOpacity(intensity == Intensity::full ? 1.0 : 0.6);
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
