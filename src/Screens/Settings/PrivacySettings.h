#pragma once

#include "Screens/Settings/SettingsForm.h"

namespace appcore {
class PlimSettings;
}

namespace screens {

class SwitchButton;

// The Privacy page: how screenshots are treated, the switch that keeps the
// text of flagged screenshots out of search, and the program's network use.
class PrivacySettings : public SettingsForm {
    Q_OBJECT

public:
    explicit PrivacySettings(appcore::PlimSettings &settings, QWidget *parent = nullptr);

    SwitchButton *excludeFlaggedToggle() const { return m_exclude; }

private:
    appcore::PlimSettings &m_settings;
    SwitchButton *m_exclude;
};

} // namespace screens
