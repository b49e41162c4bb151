#pragma once

#include "Screens/Settings/SettingsForm.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace screens {

class SegmentedControl;
class SettingsActions;
class SwitchButton;
class UpdatesRow;

// The General page: login item, toast, search shortcut, taskbar entry,
// appearance, the welcome guide and, when the shell gave a checker, updates.
// Every control shows the stored value again after each action.
class GeneralSettings : public SettingsForm {
    Q_OBJECT

public:
    explicit GeneralSettings(SettingsActions &actions, QWidget *parent = nullptr);

    SwitchButton *loginToggle() const { return m_login; }
    // The failure of the last login-item change; hidden while there is none.
    QLabel *loginErrorLabel() const { return m_loginError; }
    SwitchButton *toastToggle() const { return m_toast; }
    QComboBox *hotkeyPicker() const { return m_hotkey; }
    QLabel *hotkeyProblemLabel() const { return m_hotkeyProblem; }
    SwitchButton *taskbarToggle() const { return m_taskbar; }
    SegmentedControl *appearancePicker() const { return m_appearance; }
    QPushButton *welcomeButton() const { return m_welcome; }
    // None without an update checker.
    UpdatesRow *updatesRow() const { return m_updates; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void changeLoginItem(bool enabled);
    void showStored();

    SettingsActions &m_actions;
    SwitchButton *m_login;
    QLabel *m_loginError;
    SwitchButton *m_toast;
    QComboBox *m_hotkey;
    QLabel *m_hotkeyProblem;
    SwitchButton *m_taskbar;
    SegmentedControl *m_appearance;
    QPushButton *m_welcome;
    UpdatesRow *m_updates = nullptr;
};

} // namespace screens
