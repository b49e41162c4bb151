/*
 * Translates each settings page to its stored text and its visible title, and the stored text back
 * to the page, using one list that also fixes the order.
 */
#include "Screens/Settings/SettingsPage.h"

#include "Screens/Settings/SettingsTexts.h"

namespace screens {

namespace texts = settingstexts;

QString toString(SettingsPage page)
{
    switch (page) {
    case SettingsPage::general:
        return QStringLiteral("general");
    case SettingsPage::naming:
        return QStringLiteral("naming");
    case SettingsPage::folders:
        return QStringLiteral("folders");
    case SettingsPage::privacy:
        return QStringLiteral("privacy");
    }
    // Reached only by a value outside the enum. Leaving out a default case lets the compiler warn
    // about a page that was forgotten.
    return QStringLiteral("general");
}

std::optional<SettingsPage> settingsPageFromString(const QString &raw)
{
    // Comparing with toString keeps both directions in step: "naming" matches on the second round,
    // "Naming" on none.
    for (const SettingsPage page : allSettingsPages()) {
        if (toString(page) == raw)
            return page;
    }
    return std::nullopt;
}

const QList<SettingsPage> &allSettingsPages()
{
    // Built once, on the first call. A new page must be added here too, or its text is not
    // recognised when read back.
    static const QList<SettingsPage> pages{SettingsPage::general, SettingsPage::naming, SettingsPage::folders,
                                           SettingsPage::privacy};
    return pages;
}

QString title(SettingsPage page)
{
    switch (page) {
    case SettingsPage::general:
        return texts::pageGeneral.toString();
    case SettingsPage::naming:
        return texts::pageNaming.toString();
    case SettingsPage::folders:
        return texts::pageFolders.toString();
    case SettingsPage::privacy:
        return texts::pagePrivacy.toString();
    }
    return {};
}

} // namespace screens
