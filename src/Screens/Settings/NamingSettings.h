#pragma once

#include "Screens/Settings/SettingsForm.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QComboBox;
class QLabel;
class QPushButton;

namespace screens {

class SettingsActions;
class SwitchButton;

// Asks the user to confirm restoring every original name; true to go ahead.
using RestoreConfirmer = std::function<bool(QWidget *parent)>;
// The confirmation dialog the program shows.
bool confirmRestoreWithDialog(QWidget *parent);

// The Naming page: name style and date format with a live preview, the age
// limit, the name language, tags, and restoring every original name.
class NamingSettings : public SettingsForm {
    Q_OBJECT

public:
    NamingSettings(SettingsActions &actions, RestoreConfirmer confirm = confirmRestoreWithDialog,
                   QWidget *parent = nullptr);

    // The line shown after a restore: the restored and failed counts, or none
    // when there was no library to restore from.
    static QString restoreResultText(const std::optional<std::pair<qint64, qint64>> &counts);

    QComboBox *templatePicker() const { return m_template; }
    QComboBox *dateStylePicker() const { return m_dateStyle; }
    QLabel *previewLabel() const { return m_preview; }
    QComboBox *maxAgePicker() const { return m_maxAge; }
    QLabel *languageLabel() const { return m_language; }
    SwitchButton *tagsToggle() const { return m_tags; }
    // The local model in one line.
    QLabel *localModelLabel() const { return m_model; }
    QPushButton *restoreButton() const { return m_restore; }
    // Hidden until a restore on this page finished.
    QLabel *restoreResultLabel() const { return m_restoreResult; }

private:
    void restoreAll();
    void showStored();

    SettingsActions &m_actions;
    RestoreConfirmer m_confirm;
    QComboBox *m_template;
    QComboBox *m_dateStyle;
    QLabel *m_preview;
    QComboBox *m_maxAge;
    QLabel *m_language;
    QLabel *m_model;
    SwitchButton *m_tags;
    QPushButton *m_restore;
    QLabel *m_restoreResult;
};

} // namespace screens
