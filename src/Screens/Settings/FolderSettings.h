#pragma once

#include "Screens/Settings/SettingsForm.h"

#include <QList>

class QLabel;
class QPushButton;

namespace screens {

class FolderRow;
class SettingsActions;
class SettingsSection;

// The Folders page: one row per watched folder, oldest first, drawn again
// from the stored records whenever they are reloaded, and "Add Folder…".
class FolderSettings : public SettingsForm {
    Q_OBJECT

public:
    explicit FolderSettings(SettingsActions &actions, QWidget *parent = nullptr);

    QList<FolderRow *> rows() const { return m_rows; }
    // Shown only while no folder is watched.
    QLabel *emptyLabel() const { return m_empty; }
    QPushButton *addButton() const { return m_add; }

private:
    void rebuild();

    SettingsActions &m_actions;
    SettingsSection *m_section;
    QLabel *m_empty = nullptr;
    QList<FolderRow *> m_rows;
    QPushButton *m_add;
};

} // namespace screens
