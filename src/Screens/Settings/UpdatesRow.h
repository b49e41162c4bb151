#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace appcore {
class UpdateChecking;
}

namespace screens {

class SwitchButton;

// The application's version and build as the version line shows them.
struct VersionInfo {
    std::optional<QString> shortVersion;
    std::optional<QString> build;

    // The application's version, and the build from the application object's
    // "buildVersion" property when the shell sets one.
    static VersionInfo current();
};

// The rows of the Updates section: automatic checks, the version line with
// "Check Now", and what a check sends. `updates` must outlive the row.
class UpdatesRow : public QWidget {
    Q_OBJECT

public:
    UpdatesRow(appcore::UpdateChecking &updates, bool feedSet, VersionInfo version = VersionInfo::current(),
               QWidget *parent = nullptr);

    // "Version 1.2 (45)", with "?" for a part that is unknown.
    static QString versionText(const VersionInfo &version);

    SwitchButton *automaticToggle() const { return m_automaticToggle; }
    QPushButton *checkNowButton() const { return m_checkNow; }
    QLabel *versionLabel() const { return m_version; }
    // Shown only when no update address is set.
    QLabel *noFeedLabel() const { return m_noFeed; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setAutomatic(bool value);

    appcore::UpdateChecking &m_updates;
    // The toggle's value: a copy of the checker's setting, written back on every change.
    bool m_automatic = true;
    bool m_appeared = false;
    SwitchButton *m_automaticToggle;
    QLabel *m_version;
    QPushButton *m_checkNow;
    QLabel *m_noFeed;
};

} // namespace screens
