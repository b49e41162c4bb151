/*
 * Turns the guide's state into the words and mascot poses its pages show. The functions keep
 * nothing between calls: the pile functions work from a count alone, while setupSummary() reads
 * the state and its backend afresh, so a caller has to ask again after a change.
 */
#include "Screens/Onboarding/OnboardingSummary.h"

#include "Screens/Onboarding/OnboardingBackend.h"
#include "Screens/Onboarding/OnboardingState.h"
#include "Screens/Onboarding/OnboardingTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace screens::onboardingsummary {

namespace texts = onboardingtexts;

QString pileCountText(int count)
{
    if (count == 0)
        return texts::pileNone.toString();
    if (count == 1)
        return texts::pileOne.toString();
    // Plain digits, never grouped.
    return texts::pileMany.toString().arg(QString::number(count));
}

QString pileMessage(int count)
{
    if (count <= 0)
        return texts::pileMessageNone.toString();
    if (count <= 20)
        return texts::pileMessageSmall.toString();
    if (count <= 200)
        return texts::pileMessageMedium.toString();
    return texts::pileMessageLarge.toString();
}

// No value means not counted yet, which differs from a count of 0. The bands differ from those of
// pileMessage(): 50 is idle and 51 is oops, both with the same message.
design::MascotPose pileMood(std::optional<int> count)
{
    if (!count)
        return design::MascotPose::searching;
    if (*count == 0)
        return design::MascotPose::happy;
    return *count <= 50 ? design::MascotPose::idle : design::MascotPose::oops;
}

QString folderNames(const QList<store::WatchedFolder> &folders)
{
    QStringList names;
    for (const store::WatchedFolder &folder : folders)
        names.append(QFileInfo(folder.path).fileName());
    return names.join(QStringLiteral(", "));
}

QString folderPlace(const QString &folder, const QString &home)
{
    const QString path = QDir::cleanPath(folder);
    const QString base = QDir::cleanPath(home);
    if (path == base)
        return texts::homeFolder.toString();
    // The added slash keeps "/home/me2" from passing as inside "/home/me". For
    // "/home/me/Pictures/Shots", mid(9) leaves "Pictures/Shots", which is split and joined again.
    // An empty base is excluded because the prefix would then be "/" and match every absolute
    // path.
    if (!base.isEmpty() && path.startsWith(base + u'/'))
        return path.mid(base.size() + 1).split(u'/', Qt::SkipEmptyParts).join(QStringLiteral(" \u203a "));
    return path;
}

QString hotkeyDisplay(appcore::HotkeyPreset preset)
{
    return appcore::title(preset);
}

QList<SummaryRow> setupSummary(const OnboardingState &state)
{
    const OnboardingBackend &backend = state.backend();
    const QList<store::WatchedFolder> folders = backend.folders();
    QList<SummaryRow> rows;
    // Only the first folder is named, even when several are watched.
    rows.append(
        {texts::watchingFolder.toString().arg(folders.isEmpty() ? texts::noFolderYet.toString()
                                                                : QFileInfo(folders.first().path).fileName()),
         !folders.isEmpty()});
    rows.append({texts::nameStyleRow.toString().arg(
                     backend.previewName(texts::sampleTitle.toString(), texts::sampleApp.toString())),
                 true});
    const bool tried = state.latestTry().has_value();
    rows.append({(tried ? texts::namedFirst : texts::tryAnyTime).toString(), tried});
    const appcore::HotkeyPreset hotkey = backend.hotkey();
    // With the hotkey off this row is left out, as findIt is from visibleSteps(), giving three
    // rows instead of four.
    if (hotkey != appcore::HotkeyPreset::off) {
        const bool found = state.foundIt();
        rows.append(
            {(found ? texts::foundItWith : texts::searchAnyTime).toString().arg(hotkeyDisplay(hotkey)),
             found});
    }
    return rows;
}

} // namespace screens::onboardingsummary
