#pragma once

#include <QStringView>

// Every text of the search panel that a user can see, in one place. Texts
// naming a key use this desktop's words.
namespace screens::searchtexts {

inline constexpr QStringView searchPrompt = u"Search screenshots by what was on them";
inline constexpr QStringView searchFieldLabel = u"Search screenshots";
inline constexpr QStringView escKey = u"esc";
inline constexpr QStringView noMatches = u"No screenshots match. Try a word that was on the screen.";
inline constexpr QStringView openKey = u"\u21A9";
inline constexpr QStringView openLabel = u"Open";
inline constexpr QStringView revealKey = u"Ctrl+\u21A9";
inline constexpr QStringView revealLabel = u"Show in Folder";
inline constexpr QStringView copyKey = u"Ctrl+C";
inline constexpr QStringView copyLabel = u"Copy image";
inline constexpr QStringView dragHint = u"Drag into any app";

} // namespace screens::searchtexts
