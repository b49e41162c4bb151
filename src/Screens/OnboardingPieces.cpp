/*
 * Provides hand-painted widgets for the guide and the functions that assemble them into headers,
 * cards and rows. The widgets look up their colours through ResolvedAppearance while painting, so
 * a repaint is enough to follow a changed appearance. Sizes come from sizeHint(), and a setter
 * that can change the size, such as KeyCap::setKey(), also calls updateGeometry(). ExampleRow and
 * the builders combine these widgets, with the layouts taking ownership of what is added to them.
 */
#include "Screens/OnboardingPieces.h"

#include "DesignSystem/Fonts.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"
#include "Screens/OnboardingTexts.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace screens::onboardingpieces {

namespace {

constexpr double kTitleSize = 28;
constexpr double kExampleRowHeight = 52;
// Rounded corners of the key caps, inside a control's radius.
constexpr double kKeyCapInset = 6;
constexpr double kKeyCapHeight = 22;
constexpr double kKeyCapMinWidth = 20;
constexpr double kButtonHeight = 32;
// The line width for a symbol of size 20; symbolPen() scales it to other sizes.
constexpr double kSymbolStroke = 1.6;

// Scales the line with the symbol but keeps it from getting too thin: size 40 gives 3.2, size 20
// gives 1.6, and size 10 would give 0.8 but is raised to 1.2. The lower limit takes effect below
// size 15.
QPen symbolPen(const QColor &color, double size)
{
    QPen pen(color, std::max(1.2, kSymbolStroke * size / 20));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A four-pointed star centred on `centre`.
QPainterPath star(QPointF centre, double radius)
{
    QPainterPath path;
    // Distance of the curves' control points from the centre on both axes, 2.8 for a radius of 10.
    // A smaller factor pulls the sides further in and makes the points sharper.
    const double waist = radius * 0.28;
    path.moveTo(centre.x(), centre.y() - radius);
    path.quadTo(centre.x() + waist, centre.y() - waist, centre.x() + radius, centre.y());
    path.quadTo(centre.x() + waist, centre.y() + waist, centre.x(), centre.y() + radius);
    path.quadTo(centre.x() - waist, centre.y() + waist, centre.x() - radius, centre.y());
    path.quadTo(centre.x() - waist, centre.y() - waist, centre.x(), centre.y() - radius);
    return path;
}

} // namespace

// --- TextLabel ---

TextLabel::TextLabel(const QString &text, const QFont &font, const design::DynamicColor &color,
                     QWidget *parent)
    : QLabel(parent), m_color(color)
{
    // Names may contain characters such as < or &, which automatic detection could take for rich
    // text.
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

// Keeps the dynamic colour rather than a resolved one, so light and dark are decided at paint
// time. The size stays the same, so a repaint is enough.
void TextLabel::setColor(const design::DynamicColor &color)
{
    m_color = color;
    update();
}

// In single-line mode the horizontal policy is Ignored: a long text neither widens the layout nor
// keeps it from shrinking. The label then takes the width it is given, and paintEvent() shortens
// the text to fit.
void TextLabel::setSingleLine(bool single)
{
    m_singleLine = single;
    setWordWrap(!single);
    setSizePolicy(single ? QSizePolicy::Ignored : QSizePolicy::Preferred, QSizePolicy::Minimum);
    updateGeometry();
}

void TextLabel::setStruckThrough(bool struck)
{
    QFont changed = font();
    changed.setStrikeOut(struck);
    setFont(changed);
}

// Replaces QLabel's own painting, so the colour comes from m_color instead of the palette. Font,
// alignment and contents rectangle are still the label's.
void TextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(design::ResolvedAppearance::of(this).color(m_color));
    const QRect area = contentsRect();
    // Shortened in the middle, so the start and the end of a name, with its file extension, stay
    // readable.
    if (m_singleLine) {
        painter.drawText(area, int(alignment()) | Qt::TextSingleLine,
                         fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
        return;
    }
    painter.drawText(area, int(alignment()) | Qt::TextWordWrap, text());
}

// --- Symbol ---

Symbol::Symbol(const QString &name, double size, const design::DynamicColor &color, QWidget *parent)
    : QWidget(parent), m_name(name), m_size(size), m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The size is fixed at construction, so another symbol needs no new layout.
void Symbol::setSymbol(const QString &name, const design::DynamicColor &color)
{
    m_name = name;
    m_color = color;
    update();
}

QSize Symbol::sizeHint() const
{
    return QSize(qCeil(m_size), qCeil(m_size));
}

// Draws the symbol by its name, with coordinates given as fractions of the side `s` so that it
// scales freely. A name without a branch here leaves the widget blank.
void Symbol::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto look = design::ResolvedAppearance::of(this);
    const QColor color = look.color(m_color);
    const double s = std::min(width(), height());
    // The largest square that fits, centred. In a widget 20 wide and 24 high, `s` is 20 and the
    // box starts at (0, 2).
    const QRectF box((width() - s) / 2, (height() - s) / 2, s, s);
    // A margin of a tenth on each side leaves room for the strokes, which reach beyond the path
    // they follow. With `s` at 20 the inner box is 16 wide.
    const QRectF inner = box.adjusted(s * 0.1, s * 0.1, -s * 0.1, -s * 0.1);
    p.setPen(symbolPen(color, s));
    p.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    if (m_name == u"sparkles") {
        // The stars are filled shapes, so the outline pen set above is turned off for them.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(star(c + QPointF(-s * 0.08, s * 0.06), s * 0.36));
        p.drawPath(star(c + QPointF(s * 0.3, -s * 0.28), s * 0.15));
    } else if (m_name == u"photo") {
        p.drawRoundedRect(inner.adjusted(0, s * 0.08, 0, -s * 0.08), s * 0.1, s * 0.1);
        QPainterPath hills;
        hills.moveTo(inner.left() + s * 0.05, inner.bottom() - s * 0.14);
        hills.lineTo(inner.left() + s * 0.32, inner.center().y());
        hills.lineTo(inner.left() + s * 0.5, inner.bottom() - s * 0.28);
        hills.lineTo(inner.left() + s * 0.62, inner.bottom() - s * 0.38);
        hills.lineTo(inner.right() - s * 0.05, inner.bottom() - s * 0.14);
        p.drawPath(hills);
        p.drawEllipse(QPointF(inner.right() - s * 0.2, inner.top() + s * 0.26), s * 0.06, s * 0.06);
    } else if (m_name == u"checkmark.circle.fill") {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(inner);
        QPainterPath check;
        check.moveTo(c + QPointF(-s * 0.18, 0));
        check.lineTo(c + QPointF(-s * 0.05, s * 0.14));
        check.lineTo(c + QPointF(s * 0.2, -s * 0.14));
        // The tick is drawn over the filled disc in the raised surface's colour, so it looks cut
        // out. Its line is a fifth heavier than that of the outlined symbols.
        p.setPen(symbolPen(look.color(design::PlimColor::raised), s * 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(check);
    } else if (m_name == u"circle") {
        p.drawEllipse(inner);
    } else if (m_name == u"folder.badge.plus") {
        QPainterPath folder;
        folder.moveTo(inner.left(), inner.top() + s * 0.12);
        folder.lineTo(inner.left() + s * 0.3, inner.top() + s * 0.12);
        folder.lineTo(inner.left() + s * 0.38, inner.top() + s * 0.22);
        folder.lineTo(inner.right() - s * 0.2, inner.top() + s * 0.22);
        // The second stroke starts again at the top left corner. Both strokes end short of the
        // right edge, which leaves the outline open for the plus sign at the lower right.
        folder.moveTo(inner.left(), inner.top() + s * 0.12);
        folder.lineTo(inner.left(), inner.bottom() - s * 0.1);
        folder.lineTo(inner.right() - s * 0.3, inner.bottom() - s * 0.1);
        p.drawPath(folder);
        const QPointF plus(inner.right() - s * 0.12, inner.bottom() - s * 0.18);
        p.drawLine(plus + QPointF(-s * 0.14, 0), plus + QPointF(s * 0.14, 0));
        p.drawLine(plus + QPointF(0, -s * 0.14), plus + QPointF(0, s * 0.14));
    } else if (m_name == u"timer") {
        // The dial is lowered a little at the top to make room for the short line above it. Its
        // centre is therefore computed anew instead of using `c`.
        p.drawEllipse(inner.adjusted(0, s * 0.06, 0, 0));
        const QPointF centre = inner.adjusted(0, s * 0.06, 0, 0).center();
        p.drawLine(centre, centre + QPointF(s * 0.14, -s * 0.14));
        p.drawLine(QPointF(c.x() - s * 0.1, inner.top()), QPointF(c.x() + s * 0.1, inner.top()));
    } else if (m_name == u"arrow.down.circle") {
        p.drawEllipse(inner);
        p.drawLine(c + QPointF(0, -s * 0.2), c + QPointF(0, s * 0.2));
        p.drawLine(c + QPointF(-s * 0.14, s * 0.06), c + QPointF(0, s * 0.2));
        p.drawLine(c + QPointF(s * 0.14, s * 0.06), c + QPointF(0, s * 0.2));
    } else if (m_name == u"text.viewfinder") {
        const double k = s * 0.2;
        for (const QPointF &corner :
             {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()}) {
            // The arms point inwards from their corner: at the top right, `dx` is negative and
            // `dy` positive.
            const double dx = corner.x() < c.x() ? k : -k;
            const double dy = corner.y() < c.y() ? k : -k;
            p.drawLine(corner, corner + QPointF(dx, 0));
            p.drawLine(corner, corner + QPointF(0, dy));
        }
        p.drawLine(c + QPointF(-s * 0.18, -s * 0.08), c + QPointF(s * 0.18, -s * 0.08));
        p.drawLine(c + QPointF(-s * 0.18, s * 0.08), c + QPointF(s * 0.08, s * 0.08));
    }
}

// --- RaisedBox ---

RaisedBox::RaisedBox(double radius, QWidget *parent) : QWidget(parent), m_radius(radius) {}

void RaisedBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto look = design::ResolvedAppearance::of(this);
    p.fillPath(design::roundedRect(rect(), m_radius), look.color(design::PlimColor::raised));
    // The fill alone may stand out too little from its surroundings, so increased contrast adds an
    // outline. It is inset by half a pixel so that the one-pixel line stays inside the widget.
    if (look.increaseContrast()) {
        p.setPen(QPen(look.color(design::PlimColor::hairline), 1));
        p.drawPath(design::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius));
    }
}

// --- GuideButton ---

GuideButton::GuideButton(const QString &title, Kind kind, QWidget *parent)
    : QAbstractButton(parent), m_kind(kind)
{
    setText(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Taken from the title once. Code that changes the text later has to set the accessible name
    // as well.
    setAccessibleName(title);
}

// Shared by sizeHint() and paintEvent(), so that the measured text and the painted text have the
// same width.
QFont GuideButton::buttonFont() const
{
    if (m_kind == Kind::link)
        return design::font(design::TextStyle::caption);
    return design::font(design::TextStyle::body, QFont::DemiBold);
}

QSize GuideButton::sizeHint() const
{
    const QFontMetrics metrics(buttonFont());
    double width = metrics.horizontalAdvance(text());
    // A link has no capsule around it, so it gets two spare pixels instead of the padding.
    if (m_kind == Kind::link)
        return QSize(qCeil(width) + 2, metrics.height() + 2);
    // Room for the symbol and its gap; this has to match `total` in paintEvent(), or symbol and
    // text no longer fit the padding.
    if (!m_symbol.isEmpty())
        width += design::Spacing::lg + design::Spacing::sm;
    return QSize(qCeil(width + 2 * design::Spacing::lg), qCeil(kButtonHeight));
}

void GuideButton::enterEvent(QEnterEvent *event)
{
    // QAbstractButton doesn't know about the hover wash or the link's underline, so the state is
    // kept here and a repaint requested.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void GuideButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// Paints from back to front: glass, hover or press wash, focus ring, then symbol and text. A link
// skips all of that and draws just its text, underlined while hovered.
void GuideButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto look = design::ResolvedAppearance::of(this);
    p.setFont(buttonFont());
    if (m_kind == Kind::link) {
        QFont font = buttonFont();
        font.setUnderline(m_hovered);
        p.setFont(font);
        p.setPen(look.color(design::PlimColor::accent));
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
        return;
    }
    const QPainterPath shape = design::capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const bool prominent = m_kind == Kind::prominent;
    design::paintGlass(p, shape,
                       prominent ? design::GlassMaterial::prominent : design::GlassMaterial::control, look);
    // A pressed button is usually hovered too; the press is checked first and gives the stronger
    // wash.
    if (isDown() || m_hovered)
        p.fillPath(shape, design::withOpacity(look.color(design::SystemColor::primaryOpaque),
                                              isDown() ? 0.12 : 0.05));
    // The focus ring is in the accent colour and is drawn on the plain glass kind, not on the
    // prominent one.
    if (hasFocus() && !prominent) {
        p.setPen(QPen(look.color(design::PlimColor::accent), 1.5));
        p.drawPath(shape);
    }
    // Text on the accent reads best in the control colour: white in light, dark in dark mode.
    const QColor ink = prominent ? look.color(design::SystemColor::controlBackground)
                                 : design::glassForeground(design::GlassMaterial::control, look)
                                       .value_or(look.color(design::PlimColor::ink));
    QRectF content = rect();
    if (!m_symbol.isEmpty()) {
        // Symbol, gap and text are centred as one group, so the text is placed from the left
        // instead of being centred on its own.
        const QFontMetrics metrics(buttonFont());
        const double total = design::Spacing::lg + design::Spacing::sm + metrics.horizontalAdvance(text());
        const double left = (width() - total) / 2;
        // A temporary widget that serves as a drawing routine. Both entries of its colour are the
        // ink chosen above, so it doesn't matter which appearance it resolves for itself.
        Symbol symbol(m_symbol, design::Spacing::lg, design::DynamicColor{ink, ink});
        p.save();
        p.translate(left, (height() - design::Spacing::lg) / 2);
        // It is in no layout and is never shown, so it needs an explicit size before it can
        // render.
        symbol.resize(int(design::Spacing::lg), int(design::Spacing::lg));
        // DrawChildren without the window background flag keeps the glass already painted behind
        // the symbol.
        symbol.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        p.restore();
        content.setLeft(left + design::Spacing::lg + design::Spacing::sm);
        p.setPen(ink);
        p.drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
        return;
    }
    p.setPen(ink);
    p.drawText(content, Qt::AlignCenter | Qt::TextSingleLine, text());
}

// --- Spinner ---

Spinner::Spinner(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_timer.setInterval(50);
    // Steps of 30 degrees every 50 ms make a full turn in 12 ticks, about 0.6 seconds. The
    // remainder keeps the angle between 0 and 330.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

QSize Spinner::sizeHint() const
{
    return QSize(int(design::Spacing::lg), int(design::Spacing::lg));
}

void Spinner::showEvent(QShowEvent *event)
{
    // The timer runs while the spinner is visible, so a hidden one causes no wake-ups. Under
    // reduced motion, or with a time scale of 0, it doesn't start and the arc stands still.
    if (!design::ResolvedAppearance::of(this).reduceMotion() && design::timeScale() > 0)
        m_timer.start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto look = design::ResolvedAppearance::of(this);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.setPen(QPen(look.color(design::SystemColor::quaternary), 2));
    p.drawEllipse(box);
    QPen arc(look.color(design::SystemColor::secondary), 2);
    arc.setCapStyle(Qt::RoundCap);
    p.setPen(arc);
    // Qt measures arcs in sixteenths of a degree, counted anticlockwise. The negative start makes
    // the arc turn clockwise, and its length stays at 100 degrees.
    p.drawArc(box, -m_angle * 16, 100 * 16);
}

// --- KeyCap ---

KeyCap::KeyCap(const QString &key, QWidget *parent) : QWidget(parent), m_key(key)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(key);
}

// A new key can be wider or narrower, so the layout is asked again in addition to the repaint.
void KeyCap::setKey(const QString &key)
{
    m_key = key;
    setAccessibleName(key);
    updateGeometry();
    update();
}

QSize KeyCap::sizeHint() const
{
    const QFontMetrics metrics(design::font(design::TextStyle::caption, QFont::DemiBold));
    // The minimum keeps a cap with one narrow letter from becoming a sliver; longer names grow
    // with their text. The font must be the same as in paintEvent().
    const double width =
        std::max(kKeyCapMinWidth, metrics.horizontalAdvance(m_key) + 2 * design::Spacing::sm);
    return QSize(qCeil(width), qCeil(kKeyCapHeight));
}

void KeyCap::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto look = design::ResolvedAppearance::of(this);
    design::paintGlass(p,
                       design::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                                           design::Radius::inner(design::Radius::control, kKeyCapInset)),
                       design::GlassMaterial::control, look);
    p.setFont(design::font(design::TextStyle::caption, QFont::DemiBold));
    p.setPen(design::glassForeground(design::GlassMaterial::control, look)
                 .value_or(look.color(design::PlimColor::ink)));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_key);
}

// --- Mascot ---

Mascot::Mascot(Pose pose, double size, QWidget *parent) : QWidget(parent), m_pose(pose), m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Mascot::setPose(Pose pose)
{
    // refresh code can set the pose freely, as an unchanged one costs no repaint.
    if (pose == m_pose)
        return;
    m_pose = pose;
    update();
}

QSize Mascot::sizeHint() const
{
    return QSize(qCeil(m_size), qCeil(m_size));
}

// Draws the figure in fractions of the side `s`, from body to eyes, mouth and extras. With `s` at
// 100 the body is 80 by 72 at (10, 16), and the eyes are centred at x 34 and 66 with a radius of
// 7.5.
void Mascot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto look = design::ResolvedAppearance::of(this);
    const double s = std::min(width(), height());
    const QRectF body(s * 0.1, s * 0.16, s * 0.8, s * 0.72);
    QLinearGradient fill(body.topLeft(), body.bottomRight());
    fill.setColorAt(0, design::PlimColor::cyan);
    fill.setColorAt(1, design::PlimColor::violet);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(body, s * 0.3, s * 0.3);
    const QColor face = design::PlimColor::paper;
    const QColor ink = design::PlimColor::nightTop;
    const bool smiling = m_pose == Pose::happy || m_pose == Pose::thanks;
    p.setBrush(face);
    const double eyeY = body.top() + body.height() * 0.42;
    const double eyeDX = body.width() * 0.2;
    const double eyeR = s * 0.075;
    const QPointF left(body.center().x() - eyeDX, eyeY);
    const QPointF right(body.center().x() + eyeDX, eyeY);
    if (!smiling) {
        p.drawEllipse(left, eyeR, eyeR);
        p.drawEllipse(right, eyeR, eyeR);
    }
    // Closed eyes and a smile are drawn in the light face colour straight on the body; the other
    // poses have an ink mouth. The line is 3 wide at a size of 100 and no thinner than 1.5 below a
    // size of 50.
    QPen line(smiling ? face : ink, std::max(1.5, s * 0.03));
    line.setCapStyle(Qt::RoundCap);
    p.setBrush(ink);
    p.setPen(Qt::NoPen);
    // Moves the pupils to the right while searching and down while naming; other poses look
    // straight ahead. At a size of 100 the shift is at most 2.5 and a pupil's radius 3.75, which
    // stays within the eye's 7.5.
    const QPointF look_(m_pose == Pose::searching ? s * 0.025 : 0, m_pose == Pose::naming ? s * 0.02 : 0);
    if (smiling) {
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        // From 20 to 160 degrees the arc covers the upper part of the ellipse, so the eyes look
        // closed and curved upwards.
        for (const QPointF &eye : {left, right})
            p.drawArc(QRectF(eye.x() - eyeR, eye.y() - eyeR * 0.6, 2 * eyeR, 2 * eyeR), 20 * 16, 140 * 16);
    } else {
        p.drawEllipse(left + look_, eyeR * 0.5, eyeR * 0.5);
        p.drawEllipse(right + look_, eyeR * 0.5, eyeR * 0.5);
    }
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    const QRectF mouth(body.center().x() - s * 0.1, body.top() + body.height() * 0.58, s * 0.2, s * 0.12);
    // An open oval mouth for this pose; the others get an arc from 200 to 340 degrees, the lower
    // part of the ellipse and thus a smile.
    if (m_pose == Pose::oops)
        p.drawEllipse(QPointF(mouth.center().x(), mouth.center().y() + s * 0.02), s * 0.04, s * 0.05);
    else
        p.drawArc(mouth, 200 * 16, 140 * 16);
    if (m_pose == Pose::thanks) {
        p.setPen(Qt::NoPen);
        p.setBrush(look.color(design::PlimColor::accent));
        // Centred on the body's top right corner. Its radius of 0.1 of the size just reaches the
        // widget's right edge, so a larger star would be cut off.
        p.drawPath(star(QPointF(body.right(), body.top()), s * 0.1));
    }
}

// The switch has no default, so a compiler can warn when a mood is added without a pose. The
// return after it covers values outside the enumeration.
Mascot::Pose poseFor(onboardingsummary::PileMood mood)
{
    switch (mood) {
    case onboardingsummary::PileMood::searching:
        return Mascot::Pose::searching;
    case onboardingsummary::PileMood::happy:
        return Mascot::Pose::happy;
    case onboardingsummary::PileMood::idle:
        return Mascot::Pose::idle;
    case onboardingsummary::PileMood::oops:
        return Mascot::Pose::oops;
    }
    return Mascot::Pose::idle;
}

// --- Builders ---

QWidget *pageHeader(const QString &title, const QString &subtitle, QWidget *parent)
{
    auto *header = new QWidget(parent);
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(design::Spacing::sm));
    auto *titleLabel =
        new TextLabel(title, design::uiFont(kTitleSize, QFont::DemiBold), design::PlimColor::ink);
    titleLabel->setAccessibleName(title);
    // Lets the title be looked up with findChild().
    titleLabel->setObjectName(QStringLiteral("pageTitle"));
    layout->addWidget(titleLabel);
    layout->addWidget(
        new TextLabel(subtitle, design::font(design::TextStyle::callout), design::SystemColor::secondary));
    return header;
}

QWidget *headerWithMascot(const QString &title, const QString &subtitle, Mascot::Pose pose, double size,
                          QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(design::Spacing::lg));
    // The text takes the remaining width, and the mascot keeps its own size beside it.
    layout->addWidget(pageHeader(title, subtitle), 1, Qt::AlignVCenter);
    layout->addWidget(new Mascot(pose, size), 0, Qt::AlignVCenter);
    return row;
}

// Takes over a layout that isn't installed on a widget yet: the card becomes its owner, and
// widgets added to it become the card's children. Margins set on the layout beforehand are
// overwritten, its spacing is kept.
RaisedBox *statusCard(QBoxLayout *content, double radius, QWidget *parent)
{
    auto *card = new RaisedBox(radius, parent);
    const int pad = int(design::Spacing::md);
    content->setContentsMargins(pad, pad, pad, pad);
    card->setLayout(content);
    return card;
}

QWidget *tipRow(const QString &symbol, const QString &text, QWidget *parent)
{
    auto *layout = new QHBoxLayout;
    layout->setSpacing(int(design::Spacing::sm));
    // Aligned to the top so that the symbol stays beside the first line when the text wraps.
    layout->addWidget(new Symbol(symbol, design::Spacing::lg, design::PlimColor::accent), 0, Qt::AlignTop);
    layout->addWidget(new TextLabel(text, design::font(design::TextStyle::callout), design::PlimColor::ink),
                      1);
    return statusCard(layout, design::Radius::control, parent);
}

ExampleRow::ExampleRow(const QString &original, const QString &name, bool revealed, QWidget *parent)
    : RaisedBox(design::Radius::control, parent)
{
    // The fixed height keeps the rows below from moving when the second line appears.
    setFixedHeight(int(kExampleRowHeight));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(int(design::Spacing::md), 0, int(design::Spacing::md), 0);
    layout->setSpacing(int(design::Spacing::md));
    m_icon = new Symbol(QStringLiteral("photo"), design::Spacing::xl - design::Spacing::xs,
                        design::SystemColor::secondary);
    m_icon->setFixedWidth(int(design::Spacing::xl));
    layout->addWidget(m_icon);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    m_original = new TextLabel(
        original, design::font(design::TextStyle::caption, std::nullopt, design::FontDesign::monospaced),
        design::SystemColor::secondary);
    m_original->setSingleLine(true);
    m_name = new TextLabel(name, design::font(design::TextStyle::headline), design::PlimColor::ink);
    m_name->setSingleLine(true);
    // Equal stretches above and below centre the original name on its own, and later the pair of
    // names once the second one is visible.
    names->addStretch();
    names->addWidget(m_original);
    names->addWidget(m_name);
    names->addStretch();
    layout->addLayout(names, 1);
    setAccessibleName(original);
    // Comes after the icon and labels are created, as it changes them and sets the accessible name
    // for the starting state.
    setRevealed(revealed);
}

// Switches icon, strike-through, second name and accessible name together. Setting the same state
// twice does no harm, and a change can go in either direction. A hidden name is left out of the
// accessible text, so a screen reader doesn't give it away early.
void ExampleRow::setRevealed(bool revealed)
{
    m_revealed = revealed;
    m_icon->setSymbol(revealed ? QStringLiteral("sparkles") : QStringLiteral("photo"),
                      revealed ? design::PlimColor::accent : design::SystemColor::secondary);
    m_original->setStruckThrough(revealed);
    m_name->setVisible(revealed);
    setAccessibleName(revealed ? m_original->text() + QStringLiteral(", ") + m_name->text()
                               : m_original->text());
}

QWidget *namingPlaceholderRow(QWidget *parent)
{
    auto *row = new RaisedBox(design::Radius::control, parent);
    // Height, margins and spacing match ExampleRow, so the two kinds of row line up in a list.
    row->setFixedHeight(int(kExampleRowHeight));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(int(design::Spacing::md), 0, int(design::Spacing::md), 0);
    layout->setSpacing(int(design::Spacing::md));
    layout->addWidget(new Spinner);
    layout->addWidget(new TextLabel(onboardingtexts::naming.toString(),
                                    design::font(design::TextStyle::callout), design::SystemColor::secondary),
                      1);
    return row;
}

} // namespace screens::onboardingpieces
