#pragma once

#include <QStringView>

// Every text a user can see in the shared rows, buttons and banners, in one
// place. Texts that name a desktop feature are worded for Linux here.
namespace screens::texts {

// Row actions.
inline constexpr QStringView undoRename = u"Undo rename";
inline constexpr QStringView editName = u"Edit name";
inline constexpr QStringView showInFolder = u"Show in Folder";

// Spoken description of a screenshot.
inline constexpr QStringView labelRenamed = u"renamed ";
inline constexpr QStringView labelWas = u"was ";
inline constexpr QStringView labelSensitive = u"contains sensitive information";
inline constexpr QStringView labelSeparator = u", ";

// Compact age.
inline constexpr QStringView ageNow = u"now";
inline constexpr QStringView ageMinutes = u" min";
inline constexpr QStringView ageHours = u" hr";
inline constexpr QStringView ageDays = u" d";

// Relative time, full units.
inline constexpr QStringView relativeNow = u"now";
inline constexpr QStringView relativeAgo = u"%1 ago";
inline constexpr QStringView relativeIn = u"in %1";

// Status banners.
inline constexpr QStringView bannerModelOff = u"Names are basic until a local model is on.";
inline constexpr QStringView bannerModelDownloading =
    u"The local model is still downloading. Names are basic meanwhile.";
inline constexpr QStringView bannerModelNotEligible =
    u"This computer can\u2019t run a local model, so names come from the text on screen.";
inline constexpr QStringView bannerUpdate = u"Plimvale %1 is ready to install.";
inline constexpr QStringView bannerPaused = u"Renaming is paused. New screenshots keep their names.";
inline constexpr QStringView bannerCleanup = u"%1 screenshots haven\u2019t been opened in 30 days.";
inline constexpr QStringView bannerUnreachable = u"Can\u2019t reach %1.";
inline constexpr QStringView openSettings = u"Open Settings";

// The local model, in one line: %1 the model, %2 its server, %3 how to start one.
inline constexpr QStringView localModelChecking = u"Local model %1 at %2: asking whether it answers\u2026";
inline constexpr QStringView localModelAnswers = u"Local model %1 at %2 answers and names your screenshots.";
inline constexpr QStringView localModelSilent =
    u"Nothing answers at %2, so %1 isn\u2019t used. Start one: %3";
inline constexpr QStringView localModelNotReady = u"%2 answers, but %1 isn\u2019t ready yet. Start one: %3";
inline constexpr QStringView localModelRefused =
    u"%2 isn\u2019t on this computer, so %1 is never asked; names come from the text on screen.";
// The README's one line for starting a local model; %1 the model.
inline constexpr QStringView localModelStartCommand = u"ollama serve & ollama pull %1";
inline constexpr QStringView install = u"Install\u2026";
inline constexpr QStringView resume = u"Resume";
inline constexpr QStringView review = u"Review";
inline constexpr QStringView notNow = u"Not now";
inline constexpr QStringView chooseFolderAgain = u"Choose Folder Again";
inline constexpr QStringView dismiss = u"Dismiss";

} // namespace screens::texts
