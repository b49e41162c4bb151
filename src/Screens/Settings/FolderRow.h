#pragma once

#include "Store/Records.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

namespace screens {

class ElidedLabel;
class SettingsActions;
class SwitchButton;

// One watched folder on the Folders page, drawn from its stored record: its
// path, whether it can be reached, its two options and its filing destination.
// The switches act through the actions and then show the record again, so a
// cancelled or failed action never leaves a switch in the clicked position.
class FolderRow : public QWidget {
    Q_OBJECT

public:
    FolderRow(SettingsActions &actions, store::WatchedFolder folder, bool unavailable,
              std::optional<QString> destinationName, const QDateTime &now, QWidget *parent = nullptr);

    // `path` with the home folder written as "~" (only a whole leading folder).
    static QString abbreviatedPath(const QString &path, const QString &home);
    // The month folder a file named at `now` goes into: "yyyy-MM" in the local time zone.
    static QString filingMonth(const QDateTime &now);

    const store::WatchedFolder &folder() const { return m_folder; }
    ElidedLabel *pathLabel() const { return m_path; }
    bool showsUnavailable() const { return m_unavailable; }
    QPushButton *chooseAgainButton() const { return m_chooseAgain; }
    QToolButton *removeButton() const { return m_remove; }
    SwitchButton *allImagesToggle() const { return m_allImages; }
    SwitchButton *filingToggle() const { return m_filing; }
    // None while filing is off or its destination cannot be reached.
    QLabel *destinationLabel() const { return m_destination; }
    QPushButton *changeButton() const { return m_change; }
    // The row's controls, each always at the same place; none where the row
    // has not got that one.
    QList<QWidget *> controls() const;

private:
    void showRecord();

    SettingsActions &m_actions;
    store::WatchedFolder m_folder;
    bool m_unavailable;
    ElidedLabel *m_path;
    QPushButton *m_chooseAgain = nullptr;
    QToolButton *m_remove;
    SwitchButton *m_allImages;
    SwitchButton *m_filing;
    QLabel *m_destination = nullptr;
    QPushButton *m_change = nullptr;
};

} // namespace screens
