/*
 * Shows the watched folders as rows in a settings section, with a button to add one. The button
 * only calls the actions object; its foldersChanged signal then leads to rebuild, which throws the
 * rows away and reads folders, availability and destinations afresh.
 */
#include "Screens/FolderSettings.h"

#include "Screens/FolderRow.h"
#include "Screens/SearchSettingsTexts.h"
#include "Screens/SettingsActions.h"
#include "Screens/SettingsSection.h"

#include <QLabel>
#include <QPushButton>

namespace screens {

namespace texts = searchsettings;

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
    // A reload can come from inside a row's own click handler: the section
    // deletes the old rows once that handler has returned.
    m_section->clearRows();
    // These pointers refer to rows the section is discarding, so they are dropped before new ones
    // are added.
    m_rows.clear();
    m_empty = nullptr;

    const QList<store::WatchedFolder> folders = m_actions.folders();
    if (folders.isEmpty()) {
        m_empty = captionText(texts::noFolders.toString());
        m_section->addRow(m_empty);
        return;
    }
    const QSet<qint64> unavailable = m_actions.unavailableFolderIDs();
    // Read once, so that every row is given the same moment.
    const QDateTime now = m_actions.now();
    for (const store::WatchedFolder &folder : folders) {
        // A folder without an id cannot be looked up in the set, so it counts as available.
        const bool isUnavailable = folder.id && unavailable.contains(*folder.id);
        auto *row = new FolderRow(m_actions, folder, isUnavailable, m_actions.destinationName(folder), now);
        m_section->addRow(row);
        m_rows.append(row);
    }
}

} // namespace screens
