/*
 * Holds the guide's wording as compile-time string views over literals, so including it in several
 * sources creates no duplicate definitions and needs no set-up at start. Code that shows a text
 * first turns it into a QString with toString() and then fills %1 or %2 with arg(). A placeholder
 * is therefore part of the contract with the calling code: removing one loses the value passed for
 * it, and adding one leaves it visible on screen.
 */
#pragma once

#include <QStringView>

// Every text the welcome guide and the main window root show, in one place.
// Texts that named keys, tools or features of another desktop carry this
// desktop's equivalent.
namespace screens::onboardingtexts {

// Bottom bar.
inline constexpr QStringView skipIntro = u"Skip Intro";
inline constexpr QStringView back = u"Back";
// primaryTitle() falls back to this on each step that has nothing to skip, and uses it on the
// others once their task is done.
inline constexpr QStringView continueTitle = u"Continue";
// The folder step's button while no folder is watched; with one it reads continueTitle.
inline constexpr QStringView skipForNow = u"Skip for Now";
// Used on the try-it and find-it steps until latestTry() or foundIt() reports success.
inline constexpr QStringView skip = u"Skip";
inline constexpr QStringView startUsing = u"Start Using Plimvale";
inline constexpr QStringView plimMyPile = u"Plim My Pile (%1)";
// arg() fills the lowest-numbered placeholder first, so the position is passed before the total.
inline constexpr QStringView stepOf = u"Step %1 of %2";

// Welcome page.
inline constexpr QStringView hiTitle = u"Hi, I\u2019m Plim.";
// The compiler joins adjacent literals without adding anything, so each piece that continues needs
// its own space at the end.
inline constexpr QStringView hiSubtitle =
    u"I give every new screenshot a real name, so you can find it later. "
    u"It all happens on this computer. Nothing leaves it.";
// welcomeExamples() pairs each Original with the Name of the same number. A fourth pair would need
// an entry there and a higher kExampleCount before it could appear.
inline constexpr QStringView example1Original = u"Screenshot from 2026-11-27 09-41-03.png";
inline constexpr QStringView example1Name = u"Stripe invoice November 2026.png";
inline constexpr QStringView example2Original = u"Screenshot from 2026-11-27 09-44-17.png";
inline constexpr QStringView example2Name = u"VS Code build error missing import.png";
inline constexpr QStringView example3Original = u"Screenshot from 2026-11-27 10-02-51.png";
inline constexpr QStringView example3Name = u"Figma onboarding flow v3.png";

// Folder page.
inline constexpr QStringView folderTitle = u"Where do your screenshots land?";
// %1 is where the user's tool saves, as folderPlace() writes it.
inline constexpr QStringView folderSubtitle =
    u"Your screenshot tool saves them to %1 unless you changed it in its "
    u"settings. Give me that folder and I\u2019ll only ever touch new screenshots in it.";
// Starts in lower case because folderPlace() returns it for use inside a sentence, as in
// folderSubtitle.
inline constexpr QStringView homeFolder = u"your home folder";
inline constexpr QStringView allowFolder = u"Allow Screenshot Folder\u2026";
inline constexpr QStringView addAnotherFolder = u"Add Another Folder\u2026";
inline constexpr QStringView folderTip =
    u"Tip: names arrive as soon as your screenshot tool saves the file. A tool that asks where to "
    u"save keeps it until you confirm.";
inline constexpr QStringView watching = u"Watching %1";
inline constexpr QStringView lookingThrough = u"Looking through your screenshots\u2026";
// The folders' names: said as the popover's banner says it.
inline constexpr QStringView scanFailed = u"Can\u2019t reach %1 right now, so I can\u2019t look through it yet.";
// pileCountText() picks this for exactly 0, pileOne for exactly 1 and pileMany for the rest.
inline constexpr QStringView pileNone = u"All plim already!";
inline constexpr QStringView pileOne = u"1 screenshot with a timestamp name";
// %1 receives plain digits, so 1234 reads "1234 screenshots" with no separator.
inline constexpr QStringView pileMany = u"%1 screenshots with timestamp names";
// This and the next three follow the bands in pileMessage(): 20 still gets the small text, 21 the
// medium one, 200 the medium one and 201 the large one.
inline constexpr QStringView pileMessageNone =
    u"No \u201cScreenshot from 2026-\u2026\u201d files here. New ones get real names from now on.";
inline constexpr QStringView pileMessageSmall = u"A small pile. I can name those too, if you like.";
inline constexpr QStringView pileMessageMedium = u"That\u2019s a pile. Want to see what I\u2019d call them?";
inline constexpr QStringView pileMessageLarge =
    u"That\u2019s quite a pile! Let me show you what I\u2019d call them.";

// Pile page.
inline constexpr QStringView pileTitle = u"Here\u2019s what I\u2019d call them";
inline constexpr QStringView pileSubtitle =
    u"Your newest few, named by me. Nothing changes until you say so: renaming happens in Batch "
    u"Rename, with every name shown first.";
inline constexpr QStringView naming = u"Naming\u2026";
// Set by takeProposals() when no names came back, whether the request failed, was cancelled or
// returned an empty list.
inline constexpr QStringView previewFailed =
    u"I couldn\u2019t name these just now. Batch Rename can try again at the end.";

// Style page.
inline constexpr QStringView styleTitle = u"Pick a name style";
inline constexpr QStringView styleSubtitle = u"Change it any time in Settings \u203a Naming.";
inline constexpr QStringView nameStyle = u"Name style";
inline constexpr QStringView templateName = u"Name";
inline constexpr QStringView templateNameDate = u"Name and date";
inline constexpr QStringView templateDateName = u"Date and name";
inline constexpr QStringView templateAppName = u"App and name";
// Passed with sampleApp to the backend's previewName() for the summary's name style row. It is the
// first welcome example's new name without the extension, so a change to one calls for the same
// change to the other.
inline constexpr QStringView sampleTitle = u"Stripe invoice November 2026";
inline constexpr QStringView sampleApp = u"Firefox";
inline constexpr QStringView previewLabel = u"Preview: %1";
inline constexpr QStringView modelReady = u"A local model helps me name things, right here on this computer.";
inline constexpr QStringView modelOff =
    u"Turn on a local model for my best names. Until then, I name from the text on screen.";
inline constexpr QStringView modelDownloading =
    u"The local model is still downloading. My names get better once it\u2019s ready.";
inline constexpr QStringView modelNotEligible =
    u"This computer can\u2019t run a local model, so I name from the text on screen.";
inline constexpr QStringView openSettings = u"Open Settings";

// Try-it page.
inline constexpr QStringView tryTitle = u"Try it now";
inline constexpr QStringView trySubtitle = u"Take a screenshot of anything and watch me name it.";
inline constexpr QStringView screenshotKey = u"Print Screen";
inline constexpr QStringView tryHint = u"then drag over anything on screen";
inline constexpr QStringView nailedIt = u"Nailed it!";
inline constexpr QStringView pickFolderFirst = u"Pick a folder first, so I can see your screenshots.";
inline constexpr QStringView waitingForScreenshot = u"Waiting for your screenshot\u2026";
inline constexpr QStringView waitingNote =
    u"Your screenshot tool saves it a moment after you take it, and I name it as soon as it lands.";

// Find-it page.
inline constexpr QStringView findTitle = u"Now find it again";
inline constexpr QStringView findSubtitle =
    u"Press the search shortcut from any app and type a word that was on the screen.";
inline constexpr QStringView findHint = u"then type a word from your screenshot";
inline constexpr QStringView foundIt = u"That\u2019s the one. Use it any time, from any app.";
inline constexpr QStringView goOnPress = u"Go on, press %1.";
inline constexpr QStringView searchNote =
    u"Search reads the text on every screenshot, so a single word is enough.";

// Done page.
inline constexpr QStringView doneTitle = u"You\u2019re all set";
inline constexpr QStringView doneSubtitle =
    u"I\u2019ll quietly name every new screenshot. Undo is always one "
    u"click away, and every original name is kept.";
// The summary's first row. It has the same wording as watching but is a separate constant, so
// either can be reworded alone.
inline constexpr QStringView watchingFolder = u"Watching %1";
// Takes the place of the folder name in watchingFolder and gives "Watching no folder yet", hence
// the lower case.
inline constexpr QStringView noFolderYet = u"no folder yet";
// %1 is a whole sample name built by the backend, not the title of a style.
inline constexpr QStringView nameStyleRow = u"Name style: %1";
// Shown with a finished mark once latestTry() has a value; until then the row reads tryAnyTime.
inline constexpr QStringView namedFirst = u"Named your first screenshot";
inline constexpr QStringView tryAnyTime = u"Try a screenshot any time with Print Screen";
// setupSummary() chooses between this and searchAnyTime and calls arg() once on the chosen text,
// so both must keep a %1 for the shortcut.
inline constexpr QStringView foundItWith = u"Found it with %1";
inline constexpr QStringView searchAnyTime = u"Search any time with %1";

// Main window root.
inline constexpr QStringView libraryPlaceholder = u"The library appears here.";

} // namespace screens::onboardingtexts
