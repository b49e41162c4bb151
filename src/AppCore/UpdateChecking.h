#pragma once

namespace appcore {

// How the application state and the settings reach the update checker.
class UpdateChecking {
public:
    virtual ~UpdateChecking() = default;

    // Whether the checker looks for updates by itself on its schedule.
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool value) = 0;
    // Whether a check can start now.
    virtual bool canCheckForUpdates() const = 0;
    // Starts a check the user asked for.
    virtual void checkForUpdates() = 0;
};

} // namespace appcore
