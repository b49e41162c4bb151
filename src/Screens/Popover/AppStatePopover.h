#pragma once

#include "AppCore/AppState.h"
#include "Screens/Popover/AppStateBanners.h"
#include "Screens/Popover/PopoverState.h"

namespace screens {

// The popover's view of the real application state.
class AppStatePopover : public AppStateBannersOver<PopoverState> {
public:
    explicit AppStatePopover(appcore::AppState *state, std::function<void()> openModelSettings = {},
                             QObject *parent = nullptr);

    QList<store::Screenshot> recent() const override;
    appcore::SearchModel *makeSearchModel(int limit, QObject *parent) override;
    ScreenshotActions &screenshotActions() override { return m_screenshots; }

private:
    AppStateScreenshotActions m_screenshots;
};

// A new popover over the real state, as the shell builds one for every
// showing: now as its time, an empty query, no hovered row. The view owns
// its adapter.
QWidget *makePopoverView(appcore::AppState &state, std::function<void()> openLibrary,
                         std::function<void()> openSettings, QWidget *parent = nullptr);

} // namespace screens
