#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace screens {

// The pages of the settings view, in the order of its picker. The raw text is
// the case name; it is what the library model keeps as the chosen page.
enum class SettingsPage { general, naming, folders, privacy };

QString toString(SettingsPage page);
// Exact match only (case-sensitive, untrimmed); any other text gives none.
std::optional<SettingsPage> settingsPageFromString(const QString &raw);
const QList<SettingsPage> &allSettingsPages();
QString title(SettingsPage page); // e.g. "General"

} // namespace screens
