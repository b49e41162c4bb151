/*
 * Builds a page of controls over the application's settings and keeps the controls in step with
 * them. A click or choice calls a setter, then showStored reads the values back, so a refused
 * change puts the control back. The settings' change signals and the shortcut's registration
 * signal lead to the same method, so changes made elsewhere appear too. The shortcut and
 * appearance pickers are tied to their values by position alone: entry n stands for element n of
 * the appcore list that filled them.
 */
#include "Screens/Settings/GeneralSettings.h"

#include "AppCore/PlimSettings.h"
#include "AppCore/SettingChoices.h"
#include "DesignSystem/Look.h"
#include "DesignSystem/Tokens.h"
#include "Platform/Log.h"
#include "Platform/LoginItem.h"
#include "Screens/Settings/SegmentedControl.h"
#include "Screens/Settings/SettingsActions.h"
#include "Screens/Settings/SettingsSection.h"
#include "Screens/Settings/SettingsTexts.h"
#include "Screens/Settings/UpdatesRow.h"
#include "Screens/Shared/SwitchButton.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace screens {

namespace texts = settingstexts;

namespace {

// A caption line in the system's red, for a failure the user must see.
QLabel *problemLine(QWidget *parent)
{
    auto *label = SettingsForm::captionText(QString(), parent);
    // paintRed recolours the WindowText role and no other, so the label has to draw its text with
    // that role for the red to show.
    label->setForegroundRole(QPalette::WindowText);
    // A hidden widget takes no room in a layout, so the row above has no gap under it until there
    // is a problem.
    label->hide();
    return label;
}

// Changes one role in a copy of the label's own palette and leaves its other colours alone. The
// colour is a fixed value from then on, so it must be set again whenever the scheme changes.
void paintRed(QLabel *label)
{
    QPalette red = label->palette();
    red.setColor(QPalette::WindowText, design::Look::of(label).red);
    label->setPalette(red);
}

// A toggle row with its problem line under it.
QWidget *withProblemLine(QWidget *row, QLabel *problem)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(design::Spacing::xs));
    column->addWidget(row);
    // The line was made as a child of the page; it moves into the box so that the row and its
    // problem form one row of the section.
    problem->setParent(box);
    column->addWidget(problem);
    return box;
}

} // namespace

// showStored uses nearly every control pointer, and those have no value until they are assigned
// here. It may therefore run only after the last control exists, which is why the call comes at
// the end.
GeneralSettings::GeneralSettings(SettingsActions &actions, QWidget *parent)
    : SettingsForm(parent), m_actions(actions)
{
    appcore::PlimSettings &settings = m_actions.settings();

    SettingsSection *first = addSection();
    m_loginError = problemLine(this);
    // toggleRow hands the switch back through the pointer argument, so m_login can be connected
    // only after this call.
    first->addRow(withProblemLine(toggleRow(texts::openAtLogin.toString(), &m_login), m_loginError));
    connect(m_login, &SwitchButton::clicked, this, &GeneralSettings::changeLoginItem);

    first->addRow(toggleRow(texts::showToast.toString(), &m_toast));
    connect(m_toast, &SwitchButton::clicked, this, [this](bool on) {
        m_actions.settings().setShowToast(on);
        showStored();
    });

    m_hotkey = picker(texts::searchShortcut.toString());
    for (const appcore::HotkeyPreset preset : appcore::allHotkeyPresets())
        m_hotkey->addItem(appcore::title(preset));
    m_hotkeyProblem = problemLine(this);
    // This text never changes; showStored only shows or hides the line. The login line differs: it
    // gets its text from each failure.
    m_hotkeyProblem->setText(texts::shortcutNotTaken.toString());
    first->addRow(withProblemLine(labeledRow(texts::searchShortcut.toString(), m_hotkey), m_hotkeyProblem));
    // activated is sent for a user's choice and not for setCurrentIndex, so showStored can set the
    // picker without storing the value again.
    connect(m_hotkey, &QComboBox::activated, this, [this](int index) {
        m_actions.settings().setHotkey(appcore::allHotkeyPresets().value(index));
        showStored();
    });

    first->addRow(toggleRow(texts::showInTaskbar.toString(), &m_taskbar));
    connect(m_taskbar, &SwitchButton::clicked, this, [this](bool on) {
        // The taskbar switch is stored under the dock icon setting; showStored reads the same one.
        m_actions.settings().setShowDockIcon(on);
        showStored();
    });

    SettingsSection *appearance = addSection(texts::appearanceHeader.toString());
    m_appearance = new SegmentedControl(texts::appearancePicker.toString());
    for (const appcore::AppearanceMode mode : appcore::allAppearanceModes())
        m_appearance->addSegment(appcore::title(mode));
    appearance->addRow(labeledRow(texts::appearancePicker.toString(), m_appearance));
    // chosen comes from clicks on a segment and not from setCurrentIndex, so showing the stored
    // mode does not store it again.
    connect(m_appearance, &SegmentedControl::chosen, this, [this](int index) {
        m_actions.settings().setAppearance(appcore::allAppearanceModes().value(index));
        showStored();
    });
    m_welcome = new QPushButton(texts::showWelcomeAgain.toString());
    // Clearing the flag is all the button does. No control on this page shows it, so showStored is
    // not needed.
    connect(m_welcome, &QPushButton::clicked, this,
            [this] { m_actions.settings().setOnboardingDone(false); });
    auto *welcomeRow = new QWidget;
    auto *welcomeLayout = new QHBoxLayout(welcomeRow);
    welcomeLayout->setContentsMargins(0, 0, 0, 0);
    welcomeLayout->addWidget(m_welcome);
    welcomeLayout->addStretch(1);
    appearance->addRow(welcomeRow);

    // Decided when the page is made: the checker is not observed.
    if (appcore::UpdateChecking *updates = m_actions.updates()) {
        SettingsSection *section = addSection(texts::updatesHeader.toString());
        m_updates = new UpdatesRow(*updates, m_actions.updateFeedSet());
        section->addRow(m_updates);
    }

    // The list works because these signals share one signature; one with other arguments would
    // need its own connect.
    for (auto signal :
         {&appcore::PlimSettings::launchAtLoginChanged, &appcore::PlimSettings::showToastChanged,
          &appcore::PlimSettings::hotkeyChanged, &appcore::PlimSettings::showDockIconChanged,
          &appcore::PlimSettings::appearanceChanged})
        connect(&settings, signal, this, &GeneralSettings::showStored);
    connect(&m_actions, &SettingsActions::hotkeyRegisteredChanged, this, &GeneralSettings::showStored);
    paintRed(m_loginError);
    paintRed(m_hotkeyProblem);
    showStored();
}

void GeneralSettings::changeEvent(QEvent *event)
{
    // The red follows the scheme.
    if (event->type() == QEvent::PaletteChange) {
        // The palettes set here belong to the labels, so the change events they cause go to the
        // labels and do not bring this handler back in.
        paintRed(m_loginError);
        paintRed(m_hotkeyProblem);
    }
    SettingsForm::changeEvent(event);
}

// Runs after the switch has already moved. If turning it on throws a LoginItemError, the message
// is shown and showStored moves the switch back to the stored value. A later success clears the
// old message. Other exception types are not caught here.
void GeneralSettings::changeLoginItem(bool enabled)
{
    try {
        m_actions.settings().setLaunchAtLogin(enabled);
        // Logs the request and the value read back separately, since the two can differ even
        // without an exception.
        qCInfo(platform::log::ui(), "open at login turned %s by the user; now %s", enabled ? "on" : "off",
               m_actions.settings().launchAtLogin() ? "on" : "off");
        m_loginError->clear();
        m_loginError->hide();
    } catch (const platform::LoginItemError &error) {
        qCWarning(platform::log::ui(), "open at login could not be turned %s: %s", enabled ? "on" : "off",
                  qUtf8Printable(error.description()));
        m_loginError->setText(error.description());
        m_loginError->show();
    }
    showStored();
}

// Only reads the settings, so it can run at any time once the controls exist. A value missing from
// its list gives index -1, which leaves the picker with nothing chosen.
void GeneralSettings::showStored()
{
    const appcore::PlimSettings &settings = m_actions.settings();
    m_login->setChecked(settings.launchAtLogin());
    m_toast->setChecked(settings.showToast());
    m_hotkey->setCurrentIndex(int(appcore::allHotkeyPresets().indexOf(settings.hotkey())));
    // Both conditions are needed: with the preset off, no shortcut is wanted, so an unregistered
    // one is no problem.
    m_hotkeyProblem->setVisible(settings.hotkey() != appcore::HotkeyPreset::off &&
                                !m_actions.hotkeyRegistered());
    m_taskbar->setChecked(settings.showDockIcon());
    m_appearance->setCurrentIndex(int(appcore::allAppearanceModes().indexOf(settings.appearance())));
}

} // namespace screens
