/*
 * Draws and assembles the small widgets the guide's pages are built from. The painted ones look up
 * fonts and colours for their current appearance each time they paint, so a change of look needs a
 * repaint and no stored colours. Size hints are measured with the same font the painting uses, or
 * with the bolder one where the weight varies. The builder functions at the end combine these
 * widgets into headers, cards and rows; child widgets made without a parent get theirs from the
 * layout they are put in.
 */
#include "Screens/Onboarding/OnboardingControls.h"

#include "DesignSystem/Assets.h"
#include "DesignSystem/Fonts.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/MascotView.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Onboarding/OnboardingMetrics.h"
#include "Screens/Onboarding/OnboardingTexts.h"
#include "Screens/Shared/GlassButton.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QtMath>

namespace screens::onboardingcontrols {

namespace {

constexpr double kTitleSize = design::guideTitleSize;
constexpr double kExampleRowHeight = OnboardingMetrics::exampleRowHeight;
constexpr double kButtonHeight = OnboardingMetrics::buttonHeight;
constexpr double kSymbol = design::Metrics::symbol;
constexpr double kNameScrambleSeconds = design::Motion::nameScramble;
} // namespace

// --- TextLabel ---

TextLabel::TextLabel(const QString &text, const QFont &font, const design::DynamicColor &color,
                     QWidget *parent)
    : QLabel(parent), m_color(color)
{
    // Titles and file names are shown as typed: a name containing <b> must not turn into bold
    // text.
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Also sets the word wrap and size policy, so a new label starts out wrapping.
    setSingleLine(false);
}

void TextLabel::setColor(const design::DynamicColor &color)
{
    m_color = color;
    update();
}

// Chooses between two layout behaviours. A single line ignores its text's width, so a long name is
// elided instead of widening its row; a wrapping label keeps its preferred width and grows in
// height.
void TextLabel::setSingleLine(bool single)
{
    m_singleLine = single;
    setWordWrap(!single);
    // A wrapping text tells layouts its height for their width.
    QSizePolicy policy(single ? QSizePolicy::Ignored : QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(!single);
    setSizePolicy(policy);
    updateGeometry();
}

void TextLabel::setStruckThrough(bool struck)
{
    // Changes a copy of the current font, so size, weight and family survive the toggle.
    QFont changed = font();
    changed.setStrikeOut(struck);
    setFont(changed);
}

// A wrapping label asks for the height its text takes at its real width;
// QLabel guesses a narrower width and would leave gaps in a column.
QSize TextLabel::sizeHint() const
{
    const QSize hint = QLabel::sizeHint();
    if (m_singleLine || width() <= 0)
        return hint;
    // Only the height is replaced. If QLabel suggests 200 wide but the column gives 400, the
    // height returned is the one for 400.
    return QSize(hint.width(), heightForWidth(width()));
}

QSize TextLabel::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the label as far as it likes, while one text line of height
    // is kept.
    if (m_singleLine)
        return QSize(0, fontMetrics().height());
    const QSize hint = QLabel::minimumSizeHint();
    return width() > 0 ? QSize(hint.width(), heightForWidth(width())) : hint;
}

void TextLabel::resizeEvent(QResizeEvent *event)
{
    // Only a new width can change the wrapping. Reacting to height as well would ask for another
    // layout pass each time the layout applied the height it had just been given.
    const bool widthChanged = event->size().width() != event->oldSize().width();
    QLabel::resizeEvent(event);
    if (widthChanged && !m_singleLine)
        updateGeometry();
}

void TextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(design::ResolvedAppearance::of(this).color(m_color));
    const QRect area = contentsRect();
    if (m_singleLine) {
        // Eliding in the middle keeps both the start of a file name and its extension readable.
        painter.drawText(area, int(alignment()) | Qt::TextSingleLine,
                         fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
        return;
    }
    painter.drawText(area, int(alignment()) | Qt::TextWordWrap, text());
}

// --- RaisedBox ---

RaisedBox::RaisedBox(double radius, QWidget *parent) : QWidget(parent), m_radius(radius) {}

void RaisedBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto look = design::ResolvedAppearance::of(this);
    p.fillPath(design::roundedRect(rect(), m_radius), look.color(design::PlimColor::raised));
    if (look.increaseContrast()) {
        p.setPen(QPen(look.color(design::PlimColor::hairline), design::Stroke::hairline));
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
    setAccessibleName(title);
}

// Shared by sizeHint and paintEvent, so the measured width matches the drawn text.
QFont GuideButton::buttonFont() const
{
    if (m_kind == Kind::link)
        return design::font(m_linkStyle);
    return design::font(design::TextStyle::body, QFont::DemiBold);
}

QSize GuideButton::sizeHint() const
{
    const QFontMetrics metrics(buttonFont());
    double width = metrics.horizontalAdvance(text());
    if (m_kind == Kind::link) {
        const int room = int(design::Spacing::xxs);
        // A link is sized to its text plus one small allowance in total, not per side; the other
        // kinds get a fixed height and side padding.
        return QSize(qCeil(width) + room, metrics.height() + room);
    }
    // Reserves the same symbol and gap that paintEvent adds to its total; change both together, or
    // the content no longer fits its padding.
    if (!m_symbol.isEmpty())
        width += kSymbol + design::Spacing::sm;
    return QSize(qCeil(width + 2 * design::Spacing::lg), qCeil(kButtonHeight));
}

void GuideButton::enterEvent(QEnterEvent *event)
{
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

void GuideButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto look = design::ResolvedAppearance::of(this);
    p.setFont(buttonFont());
    if (m_kind == Kind::link) {
        QFont font = buttonFont();
        // Underlined on a copy used only for drawing, so hovering does not change the button's
        // size.
        font.setUnderline(m_hovered);
        p.setFont(font);
        p.setPen(look.color(design::PlimColor::accent));
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
        // A link takes the focus by Tab too; Space on it must not act unseen.
        if (design::showsFocusRing(*this))
            paintFocusRing(p, rect(), look, std::nullopt);
        return;
    }
    const QPainterPath shape = design::capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const bool prominent = m_kind == Kind::prominent;
    // Painted from back to front: glass, hover or press tint, focus ring, then symbol and text, so
    // the tint never dulls the label.
    design::paintGlass(p, shape,
                       prominent ? design::GlassMaterial::prominent : design::GlassMaterial::control, look);
    // A pressed button is usually hovered too; the pressed opacity then wins, and the two tints
    // are not added up.
    if (isDown() || m_hovered)
        p.fillPath(shape, design::withOpacity(look.color(design::SystemColor::primaryOpaque),
                                              isDown() ? design::Opacity::pressed : design::Opacity::hover));
    // Text on the accent reads best in the control colour: white in light, dark in dark mode.
    const QColor ink = prominent ? look.color(design::SystemColor::controlBackground)
                                 : design::glassForeground(design::GlassMaterial::control, look)
                                       .value_or(look.color(design::PlimColor::ink));
    // A prominent button hands its text colour to the ring, and a plain one leaves the colour
    // open.
    if (design::showsFocusRing(*this))
        paintFocusRing(p, rect(), look, prominent ? std::optional(ink) : std::nullopt);
    QRectF content = rect();
    if (!m_symbol.isEmpty()) {
        const QFontMetrics metrics(buttonFont());
        const double total = kSymbol + design::Spacing::sm + metrics.horizontalAdvance(text());
        // Centres symbol, gap and text as one group. In a button 200 wide, a 16-point symbol, a
        // gap of 8 and text of 76 make 100, so the symbol starts at 50 and the text at 74.
        const double left = (width() - total) / 2;
        design::paintSymbol(p, QRectF(left, (height() - kSymbol) / 2, kSymbol, kSymbol), m_symbol, ink);
        content.setLeft(left + kSymbol + design::Spacing::sm);
        p.setPen(ink);
        p.drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
        return;
    }
    p.setPen(ink);
    p.drawText(content, Qt::AlignCenter | Qt::TextSingleLine, text());
}

// --- StyleSegment ---

StyleSegment::StyleSegment(const QString &title, QWidget *parent) : QAbstractButton(parent)
{
    setText(title);
    setAccessibleName(title);
    // Checking one segment does not uncheck its neighbours here; whoever owns the segments must
    // keep the choice exclusive.
    setCheckable(true);
}

QSize StyleSegment::sizeHint() const
{
    // Measured in the bold weight even while unchecked, so selecting a segment neither clips its
    // text nor shifts the row.
    const QFontMetrics metrics(design::font(design::TextStyle::callout, QFont::DemiBold));
    return QSize(metrics.horizontalAdvance(text()) + int(2 * design::Spacing::md),
                 int(OnboardingMetrics::segmentHeight));
}

void StyleSegment::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto look = design::ResolvedAppearance::of(this);
    // An unchecked segment paints no background, so whatever lies behind it shows through.
    if (isChecked())
        design::paintGlass(p, design::capsule(rect()), design::GlassMaterial::prominent, look);
    p.setFont(design::font(design::TextStyle::callout, isChecked() ? QFont::DemiBold : QFont::Normal));
    const QColor ink =
        isChecked() ? look.color(design::SystemColor::controlBackground) : look.color(design::PlimColor::ink);
    p.setPen(ink);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    // Like the other buttons it shows where the keyboard is.
    if (design::showsFocusRing(*this))
        paintFocusRing(p, rect(), look, isChecked() ? std::optional(ink) : std::nullopt);
}

// --- Mascot ---

Mascot::Mascot(Pose pose, double size, QWidget *parent) : QWidget(parent), m_pose(pose), m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new design::MascotView(pose, size, true);
    layout->addWidget(m_view);
}

void Mascot::setPose(Pose pose)
{
    // The same pose keeps the existing view, as a rebuild would start it afresh.
    if (pose == m_pose)
        return;
    m_pose = pose;
    // A new pose means a new view at the original size; the old one is not altered.
    auto *view = new design::MascotView(pose, m_size, true);
    delete layout()->replaceWidget(m_view, view); // the returned layout item is ours to free
    // replaceWidget takes the old view out of the layout but does not delete it. Deleting it any
    // earlier would remove the layout item that call has to find.
    delete m_view;
    m_view = view;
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
    // The object names let other code find the two labels through findChild, so renaming them
    // breaks such lookups.
    titleLabel->setObjectName(QStringLiteral("pageTitle"));
    layout->addWidget(titleLabel);
    auto *subtitleLabel =
        new TextLabel(subtitle, design::font(design::TextStyle::callout), design::SystemColor::secondary);
    subtitleLabel->setObjectName(QStringLiteral("pageSubtitle"));
    layout->addWidget(subtitleLabel);
    return header;
}

QWidget *headerWithMascot(const QString &title, const QString &subtitle, Mascot::Pose pose, double size,
                          QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(design::Spacing::lg));
    // The text takes all the spare width through its stretch of 1, while the mascot keeps its
    // fixed size; both are centred vertically.
    layout->addWidget(pageHeader(title, subtitle), 1, Qt::AlignVCenter);
    layout->addWidget(new Mascot(pose, size), 0, Qt::AlignVCenter);
    return row;
}

// Turns a filled layout into a padded card. The card takes over the layout and becomes parent of
// the widgets in it, so pass a layout that is not in use elsewhere. Margins set on it beforehand
// are overwritten.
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
    // Aligned to the top, so the symbol stays beside the first line when the text wraps.
    layout->addWidget(new Symbol(symbol, kSymbol, design::PlimColor::accent), 0, Qt::AlignTop);
    layout->addWidget(new TextLabel(text, design::font(design::TextStyle::callout), design::PlimColor::ink),
                      1);
    return statusCard(layout, design::Radius::control, parent);
}

ExampleRow::ExampleRow(const QString &original, const QString &name, bool revealed, QWidget *parent)
    : RaisedBox(design::Radius::control, parent)
{
    // The height is the same with one name or two, so revealing a name does not move the rows
    // below.
    setFixedHeight(int(kExampleRowHeight));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(int(design::Spacing::md), 0, int(design::Spacing::md), 0);
    layout->setSpacing(int(design::Spacing::md));
    m_icon =
        new Symbol(QStringLiteral("photo"), OnboardingMetrics::exampleSymbol, design::SystemColor::secondary);
    // A fixed column keeps the names in place when the icon changes.
    m_icon->setFixedWidth(int(OnboardingMetrics::exampleSymbolColumn));
    layout->addWidget(m_icon);
    auto *names = new QVBoxLayout;
    names->setSpacing(int(design::Spacing::xxs));
    m_original = new TextLabel(
        original, design::font(design::TextStyle::caption, std::nullopt, design::FontDesign::monospaced),
        design::SystemColor::secondary);
    m_original->setSingleLine(true);
    m_name = scrambledName(name, design::font(design::TextStyle::headline), kNameScrambleSeconds);
    // Equal stretches above and below centre the original name alone, and later the pair of names.
    names->addStretch();
    names->addWidget(m_original);
    names->addWidget(m_name);
    names->addStretch();
    layout->addLayout(names, 1);
    setAccessibleName(original);
    // Must come last, since it uses the icon and both labels created above.
    setRevealed(revealed);
}

// Brings icon, strike-through, second line and accessible name in step with the flag. It can be
// called in either direction and repeated, as each part is set outright and not toggled.
void ExampleRow::setRevealed(bool revealed)
{
    m_revealed = revealed;
    m_icon->setName(revealed ? QStringLiteral("sparkles") : QStringLiteral("photo"));
    m_icon->setColor(revealed ? design::PlimColor::accent : design::SystemColor::secondary);
    m_original->setStruckThrough(revealed);
    // A hidden widget takes no room in the layout, so the original name is centred until the new
    // one appears.
    m_name->setVisible(revealed);
    // Once revealed, assistive tools get both names, the original first, since the strike-through
    // alone tells them nothing.
    setAccessibleName(revealed ? m_original->text() + QStringLiteral(", ") + m_name->text()
                               : m_original->text());
}

// Returned without a parent, so the caller must put it in a layout or otherwise own it. Its width
// is ignored by layouts, which keeps a long name from stretching the row.
design::ScrambleText *scrambledName(const QString &name, const QFont &font, double seconds)
{
    auto *text = new design::ScrambleText(name, true, seconds);
    text->setFont(font);
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return text;
}

QWidget *namingPlaceholderRow(QWidget *parent)
{
    auto *row = new RaisedBox(design::Radius::control, parent);
    // Height, side margins and spacing match ExampleRow, so a finished row can take this one's
    // place without a jump.
    row->setFixedHeight(int(kExampleRowHeight));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(int(design::Spacing::md), 0, int(design::Spacing::md), 0);
    layout->setSpacing(int(design::Spacing::md));
    layout->addWidget(new Spinner);
    // Takes the remaining width, which keeps the spinner at the left edge.
    layout->addWidget(new TextLabel(onboardingtexts::naming.toString(),
                                    design::font(design::TextStyle::callout), design::SystemColor::secondary),
                      1);
    return row;
}

} // namespace screens::onboardingcontrols
