#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace screens {

class OnboardingBackend;
class OnboardingView;

// The welcome guide's card centred on the window's backdrop, with rounded
// corners, a hairline and a soft shadow, and 24 of backdrop around it where
// the window has room for it.
class OnboardingStage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingStage(OnboardingBackend &backend, QWidget *parent = nullptr);
    OnboardingView *card() const { return m_card; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The card's soft shadow, kept for the card's size and pixel ratio.
    QImage cardShadow(QSizeF card, double pixelRatio) const;

    OnboardingView *m_card;
    mutable QImage m_shadow;
    mutable QSizeF m_shadowCard;
};

} // namespace screens
