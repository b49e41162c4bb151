#pragma once

#include "Screens/Popover/StatusBannersState.h"
#include "Screens/Shared/ScreenshotActions.h"

#include <QObject>

namespace appcore {
class SearchModel;
}

namespace screens {

// What the tray popover reads and does besides its banners. Main thread only.
class PopoverState : public StatusBannersState {
    Q_OBJECT

public:
    using StatusBannersState::StatusBannersState;

    // The screenshots renamed most recently, newest first (at most five).
    virtual QList<store::Screenshot> recent() const = 0;
    // A new search model over the library, owned by `parent`.
    virtual appcore::SearchModel *makeSearchModel(int limit, QObject *parent) = 0;
    // A rename's outcome arrives through `recentChanged`.
    virtual ScreenshotActions &screenshotActions() = 0;

Q_SIGNALS:
    void recentChanged();
    void foldersChanged();
    void pausedChanged();
};

} // namespace screens
