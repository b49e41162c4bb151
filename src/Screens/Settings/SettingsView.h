#pragma once

#include "DesignSystem/Tokens.h"
#include "Screens/Settings/NamingSettings.h"
#include "Screens/Settings/SettingsMetrics.h"
#include "Screens/Settings/SettingsPage.h"

#include <QWidget>

#include <optional>

class QScrollArea;

namespace screens {

class SegmentedControl;
class SettingsActions;

// The settings screen of the library window's detail column: a segmented
// switch of the four pages over the chosen page. The chosen page is not the
// view's: it is the library model's text, so it survives the view; a text
// that names no page shows General. A page is made anew each time it is shown.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    using Page = SettingsPage;

    static constexpr int pickerMaxWidth = SettingsMetrics::pickerMaxWidth;
    static constexpr int pageMaxWidth = SettingsMetrics::pageMaxWidth;

    // With `initial`, that page is chosen before the view is first drawn.
    SettingsView(SettingsActions &actions, std::optional<Page> initial = std::nullopt,
                 RestoreConfirmer confirmRestore = confirmRestoreWithDialog, QWidget *parent = nullptr);

    // The page shown: the chosen text's page, else General.
    Page selectedPage() const;
    SegmentedControl *picker() const { return m_picker; }
    // The page widget shown now.
    QWidget *pageWidget() const { return m_page; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void choose(int index);
    void showSelectedPage();

    SettingsActions &m_actions;
    RestoreConfirmer m_confirmRestore;
    SegmentedControl *m_picker;
    QScrollArea *m_scroll;
    QWidget *m_page = nullptr;
    std::optional<Page> m_shown;
};

} // namespace screens
