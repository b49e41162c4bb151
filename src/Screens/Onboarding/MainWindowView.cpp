/*
 * Holds one live child view at a time and swaps it when the backend's done flag flips. During a
 * swap neither live view is visible: follow grabs a picture of each, hides them and starts the
 * animator, whose ticks repaint this widget with the two pictures blended. When the animator
 * finishes, the pictures are dropped, the new view is shown and keyboard focus is placed in it.
 */
#include "Screens/Onboarding/MainWindowView.h"

#include "DesignSystem/Fonts.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "Screens/Onboarding/OnboardingBackend.h"
#include "Screens/Onboarding/OnboardingControls.h"
#include "Screens/Onboarding/OnboardingStage.h"
#include "Screens/Onboarding/OnboardingTexts.h"
#include "Screens/Shared/ScaledPicture.h"

#include <QPainter>
#include <QVBoxLayout>

namespace screens {

namespace {

// Not adapted to reduce motion: the swap keeps its curve.
const design::Animation &kSwap = design::Motion::stageSwap();
constexpr double kStageGrowth = design::Motion::stageGrowth;

class LibraryPlaceholder : public QWidget {
public:
    explicit LibraryPlaceholder(QWidget *parent) : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        auto *label = new onboardingcontrols::TextLabel(onboardingtexts::libraryPlaceholder.toString(),
                                                        design::font(design::TextStyle::headline),
                                                        design::SystemColor::secondary);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(
            rect(), design::ResolvedAppearance::of(this).color(design::SystemColor::windowBackground));
    }
};

} // namespace

MainWindowView::MainWindowView(OnboardingBackend &backend, ViewFactory makeLibrary, QWidget *parent)
    : QWidget(parent), m_backend(backend), m_makeLibrary(std::move(makeLibrary))
{
    m_showsLibrary = m_backend.onboardingDone();
    m_content = makeContent(m_showsLibrary);
    // Connected after the first view is made, so opening the window shows that view directly,
    // without a swap.
    connect(&m_backend, &OnboardingBackend::onboardingDoneChanged, this, &MainWindowView::follow);
    connect(&m_swap, &design::Animator::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&m_swap, &design::Animator::finished, this, [this] {
        m_outgoing = {};
        m_incoming = {};
        if (m_content) {
            // Showing comes before focusing, because focusContent passes over widgets that are not
            // visible.
            m_content->show();
            focusContent();
        }
        update();
    });
}

void MainWindowView::focusContent()
{
    // As when the window opens: keyboard focus goes to the first widget that
    // takes it by Tab, unless the incoming view already placed it.
    const QWidget *focus = window()->focusWidget();
    // Focus outside this view, or already inside the new content, is left alone; focus held by
    // anything else in here is moved.
    if (focus && (!isAncestorOf(focus) || m_content->isAncestorOf(focus)))
        return;
    // The chain is a ring through the whole window: coming back to m_content ends the search, and
    // widgets outside the content are skipped.
    for (QWidget *next = m_content->nextInFocusChain(); next != m_content; next = next->nextInFocusChain()) {
        if (m_content->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isVisible() &&
            next->isEnabled()) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    m_content->setFocus(Qt::OtherFocusReason);
}

OnboardingStage *MainWindowView::stage() const
{
    return m_showsLibrary ? nullptr : qobject_cast<OnboardingStage *>(m_content.data());
}

QWidget *MainWindowView::makeContent(bool library)
{
    QWidget *made = nullptr;
    if (!library)
        made = new OnboardingStage(m_backend, this);
    else if (m_makeLibrary)
        made = m_makeLibrary(this);
    // Covers both a missing factory and one that returned null.
    if (!made)
        made = new LibraryPlaceholder(this);
    made->setParent(this);
    made->setGeometry(rect());
    return made;
}

void MainWindowView::follow()
{
    const bool library = m_backend.onboardingDone();
    // A signal that brings no real change must not rebuild the view, which would lose its state.
    if (library == m_showsLibrary)
        return;
    // Read before m_showsLibrary is overwritten below, while it still describes the old view.
    m_outgoingIsStage = !m_showsLibrary;
    m_outgoing = m_content ? m_content->grab() : QPixmap();
    // Later: the swap may have been asked for from inside the outgoing view.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_showsLibrary = library;
    m_content = makeContent(library);
    m_incoming = m_content->grab();
    // Stays hidden until the animator finishes, or it would cover the pictures painted beneath it.
    m_content->hide();
    updateGeometry();
    m_swap.start(kSwap, 0, 1);
}

QSize MainWindowView::minimumSizeHint() const
{
    if (!m_content)
        return QWidget::minimumSizeHint();
    return m_content->minimumSize().expandedTo(m_content->minimumSizeHint());
}

void MainWindowView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(rect());
}

void MainWindowView::paintEvent(QPaintEvent *)
{
    if (!m_swap.isRunning())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Keeps the blend within 0 to 1 even if the animation curve overshoots.
    const double t = std::clamp(m_swap.value(), 0.0, 1.0);
    const QRectF area = rect();
    // The stage grows as it leaves and shrinks to its true size as it arrives, while the library
    // keeps scale 1. At t = 0.25 the outgoing picture has weight 0.75 and the incoming one 0.25.
    paintScaled(p, m_outgoing, area, m_outgoingIsStage ? 1 + kStageGrowth * t : 1, 1 - t);
    paintScaled(p, m_incoming, area, m_outgoingIsStage ? 1 : 1 + kStageGrowth * (1 - t), t);
}

} // namespace screens
