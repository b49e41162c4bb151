/*
 * Holds the wording of the settings pages as compile-time views over string literals, which live
 * as long as the program, so a view can be kept or passed by value. Code that needs a QString
 * makes one with toString(), as the page titles do. Texts with %1 or %2 are patterns whose markers
 * must be filled before they are shown.
 */
#pragma once

#include <QStringView>

// Every text of the settings pages that a user can see, in one place. Texts
// naming a key or a desktop feature use this desktop's words.
namespace screens::settingstexts {

// Settings view.
inline constexpr QStringView pagePickerTitle = u"Settings page";
inline constexpr QStringView windowTitle = u"Plimvale Settings";
// These four become the segment titles of the page picker, by way of title(). They are separate
// from the stored page names, so rewording them does not disturb a saved choice.
inline constexpr QStringView pageGeneral = u"General";
inline constexpr QStringView pageNaming = u"Naming";
inline constexpr QStringView pageFolders = u"Folders";
inline constexpr QStringView pagePrivacy = u"Privacy";
inline constexpr QStringView noPagePlaceholder = u"This page is not available here.";

// General.
inline constexpr QStringView openAtLogin = u"Open Plimvale at login";
inline constexpr QStringView showToast = u"Show a toast after each rename";
inline constexpr QStringView searchShortcut = u"Search shortcut";
// The apostrophe is written as an escape, like the other typographic characters here, so the text
// does not depend on the encoding the compiler assumes for the source.
inline constexpr QStringView shortcutNotTaken =
    u"Another program holds this shortcut, so it doesn\u2019t open the search. Choose another one.";
inline constexpr QStringView showInTaskbar = u"Show Plimvale in the taskbar";
inline constexpr QStringView appearanceHeader = u"Appearance";
// The same word as the header, but a constant of its own, so either can be reworded alone.
inline constexpr QStringView appearancePicker = u"Appearance";
inline constexpr QStringView showWelcomeAgain = u"Show the Welcome Guide Again";
inline constexpr QStringView updatesHeader = u"Updates";

// Updates row.
inline constexpr QStringView checkAutomatically = u"Check for updates automatically";
inline constexpr QStringView checkNow = u"Check Now";
// Ends in a space so that the version can be appended directly: with "1.2" it reads "Version 1.2",
// with the text below "Version ?".
inline constexpr QStringView versionPrefix = u"Version ";
inline constexpr QStringView unknownVersion = u"?";
// The compiler joins neighbouring literals without adding anything, so the space that ends the
// first piece is what separates "version" from "exists". The text states what the check sends and
// has to change if that does.
inline constexpr QStringView updatesExplained =
    u"The check asks the Plimvale web site whether a newer version "
    u"exists. It sends nothing about your screenshots or your computer.";
inline constexpr QStringView noUpdateFeed =
    u"No update address is set, so Plimvale can\u2019t check for updates.";

// Naming.
inline constexpr QStringView nameStyle = u"Name style";
inline constexpr QStringView templateName = u"Name";
inline constexpr QStringView templateNameDate = u"Name and date";
inline constexpr QStringView templateDateName = u"Date and name";
inline constexpr QStringView templateAppName = u"App and name";
inline constexpr QStringView dateFormat = u"Date format";
inline constexpr QStringView preview = u"Preview";
inline constexpr QStringView previewTitle = u"Stripe invoice November 2026";
inline constexpr QStringView previewApp = u"Firefox";
inline constexpr QStringView maxAge = u"Rename automatically if newer than";
inline constexpr QStringView localModel = u"Local model";
// The number is part of the words here and in the next two, so a changed duration needs a changed
// text as well.
inline constexpr QStringView minutes5 = u"5 minutes";
inline constexpr QStringView minutes10 = u"10 minutes";
inline constexpr QStringView minutes30 = u"30 minutes";
inline constexpr QStringView nameLanguage = u"Name language";
inline constexpr QStringView english = u"English";
inline constexpr QStringView moreLanguages = u"More languages arrive in a later version.";
inline constexpr QStringView writeTags = u"Tag renamed files by category (Receipt, Code, Chat\u2026)";
// The closing ellipsis follows the desktop custom for a command that asks something before it
// acts; the question is restoreConfirmTitle.
inline constexpr QStringView restoreAll = u"Restore All Original Names\u2026";
inline constexpr QStringView restoreFooter =
    u"Puts every renamed screenshot back to the name (and folder) it had "
    u"before Plimvale. Nothing is lost: Plimvale keeps every original name.";
inline constexpr QStringView restoreConfirmTitle = u"Restore every screenshot\u2019s original name?";
// The confirmation's window title: the question itself reads in the dialog,
// where the window manager cannot cut it short.
inline constexpr QStringView restoreConfirmWindowTitle = u"Restore Original Names";
inline constexpr QStringView restoreConfirmAction = u"Restore All";
inline constexpr QStringView restoreConfirmMessage = u"You can rename them again any time with Batch Rename.";
// One and many are whole sentences because the noun changes with the count: 1 reads "Restored 1
// screenshot.", while 5 put into the next text reads "Restored 5 screenshots."
inline constexpr QStringView restoredOne = u"Restored 1 screenshot.";
inline constexpr QStringView restoredMany = u"Restored %1 screenshots.";
// %1 is the restored count and %2 the failed one, in the order of the pair that
// restoreAllOriginalNames gives. With 7 and 2 it reads "Restored 7. 2 were changed since and
// stayed as they are."
inline constexpr QStringView restoredWithFailures =
    u"Restored %1. %2 were changed since and stayed as they are.";
// For the result without any counts, which is not the same as a restore that found nothing to do
// and counted 0.
inline constexpr QStringView restoreWithoutLibrary =
    u"Nothing could be restored: the Plimvale library isn\u2019t open.";

// Folders.
inline constexpr QStringView watchedFolders = u"Watched folders";
inline constexpr QStringView foldersFooter =
    u"Plimvale only renames new screenshots in these folders, never other files.";
inline constexpr QStringView noFolders = u"No folders yet.";
inline constexpr QStringView addFolder = u"Add Folder\u2026";
inline constexpr QStringView chooseAgain = u"Choose Again";
inline constexpr QStringView stopWatching = u"Stop watching this folder";
inline constexpr QStringView allImages = u"Treat every new image as a screenshot (for other capture apps)";
inline constexpr QStringView fileByMonth = u"File renamed screenshots into a folder, by month";
// The escape is an arrow to the right; with "Shots" and "May" the rest reads "Shots/May". Filling
// both markers in one arg call matters when the first value itself contains "%2", which a second,
// chained call would replace.
inline constexpr QStringView destination = u"\u2192 %1/%2";
inline constexpr QStringView changeDestination = u"Change\u2026";

// Privacy.
inline constexpr QStringView privacyLocal =
    u"Screenshots are named and searched on this computer. Nothing is uploaded.";
inline constexpr QStringView privacySensitive =
    u"Card numbers, one-time codes, passwords and API keys are kept out of file names.";
inline constexpr QStringView excludeFlagged = u"Keep the text of flagged screenshots out of search";
// Belongs to the switch text above and announces that turning it on also deletes, so the user
// learns this before using it.
inline constexpr QStringView excludeFlaggedFooter =
    u"Screenshots showing card numbers, codes, passwords or keys stay findable by name, but their on-screen "
    u"text "
    u"isn\u2019t stored. Turning this on removes text already stored.";
inline constexpr QStringView networkHeader = u"Network";
// The space after "No" closes the first piece on purpose; without it the joined text would read
// "Noscreenshots".
inline constexpr QStringView networkText = u"Plimvale connects to the network only to check for updates. No "
                                           u"screenshots, names or recognized text are ever sent.";

} // namespace screens::settingstexts
