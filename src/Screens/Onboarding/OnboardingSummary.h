#pragma once

#include "AppCore/SettingChoices.h"
#include "DesignSystem/Mascot.h"
#include "Store/Records.h"

#include <QList>
#include <QString>

#include <optional>

namespace screens {

class OnboardingState;

// What the guide says about a pile and about the finished setup, apart from
// how it is drawn.
namespace onboardingsummary {

// "All plim already!", "1 screenshot with a timestamp name", "N screenshots …".
QString pileCountText(int count);
// The message under the count, by band: 0, 1-20, 21-200, more.
QString pileMessage(int count);
// searching until counted, then happy for none, idle up to 50, oops beyond;
// oops also when the scan ended without an answer.
design::MascotPose pileMood(std::optional<int> count);
// The folders' names, in order, joined with ", ".
QString folderNames(const QList<store::WatchedFolder> &folders);
// A folder as the guide names it: inside the home folder its path from there
// with " › " between the names ("Pictures › Screenshots"), the home folder
// itself "your home folder", anywhere else its full path.
QString folderPlace(const QString &folder, const QString &home);
// The key-cap text of a shortcut.
QString hotkeyDisplay(appcore::HotkeyPreset preset);

// One line of the done page's summary.
struct SummaryRow {
    QString text;
    bool done = false;
    friend bool operator==(const SummaryRow &, const SummaryRow &) = default;
};
// Folder, name style, first screenshot and, with a shortcut, search.
QList<SummaryRow> setupSummary(const OnboardingState &state);

} // namespace onboardingsummary
} // namespace screens
