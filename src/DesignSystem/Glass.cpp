#include "DesignSystem/Glass.h"

#include "DesignSystem/AppearanceSource.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>

namespace design {
namespace {

// Translucent fill of the regular and interactive glass.
QColor glassTint(GlassMaterial material, ColorScheme scheme)
{
    const bool dark = scheme == ColorScheme::dark;
    if (material == GlassMaterial::control)
        return dark ? rgb(0x2A, 0x2C, 0x48, 0.62) : rgb(0xFF, 0xFF, 0xFF, 0.66);
    return dark ? rgb(0x1C, 0x1E, 0x36, 0.66) : rgb(0xFF, 0xFF, 0xFF, 0.58);
}

// Light catching the upper edge: strong at the top, fading downwards.
void paintHighlight(QPainter &painter, const QPainterPath &shape, ColorScheme scheme)
{
    const QRectF bounds = shape.boundingRect();
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    const bool dark = scheme == ColorScheme::dark;
    gradient.setColorAt(0, QColor(255, 255, 255, dark ? 56 : 190));
    gradient.setColorAt(std::min(1.0, 24.0 / std::max(1.0, bounds.height())),
                        QColor(255, 255, 255, dark ? 18 : 70));
    gradient.setColorAt(1, QColor(255, 255, 255, dark ? 10 : 40));
    painter.save();
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(gradient), 2.0));
    painter.drawPath(shape);
    painter.restore();
}

} // namespace

QPainterPath roundedRect(const QRectF &rect, double radius)
{
    QPainterPath path;
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, r, r);
    return path;
}

QPainterPath capsule(const QRectF &rect)
{
    return roundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

void shapeTranslucentWindow(QWidget *window, const QPainterPath &shape)
{
    if (!window)
        return;
    if (AppearanceSource::instance().compositing())
        window->clearMask();
    else
        window->setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

QColor solidGlassFill(GlassMaterial material, ColorScheme scheme, std::optional<QColor> tint)
{
    switch (material) {
    case GlassMaterial::window:
    case GlassMaterial::pane:
        return SystemColor::windowBackground.resolve(scheme);
    case GlassMaterial::control:
        return SystemColor::controlBackground.resolve(scheme);
    case GlassMaterial::prominent:
        return tint.value_or(PlimColor::accent.resolve(scheme));
    case GlassMaterial::clear:
        break;
    }
    return QColor(0, 0, 0, 184); // black at 72 %
}

std::optional<QColor> glassBorder(GlassMaterial material, const ResolvedAppearance &appearance)
{
    const bool contrast = appearance.increaseContrast();
    if (!contrast && !appearance.reduceTransparency())
        return std::nullopt;
    if (material == GlassMaterial::clear)
        return withOpacity(Qt::white, contrast ? 0.8 : 0.3);
    return withOpacity(appearance.color(SystemColor::primaryOpaque), contrast ? 0.55 : 0.14);
}

std::optional<QColor> glassForeground(GlassMaterial material, const ResolvedAppearance &appearance)
{
    if (material == GlassMaterial::prominent)
        return std::nullopt;
    const bool solid = appearance.reduceTransparency() || !appearance.translucencyAvailable;
    if (material == GlassMaterial::clear && !solid)
        return std::nullopt;
    return appearance.color(PlimColor::ink);
}

void paintGlass(QPainter &painter, const QPainterPath &shape, GlassMaterial material,
                const ResolvedAppearance &appearance, std::optional<QColor> tint)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const ColorScheme scheme = appearance.scheme;
    if (appearance.reduceTransparency() || !appearance.translucencyAvailable) {
        painter.setBrush(solidGlassFill(material, scheme, tint));
        painter.drawPath(shape);
    } else if (material == GlassMaterial::clear) {
        painter.setBrush(QColor(0, 0, 0, 77)); // black at 30 %
        painter.drawPath(shape);
        painter.setBrush(QColor(255, 255, 255, 10));
        painter.drawPath(shape);
        paintHighlight(painter, shape, ColorScheme::dark);
    } else {
        const QColor fill = material == GlassMaterial::prominent
                                ? withOpacity(tint.value_or(PlimColor::accent.resolve(scheme)), 0.85)
                                : glassTint(material, scheme);
        painter.setBrush(fill);
        painter.drawPath(shape);
        paintHighlight(painter, shape, scheme);
    }
    if (const std::optional<QColor> border = glassBorder(material, appearance)) {
        QPen pen(*border, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    painter.restore();
}

} // namespace design
