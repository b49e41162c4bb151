/*
 * Paints glass surfaces and fits translucent windows to the presence of a compositor. paintGlass()
 * picks a flat, clear or tinted fill from the appearance, adds the rim light to the translucent
 * ones and finishes with the border. For a whole window, shapeTranslucentWindow() either cuts a
 * mask or requests blur; the answer to that request is kept as a property on the window, and a
 * change of it is announced. For glass over a window's own content, paintBlurredBackdrop() runs
 * first and paintGlass() draws on top.
 */
#include "DesignSystem/Glass.h"

#include "DesignSystem/AppearanceSource.h"
#include "DesignSystem/Tokens.h"
#include "Platform/WindowHints.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>

namespace design {
namespace {

// Dynamic property on the window holding the last answer of setBlurBehind(). A window that was
// never asked lacks it, which backdropBlurred() reads as false.
constexpr const char *kBlurredBehind = "plimBlurredBehind";

// How far down the upper-edge light fades, and how far the blur behind a
// surface reaches past its edges.
constexpr double kHighlightFade = 24;
constexpr int kBlurReach = 12;
// Any material over a sharp backdrop, where nothing of the other windows'
// text may show (through 0.9 it still read word for word), and prominent
// glass over its tint.
constexpr double kSharpBackdropOpacity = 1.0;
constexpr double kProminentOpacity = 0.85;
// The border under increased contrast and under reduced transparency alone;
// and of clear glass, which is white.
constexpr double kBorderContrastOpacity = 0.55;
constexpr double kBorderOpacity = 0.14;
constexpr double kClearBorderContrastOpacity = 0.8;
constexpr double kClearBorderOpacity = 0.3;

// Light catching the upper edge: strong at the top, fading downwards.
void paintHighlight(QPainter &painter, const QPainterPath &shape, ColorScheme scheme)
{
    const QRectF bounds = shape.boundingRect();
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0, GlassColor::highlightTop.resolve(scheme));
    // Gradient stops are fractions of the height: in a shape 96 high the fade ends at 24 / 96 =
    // 0.25. The inner limit avoids dividing by zero; the outer one keeps the stop in range for
    // shapes lower than 24, where it lands on 1 and the next call replaces its colour.
    gradient.setColorAt(std::min(1.0, kHighlightFade / std::max(1.0, bounds.height())),
                        GlassColor::highlightFade.resolve(scheme));
    gradient.setColorAt(1, GlassColor::highlightBottom.resolve(scheme));
    painter.save();
    // The pen straddles the outline, so the clip drops its outer half and the light stays inside
    // the shape. Intersecting keeps a clip the caller has already set.
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(gradient), Stroke::glassRim));
    painter.drawPath(shape);
    painter.restore();
}

// A soft blur: averaging down to a small image and smoothing back up spreads
// each pixel over about `reach` pixels, at a cost independent of the reach.
QImage blurred(const QImage &image, int reach)
{
    if (image.isNull())
        return image;
    // `reach` must be at least 1, since it divides. With a reach of 12, a 240 x 120 image goes
    // down to 20 x 10, then 10 x 5, and back up the same way. The lower limit of 1 keeps a thin
    // image from scaling to nothing.
    const QSize small(std::max(1, image.width() / reach), std::max(1, image.height() / reach));
    QImage down = image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A second, half-size step evens out the blocks the first one leaves.
    const QSize smaller(std::max(1, small.width() / 2), std::max(1, small.height() / 2));
    down = down.scaled(smaller, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
               .scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return down.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QColor glassTint(GlassMaterial material, ColorScheme scheme, bool sharpBackdrop)
{
    const QColor tint =
        (material == GlassMaterial::control ? GlassColor::controlTint : GlassColor::tint).resolve(scheme);
    // Over a sharp backdrop nothing of the other windows' text may be read,
    // whatever the material.
    return sharpBackdrop ? withOpacity(tint, kSharpBackdropOpacity) : tint;
}

QPainterPath roundedRect(const QRectF &rect, double radius)
{
    QPainterPath path;
    // A radius of 20 on a 100 x 30 rectangle becomes 15, the same outline capsule() gives.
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
    if (AppearanceSource::instance().compositing()) {
        // A mask left from a time without a compositor would go on cutting hard edges, so it is
        // removed first.
        window->clearMask();
        blurBehindWindow(window, shape);
    } else {
        window->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
}

bool windowBlends(const QWidget *widget)
{
    return widget && widget->window()->testAttribute(Qt::WA_TranslucentBackground) &&
           AppearanceSource::instance().compositing();
}

QPainterPath windowGlassShape(const QWidget *widget, const QRectF &rect, double radius)
{
    if (windowBlends(widget))
        return roundedRect(rect, radius);
    QPainterPath square;
    square.addRect(rect);
    return square;
}

void paintWindowEdge(QPainter &painter, const QPainterPath &shape, const QWidget *widget)
{
    if (!widget || windowBlends(widget))
        return;
    ResolvedAppearance look = ResolvedAppearance::of(widget);
    // Makes glassBorder() return a colour even when the user asked for neither setting; value()
    // below depends on that. `look` is a local copy, so the override reaches no other painting.
    look.reduceTransparencyOverride = true;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(glassBorder(GlassMaterial::pane, look).value(), Stroke::hairline));
    // Inside the outline: the window ends at its edge.
    const QRectF edge = shape.boundingRect().adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRect(edge);
    painter.restore();
}

void blurBehindWindow(QWidget *window, const QPainterPath &shape)
{
    if (!window || !window->isWindow())
        return;
    window->winId(); // the native window the request goes to
    const bool blurred = platform::windowhints::setBlurBehind(window->windowHandle(),
                                                              QRegion(shape.toFillPolygon().toPolygon()));
    // Acts only on a change, so a listener that reshapes the window in response gets the same
    // answer and the exchange ends. The property is written before the notice, so listeners
    // already read the new state.
    if (blurred != backdropBlurred(window)) {
        window->setProperty(kBlurredBehind, blurred);
        notifyAppearanceChanged(window);
    }
}

bool backdropBlurred(const QWidget *window)
{
    return window && window->property(kBlurredBehind).toBool();
}

void paintBlurredBackdrop(QPainter &painter, const QPainterPath &shape, const QWidget *self, QWidget *under)
{
    if (!self || !under)
        return;
    // Rounds outwards to whole pixels: an outline from 0.5 to 99.5 covers 0 to 100.
    const QRect area = shape.boundingRect().toAlignedRect();
    if (area.isEmpty())
        return;
    // Blur reaches past the edges: take a margin around the area, so its rim
    // is not washed out by the transparent outside.
    constexpr int reach = kBlurReach;
    const QRect grabbed = area.adjusted(-reach, -reach, reach, reach);
    // Goes through the window's coordinates because neither widget need be an ancestor of the
    // other; both must belong to the same window.
    const QPoint origin = self->mapTo(self->window(), grabbed.topLeft());
    const QPoint inUnder = under->mapFrom(self->window(), origin);
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Sized in device pixels, while the ratio set next lets the drawing go on in logical ones. A
    // 100 x 50 area grows by 12 on each side to 124 x 74, which at a scale of 2 is 248 x 148,
    // blurred with a reach of 24.
    QImage image(grabbed.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // A new image has undefined content, and the margin may lie outside `under`, where render()
    // draws nothing. The window colour fills those parts, so the blur mixes in no transparency.
    image.fill(under->palette().color(QPalette::Window));
    under->render(&image, QPoint(), QRegion(QRect(inUnder, grabbed.size())),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.save();
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.drawImage(grabbed.topLeft(), blurred(image, qRound(reach * scale)));
    painter.restore();
}

QColor solidGlassFill(GlassMaterial material, ColorScheme scheme, std::optional<QColor> tint)
{
    switch (material) {
    case GlassMaterial::window:
    case GlassMaterial::pane:
        return SystemColor::windowBackground.resolve(scheme);
    case GlassMaterial::control:
        return SystemColor::controlBackground.resolve(scheme);
    // `tint` counts for this material alone.
    case GlassMaterial::prominent:
        return tint.value_or(PlimColor::accent.resolve(scheme));
    case GlassMaterial::clear:
        break;
    }
    return GlassColor::clearSolid;
}

std::optional<QColor> glassBorder(GlassMaterial material, const ResolvedAppearance &appearance)
{
    // Contrast wins when both settings are on: control glass then gets 0.55, against 0.14 for
    // reduced transparency alone. Clear glass gets 0.8 and 0.3.
    const bool contrast = appearance.increaseContrast();
    if (!contrast && !appearance.reduceTransparency())
        return std::nullopt;
    if (material == GlassMaterial::clear)
        return withOpacity(Qt::white, contrast ? kClearBorderContrastOpacity : kClearBorderOpacity);
    return withOpacity(appearance.color(SystemColor::primaryOpaque),
                       contrast ? kBorderContrastOpacity : kBorderOpacity);
}

std::optional<QColor> glassForeground(GlassMaterial material, const ResolvedAppearance &appearance)
{
    if (material == GlassMaterial::prominent)
        return std::nullopt;
    // The same test chooses the flat fill in paintGlass(). Keep the two alike: clear glass painted
    // flat takes ink, while translucent clear glass leaves the colour to the caller.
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
        painter.setBrush(GlassColor::clearShade);
        painter.drawPath(shape);
        painter.setBrush(GlassColor::clearSheen);
        painter.drawPath(shape);
        // Clear glass takes the dark scheme's highlight in either scheme, as its shade and sheen
        // do not vary with the scheme either.
        paintHighlight(painter, shape, ColorScheme::dark);
    } else {
        const QColor fill =
            material == GlassMaterial::prominent
                ? withOpacity(tint.value_or(PlimColor::accent.resolve(scheme)),
                              appearance.sharpBackdrop ? kSharpBackdropOpacity : kProminentOpacity)
                : glassTint(material, scheme, appearance.sharpBackdrop);
        painter.setBrush(fill);
        painter.drawPath(shape);
        paintHighlight(painter, shape, scheme);
    }
    // Drawn last, over fill and highlight, and for flat and translucent glass alike.
    if (const std::optional<QColor> border = glassBorder(material, appearance)) {
        QPen pen(*border, Stroke::hairline, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    painter.restore();
}

} // namespace design
