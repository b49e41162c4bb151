#pragma once

#include "DesignSystem/Glass.h"

#include <QWidget>

// A widget whose background is glass in a rounded rectangle (or a capsule),
// for composite views: lay children out inside it as usual. Content that
// paints itself can take glassForeground() for its colour.
//
//     auto *section = new design::GlassFrame(design::GlassMaterial::control, design::Radius::control);
//     auto *layout = new QVBoxLayout(section);
namespace design {

class GlassFrame : public QWidget {
    Q_OBJECT
public:
    // A negative radius makes a capsule (radius half the height).
    explicit GlassFrame(GlassMaterial material, double cornerRadius = -1, QWidget *parent = nullptr);

    GlassMaterial material() const { return m_material; }
    void setTint(std::optional<QColor> tint);
    QPainterPath shape() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GlassMaterial m_material;
    double m_radius;
    std::optional<QColor> m_tint;
};

} // namespace design
