/*
 * Views of string literals, which callers turn into a QString with toString() before arg() fills
 * the numbered places.
 */
#pragma once

#include <QStringView>

// Every text of the cleanup page that a user can see, in one place.
namespace screens::cleanuptexts {

inline constexpr QStringView emptyTitle = u"Nothing to clean up";
inline constexpr QStringView emptyMessage =
    u"Screenshots you haven\u2019t opened in 30 days show up here. Nothing is ever deleted automatically.";
inline constexpr QStringView header = u"%1 screenshots unopened for 30 days";
inline constexpr QStringView hint = u"Everything is selected. Untick anything you want to keep.";
// %1 is the day and month from CleanupView::takenText.
inline constexpr QStringView taken = u"Taken %1 \u00b7 never opened";
// %1 is the count and %2 the size, already formatted with its unit.
inline constexpr QStringView summary = u"%1 selected \u00b7 %2";
inline constexpr QStringView recoverable = u"They stay recoverable in the Trash until you empty it.";
inline constexpr QStringView keepAll = u"Keep All";
inline constexpr QStringView moveToTrash = u"Move %1 to Trash";
inline constexpr QStringView keep = u"Keep";
inline constexpr QStringView trashValue = u"Move to Trash";

} // namespace screens::cleanuptexts
