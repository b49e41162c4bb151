#pragma once

#include "AppCore/SettingChoices.h"
#include "Namer/NameComposer.h"
#include "Pipeline/PipelineTypes.h"
#include "Platform/LoginItem.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QSettings;

namespace appcore {

// The user's choices, each persisted in the user-defaults store the moment it
// is set. Created once at start-up; lives on the main thread and is used only
// there. The store is read once, at creation; nothing is written until a
// setter runs. Every setter writes its key at once, also when the value is
// unchanged; all but onboardingDone, cleanupReminderSeen and searchHits then
// call onChange. The NOTIFY signals fire only when a value really changes.
class PlimSettings : public QObject {
    Q_OBJECT
    // `template` is a C++ keyword.
    Q_PROPERTY(
        namer::NameTemplate nameTemplate READ nameTemplate WRITE setNameTemplate NOTIFY nameTemplateChanged)
    Q_PROPERTY(appcore::DateStyle dateStyle READ dateStyle WRITE setDateStyle NOTIFY dateStyleChanged)
    Q_PROPERTY(bool showToast READ showToast WRITE setShowToast NOTIFY showToastChanged)
    Q_PROPERTY(appcore::HotkeyPreset hotkey READ hotkey WRITE setHotkey NOTIFY hotkeyChanged)
    Q_PROPERTY(qint64 maxAgeMinutes READ maxAgeMinutes WRITE setMaxAgeMinutes NOTIFY maxAgeMinutesChanged)
    Q_PROPERTY(bool showDockIcon READ showDockIcon WRITE setShowDockIcon NOTIFY showDockIconChanged)
    Q_PROPERTY(bool onboardingDone READ onboardingDone WRITE setOnboardingDone NOTIFY onboardingDoneChanged)
    Q_PROPERTY(
        appcore::AppearanceMode appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(bool excludeFlaggedText READ excludeFlaggedText WRITE setExcludeFlaggedText NOTIFY
                   excludeFlaggedTextChanged)
    Q_PROPERTY(
        bool writeFinderTags READ writeFinderTags WRITE setWriteFinderTags NOTIFY writeFinderTagsChanged)
    Q_PROPERTY(std::optional<QDateTime> cleanupReminderSeen READ cleanupReminderSeen WRITE
                   setCleanupReminderSeen NOTIFY cleanupReminderSeenChanged)
    Q_PROPERTY(qint64 searchHits READ searchHits WRITE setSearchHits NOTIFY searchHitsChanged)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin NOTIFY launchAtLoginChanged)

public:
    // The age limit is kept within these bounds, so that no stored or set
    // value (0, negative, or one whose seconds overflow) stops all naming.
    static constexpr qint64 minMaxAgeMinutes = 1;
    static constexpr qint64 maxMaxAgeMinutes = 7 * 24 * 60;

    // Over the store at `settingsFile`, with the login item under
    // `configHome`/autostart starting this executable.
    PlimSettings(const QString &settingsFile, const QString &configHome, QObject *parent = nullptr);
    // Over the standard locations (XDG_CONFIG_HOME).
    explicit PlimSettings(QObject *parent = nullptr);
    ~PlimSettings() override;

    namer::NameTemplate nameTemplate() const { return m_nameTemplate; }
    void setNameTemplate(namer::NameTemplate value);
    DateStyle dateStyle() const { return m_dateStyle; }
    void setDateStyle(DateStyle value);
    bool showToast() const { return m_showToast; }
    void setShowToast(bool value);
    HotkeyPreset hotkey() const { return m_hotkey; }
    void setHotkey(HotkeyPreset value);
    qint64 maxAgeMinutes() const { return m_maxAgeMinutes; }
    void setMaxAgeMinutes(qint64 value); // clamped to [minMaxAgeMinutes, maxMaxAgeMinutes]
    bool showDockIcon() const { return m_showDockIcon; }
    void setShowDockIcon(bool value);
    bool onboardingDone() const { return m_onboardingDone; }
    void setOnboardingDone(bool value);
    AppearanceMode appearance() const { return m_appearance; }
    void setAppearance(AppearanceMode value);
    bool excludeFlaggedText() const { return m_excludeFlaggedText; }
    void setExcludeFlaggedText(bool value);
    bool writeFinderTags() const { return m_writeFinderTags; }
    void setWriteFinderTags(bool value);
    std::optional<QDateTime> cleanupReminderSeen() const { return m_cleanupReminderSeen; }
    void setCleanupReminderSeen(std::optional<QDateTime> value); // none removes the key
    qint64 searchHits() const { return m_searchHits; }
    void setSearchHits(qint64 value);
    // The folders (by id) whose log already told how to have every new image
    // named: kept here beside the other notes of what the user was shown,
    // not in the library, which records screenshots and their renames.
    QSet<qint64> foldersToldOfEveryImage() const;
    void noteFolderToldOfEveryImage(qint64 folderId);

    // The login item's state: read at creation and after setLaunchAtLogin,
    // not stored in the settings.
    bool launchAtLogin() const { return m_launchAtLogin; }
    // Registers or unregisters the login item, then reads its state back.
    // Throws platform::LoginItemError unchanged, keeping launchAtLogin.
    void setLaunchAtLogin(bool enabled);

    // What the pipeline runs with: the naming choices, the age limit in
    // seconds and the fixed settling times.
    pipeline::PipelineSettings pipelineSettings() const;
    // A sample file name for `title` (and `app`) under the current template
    // and date style, dated now, with the ".png" extension.
    QString previewName(const QString &title, const std::optional<QString> &app = std::nullopt) const;
    // The clock previewName dates its sample with; the system clock by default.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    const std::function<void()> &onChange() const { return m_onChange; }
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

Q_SIGNALS:
    void nameTemplateChanged();
    void dateStyleChanged();
    void showToastChanged();
    void hotkeyChanged();
    void maxAgeMinutesChanged();
    void showDockIconChanged();
    void onboardingDoneChanged();
    void appearanceChanged();
    void excludeFlaggedTextChanged();
    void writeFinderTagsChanged();
    void cleanupReminderSeenChanged();
    void searchHitsChanged();
    void launchAtLoginChanged();

private:
    template <class T, class Setting>
    void update(T &field, T value, const Setting &setting, void (PlimSettings::*changed)());

    std::unique_ptr<QSettings> m_defaults;
    platform::LoginItem m_loginItem;
    std::function<void()> m_onChange;
    std::function<QDateTime()> m_now;

    namer::NameTemplate m_nameTemplate;
    DateStyle m_dateStyle;
    bool m_showToast;
    HotkeyPreset m_hotkey;
    qint64 m_maxAgeMinutes;
    bool m_showDockIcon;
    bool m_onboardingDone;
    AppearanceMode m_appearance;
    bool m_excludeFlaggedText;
    bool m_writeFinderTags;
    std::optional<QDateTime> m_cleanupReminderSeen;
    qint64 m_searchHits;
    bool m_launchAtLogin;
};

} // namespace appcore
