/*
 * Shows a row of checkable buttons as one control in which at most one segment is selected. A
 * button group holds the selection, with each button's id equal to its position, and turns clicks
 * into the chosen signal. The buttons draw only their text: the track, the pill under the checked
 * segment and the focus ring are painted by the parent beneath them. Any change of selection or
 * focus must therefore repaint the parent.
 */
#include "Screens/Settings/SegmentedControl.h"

#include "DesignSystem/FocusRing.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/Look.h"
#include "DesignSystem/Tokens.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace screens {

namespace {
// Between the track's edge and the segments.
constexpr int trackInset = int(design::Metrics::segmentInset);
} // namespace

SegmentedControl::SegmentedControl(const QString &accessibleName, QWidget *parent)
    : QWidget(parent), m_layout(new QHBoxLayout(this)), m_group(new QButtonGroup(this))
{
    setAccessibleName(accessibleName);
    m_layout->setContentsMargins(trackInset, trackInset, trackInset, trackInset);
    m_layout->setSpacing(trackInset);
    m_group->setExclusive(true);
    // idClicked follows clicks, while idToggled below also follows setChecked. Setting the index
    // from code thus moves the pill without sending chosen. A click on the segment already checked
    // sends chosen again with the same index.
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedControl::chosen);
    // The pill is painted here, under the segments.
    connect(m_group, &QButtonGroup::idToggled, this, [this] { update(); });
}

void SegmentedControl::addSegment(const QString &title)
{
    auto *button = new QToolButton(this);
    button->setText(title);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setCursor(Qt::PointingHandCursor);
    // The ring round a focused segment is painted here, under the segments.
    button->installEventFilter(this);
    // The id is the size before the append, so the first segment gets 0 and the second 1.
    // Appending first would shift every id by one.
    m_group->addButton(button, int(m_buttons.size()));
    m_buttons.append(button);
    m_layout->addWidget(button);
    // The new button has no style sheet yet; this gives it one and sets the same sheet on the
    // earlier ones.
    applyLook();
}

QString SegmentedControl::title(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index)->text() : QString();
}

// Gives -1 while no segment is checked.
int SegmentedControl::currentIndex() const
{
    return m_group->checkedId();
}

// An index outside the segments clears the selection: with three segments, 2 checks the last,
// while -1 and 3 check none.
void SegmentedControl::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_buttons.size()) {
        // An exclusive group does not let its checked button be unchecked, so the rule is lifted
        // while clearing and then restored.
        m_group->setExclusive(false);
        for (QToolButton *button : m_buttons)
            button->setChecked(false);
        m_group->setExclusive(true);
    } else {
        m_buttons.at(index)->setChecked(true);
    }
    update();
}

// The order matters, as later shapes cover earlier ones: track, pill, then rings. The buttons are
// child widgets and paint their text over all of it.
void SegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto look = design::ResolvedAppearance::of(this);
    const QPainterPath track = design::roundedRect(QRectF(rect()), design::Radius::control);
    design::paintGlass(p, track, design::GlassMaterial::control, look);
    // Light glass on a white card is white: the faint control fill sinks the
    // track and an outline lifts the pill, so both show in either scheme.
    p.fillPath(track, look.color(design::SystemColor::quaternary));
    if (const QToolButton *checked = segment(currentIndex())) {
        // A pen is centred on its path, so half a pixel inwards puts a one-pixel line on whole
        // pixels. A segment from 2 to 62 gets a pill from 2.5 to 61.5.
        const QRectF pill = QRectF(checked->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(look.color(design::PlimColor::hairline), design::Stroke::hairline));
        p.setBrush(look.color(design::PlimColor::raised));
        p.drawPath(design::roundedRect(pill, design::Radius::inner(design::Radius::control, trackInset)));
    }
    // Looks at every segment, not just the checked one, since the focus can be on a segment that
    // is not selected.
    for (const QToolButton *button : std::as_const(m_buttons))
        if (design::showsFocusRing(*button)) {
            // The ring's whole width inside the segment.
            constexpr double ring = design::Stroke::focusRing / 2;
            p.setPen(design::focusRingPen(look));
            p.setBrush(Qt::NoBrush);
            p.drawPath(design::roundedRect(QRectF(button->geometry()).adjusted(ring, ring, -ring, -ring),
                                           design::Radius::inner(design::Radius::control, trackInset)));
        }
}

bool SegmentedControl::eventFilter(QObject *watched, QEvent *event)
{
    // A focus change repaints the button, but the ring belongs to this widget and needs its own
    // update. The event is only observed and still reaches the button.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    return QWidget::eventFilter(watched, event);
}

void SegmentedControl::changeEvent(QEvent *event)
{
    // The style sheets hold colours as fixed text, so a new palette reaches the segments only when
    // the sheets are built again.
    if (event->type() == QEvent::PaletteChange)
        applyLook();
    QWidget::changeEvent(event);
}

void SegmentedControl::applyLook()
{
    const design::Look look = design::Look::of(this);
    const QString ink = look.ink.name();
    const QString accent = look.accent.name();
    // The checked segment sits on the pill that paintEvent draws, in accent text.
    const QString sheet =
        QStringLiteral("QToolButton { border: none; padding: %3px %4px; color: %1; background: transparent; }"
                       "QToolButton:checked { color: %2; font-weight: 600; }")
            .arg(ink, accent)
            .arg(int(design::Spacing::xs))
            .arg(int(design::Spacing::md));
    for (QToolButton *button : m_buttons)
        button->setStyleSheet(sheet);
}

} // namespace screens
