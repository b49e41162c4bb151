#include "Screens/Settings/FolderSettings.h"

#include "Screens/Settings/FolderRow.h"
#include "Screens/Settings/SettingsActions.h"
#include "Screens/Settings/SettingsSection.h"
#include "Screens/Settings/SettingsTexts.h"

#include <QLabel>
#include <QPushButton>

namespace screens {

namespace texts = settingstexts;

FolderSettings::FolderSettings(SettingsActions &actions, QWidget *parent)
    : SettingsForm(parent), m_actions(actions)
{
    m_section = addSection(texts::watchedFolders.toString(), texts::foldersFooter.toString());
    m_add = new QPushButton(texts::addFolder.toString());
    connect(m_add, &QPushButton::clicked, this, [this] { m_actions.addFolder(); });
    addWidget(m_add, Qt::AlignLeft);
    connect(&m_actions, &SettingsActions::foldersChanged, this, &FolderSettings::rebuild);
    rebuild();
}

void FolderSettings::rebuild()
{
    // The focus would leave with the old rows for the next widget of the
    // window, outside the settings (the library's sidebar, which then chooses
    // a section of its own). "Add Folder…" holds it meanwhile, and the same
    // control of the same folder's new row takes it back.
    std::optional<qint64> focusedFolder;
    qsizetype focusedControl = -1;
    QWidget *focus = window()->focusWidget();
    for (const FolderRow *row : std::as_const(m_rows)) {
        if (row->isAncestorOf(focus)) {
            focusedFolder = row->folder().id;
            focusedControl = row->controls().indexOf(focus);
            m_add->setFocus(Qt::OtherFocusReason);
            break;
        }
    }

    // A reload can come from inside a row's own click handler: the section
    // deletes the old rows once that handler has returned.
    m_section->clearRows();
    m_rows.clear();
    m_empty = nullptr;

    const QList<store::WatchedFolder> folders = m_actions.folders();
    if (folders.isEmpty()) {
        m_empty = captionText(texts::noFolders.toString());
        m_section->addRow(m_empty);
        return;
    }
    const QSet<qint64> unavailable = m_actions.unavailableFolderIDs();
    const QDateTime now = m_actions.now();
    for (const store::WatchedFolder &folder : folders) {
        const bool isUnavailable = folder.id && unavailable.contains(*folder.id);
        auto *row = new FolderRow(m_actions, folder, isUnavailable, m_actions.destinationName(folder), now);
        m_section->addRow(row);
        m_rows.append(row);
        if (focusedFolder && folder.id == focusedFolder) {
            // Shown first: a hidden widget cannot hold the focus.
            row->show();
            if (QWidget *control = row->controls().value(focusedControl))
                control->setFocus(Qt::OtherFocusReason);
        }
    }
}

} // namespace screens
