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
// this gives the window the outline of its glass then (a window mask). While a
// compositor runs it clears the mask and asks for the backdrop behind the
// shape to be blurred (blurBehindWindow). Call it before showing, from
// resizeEvent and on the appearance-change event, with the shape the window
// paints (windowGlassShape).
void shapeTranslucentWindow(QWidget *window, const QPainterPath &shape);

// Whether `widget`'s window blends with what lies behind it: translucent and
// composited.
bool windowBlends(const QWidget *widget);
// The outline of glass that makes up a whole top-level window: rounded while
// the window blends; square otherwise, since a window mask has no partial
// pixels and rounded corners would come out stair-stepped.
QPainterPath windowGlassShape(const QWidget *widget, const QRectF &rect, double radius);
// Around a panel that does not blend, a 1 px edge (the border of reduced
// transparency) so its square outline stands out from the desktop; nothing
// while it blends.
void paintWindowEdge(QPainter &painter, const QPainterPath &shape, const QWidget *widget);

// Asks the window manager to blur what lies behind `shape` of a translucent
// top-level window, where it offers that; glass in the window then keeps its
// regular tint, elsewhere it takes a dense one (ResolvedAppearance::sharpBackdrop).
void blurBehindWindow(QWidget *window, const QPainterPath &shape);
// Whether the window manager blurs behind `window` at its request.
bool backdropBlurred(const QWidget *window);

// Glass painted inside a window lies over the window's own content: this
// paints `under`'s content beneath `shape` (in `self`'s coordinates), blurred,
// so what the glass covers never competes with what is on it. Paint the glass
// itself after it. `under` must not contain `self`.
void paintBlurredBackdrop(QPainter &painter, const QPainterPath &shape, const QWidget *self, QWidget *under);

// The translucent fill of glass (not `clear`, not `prominent`): dense enough
// that the panel's ink reads at 4.5:1 over any backdrop, and over an
// unblurred one (`sharpBackdrop`) that none of the backdrop's text shows.
QColor glassTint(GlassMaterial material, ColorScheme scheme, bool sharpBackdrop);

// The flat fill the material gets when transparency is reduced.
QColor solidGlassFill(GlassMaterial material, ColorScheme scheme, std::optional<QColor> tint = std::nullopt);

// The border's colour, or nothing when neither setting asks for one.
std::optional<QColor> glassBorder(GlassMaterial material, const ResolvedAppearance &appearance);

} // namespace design
