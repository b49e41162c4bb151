#pragma once

#include "DesignSystem/Motion.h"
#include "Screens/Onboarding/OnboardingState.h"

#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace screens {

// The content of one step of the welcome guide. A page reads the guide's
// state and its backend; refresh() redraws it from them and runs whenever
// either changes while the page shows.
class OnboardingPage : public QWidget {
    Q_OBJECT
public:
    OnboardingPage(OnboardingState &state, QWidget *parent);
    virtual void refresh() {}

protected:
    OnboardingState &state() const { return m_state; }
    OnboardingBackend &backend() const { return m_state.backend(); }
    // The page's column: leading-aligned, 16 apart.
    QVBoxLayout *column() const { return m_column; }
    // Runs `change` on `target` with a spring of the page's motion (a quick
    // ease under reduce motion), drawn as a cross-fade or a scale.
    void animateChange(QWidget *target, bool scale, const design::Animation &spring,
                       const std::function<void()> &change) const;

private:
    OnboardingState &m_state;
    QVBoxLayout *m_column;
};

// The page of each step.
OnboardingPage *makeOnboardingPage(OnboardingState::Step step, OnboardingState &state, QWidget *parent);
OnboardingPage *makeHiPage(OnboardingState &state, QWidget *parent);
OnboardingPage *makeFolderPage(OnboardingState &state, QWidget *parent);
OnboardingPage *makePilePage(OnboardingState &state, QWidget *parent);
OnboardingPage *makeStylePage(OnboardingState &state, QWidget *parent);
OnboardingPage *makeTryItPage(OnboardingState &state, QWidget *parent);
OnboardingPage *makeFindItPage(OnboardingState &state, QWidget *parent);
OnboardingPage *makeDonePage(OnboardingState &state, QWidget *parent);

} // namespace screens
