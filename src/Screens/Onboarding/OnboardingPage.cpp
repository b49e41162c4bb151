/*
 * Gives the guide's pages their shared column, their updates and their animated changes, and maps
 * a step to the function that makes its page. A signal from the state or the backend leads to the
 * virtual refresh(), where a page reads its data anew.
 */
#include "Screens/Onboarding/OnboardingPage.h"

#include "DesignSystem/Motion.h"
#include "DesignSystem/Tokens.h"
#include "DesignSystem/Transition.h"
#include "Screens/Onboarding/OnboardingBackend.h"

#include <QVBoxLayout>

namespace screens {

// The state is kept by reference and must outlive the page. The connections below reach a
// subclass's refresh() only once that subclass is constructed, so a page that needs a first fill
// calls refresh() at the end of its own constructor.
OnboardingPage::OnboardingPage(OnboardingState &state, QWidget *parent)
    : QWidget(parent), m_state(state), m_column(new QVBoxLayout)
{
    // The content keeps to the top of the page area; the space left stays below.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_column);
    outer->addStretch(1);
    m_column->setSpacing(int(design::Spacing::lg));
    // With this as the context object, each connection ends when the page is destroyed.
    connect(&state, &OnboardingState::changed, this, [this] { refresh(); });
    connect(&state.backend(), &OnboardingBackend::foldersChanged, this, [this] { refresh(); });
    connect(&state.backend(), &OnboardingBackend::recentChanged, this, [this] { refresh(); });
    connect(&state.backend(), &OnboardingBackend::searchPanelOpensChanged, this, [this] { refresh(); });
    connect(&state.backend(), &OnboardingBackend::hotkeyChanged, this, [this] { refresh(); });
    connect(&state.backend(), &OnboardingBackend::namingStyleChanged, this, [this] { refresh(); });
    connect(&state.backend(), &OnboardingBackend::modelBannerChanged, this, [this] { refresh(); });
}

void OnboardingPage::animateChange(QWidget *target, bool scale, const design::Animation &spring,
                                   const std::function<void()> &change) const
{
    design::Transition::run(target,
                            scale ? design::Transition::Kind::scale : design::Transition::Kind::crossFade,
                            design::Motion::adapt(spring, m_state.reduceMotion()), change);
}

OnboardingPage *makeOnboardingPage(OnboardingState::Step step, OnboardingState &state, QWidget *parent)
{
    using Step = OnboardingState::Step;
    switch (step) {
    case Step::hi:
        return makeHiPage(state, parent);
    case Step::folder:
        return makeFolderPage(state, parent);
    case Step::pile:
        return makePilePage(state, parent);
    case Step::style:
        return makeStylePage(state, parent);
    case Step::tryIt:
        return makeTryItPage(state, parent);
    case Step::findIt:
        return makeFindItPage(state, parent);
    case Step::done:
        return makeDonePage(state, parent);
    }
    // Reached only for a value that no case names; the guide then shows the hi page.
    return makeHiPage(state, parent);
}

} // namespace screens
