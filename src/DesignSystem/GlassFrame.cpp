#include "DesignSystem/GlassFrame.h"

#include <QPainter>

namespace design {

GlassFrame::GlassFrame(GlassMaterial material, double cornerRadius, QWidget *parent)
    : QWidget(parent), m_material(material), m_radius(cornerRadius)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void GlassFrame::setTint(std::optional<QColor> tint)
{
    m_tint = tint;
    update();
}

QPainterPath GlassFrame::shape() const
{
    // Half a pixel in, so the centred 1 px border lies on whole pixels.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    return m_radius < 0 ? capsule(area) : roundedRect(area, m_radius);
}

void GlassFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintGlass(painter, shape(), m_material, ResolvedAppearance::of(this), m_tint);
}

} // namespace design
