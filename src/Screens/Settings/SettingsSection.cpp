/*
 * Stacks a caption, a painted box of rows and a second caption, and keeps their colours in line
 * with the palette. Rows enter the box through addRow, which puts a divider before each one after
 * the first, and leave together through clearRows. Colours and caption fonts are set in one place,
 * applyLook, which runs after construction, after each added row and on a palette change.
 */
#include "Screens/Settings/SettingsSection.h"

#include "DesignSystem/Look.h"
#include "DesignSystem/Tokens.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace screens {

namespace {

// The box behind the rows.
class SectionBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const design::Look look = design::Look::of(this);
        p.setPen(QPen(look.hairline, design::Stroke::hairline));
        p.setBrush(look.raised);
        // The half-pixel inset centres the outline on pixel middles: a box 200 wide is drawn from
        // 0.5 to 199.5, so a line one pixel wide fills the edge pixels instead of being cut in
        // half.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), int(design::Radius::control),
                          int(design::Radius::control));
    }
};

QLabel *captionLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // A hidden label takes no room in the layout. This is decided once: setting a text later on an
    // empty caption does not show it.
    label->setVisible(!text.isEmpty());
    return label;
}

} // namespace

SettingsSection::SettingsSection(const QString &header, const QString &footer, QWidget *parent)
    : QWidget(parent), m_header(captionLabel(header, this)), m_footer(captionLabel(footer, this)),
      m_box(new SectionBox(this)), m_rows(new QVBoxLayout(m_box))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(design::Spacing::snug));
    m_header->setContentsMargins(int(design::Spacing::sm), 0, int(design::Spacing::sm), 0);
    m_footer->setContentsMargins(int(design::Spacing::sm), 0, int(design::Spacing::sm), 0);
    column->addWidget(m_header);
    column->addWidget(m_box);
    column->addWidget(m_footer);
    m_rows->setContentsMargins(int(design::Spacing::md), int(design::Spacing::xs), int(design::Spacing::md),
                               int(design::Spacing::xs));
    m_rows->setSpacing(0);
    applyLook();
}

void SettingsSection::addRow(QWidget *row)
{
    // Three rows give two dividers and five layout items.
    if (m_rows->count() > 0) {
        auto *divider = new QWidget(m_box);
        divider->setFixedHeight(int(design::Stroke::hairline));
        // A plain widget paints no background by itself; this makes it fill with the Window colour
        // that applyLook sets.
        divider->setAutoFillBackground(true);
        m_dividers.append(divider);
        m_rows->addWidget(divider);
    }
    row->setParent(m_box);
    // Replaces the row's own margins. The padding is inside the row because the layout has no
    // spacing, which keeps the dividers tight between rows.
    row->setContentsMargins(0, int(design::Spacing::sm), 0, int(design::Spacing::sm));
    m_rows->addWidget(row);
    applyLook();
}

void SettingsSection::clearRows()
{
    // Deleted later: the call may come from inside one of the rows' handlers.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Hidden at once, or the old row would stay visible over its replacements until the
            // deletion runs.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands over the layout item, which is separate from the widget and must be deleted
        // here.
        delete item;
    }
    // The dividers were among the removed widgets; keeping their pointers would let the next
    // applyLook use deleted objects.
    m_dividers.clear();
}

void SettingsSection::changeEvent(QEvent *event)
{
    // applyLook sets palettes on the children only, so it does not trigger this event on the
    // section again.
    if (event->type() == QEvent::PaletteChange)
        applyLook();
    QWidget::changeEvent(event);
}

void SettingsSection::applyLook()
{
    const design::Look look = design::Look::of(this);
    // Starts from the section's current palette each time, so the other colour roles follow a
    // theme change too.
    QPalette secondary = palette();
    secondary.setColor(QPalette::WindowText, look.secondary);
    for (QLabel *label : {m_header, m_footer}) {
        label->setPalette(secondary);
        label->setFont(
            design::font(design::TextStyle::caption, label == m_header ? QFont::DemiBold : QFont::Normal));
    }
    for (QWidget *divider : std::as_const(m_dividers)) {
        QPalette line = divider->palette();
        line.setColor(QPalette::Window, look.hairline);
        divider->setPalette(line);
    }
}

} // namespace screens
