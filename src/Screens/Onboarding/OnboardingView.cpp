/*
 * Lays out the guide's card, a scrolling page area above a bar of dots and buttons, and keeps it
 * in step with OnboardingState. A button click calls the state, and the state's signals lead back
 * to showStep(), refreshBar() and the confetti. On a step change the old page becomes m_leaving, a
 * new page is built, and m_slide drives placePages() from 0 to 1 until its finished handler
 * deletes the old page. The pages sit in the page area without a layout, so event filters and
 * resizeEvent() keep their geometry and height right.
 */
#include "Screens/Onboarding/OnboardingView.h"

#include "DesignSystem/ConfettiBurst.h"
#include "DesignSystem/Fonts.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Onboarding/OnboardingBackend.h"
#include "Screens/Onboarding/OnboardingControls.h"
#include "Screens/Onboarding/OnboardingPage.h"
#include "Screens/Onboarding/OnboardingTexts.h"
#include "Screens/Onboarding/StepDots.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace screens {

namespace texts = onboardingtexts;
using onboardingcontrols::GuideButton;
using Step = OnboardingState::Step;

namespace {

// The pieces of each burst the guide fires.
constexpr int confettiPieces = 34;

// Fades a widget through a QGraphicsOpacityEffect that is created on first need and kept for the
// following frames. Full opacity removes the effect again, so a page at rest paints directly
// instead of through an offscreen image.
void setOpacity(QWidget *widget, double opacity)
{
    if (!widget)
        return;
    if (opacity >= 1) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    // The widget owns its effect, and setting a new one deletes the old, so a running fade reuses
    // the effect it finds.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(std::clamp(opacity, 0.0, 1.0));
}

} // namespace

OnboardingView::OnboardingView(OnboardingBackend &backend, std::function<void()> finish, QWidget *parent)
    : QWidget(parent)
{
    setMaximumSize(cardSize);
    OnboardingState::Options options;
    options.finish = std::move(finish);
    options.reduceMotion = design::ResolvedAppearance::of(this).reduceMotion();
    // The state has to exist before the confetti, the connections and the first page below, which
    // read from it or hold a reference to it.
    m_state = std::make_unique<OnboardingState>(backend, options);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(int(design::Spacing::xxl), int(design::Spacing::xl + design::Spacing::xs),
                               int(design::Spacing::xxl), int(design::Spacing::xl));
    layout->setSpacing(0);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_pageArea = new QWidget;
    m_scroll->setWidget(m_pageArea);
    // setWidget() turns the fill on; the card's surface must show through.
    m_pageArea->setAutoFillBackground(false);
    // Pages are placed by hand, so a resize of their parent has to be noticed for them to follow.
    m_pageArea->installEventFilter(this);
    layout->addWidget(m_scroll, 1);

    auto *bar = new QHBoxLayout;
    bar->setSpacing(int(design::Spacing::md));
    m_dots = new StepDots;
    bar->addWidget(m_dots);
    m_skip = new GuideButton(texts::skipIntro.toString(), GuideButton::Kind::link);
    m_skip->setLinkStyle(design::TextStyle::caption);
    bar->addWidget(m_skip);
    bar->addStretch(1);
    m_back = new GuideButton(texts::back.toString(), GuideButton::Kind::glass);
    bar->addWidget(m_back);
    // Starts without a title; refreshBar() fills it in from the state, as it does for the pile
    // button.
    m_primary = new GuideButton({}, GuideButton::Kind::prominent);
    m_primary->setObjectName(QStringLiteral("primary"));
    bar->addWidget(m_primary);
    m_start = new GuideButton(texts::startUsing.toString(), GuideButton::Kind::prominent);
    m_start->setObjectName(QStringLiteral("startUsing"));
    bar->addWidget(m_start);
    m_pileButton = new GuideButton({}, GuideButton::Kind::prominent);
    m_pileButton->setObjectName(QStringLiteral("plimMyPile"));
    bar->addWidget(m_pileButton);
    layout->addLayout(bar);

    // A child of the card outside the layout, so that it can cover both page and bar;
    // resizeEvent() gives it its geometry.
    m_confetti = new design::ConfettiBurst(m_state->confetti(), confettiPieces, this);

    connect(m_skip, &QAbstractButton::clicked, this, [this] { m_state->finishOnboarding(); });
    connect(m_back, &QAbstractButton::clicked, this, [this] { m_state->advance(-1); });
    connect(m_primary, &QAbstractButton::clicked, this, [this] { m_state->advance(1); });
    connect(m_start, &QAbstractButton::clicked, this, [this] { m_state->finishOnboarding(); });
    connect(m_pileButton, &QAbstractButton::clicked, this, [this] { m_state->finishWithPile(); });
    // Qt reports the main Return key and the keypad's Enter as two different keys, so both need a
    // shortcut.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(key, this);
        // The shortcut works while the card or one of its children has focus, which is why
        // showStep() and showEvent() take care to keep focus here.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &OnboardingView::pressDefault);
    }

    connect(m_state.get(), &OnboardingState::stepChanged, this, &OnboardingView::showStep);
    connect(m_state.get(), &OnboardingState::changed, this, &OnboardingView::refreshBar);
    connect(m_state.get(), &OnboardingState::confettiFired, m_confetti, [this] {
        m_confetti->raise();
        m_confetti->setTrigger(m_state->confetti());
    });
    for (auto signal : {&OnboardingBackend::foldersChanged, &OnboardingBackend::recentChanged,
                        &OnboardingBackend::searchPanelOpensChanged, &OnboardingBackend::hotkeyChanged})
        connect(&backend, signal, this, &OnboardingView::refreshBar);
    connect(&m_slide, &design::Animator::valueChanged, this, &OnboardingView::placePages);
    // Deleting the page clears the QPointer, so placePages(1) then finds just the current page and
    // sets it exactly at rest, wherever the spring's last value lay.
    connect(&m_slide, &design::Animator::finished, this, [this] {
        delete m_leaving;
        setOpacity(m_page, 1);
        placePages(1);
    });

    m_page = makeOnboardingPage(m_state->step(), *m_state, m_pageArea);
    m_page->installEventFilter(this);
    // The signals are connected and the first page is in place by now, so whatever the state emits
    // from here on meets a complete card.
    m_state->begin();
    followPageHeight();
    placePages(1);
    refreshBar();
    setFocusPolicy(Qt::StrongFocus);
}

OnboardingView::~OnboardingView() = default;

// Has to agree with refreshBar(): the button returned here is the one shown there in the prominent
// style.
GuideButton *OnboardingView::defaultButton() const
{
    if (m_state->step() != Step::done)
        return m_primary;
    return m_state->offersPile() ? m_pileButton : m_start;
}

void OnboardingView::pressDefault()
{
    // click() takes the same path as the mouse, through the connections made in the constructor.
    if (GuideButton *button = defaultButton(); button && button->isVisible())
        button->click();
}

void OnboardingView::showStep()
{
    // Keyboard focus in a page that goes away would leave the card without
    // it, and Return with nothing to press: the card takes it over.
    const QWidget *focus = QApplication::focusWidget();
    if ((m_page && m_page->isAncestorOf(focus)) || (m_leaving && m_leaving->isAncestorOf(focus)))
        setFocus(Qt::OtherFocusReason);
    // A step change in mid-slide drops the page that was still leaving, and the half-arrived page
    // becomes the leaving one. So no more than two pages exist at a time.
    delete m_leaving;
    m_leaving = m_page;
    m_page = makeOnboardingPage(m_state->step(), *m_state, m_pageArea);
    m_page->installEventFilter(this);
    // A child created under a parent that is already visible stays hidden until it is shown.
    m_page->show();
    // Comes before placePages(), which reads the page area's size.
    followPageHeight();
    m_scroll->verticalScrollBar()->setValue(0);
    // Direction and motion style are held for the whole slide, since placePages() needs them again
    // for later frames.
    m_slideForward = m_state->forward();
    m_crossFade = m_state->reduceMotion();
    refreshBar();
    // Puts the new page at its starting place, fully transparent, before the first frame of the
    // slide.
    placePages(0);
    m_slide.start(design::Motion::adapt(design::Motion::stepSpring(), m_state->reduceMotion()), 0, 1);
}

// Places both pages for one moment of the slide. Going forward with a width of 500 and a progress
// of 0.25, the new page sits at x 375 with opacity 0.25 and the old one at x -125 with opacity
// 0.75. Going back mirrors the positions; a cross fade leaves both at 0.
void OnboardingView::placePages(double progress)
{
    const QRect area = m_pageArea->rect();
    // A spring can run past its target. Opacity uses the clamped value, and a new page that has
    // reached 1 stays at the rest position set by setGeometry().
    const double t = std::clamp(progress, 0.0, 1.0);
    const int width = area.width();
    const int direction = m_slideForward ? 1 : -1;
    if (m_page) {
        m_page->setGeometry(area);
        if (!m_crossFade && t < 1)
            m_page->move(int(direction * width * (1 - progress)), 0);
        setOpacity(m_page, t);
    }
    if (m_leaving) {
        m_leaving->setGeometry(area);
        if (!m_crossFade)
            m_leaving->move(int(-direction * width * progress), 0);
        setOpacity(m_leaving, 1 - t);
    }
}

void OnboardingView::refreshBar()
{
    const QList<Step> steps = m_state->visibleSteps();
    const bool done = m_state->step() == Step::done;
    m_dots->setSteps(int(steps.size()), m_state->currentIndex());
    m_skip->setVisible(!done);
    m_back->setVisible(!done && m_state->currentIndex() > 0);
    m_primary->setVisible(!done);
    m_primary->setText(m_state->primaryTitle());
    // An accessible name, once set, does not follow later changes of the text.
    m_primary->setAccessibleName(m_primary->text());
    m_primary->updateGeometry();
    const bool pile = done && m_state->offersPile();
    m_start->setVisible(done);
    // With a pile on offer its button is the prominent one, and this one steps back to glass.
    m_start->setKind(pile ? GuideButton::Kind::glass : GuideButton::Kind::prominent);
    m_pileButton->setVisible(pile);
    // pile() is dereferenced here, so offersPile() may be true only while there is a pile.
    if (pile) {
        m_pileButton->setText(texts::plimMyPile.toString().arg(m_state->pile()->files.size()));
        m_pileButton->setAccessibleName(m_pileButton->text());
        m_pileButton->updateGeometry();
    }
}

void OnboardingView::followPageHeight()
{
    const int needed = m_page ? m_page->minimumSizeHint().height() : 0;
    // Ends the round trip in which a new height causes a layout request, which leads back here
    // through eventFilter().
    if (m_pageArea->minimumHeight() == needed)
        return;
    m_pageArea->setMinimumHeight(needed);
    // The scroll area sizes its page area anew on a layout request.
    QEvent request(QEvent::LayoutRequest);
    // Sent rather than posted, so the page area has its new size when this returns and the caller
    // can place pages in it.
    QApplication::sendEvent(m_scroll, &request);
}

// A leaving page keeps its filter, but its layout requests no longer match m_page and so don't
// change the height. Events are watched, not swallowed.
bool OnboardingView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pageArea && event->type() == QEvent::Resize)
        placePages(m_slide.isRunning() ? m_slide.value() : 1);
    else if (watched == m_page && event->type() == QEvent::LayoutRequest)
        followPageHeight();
    return QWidget::eventFilter(watched, event);
}

void OnboardingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A page scrolled under the bar keeps apart from its buttons.
    layout()->setSpacing(height() < cardSize.height() ? int(design::Spacing::md) : 0);
    m_confetti->setGeometry(rect());
    placePages(m_slide.isRunning() ? m_slide.value() : 1);
}

void OnboardingView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Return works from the start, before anything was clicked.
    if (!isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != this)
        setFocus(Qt::OtherFocusReason);
}

void OnboardingView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto look = design::ResolvedAppearance::of(this);
    // The inset of half a pixel keeps the outline, which is centred on the path, from being cut
    // off at the widget's edge.
    const QPainterPath shape =
        design::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), design::Radius::panel);
    // Over the backdrop the surface is translucent; reduced transparency makes it solid.
    p.fillPath(shape, look.reduceTransparency() ? look.color(design::SystemColor::windowBackground)
                                                : look.color(design::PlimColor::surface));
    p.setPen(QPen(look.color(design::PlimColor::hairline), design::Stroke::hairline));
    p.drawPath(shape);
}

} // namespace screens
