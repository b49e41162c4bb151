#pragma once

#include "DesignSystem/Animator.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace screens {

class OnboardingBackend;
class OnboardingStage;

// The main window's content: the library once onboarding is done, the
// welcome guide on its stage before. It follows onboardingDone while the
// window is open, cross-fading the two in 0.4 s (the guide also scales from
// 1.02); each swap builds the incoming view anew, so a guide shown again
// starts at its first step.
class MainWindowView : public QWidget {
    Q_OBJECT
public:
    // Builds the library view; the shell passes one, a plain placeholder
    // stands in without it.
    using ViewFactory = std::function<QWidget *(QWidget *parent)>;

    explicit MainWindowView(OnboardingBackend &backend, ViewFactory makeLibrary = {},
                            QWidget *parent = nullptr);

    bool showsLibrary() const { return m_showsLibrary; }
    QWidget *content() const { return m_content; }
    // The stage while the guide shows, else none.
    OnboardingStage *stage() const;
    bool isSwapping() const { return m_swap.isRunning(); }
    // The shown view's: the window cannot shrink below the guide's stage.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeContent(bool library);
    void follow();
    void focusContent();

    OnboardingBackend &m_backend;
    ViewFactory m_makeLibrary;
    bool m_showsLibrary = false;
    QPointer<QWidget> m_content;
    // The swap draws pictures of both views until it ends.
    QPixmap m_outgoing;
    QPixmap m_incoming;
    bool m_outgoingIsStage = false;
    design::Animator m_swap;
};

} // namespace screens
