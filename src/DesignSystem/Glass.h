#pragma once

#include "DesignSystem/Palette.h"
#include "DesignSystem/ResolvedAppearance.h"

#include <QPainterPath>
#include <QRectF>

#include <optional>

class QPainter;
class QWidget;

// Glass surfaces: one paint function for widgets and item delegates. It
// draws the surface behind content in the given shape and honours the
// appearance: reduce transparency gives flat fills (opaque but for `clear`),
// reduce transparency or increase contrast a 1 px border. Inside a
// translucent top-level window with no compositor the opaque fills are used,
// so glass never shows black.
//
//     void paintEvent(QPaintEvent *) override {
//         QPainter p(this);
//         const auto look = design::ResolvedAppearance::of(this);
//         const QPainterPath shape = design::roundedRect(rect(), design::Radius::control);
//         design::paintGlass(p, shape, design::GlassMaterial::control, look);
//         p.setPen(design::glassForeground(design::GlassMaterial::control, look).value_or(…));
//         … draw the content …
//     }
//
// A translucent top-level window sets Qt::WA_TranslucentBackground and paints
// its glass the same way; the corners outside the shape stay transparent.
namespace design {

enum class GlassMaterial { window, pane, control, prominent, clear };

// A rounded rectangle with equal corner radii (clamped to half the shorter
// side), and a capsule (radius half the height).
QPainterPath roundedRect(const QRectF &rect, double radius);
QPainterPath capsule(const QRectF &rect);

// Paints the glass of `material` in `shape`: fill, highlight and border.
// `tint` colours `prominent`; absent means PlimColor::accent.
void paintGlass(QPainter &painter, const QPainterPath &shape, GlassMaterial material,
                const ResolvedAppearance &appearance, std::optional<QColor> tint = std::nullopt);

// The colour content on the glass takes: PlimColor::ink, except on
// `prominent` (content keeps its own) and on translucent `clear` glass.
std::optional<QColor> glassForeground(GlassMaterial material, const ResolvedAppearance &appearance);

// Without a compositor a translucent window's transparent corners show black:
// this gives the window the outline of its glass then (a window mask), and
// clears the mask while a compositor runs. Call it from resizeEvent and on
// the appearance-change event, with the shape the window paints.
void shapeTranslucentWindow(QWidget *window, const QPainterPath &shape);

// The flat fill the material gets when transparency is reduced.
QColor solidGlassFill(GlassMaterial material, ColorScheme scheme, std::optional<QColor> tint = std::nullopt);

// The border's colour, or nothing when neither setting asks for one.
std::optional<QColor> glassBorder(GlassMaterial material, const ResolvedAppearance &appearance);

} // namespace design
