/*
 * Ties a toggle, a version line and a check button to an update checker. The row keeps its own
 * copy of the automatic setting, loads it from the checker when first shown, and passes later
 * changes through setAutomatic, which writes to the checker only when the value differs. Whether a
 * check can start is read again at each show.
 */
#include "Screens/Settings/UpdatesRow.h"

#include "AppCore/UpdateChecking.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Settings/SettingsForm.h"
#include "Screens/Settings/SettingsTexts.h"
#include "Screens/Shared/SwitchButton.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace screens {

namespace texts = settingstexts;

VersionInfo VersionInfo::current()
{
    VersionInfo info;
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty())
        info.shortVersion = version;
    const QVariant build =
        QCoreApplication::instance() ? QCoreApplication::instance()->property("buildVersion") : QVariant();
    // A property of another type, such as an int, leaves the build unset, and versionText then
    // prints the unknown text for it.
    if (build.typeId() == QMetaType::QString)
        info.build = build.toString();
    return info;
}

QString UpdatesRow::versionText(const VersionInfo &version)
{
    const QString unknown = texts::unknownVersion.toString();
    return texts::versionPrefix.toString() + version.shortVersion.value_or(unknown) + QStringLiteral(" (") +
           version.build.value_or(unknown) + QStringLiteral(")");
}

UpdatesRow::UpdatesRow(appcore::UpdateChecking &updates, bool feedSet, VersionInfo version, QWidget *parent)
    : QWidget(parent), m_updates(updates)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(design::Spacing::sm));
    column->addWidget(
        SettingsForm::toggleRow(texts::checkAutomatically.toString(), &m_automaticToggle, this));
    m_automaticToggle->setChecked(m_automatic);
    // clicked comes from activation, not from setChecked, so setAutomatic can set the toggle
    // without calling itself again.
    connect(m_automaticToggle, &SwitchButton::clicked, this, &UpdatesRow::setAutomatic);

    m_checkNow = new QPushButton(texts::checkNow.toString());
    m_checkNow->setEnabled(m_updates.canCheckForUpdates());
    connect(m_checkNow, &QPushButton::clicked, this, [this] { m_updates.checkForUpdates(); });
    auto *versionRow = SettingsForm::labeledRow(versionText(version), m_checkNow, this);
    m_version = versionRow->findChild<QLabel *>();
    column->addWidget(versionRow);

    m_noFeed = SettingsForm::captionText(texts::noUpdateFeed.toString(), this);
    m_noFeed->setVisible(!feedSet);
    column->addWidget(m_noFeed);
    column->addWidget(SettingsForm::captionText(texts::updatesExplained.toString(), this));
}

void UpdatesRow::setAutomatic(bool value)
{
    // Set before the early return, so the toggle matches the value even when there is nothing to
    // write.
    m_automaticToggle->setChecked(value);
    if (value == m_automatic)
        return;
    m_automatic = value;
    m_updates.setAutomaticallyChecksForUpdates(value);
}

void UpdatesRow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Read when the row is drawn again; the checker is not observed.
    m_checkNow->setEnabled(m_updates.canCheckForUpdates());
    if (m_appeared)
        return;
    // Only the first show loads the setting. The copy starts as true: a checker that says false
    // moves the toggle and gets false written back, while true changes nothing.
    m_appeared = true;
    setAutomatic(m_updates.automaticallyChecksForUpdates());
}

} // namespace screens
