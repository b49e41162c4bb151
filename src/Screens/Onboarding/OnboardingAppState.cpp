/*
 * Passes the guide's reads and requests on to the application state and to the settings object
 * that state holds, keeping no copies of their values. Change signals are chained straight
 * through, so a listener calls the getter again for the new value. The state is held by reference
 * and must outlive this object.
 */
#include "Screens/Onboarding/OnboardingAppState.h"

#include "AppCore/PlimSettings.h"
#include "AppCore/SuggestedFolder.h"
#include "AppCore/Texts.h"
#include "Platform/SystemSound.h"

namespace screens {

OnboardingAppState::OnboardingAppState(appcore::AppState &state, Options options, QObject *parent)
    : OnboardingBackend(parent), m_state(state), m_options(std::move(options))
{
    connect(&m_state, &appcore::AppState::foldersChanged, this, &OnboardingBackend::foldersChanged);
    connect(&m_state, &appcore::AppState::recentChanged, this, &OnboardingBackend::recentChanged);
    connect(&m_state, &appcore::AppState::searchPanelOpensChanged, this,
            &OnboardingBackend::searchPanelOpensChanged);
    connect(&m_state, &appcore::AppState::modelBannerChanged, this, &OnboardingBackend::modelBannerChanged);
    // The settings object must exist by now; its signals are connected once, here, so a different
    // object put in its place later would not be heard.
    appcore::PlimSettings *settings = m_state.settings();
    connect(settings, &appcore::PlimSettings::hotkeyChanged, this, &OnboardingBackend::hotkeyChanged);
    connect(settings, &appcore::PlimSettings::nameTemplateChanged, this,
            &OnboardingBackend::namingStyleChanged);
    // Shares its signal with the template, so a listener cannot tell which of the two changed.
    connect(settings, &appcore::PlimSettings::dateStyleChanged, this, &OnboardingBackend::namingStyleChanged);
    connect(settings, &appcore::PlimSettings::onboardingDoneChanged, this,
            &OnboardingBackend::onboardingDoneChanged);
}

appcore::HotkeyPreset OnboardingAppState::hotkey() const
{
    return m_state.settings()->hotkey();
}

namer::NameTemplate OnboardingAppState::nameTemplate() const
{
    return m_state.settings()->nameTemplate();
}

void OnboardingAppState::setNameTemplate(namer::NameTemplate value)
{
    m_state.settings()->setNameTemplate(value);
}

QString OnboardingAppState::previewName(const QString &title, const QString &app) const
{
    return m_state.settings()->previewName(title, app);
}

bool OnboardingAppState::onboardingDone() const
{
    return m_state.settings()->onboardingDone();
}

void OnboardingAppState::setOnboardingDone(bool value)
{
    m_state.settings()->setOnboardingDone(value);
}

void OnboardingAppState::addFolder()
{
    if (!m_options.chooseFolder) {
        m_state.addFolder();
        return;
    }
    appcore::FolderRequest request;
    request.prompt = appcore::texts::watchFolderPrompt.toString();
    request.message = appcore::texts::watchFolderMessage.toString();
    // An empty suggestion becomes an empty URL, so the chooser must cope with having no starting
    // folder.
    request.startIn = QUrl::fromLocalFile(appcore::suggestedScreenshotFolder());
    const std::optional<QUrl> chosen = m_options.chooseFolder(request);
    // No value or an empty URL adds nothing and leaves the watched folders as they are.
    if (chosen && !chosen->isEmpty())
        m_state.addFolderAt(*chosen);
}

QString OnboardingAppState::screenshotFolder() const
{
    return appcore::suggestedScreenshotFolder();
}

void OnboardingAppState::openModelSettings()
{
    // Calling an empty std::function throws, so without a handler the request does nothing.
    if (m_options.openModelSettings)
        m_options.openModelSettings();
}

void OnboardingAppState::playSound(const QString &name)
{
    platform::SystemSound::play(name);
}

} // namespace screens
