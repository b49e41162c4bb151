/*
 * Draws Qt's standard controls in the design's look and leaves the rest to Fusion. The draw
 * functions paint, while the rectangle, size and metric functions reserve the room that painting
 * relies on, so a change to one side usually needs the other. Colours are resolved at each paint
 * from the option's palette and the widget's accessibility answers. Menus also need an event
 * filter, installed in polish(), that shapes their window. installPlimStyle() puts the style and
 * its palette in place and renews the palette when the appearance changes.
 */
#include "DesignSystem/PlimStyle.h"

#include "DesignSystem/AppearanceSource.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolTip>

#include <array>

namespace design {

namespace {

// Qt's own controls, as this style draws them: a check box's or radio
// button's square and how far inside it the box is drawn (its focus ring runs
// along the square); a scroll bar's width, its handle's shortest length and
// how far the handle keeps off the bar's long edges; the track of a progress
// bar without text, and how far inside their boxes a progress bar with text
// and a menu bar's highlighted title are drawn.
namespace StyleMetrics {
constexpr double indicator = 16;
constexpr double indicatorInset = 1;
constexpr double scrollBarWidth = 12;
constexpr double scrollHandleMinLength = 32;
constexpr double scrollHandleInset = 2;
constexpr double progressTrack = 8;
constexpr double progressTextInset = 1;
constexpr double menuBarHighlightInset = 1;
} // namespace StyleMetrics

// The marks in a checked check box and radio button. The tick and the dash of
// a partly checked box reach indicatorMark of the box's width to each side of
// its centre; their points are in units of that reach, x to the right and y
// down. The radio button's dot is radioDot of the box's width. A pop-up
// button's chevron reaches chevronReach of its box's shorter side to each
// side of the box's centre, in the same units. A progress bar that is busy
// without a known end fills busyBar of its track, still.
namespace StyleShape {
constexpr double indicatorMark = 0.25;
// A 16-wide indicator is drawn 14 wide, so the reach is 3.5 and the tick runs from (-3.5, 0)
// through about (-1.17, 2.45) to (3.5, -2.45), measured from the centre.
constexpr std::array<QPointF, 3> indicatorTick{QPointF(-1, 0), QPointF(-1.0 / 3, 0.7), QPointF(1, -0.7)};
constexpr std::array<QPointF, 2> indicatorDash{QPointF(-1, 0), QPointF(1, 0)};
constexpr double radioDot = 1.0 / 3;
constexpr double chevronReach = 0.25;
constexpr std::array<QPointF, 3> chevron{QPointF(-1, -0.5), QPointF(0, 0.5), QPointF(1, -0.5)};
constexpr double busyBar = 1.0 / 3;
} // namespace StyleShape

// Controls keep this much free on each side, focused or not, so that gaining focus neither moves
// nor resizes them.
constexpr double kRing = Stroke::styleFocusRing;
// Fields, menu rows and check boxes sit inside controls: their corners follow.
constexpr double kFieldRadius = Radius::inner(Radius::control, Spacing::xs);
constexpr double kMenuRadius = Radius::control;
// Room for a line of body text, its padding and the focus ring.
constexpr int kControlHeight = int(Spacing::xl + 2 * kRing);
// The dynamic property that marks menus prepared by polish(). The event filter and unpolish() act
// only on widgets that carry it.
const char *const kMenuShaped = "plimMenuShaped";

// The widget's accessibility answers, with the scheme its palette is in: a
// view may be given the other scheme's palette (a forced subtree, a shot)
// and its controls must match the text drawn on them.
ResolvedAppearance lookOf(const QStyleOption *option, const QWidget *widget)
{
    ResolvedAppearance look = ResolvedAppearance::of(widget);
    // The window colour decides by its HSL lightness: the design's dark one comes to about 36 and
    // its light one to 240, well to either side of 128. Without an option, the scheme found for
    // the widget stands.
    if (option)
        look.scheme = option->palette.color(QPalette::Window).lightness() < 128 ? ColorScheme::dark
                                                                                : ColorScheme::light;
    return look;
}

// The outline a control gets: the glass border when an accessibility answer
// asks for one, else the hairline, so a light control still shows its edge.
QColor outlineOf(const ResolvedAppearance &look)
{
    return glassBorder(GlassMaterial::control, look).value_or(look.color(PlimColor::hairline));
}

// The line is centred on the path, with half its width to each side. Callers that must stay inside
// a rectangle inset the path by half the width first.
void strokePath(QPainter &painter, const QPainterPath &path, const QColor &color, double width)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, width));
    painter.drawPath(path);
    painter.restore();
}

void fillPath(QPainter &painter, const QPainterPath &path, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen left over from the caller would outline the shape and make it larger.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(path);
    painter.restore();
}

// Buttons and check marks are ringed only for a focus reached from the
// keyboard; a click leaves no ring behind.
bool keyboardFocus(const QStyleOption &option)
{
    return (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
}

// A progress bar without text is a slim track through its middle.
QRectF progressTrack(const QRect &rect, const QStyleOptionProgressBar *bar)
{
    const QRectF bounds(rect);
    // The groove and the filled part both take their rectangle from here, so they line up. A
    // missing option counts as a bar without text.
    if (bar && bar->textVisible)
        return bounds.adjusted(StyleMetrics::progressTextInset, StyleMetrics::progressTextInset,
                               -StyleMetrics::progressTextInset, -StyleMetrics::progressTextInset);
    // A bar 20 high gets a track from 6 to 14; one lower than the track uses its own height.
    const double height = std::min(bounds.height(), StyleMetrics::progressTrack);
    return QRectF(bounds.left(), bounds.center().y() - height / 2, bounds.width(), height);
}

QRectF ringBounds(const QRect &rect)
{
    // Half the ring's width inwards, so the stroke's outer edge meets the rectangle and its inner
    // edge meets innerBounds().
    return QRectF(rect).adjusted(kRing / 2, kRing / 2, -kRing / 2, -kRing / 2);
}

QRectF innerBounds(const QRect &rect)
{
    return QRectF(rect).adjusted(kRing, kRing, -kRing, -kRing);
}

// A button-like control: glass in a rounded rectangle, a tint while hovered,
// pressed or checked, the accent ring while focused.
void paintControl(QPainter &painter, const QStyleOption &option, const ResolvedAppearance &look,
                  bool prominent)
{
    const QRectF bounds = innerBounds(option.rect);
    const QPainterPath shape = roundedRect(bounds, Radius::control);
    painter.save();
    // The opacity covers the glass and the tints. It is undone before the focus ring, which is
    // drawn at the caller's opacity.
    if (!(option.state & QStyle::State_Enabled))
        painter.setOpacity(Opacity::disabled);
    paintGlass(painter, shape, prominent ? GlassMaterial::prominent : GlassMaterial::control, look);
    // The hairline is only for plain glass: it is left out where the look asks for a glass border
    // and on a prominent button.
    if (!glassBorder(GlassMaterial::control, look) && !prominent)
        strokePath(painter, shape, look.color(PlimColor::hairline), Stroke::hairline);
    // The checked tint lies under the others, so a checked button that is pressed or hovered shows
    // both. Pressed wins over hovered, and a disabled button gets no hover tint.
    if (option.state & QStyle::State_On)
        fillPath(painter, shape, look.color(SystemColor::selection));
    if (option.state & QStyle::State_Sunken)
        fillPath(painter, shape, look.color(SystemColor::quaternary));
    else if ((option.state & QStyle::State_MouseOver) && (option.state & QStyle::State_Enabled))
        fillPath(painter, shape, withOpacity(look.color(SystemColor::primaryOpaque), Opacity::hover));
    painter.restore();
    // The ring's path runs half a ring outside the control's edge, so its radius grows by the same
    // amount to keep the corners parallel.
    if (keyboardFocus(option))
        strokePath(painter, roundedRect(ringBounds(option.rect), Radius::control + kRing / 2),
                   look.color(PlimColor::accent), kRing);
}

// A line through `points`, which are given in units of `reach` from `center`.
template <std::size_t N>
QPainterPath polyline(const QPointF &center, const std::array<QPointF, N> &points, double reach)
{
    // The path stays open and needs at least one point. Callers stroke it without a brush, which
    // would otherwise fill the area between its ends.
    QPainterPath path(center + points[0] * reach);
    for (std::size_t i = 1; i < N; ++i)
        path.lineTo(center + points[i] * reach);
    return path;
}

void paintChevronDown(QPainter &painter, const QRectF &box, const QColor &color)
{
    // The shorter side sets the size, so a tall, narrow box does not stretch the mark: a box of 16
    // by 30 gives a reach of 4 and a chevron 8 wide and 4 high.
    const QPainterPath chevron = polyline(box.center(), StyleShape::chevron,
                                          std::min(box.width(), box.height()) * StyleShape::chevronReach);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, Stroke::chevron, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
    painter.restore();
}

void paintIndicator(QPainter &painter, const QStyleOption &option, const ResolvedAppearance &look, bool radio)
{
    constexpr double inset = StyleMetrics::indicatorInset;
    const QRectF bounds = QRectF(option.rect).adjusted(inset, inset, -inset, -inset);
    const QPainterPath shape = radio ? capsule(bounds) : roundedRect(bounds, Radius::small);
    // A partly checked box counts as checked here: it gets the accent fill too, and only its mark
    // differs.
    const bool checked = option.state & (QStyle::State_On | QStyle::State_NoChange);
    painter.save();
    if (!(option.state & QStyle::State_Enabled))
        painter.setOpacity(Opacity::disabled);
    if (checked) {
        fillPath(painter, shape, look.color(PlimColor::accent));
        if (look.increaseContrast())
            strokePath(painter, shape, outlineOf(look), Stroke::hairline);
        // The mark lies on the accent fill, so it takes the palette's colour for text on a
        // highlight.
        const QColor mark = option.palette.color(QPalette::HighlightedText);
        const QPointF c = bounds.center();
        if (radio) {
            // A capsule around a square is a circle. In a 14-wide button the dot is about 4.7
            // across.
            const double dot = bounds.width() * StyleShape::radioDot;
            fillPath(painter, capsule(QRectF(c - QPointF(dot / 2, dot / 2), QSizeF(dot, dot))), mark);
        } else {
            const double reach = bounds.width() * StyleShape::indicatorMark;
            // The partly checked state is tested first, so the dash wins if the checked flag is
            // set as well.
            const QPainterPath path = (option.state & QStyle::State_NoChange)
                                          ? polyline(c, StyleShape::indicatorDash, reach)
                                          : polyline(c, StyleShape::indicatorTick, reach);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(mark, Stroke::checkBoxTick, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(path);
        }
    } else {
        fillPath(painter, shape, look.color(SystemColor::controlBackground));
        strokePath(painter, shape,
                   look.increaseContrast() ? outlineOf(look) : look.color(SystemColor::tertiary),
                   Stroke::hairline);
    }
    painter.restore();
    // The ring lies further out than the box by the inset, and its corner radius grows with it.
    if (keyboardFocus(option))
        strokePath(painter,
                   radio ? capsule(QRectF(option.rect))
                         : roundedRect(QRectF(option.rect), Radius::small + inset),
                   look.color(PlimColor::accent), kRing);
}

} // namespace

QPalette plimPalette(ColorScheme scheme)
{
    // Starts from the shared palette, which sets most roles alike for the three groups, then
    // adjusts the disabled and inactive ones.
    QPalette palette = qtPalette(scheme);
    const auto pick = [scheme](const DynamicColor &color) { return color.resolve(scheme); };
    const QColor secondaryText = palette.color(QPalette::Active, QPalette::PlaceholderText);
    palette.setColor(QPalette::Disabled, QPalette::PlaceholderText, secondaryText);
    // A selection in a disabled widget turns faint, so its text must leave the on-accent colour as
    // well; the two lines belong together.
    palette.setColor(QPalette::Disabled, QPalette::Highlight, pick(SystemColor::tertiary));
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, secondaryText);
    // Disabled fields and buttons that are painted from the palette blend into the window. The
    // fields and buttons drawn in this style take their fill from the design's colours instead and
    // are faded by opacity.
    palette.setColor(QPalette::Disabled, QPalette::Base, pick(SystemColor::windowBackground));
    palette.setColor(QPalette::Disabled, QPalette::Button, pick(SystemColor::windowBackground));
    // A selection stays visible when its window loses focus.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, pick(PlimColor::accent));
    // The text has to follow the highlight, or it could become unreadable on the accent.
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    return palette;
}

// QProxyStyle takes ownership of the Fusion style, which receives the calls this class passes on.
PlimStyle::PlimStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void PlimStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // Qt repaints a widget when the pointer enters or leaves only if this attribute is set;
    // without it the hover tints would appear late or stay behind.
    if (qobject_cast<QScrollBar *>(widget) || qobject_cast<QAbstractButton *>(widget))
        widget->setAttribute(Qt::WA_Hover);
    // Menus are rounded: their corners stay transparent, or are cut off by a
    // mask when nothing composites the window.
    if (auto *menu = qobject_cast<QMenu *>(widget); menu && !menu->testAttribute(Qt::WA_WState_Created)) {
        // Translucency has to be chosen before the native window exists, hence the test above. A
        // menu whose window is already there is not prepared, and without a translucent background
        // its panel is painted as a plain rectangle.
        menu->setAttribute(Qt::WA_TranslucentBackground);
        menu->setProperty(kMenuShaped, true);
        menu->installEventFilter(this);
    }
}

void PlimStyle::unpolish(QWidget *widget)
{
    // Only marked widgets have the filter. Setting an invalid QVariant removes the dynamic
    // property, so a later polish starts afresh.
    if (widget->property(kMenuShaped).toBool()) {
        widget->removeEventFilter(this);
        widget->setProperty(kMenuShaped, QVariant());
    }
    QProxyStyle::unpolish(widget);
}

bool PlimStyle::eventFilter(QObject *watched, QEvent *event)
{
    // The shape depends on the menu's size, so it is made again on a resize, and on showing so
    // that it is in place when the menu appears.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) &&
        watched->property(kMenuShaped).toBool()) {
        // The cast holds because polish() sets the property on QMenu objects only.
        auto *menu = static_cast<QWidget *>(watched);
        shapeTranslucentWindow(menu, roundedRect(QRectF(menu->rect()), kMenuRadius));
    }
    // The event is passed on, so the menu still handles its own resize and show.
    return QProxyStyle::eventFilter(watched, event);
}

void PlimStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    // A case that returns has finished the element, even if it drew nothing; a case that breaks
    // hands it to Fusion.
    switch (element) {
    case PE_PanelButtonCommand: {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        // The cast gives null for an option of another type, and the button is then drawn as a
        // plain one.
        const bool prominent = button && (button->features & QStyleOptionButton::DefaultButton);
        paintControl(*painter, *option, lookOf(option, widget), prominent);
        return;
    }
    case PE_PanelButtonTool: {
        // An auto-raised tool button shows its panel only while hovered, pressed or checked.
        if (!(option->state & (State_Raised | State_Sunken | State_On)))
            return;
        paintControl(*painter, *option, lookOf(option, widget), false);
        return;
    }
    // paintControl() has already drawn the edge with the panel; a frame on top would double it.
    case PE_FrameButtonTool:
    case PE_FrameDefaultButton:
    case PE_FrameButtonBevel:
        return;
    case PE_PanelLineEdit: {
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        // A field without a frame is left to Fusion, so it gets neither the rounded box nor the
        // ring.
        if (!frame || frame->lineWidth <= 0)
            break;
        const ResolvedAppearance look = lookOf(option, widget);
        const QPainterPath shape = roundedRect(innerBounds(option->rect), kFieldRadius);
        painter->save();
        if (!(option->state & State_Enabled))
            painter->setOpacity(Opacity::disabledField);
        fillPath(*painter, shape, look.color(SystemColor::controlBackground));
        strokePath(*painter, shape, outlineOf(look), Stroke::hairline);
        painter->restore();
        // Fields show the ring for a focus gained by a click too, unlike buttons, because typing
        // goes there. It is drawn after the restore, outside the disabled opacity.
        if (option->state & State_HasFocus)
            strokePath(*painter, roundedRect(ringBounds(option->rect), kFieldRadius + kRing / 2),
                       look.color(PlimColor::accent), kRing);
        return;
    }
    // The panel above already includes the outline.
    case PE_FrameLineEdit:
        return;
    case PE_FrameFocusRect: {
        // Buttons, fields and check marks draw their own ring; this is for
        // the rest (item views, labels of check boxes).
        if (qobject_cast<const QAbstractButton *>(widget))
            return;
        // Half a unit inwards puts a one-pixel line on pixel centres at a ratio of 1: a rectangle
        // from 0 to 20 is stroked from 0.5 to 19.5. On the edge itself, antialiasing would blur it
        // over two pixels.
        strokePath(*painter, roundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), Radius::small),
                   lookOf(option, widget).color(PlimColor::accent), Stroke::hairline);
        return;
    }
    case PE_IndicatorCheckBox:
        paintIndicator(*painter, *option, lookOf(option, widget), false);
        return;
    case PE_IndicatorRadioButton:
        paintIndicator(*painter, *option, lookOf(option, widget), true);
        return;
    case PE_PanelMenu: {
        const ResolvedAppearance look = lookOf(option, widget);
        const QColor fill = look.color(SystemColor::controlBackground);
        // Rounded corners need a window of its own that can be transparent. PE_FrameMenu makes the
        // same test, so exactly one of the two draws the outline.
        const bool shaped =
            widget && widget->isWindow() && widget->testAttribute(Qt::WA_TranslucentBackground);
        if (!shaped) {
            painter->fillRect(option->rect, fill);
            return;
        }
        painter->save();
        // Source mode replaces the pixels, alpha included. With the default mode, a transparent
        // fill would change nothing and the corners would keep their old content.
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->fillRect(option->rect, Qt::transparent);
        painter->restore();
        fillPath(*painter, roundedRect(QRectF(option->rect), kMenuRadius), fill);
        // The menu clips its frame to a band one pixel wide, which leaves out
        // the rounded corners: a rounded menu draws its whole outline here.
        strokePath(*painter, roundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), kMenuRadius),
                   outlineOf(look), Stroke::hairline);
        return;
    }
    case PE_FrameMenu: {
        const bool shaped =
            widget && widget->isWindow() && widget->testAttribute(Qt::WA_TranslucentBackground);
        if (shaped)
            return; // outlined with its panel
        strokePath(*painter, roundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 0),
                   outlineOf(lookOf(option, widget)), Stroke::hairline);
        return;
    }
    case PE_PanelTipLabel: {
        const ResolvedAppearance look = lookOf(option, widget);
        painter->fillRect(option->rect, look.color(SystemColor::controlBackground));
        strokePath(*painter, roundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 0),
                   outlineOf(look), Stroke::hairline);
        return;
    }
    // Nothing to draw: the bar's background comes from its items and its empty area in
    // drawControl().
    case PE_PanelMenuBar:
        return;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void PlimStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const
{
    switch (element) {
    case CE_PushButton: {
        // The bevel carries the focus ring; the default dotted rectangle would double it.
        proxy()->drawControl(CE_PushButtonBevel, option, painter, widget);
        // The label is drawn from a copy, as the option is const and the label needs the smaller
        // contents rectangle. The calls go through proxy(), so a style wrapped around this one can
        // still step in.
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            QStyleOptionButton label = *button;
            label.rect = proxy()->subElementRect(SE_PushButtonContents, option, widget);
            proxy()->drawControl(CE_PushButtonLabel, &label, painter, widget);
        }
        return;
    }
    case CE_PushButtonLabel: {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        // The default button has the prominent glass, so its text takes the colour meant for
        // highlights instead of the normal button text.
        if (button && (button->features & QStyleOptionButton::DefaultButton)) {
            QStyleOptionButton label = *button;
            label.palette.setColor(QPalette::ButtonText, button->palette.color(QPalette::HighlightedText));
            QProxyStyle::drawControl(element, &label, painter, widget);
            return;
        }
        break;
    }
    case CE_MenuItem: {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (!item)
            break;
        const ResolvedAppearance look = lookOf(option, widget);
        // Separators end here and do not reach the item drawing below. The line stops short of
        // both ends by the small spacing.
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            const double y = QRectF(item->rect).center().y();
            painter->save();
            painter->setPen(QPen(outlineOf(look), Stroke::hairline));
            painter->drawLine(QPointF(item->rect.left() + Spacing::sm, y),
                              QPointF(item->rect.right() - Spacing::sm, y));
            painter->restore();
            return;
        }
        QStyleOptionMenuItem plain = *item;
        // The highlight is painted here, so State_Selected is taken away before Fusion draws the
        // item; otherwise it would paint its own over this one. Without that flag Fusion uses the
        // normal text roles, which is why they are switched to the on-accent colour. A disabled
        // item keeps its flags and is left to Fusion.
        if ((item->state & State_Selected) && (item->state & State_Enabled)) {
            fillPath(*painter, roundedRect(QRectF(item->rect), Radius::inner(kMenuRadius, Spacing::xs)),
                     look.color(PlimColor::accent));
            const QColor onAccent = item->palette.color(QPalette::HighlightedText);
            for (const QPalette::ColorRole role :
                 {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
                plain.palette.setColor(role, onAccent);
            plain.state &= ~State_Selected;
        }
        QProxyStyle::drawControl(element, &plain, painter, widget);
        return;
    }
    // PE_PanelMenu has already filled the whole menu.
    case CE_MenuEmptyArea:
        return;
    case CE_ProgressBarGroove: {
        const auto *bar = qstyleoption_cast<const QStyleOptionProgressBar *>(option);
        fillPath(*painter, capsule(progressTrack(option->rect, bar)),
                 lookOf(option, widget).color(SystemColor::quaternary));
        return;
    }
    case CE_ProgressBarContents: {
        const auto *bar = qstyleoption_cast<const QStyleOptionProgressBar *>(option);
        if (!bar)
            break;
        const QRectF track = progressTrack(option->rect, bar);
        const ResolvedAppearance look = lookOf(option, widget);
        // Computed in 64 bits, as the distance between two extreme int values does not fit in an
        // int.
        const qint64 range = qint64(bar->maximum) - bar->minimum;
        if (range <= 0) {
            // Busy without a known end: a still part of the track, as nothing may animate here.
            fillPath(
                *painter,
                capsule(QRectF(track.topLeft(), QSizeF(track.width() * StyleShape::busyBar, track.height()))),
                look.color(PlimColor::accent));
            return;
        }
        // With a range of 0 to 200, a progress of 50 gives 0.25. A progress below the minimum, as
        // QProgressBar has after a reset, is clamped to 0 and draws nothing.
        const double fraction =
            std::clamp(double(qint64(bar->progress) - bar->minimum) / double(range), 0.0, 1.0);
        if (fraction <= 0)
            return;
        // No shorter than the track is high, so the capsule keeps its round ends: 1 % of a track
        // of 200 by 8 would be 2 long and is drawn 8 long.
        const double length = std::max(track.height(), track.width() * fraction);
        fillPath(*painter, capsule(QRectF(track.topLeft(), QSizeF(length, track.height()))),
                 look.color(PlimColor::accent));
        return;
    }
    case CE_MenuBarEmptyArea:
        // The same fill as behind the items below, so the bar looks like one surface.
        painter->fillRect(option->rect, lookOf(option, widget).color(SystemColor::windowBackground));
        return;
    case CE_MenuBarItem: {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (!item)
            break;
        const ResolvedAppearance look = lookOf(option, widget);
        painter->fillRect(item->rect, look.color(SystemColor::windowBackground));
        // Being selected is not enough: the title must also be pressed or under the pointer to be
        // highlighted.
        const bool active =
            (item->state & State_Selected) && (item->state & (State_Sunken | State_MouseOver));
        if (active && (item->state & State_Enabled)) {
            constexpr double inset = StyleMetrics::menuBarHighlightInset;
            fillPath(*painter,
                     roundedRect(QRectF(item->rect).adjusted(inset, inset, -inset, -inset), Radius::small),
                     look.color(SystemColor::selection));
        }
        // With the mnemonic flag, "&File" shows an underlined F instead of the ampersand.
        const int alignment = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
        proxy()->drawItemText(painter, item->rect, alignment, item->palette, item->state & State_Enabled,
                              item->text, QPalette::WindowText);
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void PlimStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                   QPainter *painter, const QWidget *widget) const
{
    switch (control) {
    case CC_ScrollBar: {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (!bar)
            break;
        const ResolvedAppearance look = lookOf(option, widget);
        // Asked through proxy(), so the handle is painted from the same geometry that
        // subControlRect() reports to the scroll bar.
        const QRect slider = proxy()->subControlRect(control, option, SC_ScrollBarSlider, widget);
        // With nothing to scroll the bar stays blank. No groove is drawn in the other cases
        // either, only the handle.
        if (bar->minimum == bar->maximum || slider.isEmpty())
            return;
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const double inset = StyleMetrics::scrollHandleInset;
        // Inset across the bar only: in a vertical bar 12 wide the handle is 8 wide and keeps its
        // full length.
        const QRectF handle = QRectF(slider).adjusted(horizontal ? 0 : inset, horizontal ? inset : 0,
                                                      horizontal ? 0 : -inset, horizontal ? -inset : 0);
        // The pointer has to be on the handle itself; elsewhere on the bar it does not darken the
        // handle.
        const bool engaged =
            (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & (State_MouseOver | State_Sunken));
        const QColor fill =
            look.color((engaged || look.increaseContrast()) ? SystemColor::secondary : SystemColor::tertiary);
        const QPainterPath shape = capsule(handle);
        fillPath(*painter, shape, fill);
        if (look.increaseContrast())
            strokePath(*painter, shape, outlineOf(look), Stroke::hairline);
        return;
    }
    case CC_ToolButton: {
        // A button that only opens a menu shows the combo box's chevron, in
        // place of Fusion's small arrow in its corner.
        const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
        // Buttons without a menu, and those with a separate menu half, are left to Fusion.
        if (!button || !(button->features & QStyleOptionToolButton::HasMenu) ||
            (button->features & QStyleOptionToolButton::MenuButtonPopup))
            break;
        const ResolvedAppearance look = lookOf(option, widget);
        // A flat button gets its panel only while pressed, checked or raised, the same rule as in
        // PE_PanelButtonTool.
        if (button->state & (State_Raised | State_Sunken | State_On))
            paintControl(*painter, *button, look, false);
        QStyleOptionToolButton label = *button;
        // Fusion now draws just the icon and text: without HasMenu it adds no arrow, and without
        // the state flags it paints no second panel or focus mark over the one above. The narrower
        // rectangle keeps the label off the chevron.
        label.features &= ~QStyleOptionToolButton::HasMenu;
        label.state &= ~(State_Raised | State_Sunken | State_On | State_MouseOver | State_HasFocus);
        label.state |= State_AutoRaise;
        label.rect.adjust(0, 0, -int(Spacing::md), 0);
        QProxyStyle::drawComplexControl(control, &label, painter, widget);
        // The chevron's box spans the button's height and ends a small gap before its right edge.
        const QRectF chevron(button->rect.right() - Spacing::lg - Spacing::xs, button->rect.top(),
                             Spacing::lg, button->rect.height());
        paintChevronDown(*painter, chevron, look.color(SystemColor::secondary));
        return;
    }
    case CC_ComboBox: {
        const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
        // An editable combo box holds a line edit and is left to Fusion.
        if (!combo || combo->editable)
            break;
        const ResolvedAppearance look = lookOf(option, widget);
        // Copying into the base type drops the combo's own fields; paintControl() needs only the
        // rectangle, the state and the palette.
        QStyleOption panel = *option;
        panel.state &= ~State_On; // open is not "checked"
        paintControl(*painter, panel, look, false);
        // The arrow's rectangle comes from Fusion's layout and is moved left, away from the
        // rounded edge.
        const QRect arrow = proxy()->subControlRect(control, option, SC_ComboBoxArrow, widget);
        paintChevronDown(*painter, QRectF(arrow).translated(-Spacing::xs, 0),
                         look.color(SystemColor::secondary));
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect PlimStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                SubControl subControl, const QWidget *widget) const
{
    if (control == CC_ScrollBar) {
        if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            // No arrow buttons: the groove is the whole bar.
            const QRect groove = bar->rect;
            const bool horizontal = bar->orientation == Qt::Horizontal;
            const int length = horizontal ? groove.width() : groove.height();
            const int range = bar->maximum - bar->minimum;
            // With an empty range the handle fills the bar; drawComplexControl() then paints none.
            int handleLength = length;
            if (range > 0) {
                // The handle's share of the bar is the page's share of the whole content. A bar
                // 300 long with a range of 900 and a page of 300 gives 300 * 300 / 1200 = 75; a
                // page of 100 gives 30, raised to the minimum of 32. The 64-bit product keeps
                // large ranges from overflowing.
                const qint64 span = qint64(range) + bar->pageStep;
                handleLength = int(qint64(length) * bar->pageStep / std::max<qint64>(1, span));
                handleLength = std::clamp(
                    handleLength, proxy()->pixelMetric(PM_ScrollBarSliderMin, option, widget), length);
            }
            // The handle can travel only the length it leaves free. In the example with 75 that is
            // 225, so position 300 of 900 starts it at 75, or at 150 when the bar is upside down.
            const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                      length - handleLength, bar->upsideDown);
            const auto along = [&](int from, int size) {
                return horizontal ? QRect(groove.left() + from, groove.top(), size, groove.height())
                                  : QRect(groove.left(), groove.top() + from, groove.width(), size);
            };
            // The two page areas and the handle cover the bar without gaps or overlap: 0 to 75, 75
            // to 150 and 150 to 300 in the example. The arrow buttons get an empty rectangle, so
            // no click can land on them.
            switch (subControl) {
            case SC_ScrollBarGroove:
                return groove;
            case SC_ScrollBarSlider:
                return along(start, handleLength);
            case SC_ScrollBarSubPage:
                return along(0, start);
            case SC_ScrollBarAddPage:
                return along(start + handleLength, length - start - handleLength);
            default:
                return {};
            }
        }
    }
    if (control == CC_ComboBox && subControl == SC_ComboBoxEditField)
        return QProxyStyle::subControlRect(control, option, subControl, widget)
            .adjusted(int(Spacing::sm), 0, 0, 0);
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

QRect PlimStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    const QRect rect = QProxyStyle::subElementRect(element, option, widget);
    if (element == SE_LineEditContents) {
        // Text keeps clear of the rounded corners.
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        // Only a framed field has the rounded box; sizeFromContents() widens the same fields.
        if (frame && frame->lineWidth > 0)
            return rect.adjusted(int(Spacing::xs), 0, -int(Spacing::xs), 0);
    }
    return rect;
}

QSize PlimStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contents,
                                  const QWidget *widget) const
{
    // Fusion's size is the starting point, and the cases below add room for what this style draws
    // differently.
    QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
    switch (type) {
    case CT_PushButton:
    case CT_ComboBox:
        // The rounded ends take room from the label.
        size.rwidth() += int(Spacing::lg);
        // The shared minimum height lets buttons, combo boxes and framed fields line up in a row.
        size.setHeight(std::max(size.height(), kControlHeight));
        break;
    case CT_ToolButton:
        // A tool button with a frame stands among push buttons; a flat one keeps its size.
        if (option && !(option->state & State_AutoRaise)) {
            const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
            // The same test as in CC_ToolButton, which takes this extra width from the label for
            // the chevron. Both have to change together, or the label would be cut short.
            const bool menuOnly = button && (button->features & QStyleOptionToolButton::HasMenu) &&
                                  !(button->features & QStyleOptionToolButton::MenuButtonPopup);
            size.rwidth() += int(Spacing::lg + (menuOnly ? Spacing::md : 0));
            size.setHeight(std::max(size.height(), kControlHeight));
        }
        break;
    case CT_LineEdit: {
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        // Frameless fields are drawn by Fusion and keep its size.
        if (frame && frame->lineWidth > 0) {
            size.rwidth() += int(Spacing::sm);
            size.setHeight(std::max(size.height(), kControlHeight));
        }
        break;
    }
    default:
        break;
    }
    return size;
}

int PlimStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        // The handle's inset is taken from this width on both sides.
        return int(StyleMetrics::scrollBarWidth);
    case PM_ScrollBarSliderMin:
        return int(StyleMetrics::scrollHandleMinLength);
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        // Keeps the highlighted rows off the menu's outline. CE_MenuItem derives its corner radius
        // from the same spacing, so the row's corners follow the menu's.
        return int(Spacing::xs);
    case PM_MenuPanelWidth:
        return int(Stroke::hairline);
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        // One size for check boxes and radio buttons; paintIndicator() draws within it.
        return int(StyleMetrics::indicator);
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void installPlimStyle(QApplication &application)
{
    static const char *const kInstalled = "plimStyleInstalled";
    // A second call does nothing, so the style is not replaced and the signal is not connected
    // twice.
    if (application.property(kInstalled).toBool())
        return;
    application.setProperty(kInstalled, true);
    auto &source = AppearanceSource::instance();
    // The application takes ownership of the style.
    QApplication::setStyle(new PlimStyle);
    const auto applyPalette = [] {
        // The scheme is read at each call, so the same function serves for the start and for later
        // changes.
        const QPalette palette = plimPalette(AppearanceSource::instance().scheme());
        QApplication::setPalette(palette);
        // Tooltips keep a palette of their own and would not follow the application's.
        QToolTip::setPalette(palette);
    };
    // Applied after the style is set, so the design's palette is the one that remains.
    applyPalette();
    // With the application as context, the connection ends when the application is destroyed.
    QObject::connect(&source, &AppearanceSource::changed, &application, applyPalette);
}

} // namespace design
