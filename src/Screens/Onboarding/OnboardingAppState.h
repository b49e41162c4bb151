#pragma once

#include "AppCore/AppState.h"
#include "Screens/Onboarding/OnboardingBackend.h"

#include <functional>

namespace screens {

// The welcome guide's backend over the application state and its settings.
class OnboardingAppState : public OnboardingBackend {
    Q_OBJECT

public:
    struct Options {
        // The shell's folder chooser; without one the state's own chooser
        // is used, which starts elsewhere.
        appcore::FolderChooser chooseFolder;
        // Opens where the local model is set up; none offers no button.
        std::function<void()> openModelSettings;
    };

    explicit OnboardingAppState(appcore::AppState &state, Options options = {}, QObject *parent = nullptr);

    QList<store::WatchedFolder> folders() const override { return m_state.folders(); }
    QList<store::Screenshot> recent() const override { return m_state.recent(); }
    int searchPanelOpens() const override { return m_state.searchPanelOpens(); }
    appcore::ModelBanner modelBanner() const override { return m_state.modelBanner(); }
    QString screenshotFolder() const override;
    appcore::HotkeyPreset hotkey() const override;
    namer::NameTemplate nameTemplate() const override;
    void setNameTemplate(namer::NameTemplate value) override;
    QString previewName(const QString &title, const QString &app) const override;
    bool onboardingDone() const override;
    void setOnboardingDone(bool value) override;
    void addFolder() override;
    QFuture<std::optional<appcore::PileScan>> scanPiles() override { return m_state.scanPiles(); }
    QFuture<QList<pipeline::BatchProposal>> pileProposals(const appcore::PileScan &pile, int limit) override
    {
        return m_state.pileProposals(pile, limit);
    }
    void openPileInBatch(const appcore::PileScan &pile) override { m_state.openPileInBatch(pile.folder); }
    bool canOpenModelSettings() const override { return bool(m_options.openModelSettings); }
    void openModelSettings() override;
    void playSound(const QString &name) override;

private:
    appcore::AppState &m_state;
    Options m_options;
};

} // namespace screens
