/*
 * Shows a row of text buttons on a glass background, of which at most one is checked. A button's
 * id in the group equals its position in the list, so the index set, read and emitted is the same
 * number. The chosen signal comes from clicks, not from setCurrentIndex.
 */
#include "Screens/SegmentedControl.h"

#include "DesignSystem/Glass.h"
#include "Screens/SearchSettingsStyle.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace screens {

namespace style = searchsettings::style;

SegmentedControl::SegmentedControl(const QString &accessibleName, QWidget *parent)
    : QWidget(parent), m_layout(new QHBoxLayout(this)), m_group(new QButtonGroup(this))
{
    setAccessibleName(accessibleName);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(2);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedControl::chosen);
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
    // The id is the list's size before the append, so the first segment gets 0; swapping these two
    // steps would shift each id by one.
    m_group->addButton(button, int(m_buttons.size()));
    m_buttons.append(button);
    m_layout->addWidget(button);
    applyLook();
}

QString SegmentedControl::title(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index)->text() : QString();
}

int SegmentedControl::currentIndex() const
{
    // Gives -1 while no segment is checked.
    return m_group->checkedId();
}

void SegmentedControl::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_buttons.size()) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while
        // clearing. An index out of range, such as -1, or 3 with three segments, leaves nothing
        // selected.
        m_group->setExclusive(false);
        for (QToolButton *button : m_buttons)
            button->setChecked(false);
        m_group->setExclusive(true);
    } else {
        m_buttons.at(index)->setChecked(true);
    }
    update();
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    design::paintGlass(p, design::roundedRect(QRectF(rect()), design::Radius::control),
                       design::GlassMaterial::control, design::ResolvedAppearance::of(this));
}

void SegmentedControl::changeEvent(QEvent *event)
{
    // The colours are written into the style sheet as fixed hex values, so a new palette needs a
    // new sheet.
    if (event->type() == QEvent::PaletteChange)
        applyLook();
    QWidget::changeEvent(event);
}

void SegmentedControl::applyLook()
{
    const bool dark = style::isDark(this);
    const QString ink = style::ink(dark).name();
    const QString selected = style::raised(dark).name();
    const QString accent = style::accent(dark).name();
    // Checked segments stand out as a raised pill with accent text.
    const QString sheet =
        QStringLiteral("QToolButton { border: none; border-radius: %1px; padding: 4px 12px; "
                       "color: %2; background: transparent; }"
                       "QToolButton:checked { background: %3; color: %4; font-weight: 600; }")
            .arg(style::radiusControl - 2)
            .arg(ink, selected, accent);
    for (QToolButton *button : m_buttons)
        button->setStyleSheet(sheet);
}

} // namespace screens
