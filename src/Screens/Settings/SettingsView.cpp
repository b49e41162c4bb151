#include "Screens/Settings/SettingsView.h"

#include "DesignSystem/AtmosphereBackground.h"
#include "DesignSystem/Look.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Settings/FolderSettings.h"
#include "Screens/Settings/GeneralSettings.h"
#include "Screens/Settings/PrivacySettings.h"
#include "Screens/Settings/SegmentedControl.h"
#include "Screens/Settings/SettingsActions.h"
#include "Screens/Settings/SettingsTexts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace screens {

namespace texts = settingstexts;

SettingsView::SettingsView(SettingsActions &actions, std::optional<Page> initial,
                           RestoreConfirmer confirmRestore, QWidget *parent)
    : QWidget(parent), m_actions(actions), m_confirmRestore(std::move(confirmRestore))
{
    if (initial)
        m_actions.setSettingsPage(toString(*initial));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_picker = new SegmentedControl(texts::pagePickerTitle.toString(), this);
    for (const Page page : allSettingsPages())
        m_picker->addSegment(title(page));
    m_picker->setMaximumWidth(pickerMaxWidth);
    auto *pickerRow = new QHBoxLayout;
    pickerRow->setContentsMargins(int(design::Spacing::lg), int(design::Spacing::lg),
                                  int(design::Spacing::lg), 0);
    pickerRow->addWidget(m_picker);
    column->addLayout(pickerRow);
    connect(m_picker, &SegmentedControl::chosen, this, &SettingsView::choose);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The backdrop shows through the page's scroll area.
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);

    connect(&m_actions, &SettingsActions::settingsPageChanged, this, &SettingsView::showSelectedPage);
    showSelectedPage();
}

SettingsView::Page SettingsView::selectedPage() const
{
    return settingsPageFromString(m_actions.settingsPage()).value_or(Page::general);
}

void SettingsView::choose(int index)
{
    // The same text again changes nothing in the model.
    m_actions.setSettingsPage(toString(allSettingsPages().value(index, Page::general)));
}

void SettingsView::showSelectedPage()
{
    const Page page = selectedPage();
    m_picker->setCurrentIndex(int(allSettingsPages().indexOf(page)));
    if (m_shown == page)
        return;
    m_shown = page;

    QWidget *form = nullptr;
    switch (page) {
    case Page::general:
        form = new GeneralSettings(m_actions);
        break;
    case Page::naming:
        form = new NamingSettings(m_actions, m_confirmRestore);
        break;
    case Page::folders:
        form = new FolderSettings(m_actions);
        break;
    case Page::privacy:
        form = new PrivacySettings(m_actions.settings());
        break;
    }
    form->setMaximumWidth(pageMaxWidth);
    // The page column stays at most 620 wide, centred, starting at the top.
    auto *holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto *centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    // The form takes the width first, up to its maximum; the rest is split evenly around it.
    centre->addStretch(1);
    centre->addWidget(form, 1000);
    centre->addStretch(1);
    // The focus would leave with the old page for the next widget of the
    // window, outside the settings (the library's sidebar, which then chooses
    // a section of its own): the picker keeps it.
    if (QWidget *shown = m_scroll->widget(); shown && shown->isAncestorOf(window()->focusWidget())) {
        if (QToolButton *segment = m_picker->segment(m_picker->currentIndex()))
            segment->setFocus(Qt::OtherFocusReason);
    }
    QWidget *old = m_scroll->takeWidget();
    m_scroll->setWidget(holder);
    // The scroll area fills its widget's background by default; the backdrop must show.
    holder->setAutoFillBackground(false);
    m_page = form;
    if (old)
        old->deleteLater();
}

void SettingsView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    design::AtmosphereBackground::paint(p, QRectF(rect()), design::AtmosphereBackground::Intensity::subtle,
                                        design::ResolvedAppearance::of(this));
}

} // namespace screens
