/*
 * Lays a settings page out as one column that ends in a stretch, and builds the rows that go into
 * its sections. Sections and loose widgets are inserted just before that stretch, so they appear
 * in the order of the calls. The row helpers are static and hand back widgets for the caller to
 * place.
 */
#include "Screens/Settings/SettingsForm.h"

#include "DesignSystem/Look.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Settings/SettingsSection.h"
#include "Screens/Shared/SwitchButton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace screens {

namespace {

class WheelPassingComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    // Qt offers an ignored wheel event to the parent widget next, which is how it reaches the
    // scroll area.
    void wheelEvent(QWheelEvent *event) override { event->ignore(); }
};

} // namespace

QComboBox *SettingsForm::picker(const QString &accessibleName, QWidget *parent)
{
    auto *combo = new WheelPassingComboBox(parent);
    combo->setAccessibleName(accessibleName);
    return combo;
}

SettingsForm::SettingsForm(QWidget *parent) : QWidget(parent), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(int(design::Spacing::xl), int(design::Spacing::lg), int(design::Spacing::xl),
                                 int(design::Spacing::xl));
    m_column->setSpacing(int(design::Spacing::xl));
    // Takes up the spare height so that the content stays at the top. It must remain the last
    // item, since both insertions count back from it.
    m_column->addStretch(1);
}

SettingsSection *SettingsForm::addSection(const QString &header, const QString &footer)
{
    auto *section = new SettingsSection(header, footer, this);
    // The index is that of the stretch: with two sections the count is 3, so the new one goes to 2
    // and the stretch moves to 3.
    m_column->insertWidget(m_column->count() - 1, section);
    return section;
}

void SettingsForm::addWidget(QWidget *widget, Qt::Alignment alignment)
{
    widget->setParent(this);
    m_column->insertWidget(m_column->count() - 1, widget, 0, alignment);
}

QWidget *SettingsForm::labeledRow(const QString &title, QWidget *control, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(design::Spacing::md));
    auto *label = new QLabel(title, row);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // With a buddy set, a single ampersand in the title marks a shortcut key that focuses the
    // control; a literal one has to be doubled.
    label->setBuddy(control);
    layout->addWidget(label, 1);
    // The control may come without a parent, as from toggleRow; from here on the row owns it.
    control->setParent(row);
    layout->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

// `toggle` must not be null, as it is written unchecked. The switch belongs to the returned row
// and goes with it.
QWidget *SettingsForm::toggleRow(const QString &title, SwitchButton **toggle, QWidget *parent)
{
    auto *control = new SwitchButton(title);
    *toggle = control;
    return labeledRow(title, control, parent);
}

QLabel *SettingsForm::captionText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(design::font(design::TextStyle::caption));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace screens
