#pragma once

#include "AppCore/UpdateChecking.h"
#include "Platform/UpdateFeed.h"

#include <QObject>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace appcore {
class AppState;
}

namespace shell {

// The update checks: on a schedule while automatic checks are on, and when
// the user asks. A release found while the user works elsewhere waits as a
// gentle reminder (the tray icon, the menu item and the banners show it);
// otherwise our update window offers the release page. Without a feed URL
// no check can start and nothing is fetched.
class UpdateController : public QObject, public appcore::UpdateChecking {
    Q_OBJECT
public:
    struct Options {
        // The update layer's own settings: "updates.feedURL" (empty by
        // default) and "updates.automaticChecks" (on by default).
        QString settingsFile;
        QByteArray publicKey = platform::updates::releaseKey();
        QString currentVersion;
        // Whether the application is in front (a found update then shows at once).
        std::function<bool()> inFront;
        // Brings the application forward before a check the user started.
        std::function<void()> activate;
        std::chrono::milliseconds firstCheck{std::chrono::minutes(1)};
        std::chrono::milliseconds interval{std::chrono::hours(24)};
    };

    UpdateController(appcore::AppState &state, std::function<void()> onShowWindow,
                     std::function<void()> onSessionEnded, Options options);
    ~UpdateController() override;

    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool value) override;
    bool canCheckForUpdates() const override;
    void checkForUpdates() override;

    QUrl feedUrl() const;
    // A scheduled check (also run by the timer).
    void checkInBackground();
    // The update window, while a session shows one.
    QWidget *window() const { return m_window.get(); }

private:
    void found(const platform::updates::CheckResult &result, bool userInitiated);
    void showWindow(const QString &message, const std::optional<platform::updates::Release> &release,
                    bool userInitiated);
    void endSession();

    appcore::AppState &m_state;
    std::function<void()> m_onShowWindow;
    std::function<void()> m_onSessionEnded;
    Options m_options;
    platform::updates::FeedClient m_client;
    QTimer m_schedule;
    QUrl m_feedUrl;
    bool m_automatic = true;
    std::optional<platform::updates::Release> m_reminder;
    std::unique_ptr<QWidget> m_window;
    // The window that says a check the user started is running, while it shows.
    QWidget *m_checkingWindow = nullptr;
    // The user closed that window: the running check's answer is dropped.
    bool m_checkCancelled = false;
};

} // namespace shell
