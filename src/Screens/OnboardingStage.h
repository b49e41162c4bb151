#pragma once

#include <QWidget>

#include <functional>

namespace screens {

class OnboardingBackend;
class OnboardingView;

// The welcome guide's card centred on the window's backdrop, with rounded
// corners, a hairline and a soft shadow, and at least 24 of backdrop around it.
class OnboardingStage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingStage(OnboardingBackend &backend, QWidget *parent = nullptr);
    OnboardingView *card() const { return m_card; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    OnboardingView *m_card;
};

} // namespace screens
