#pragma once

#include "DesignSystem/Animator.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Onboarding/OnboardingMetrics.h"
#include "Screens/Onboarding/OnboardingPage.h"
#include "Screens/Onboarding/OnboardingState.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollArea;

namespace design {
class ConfettiBurst;
}

namespace screens {

class OnboardingBackend;
class StepDots;
namespace onboardingcontrols {
class GuideButton;
}

// The welcome guide's card: a 640 by 480 card with the page of the current
// step above a bar of step dots and buttons. Its buttons only move between
// steps or leave the guide, which sets onboardingDone; Return presses the
// prominent button. A new card starts the guide at its first step. Where the
// window leaves less room (a small screen at a large scale) the card shrinks
// and its page scrolls above the bar, so every button stays in reach.
class OnboardingView : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize cardSize = OnboardingMetrics::cardSize;

    // `finish` runs after the guide has set onboardingDone.
    explicit OnboardingView(OnboardingBackend &backend, std::function<void()> finish = {},
                            QWidget *parent = nullptr);
    ~OnboardingView() override;

    OnboardingState &state() { return *m_state; }
    OnboardingPage *currentPage() const { return m_page; }
    design::ConfettiBurst *confetti() const { return m_confetti; }
    // The button Return presses now.
    onboardingcontrols::GuideButton *defaultButton() const;
    // The scrolling view of the page area.
    QScrollArea *pageScroll() const { return m_scroll; }
    QSize sizeHint() const override { return cardSize; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showStep();
    void placePages(double progress);
    void refreshBar();
    void pressDefault();
    // The page area as tall as the page needs, however little the card shows.
    void followPageHeight();

    std::unique_ptr<OnboardingState> m_state;
    QScrollArea *m_scroll;
    QWidget *m_pageArea;
    QPointer<OnboardingPage> m_page;
    QPointer<OnboardingPage> m_leaving;
    design::Animator m_slide;
    bool m_slideForward = true;
    bool m_crossFade = false;
    StepDots *m_dots;
    onboardingcontrols::GuideButton *m_skip;
    onboardingcontrols::GuideButton *m_back;
    onboardingcontrols::GuideButton *m_primary;
    onboardingcontrols::GuideButton *m_start;
    onboardingcontrols::GuideButton *m_pileButton;
    design::ConfettiBurst *m_confetti;
};

} // namespace screens
