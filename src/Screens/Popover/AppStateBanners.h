#pragma once

#include "AppCore/AppState.h"
#include "Screens/Popover/StatusBannersState.h"

#include <QPointer>

#include <functional>

namespace screens {

// The banners' view of the real application state. `Interface` is
// StatusBannersState or an interface built on it, so screens that show the
// banners share this one forwarding.
template <class Interface> class AppStateBannersOver : public Interface {
public:
    // `openModelSettings` shows where the local model is set up; without
    // one the settings come forward on the page that shows the model.
    explicit AppStateBannersOver(appcore::AppState *state, std::function<void()> openModelSettings = {},
                                 QObject *parent = nullptr)
        : Interface(parent), m_state(state), m_openModelSettings(std::move(openModelSettings))
    {
        using appcore::AppState;
        for (auto signal :
             {&AppState::modelBannerChanged, &AppState::pendingUpdateVersionChanged,
              &AppState::isPausedChanged, &AppState::cleanupReminderCountChanged, &AppState::foldersChanged,
              &AppState::unavailableFolderIDsChanged, &AppState::lastErrorChanged})
            QObject::connect(state, signal, this, &StatusBannersState::changed);
    }

    appcore::ModelBanner modelBanner() const override { return m_state->modelBanner(); }
    std::optional<QString> pendingUpdateVersion() const override { return m_state->pendingUpdateVersion(); }
    bool isPaused() const override { return m_state->isPaused(); }
    int cleanupReminderCount() const override { return m_state->cleanupReminderCount(); }
    QList<store::WatchedFolder> folders() const override { return m_state->folders(); }
    QSet<qint64> unavailableFolderIDs() const override { return m_state->unavailableFolderIDs(); }
    std::optional<QString> lastError() const override { return m_state->lastError(); }

    void openModelSettings() override
    {
        if (m_openModelSettings)
            m_openModelSettings();
        else
            m_state->revealModelSettings();
    }
    void installUpdate() override
    {
        if (const auto &updates = m_state->updates())
            updates->checkForUpdates();
    }
    void setIsPaused(bool paused) override { m_state->setIsPaused(paused); }
    void reviewCleanup() override { m_state->reviewCleanup(); }
    void dismissCleanupReminder() override { m_state->dismissCleanupReminder(); }
    void addFolder() override { m_state->addFolder(); }
    void clearLastError() override { m_state->clearLastError(); }

protected:
    appcore::AppState *appState() const { return m_state; }

private:
    appcore::AppState *m_state;
    std::function<void()> m_openModelSettings;
};

using AppStateBanners = AppStateBannersOver<StatusBannersState>;

} // namespace screens
