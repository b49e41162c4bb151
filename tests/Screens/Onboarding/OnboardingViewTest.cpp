/*
 * Drives the onboarding guide against a fake backend and checks what a user would see: texts,
 * buttons, mascot poses, layout and pictures. A test builds a view, a stage or the main window on
 * that backend, moves the guide through its state, and plays the outside world by adding folders,
 * answering scans or delivering screenshots. Helpers then read the visible labels and buttons back
 * out of the widget tree. Scan results and name proposals may arrive later, so tests wait for them
 * before they move on, because the list of visible steps depends on them. Motion is switched off
 * by default, and the tests about animation turn it on again.
 */
#include "Screens/Onboarding/OnboardingView.h"
#include "Screens/Onboarding/MainWindowView.h"
#include "Screens/Onboarding/OnboardingControls.h"
#include "Screens/Onboarding/OnboardingFakeBackend.h"
#include "Screens/Onboarding/OnboardingStage.h"
#include "Screens/Onboarding/OnboardingSummary.h"
#include "Screens/Onboarding/OnboardingTexts.h"
#include "Screens/Onboarding/StepDots.h"
#include "Support/Eventually.h"

#include "DesignSystem/AtmosphereBackground.h"
#include "DesignSystem/ConfettiBurst.h"
#include "DesignSystem/Fonts.h"
#include "DesignSystem/KeyCap.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/ScrambleText.h"
#include "Support/WidgetShots.h"

#include <QDir>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

using screens::OnboardingState;
using screens::OnboardingView;
using Step = screens::OnboardingState::Step;
using screens::onboardingcontrols::ExampleRow;
using screens::onboardingcontrols::GuideButton;
using screens::onboardingcontrols::Mascot;
using screens::onboardingcontrols::TextLabel;
using testsupport::pileOf;
using testsupport::renamedScreenshot;
namespace texts = screens::onboardingtexts;
namespace summary = screens::onboardingsummary;

namespace {

// Every visible text of a widget tree, in layout order.
QStringList visibleTexts(const QWidget &root)
{
    // Children come parent first and in the order they were added. Tests that compare the tail of
    // this list, such as the summary rows on the last page, depend on that order.
    QStringList found;
    for (const QWidget *widget : root.findChildren<QWidget *>()) {
        // Visibility is judged relative to the root, so this also works on a view that was never
        // shown on screen.
        if (!widget->isVisibleTo(&root))
            continue;
        // Empty labels are left out, while a scramble text is added whatever it holds. Text held
        // by other kinds of widget does not appear in the result.
        if (const auto *label = qobject_cast<const TextLabel *>(widget); label && !label->text().isEmpty())
            found.append(label->text());
        if (const auto *scrambled = qobject_cast<const design::ScrambleText *>(widget))
            found.append(scrambled->text());
    }
    return found;
}

// Captions of the buttons that would show if the root were shown, in child order. Several tests
// compare the whole list, so one extra or reordered button fails them.
QStringList visibleButtons(const QWidget &root)
{
    QStringList found;
    for (const GuideButton *button : root.findChildren<GuideButton *>())
        if (button->isVisibleTo(&root))
            found.append(button->text());
    return found;
}

// Shared setup: gtest builds a new fixture for each test, so backend changes do not carry over.
// The time scale is set from outside the fixture's own data, which is why it has to be put back
// afterwards.
class OnboardingViewTest : public ::testing::Test {
protected:
    // A scale of 0 ends animations at once, so most tests can check final states without waiting.
    // A test that needs real motion sets 1 in its body, which runs after this.
    void SetUp() override { design::setTimeScale(0); }
    void TearDown() override { design::setTimeScale(1); }

    // Moves forward only. A step that is hidden or already behind lets the loop run to the last
    // visible step, and the assertion then fails. That assertion returns from this helper but not
    // from the calling test, and it needs the void return type.
    static void goTo(OnboardingState &state, Step step)
    {
        // The visible steps are read again on each round, since their number depends on the hotkey
        // and on the pile. The bound stops the loop at the last step.
        while (state.step() != step && state.currentIndex() + 1 < state.visibleSteps().size())
            state.advance(1);
        ASSERT_EQ(state.step(), step);
    }

    // As a fixture member it outlives the views made in a test body, which keep using it until
    // they are destroyed.
    testsupport::FakeOnboardingBackend backend;
};

TEST_F(OnboardingViewTest, PileBandsChooseCountTextMessageAndMood)
{
    struct Case {
        int count;
        QString text;
        QStringView message;
        design::MascotPose mood;
    };
    // The counts sit on both sides of each limit: the message changes between 20 and 21 and again
    // between 200 and 201, but the mood between 50 and 51. So 50 gives the medium message with an
    // idle mascot, and 51 the same message with the oops pose.
    const QList<Case> cases{
        {0, texts::pileNone.toString(), texts::pileMessageNone, design::MascotPose::happy},
        {1, texts::pileOne.toString(), texts::pileMessageSmall, design::MascotPose::idle},
        {20, QStringLiteral("20 screenshots with timestamp names"), texts::pileMessageSmall,
         design::MascotPose::idle},
        {21, QStringLiteral("21 screenshots with timestamp names"), texts::pileMessageMedium,
         design::MascotPose::idle},
        {50, QStringLiteral("50 screenshots with timestamp names"), texts::pileMessageMedium,
         design::MascotPose::idle},
        {51, QStringLiteral("51 screenshots with timestamp names"), texts::pileMessageMedium,
         design::MascotPose::oops},
        {200, QStringLiteral("200 screenshots with timestamp names"), texts::pileMessageMedium,
         design::MascotPose::oops},
        {201, QStringLiteral("201 screenshots with timestamp names"), texts::pileMessageLarge,
         design::MascotPose::oops},
        {1500, QStringLiteral("1500 screenshots with timestamp names"), texts::pileMessageLarge,
         design::MascotPose::oops},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(summary::pileCountText(c.count), c.text);
        EXPECT_EQ(summary::pileMessage(c.count), c.message) << c.count;
        EXPECT_EQ(summary::pileMood(c.count), c.mood) << c.count;
    }
    // No value means the count is not known yet, which is different from 0: the mascot searches
    // instead of being happy.
    EXPECT_EQ(summary::pileMood(std::nullopt), design::MascotPose::searching);
}

// Follows one page through its three states without leaving it: the request for a folder, the scan
// in progress, and the counted pile.
TEST_F(OnboardingViewTest, FolderPageGoesFromButtonToScanningToCounted)
{
    OnboardingView view(backend);
    view.state().advance(1);
    EXPECT_EQ(visibleButtons(*view.currentPage()), QStringList{texts::allowFolder.toString()});
    // The click only has to reach the backend. The fake records the call, and the test itself then
    // adds the folders as if they had been picked.
    view.currentPage()->findChild<GuideButton *>()->click();
    EXPECT_EQ(backend.calls.last(), QStringLiteral("addFolder"));

    backend.addWatchedFolder(QStringLiteral("/home/u/Desktop"));
    backend.addWatchedFolder(QStringLiteral("/home/u/Shots"));
    // This is a copy of the texts at this moment, so it has to be taken again after the scan
    // answer below.
    QStringList shown = visibleTexts(*view.currentPage());
    EXPECT_TRUE(shown.contains(QStringLiteral("Watching Desktop, Shots")));
    EXPECT_TRUE(shown.contains(texts::lookingThrough.toString()));
    EXPECT_EQ(view.currentPage()->findChild<Mascot *>()->pose(), Mascot::Pose::searching);
    EXPECT_EQ(visibleButtons(*view.currentPage()), QStringList{texts::addAnotherFolder.toString()});

    // One answer ends the searching state although two folders are watched. 51 is the smallest
    // count that gives the oops pose, so the count is seen to reach the mascot as well as the
    // text.
    backend.answerScan(pileOf(QStringLiteral("/home/u/Desktop"), 51));
    EVENTUALLY_TRUE(
        visibleTexts(*view.currentPage()).contains(QStringLiteral("51 screenshots with timestamp names")));
    shown = visibleTexts(*view.currentPage());
    EXPECT_FALSE(shown.contains(texts::lookingThrough.toString()));
    EXPECT_TRUE(shown.contains(texts::pileMessageMedium.toString()));
    EXPECT_EQ(view.currentPage()->findChild<Mascot *>()->pose(), Mascot::Pose::oops);
}

// The folder page says where the user's own tool saves, as it was found.
TEST_F(OnboardingViewTest, FolderPageNamesTheFolderTheScreenshotToolSavesTo)
{
    // The home folder must match as a whole path part: "/home/user2/Pictures" begins with
    // "/home/u" but lies outside it and keeps its full path. A slash at the end changes nothing,
    // and home itself gets words instead of an empty place.
    const QString home = QStringLiteral("/home/u");
    const struct {
        const char16_t *folder;
        const char16_t *place;
    } cases[] = {
        {u"/home/u/Pictures/Screenshots", u"Pictures \u203a Screenshots"},
        {u"/home/u/Pictures/Screenshots/", u"Pictures \u203a Screenshots"},
        {u"/home/u/Desktop", u"Desktop"},
        {u"/home/u", u"your home folder"},
        {u"/home/user2/Pictures", u"/home/user2/Pictures"},
        {u"/srv/shots", u"/srv/shots"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(summary::folderPlace(QString::fromUtf16(c.folder), home), QString::fromUtf16(c.place));

    // Here the view finds the home folder by itself, so the path is built from the real one. A
    // fixed "/home/u" would be shown in full on most machines.
    backend.shotsFolder = QDir::home().filePath(QStringLiteral("Pictures/Screenshots"));
    OnboardingView view(backend);
    view.state().advance(1);
    // Looks the label up on each call instead of keeping a pointer, so it stays right if the page
    // replaces its widgets when the backend changes.
    const auto subtitle = [&] {
        return view.currentPage()->findChild<TextLabel *>(QStringLiteral("pageSubtitle"))->text();
    };
    EXPECT_EQ(subtitle(),
              texts::folderSubtitle.toString().arg(QStringLiteral("Pictures \u203a Screenshots")));
    // The new place is read only after a folder has been added, so the test does not expect the
    // page to notice the changed field without a backend change.
    backend.shotsFolder = QDir::home().filePath(QStringLiteral("Desktop"));
    backend.addWatchedFolder(backend.shotsFolder);
    EXPECT_EQ(subtitle(), texts::folderSubtitle.toString().arg(QStringLiteral("Desktop")));
    // The checks above build their expectation from the same template as the page. This one fixes
    // the actual wording around the place.
    EXPECT_TRUE(subtitle().startsWith(QStringLiteral("Your screenshot tool saves them to Desktop unless")));
}

// "Skip Intro" is a caption-sized link; "Add Another Folder…" keeps the body
// size of the page it sits in.
TEST_F(OnboardingViewTest, LinksTakeTheirOwnTextStyle)
{
    OnboardingView view(backend);
    view.state().advance(1);
    // With a folder watched, the page offers "Add Another Folder…" in place of its first button.
    // Without this line the second case would find no link.
    backend.addWatchedFolder(QStringLiteral("/home/u/Desktop"));
    // Searches the whole view, because one link belongs to the bottom bar and the other to the
    // page. It gives null when no visible button has the title, so callers check before using it.
    const auto link = [&](QStringView title) -> const GuideButton * {
        for (const GuideButton *button : view.findChildren<GuideButton *>())
            if (button->isVisibleTo(&view) && button->text() == title)
                return button;
        return nullptr;
    };
    const QList<std::pair<QStringView, design::TextStyle>> cases{
        {texts::skipIntro, design::TextStyle::caption},
        {texts::addAnotherFolder, design::TextStyle::body},
    };
    for (const auto &[title, style] : cases) {
        const GuideButton *button = link(title);
        ASSERT_TRUE(button) << title.toString().toStdString();
        EXPECT_EQ(button->kind(), GuideButton::Kind::link);
        // Font pixel sizes are whole numbers in Qt, so the design size is rounded before the
        // comparison.
        EXPECT_EQ(button->buttonFont().pixelSize(), qRound(design::pixelSize(style)))
            << title.toString().toStdString();
        EXPECT_EQ(button->buttonFont().weight(), QFont::Normal);
    }
}

TEST_F(OnboardingViewTest, BottomBarFollowsTheStep)
{
    // With the hotkey off there is no search step, and with no scan answered there is no pile
    // step. That leaves hi, folder, style, tryIt and done, hence "of 5" below.
    backend.setHotkey(appcore::HotkeyPreset::off);
    OnboardingView view(backend);
    auto *dots = view.findChild<screens::StepDots *>();
    // The bar's buttons are what is left once the page's own are taken away. One entry is removed
    // per page button, so a caption used in both places still counts once for the bar.
    const auto bar = [&] {
        QStringList buttons = visibleButtons(view);
        for (const QString &pageButton : visibleButtons(*view.currentPage()))
            buttons.removeOne(pageButton);
        return buttons;
    };
    EXPECT_EQ(bar(), (QStringList{texts::skipIntro.toString(), texts::continueTitle.toString()}));
    EXPECT_EQ(dots->accessibleName(), QStringLiteral("Step 1 of 5"));
    view.state().advance(1);
    EXPECT_EQ(bar(), (QStringList{texts::skipIntro.toString(), texts::back.toString(),
                                  texts::skipForNow.toString()}));
    // The last step drops both the skip link and Back, leaving a single button that is also the
    // default one.
    goTo(view.state(), Step::done);
    EXPECT_EQ(bar(), QStringList{texts::startUsing.toString()});
    EXPECT_EQ(dots->accessibleName(), QStringLiteral("Step 5 of 5"));
    EXPECT_EQ(view.defaultButton()->text(), texts::startUsing.toString());
}

TEST_F(OnboardingViewTest, ReturnPressesTheProminentButton)
{
    OnboardingView view(backend);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view)) << "window";
    // The key goes to the view itself and not to one of its buttons, so the view has to find its
    // prominent button on its own.
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(view.state().step(), Step::folder);

    backend.addWatchedFolder(QStringLiteral("/shots"));
    backend.answerScan(pileOf(QStringLiteral("/shots"), 12));
    // Must come before the last step is reached: the prominent button there depends on whether a
    // pile is on offer.
    EVENTUALLY_TRUE(view.state().offersPile());
    goTo(view.state(), Step::done);
    EXPECT_EQ(view.defaultButton()->text(), QStringLiteral("Plim My Pile (12)"));
    // The plain way out stays next to the pile offer as a second button, but Return no longer
    // presses it.
    EXPECT_TRUE(visibleButtons(view).contains(texts::startUsing.toString()));
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_TRUE(backend.onboardingDone());
    // One key press does two things: it marks the guide as done and opens the pile of the watched
    // folder. Opening the pile is the last call recorded.
    EXPECT_EQ(backend.calls.last(), QStringLiteral("openPile /shots"));
}

TEST_F(OnboardingViewTest, PracticePagesShowWaitingThenSuccess)
{
    const QDateTime now = QDateTime::currentDateTime();
    OnboardingView view(backend);
    goTo(view.state(), Step::tryIt);
    // Without a watched folder no screenshot could be noticed, so the page asks for a folder
    // first. Adding one changes the page in place, with no change of step.
    EXPECT_TRUE(visibleTexts(*view.currentPage()).contains(texts::pickFolderFirst.toString()));
    backend.addWatchedFolder(QStringLiteral("/shots"));
    EXPECT_TRUE(visibleTexts(*view.currentPage()).contains(texts::waitingForScreenshot.toString()));
    EXPECT_EQ(view.defaultButton()->text(), texts::skip.toString());

    // Dated two seconds after the start of the test, so that it is later than the moment the
    // practice step opened.
    store::Screenshot shot = renamedScreenshot(4, now.addSecs(2));
    shot.originalName = QStringLiteral("Screenshot from 2026-12-16 10-00-01.png");
    // The tags stand in for a file name that happens to look like markup. The label has to give it
    // back letter for letter.
    shot.currentName = QStringLiteral("<b>Budget</b> review.png");
    backend.setRecent({shot});
    const QStringList shown = visibleTexts(*view.currentPage());
    EXPECT_TRUE(shown.contains(texts::nailedIt.toString()));
    EXPECT_TRUE(shown.contains(shot.originalName));
    EXPECT_TRUE(shown.contains(shot.currentName)) << "names stay plain text";
    EXPECT_EQ(view.currentPage()->findChild<Mascot *>()->pose(), Mascot::Pose::happy);
    EXPECT_EQ(view.defaultButton()->text(), texts::continueTitle.toString());

    // Any preset other than off keeps the search step in the guide. It is set before advancing,
    // and the assertion stops the test if the step is missing.
    backend.setHotkey(appcore::HotkeyPreset::controlOptionSpace);
    view.state().advance(1);
    ASSERT_EQ(view.state().step(), Step::findIt);
    EXPECT_TRUE(visibleTexts(*view.currentPage()).contains(QStringLiteral("Go on, press Ctrl+Alt+Space.")));
    EXPECT_EQ(view.currentPage()->findChild<design::KeyCap *>()->key(), QStringLiteral("Ctrl+Alt+Space"));
    // Success follows from the panel opening, not from a key press, so the test needs no real
    // global shortcut.
    backend.openSearchPanel();
    EXPECT_TRUE(visibleTexts(*view.currentPage()).contains(texts::foundIt.toString()));
}

TEST_F(OnboardingViewTest, DoneSummaryTicksWhatWasSetUp)
{
    // One run through the guide: which parts the user did, and the rows expected at the end. The
    // flag in a row says whether it is ticked.
    struct Case {
        const char *what;
        bool folders;
        bool tried;
        bool found;
        appcore::HotkeyPreset hotkey;
        QList<summary::SummaryRow> rows;
    };
    // The naming style row is expected with a tick in all three cases, even where the user did
    // nothing.
    const QString style =
        texts::nameStyleRow.toString().arg(QStringLiteral("Stripe invoice November 2026.png"));
    // Two folders are added where folders are wanted, yet the row names just the first, unlike the
    // folder page, which lists both. With the hotkey off the search row is left out altogether, so
    // three rows remain instead of four.
    const QList<Case> cases{
        {"nothing done",
         false,
         false,
         false,
         appcore::HotkeyPreset::optionShiftSpace,
         {{QStringLiteral("Watching no folder yet"), false},
          {style, true},
          {texts::tryAnyTime.toString(), false},
          {QStringLiteral("Search any time with Alt+Shift+Space"), false}}},
        {"everything done",
         true,
         true,
         true,
         appcore::HotkeyPreset::optionShiftSpace,
         {{QStringLiteral("Watching Desktop"), true},
          {style, true},
          {texts::namedFirst.toString(), true},
          {QStringLiteral("Found it with Alt+Shift+Space"), true}}},
        {"no shortcut",
         true,
         false,
         false,
         appcore::HotkeyPreset::off,
         {{QStringLiteral("Watching Desktop"), true}, {style, true}, {texts::tryAnyTime.toString(), false}}},
    };
    for (const Case &c : cases) {
        // A backend of its own for each case; on a shared one, folders and screenshots from the
        // case before would tick rows here.
        testsupport::FakeOnboardingBackend fresh;
        fresh.setHotkey(c.hotkey);
        if (c.folders) {
            fresh.addWatchedFolder(QStringLiteral("/home/u/Desktop"));
            fresh.addWatchedFolder(QStringLiteral("/home/u/Shots"));
        }
        OnboardingView view(fresh);
        goTo(view.state(), Step::tryIt);
        // Delivered while the practice step is open and dated a second ahead, so it counts as a
        // try made there.
        if (c.tried)
            fresh.setRecent({renamedScreenshot(9, QDateTime::currentDateTime().addSecs(1))});
        // With the hotkey off the next step is already the last one, so there is no search step to
        // stop at.
        if (c.hotkey != appcore::HotkeyPreset::off) {
            view.state().advance(1);
            if (c.found)
                fresh.openSearchPanel();
        }
        goTo(view.state(), Step::done);
        EXPECT_EQ(summary::setupSummary(view.state()), c.rows) << c.what;
        QStringList shown;
        for (const summary::SummaryRow &row : c.rows)
            shown.append(row.text);
        // The rows are the last texts on the page, after its heading texts. With four rows and,
        // say, six texts, mid(2) leaves exactly the rows.
        QStringList onPage = visibleTexts(*view.currentPage());
        EXPECT_EQ(onPage.mid(onPage.size() - shown.size()), shown) << c.what;
    }
}

TEST_F(OnboardingViewTest, StylePageSetsTheTemplateAndShowsTheModelState)
{
    OnboardingView view(backend);
    goTo(view.state(), Step::style);
    // Has to look the sample up each time, because choosing another template replaces the widget.
    const auto sample = [&] {
        return view.currentPage()->findChild<design::ScrambleText *>(QStringLiteral("sample"));
    };
    ASSERT_TRUE(sample());
    EXPECT_EQ(sample()->text(), QStringLiteral("Stripe invoice November 2026.png"));
    // A QPointer turns null when its object is destroyed. No events run between the click and the
    // check below, so the old sample must be gone by the time click() returns.
    const QPointer<design::ScrambleText> before = sample();
    // Found by caption among all button classes, since the template choices need not be guide
    // buttons.
    QAbstractButton *dateName = nullptr;
    for (QAbstractButton *button : view.currentPage()->findChildren<QAbstractButton *>())
        if (button->text() == texts::templateDateName)
            dateName = button;
    ASSERT_TRUE(dateName);
    dateName->click();
    EXPECT_EQ(backend.nameTemplate(), namer::NameTemplate::dateName);
    EXPECT_EQ(sample()->text(), QStringLiteral("2026-12-16 Stripe invoice November 2026.png"));
    EXPECT_TRUE(before.isNull()) << "a new template scrambles its sample in again";
    // The preview is announced by the widget around the sample, so its accessible name must follow
    // the template too.
    EXPECT_EQ(sample()->parentWidget()->accessibleName(),
              QStringLiteral("Preview: 2026-12-16 Stripe invoice November 2026.png"));

    const QList<std::pair<appcore::ModelBanner, QStringView>> banners{
        {appcore::ModelBanner::none, texts::modelReady},
        {appcore::ModelBanner::downloading, texts::modelDownloading},
        {appcore::ModelBanner::notEligible, texts::modelNotEligible},
        {appcore::ModelBanner::intelligenceOff, texts::modelOff},
    };
    for (const auto &[banner, text] : banners) {
        backend.setBanner(banner);
        EXPECT_TRUE(visibleTexts(*view.currentPage()).contains(text.toString()))
            << appcore::toString(banner).toStdString();
        // Settings are offered for just one of the four states. While the model downloads or on a
        // machine that cannot run it, the page shows text without that button.
        EXPECT_EQ(visibleButtons(*view.currentPage()).contains(texts::openSettings.toString()),
                  banner == appcore::ModelBanner::intelligenceOff);
    }
    // With the model silent, Open Settings leads to where the model is shown,
    // and the guide stays where it was.
    backend.setBanner(appcore::ModelBanner::intelligenceOff);
    for (GuideButton *button : view.currentPage()->findChildren<GuideButton *>())
        if (button->text() == texts::openSettings)
            button->click();
    EXPECT_EQ(backend.calls.last(), QStringLiteral("modelSettings"));
    EXPECT_EQ(view.state().step(), Step::style);
}

TEST_F(OnboardingViewTest, StyleSegmentShowsTheKeyboardFocus)
{
    OnboardingView view(backend);
    // Keyboard focus needs a shown window, unlike the tests that only read texts.
    view.resize(720, 520);
    view.show();
    goTo(view.state(), Step::style);
    QAbstractButton *chosen = nullptr;
    for (QAbstractButton *button : view.currentPage()->findChildren<QAbstractButton *>())
        if (button->text() == texts::templateName)
            chosen = button;
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(chosen->isChecked());
    // Half-way across and two pixels below the top edge, where the focus ring is drawn. It is in
    // widget points: on a display with ratio 2, a button 120 wide gives (60, 2) here and (120, 4)
    // in the grabbed image.
    const QPoint insideTheEdge(chosen->width() / 2, 2);
    // Cleared first so that neither the plain picture nor the clicked one counts as keyboard use.
    view.window()->setAttribute(Qt::WA_KeyboardFocusChange, false);
    const QImage plain = chosen->grab().toImage();
    chosen->setFocus(Qt::MouseFocusReason);
    // The button gets focus only once its window is active, which the window system may grant a
    // little later.
    EVENTUALLY_TRUE(chosen->hasFocus());
    const QImage clicked = chosen->grab().toImage();
    EXPECT_EQ(clicked.pixelColor(insideTheEdge * clicked.devicePixelRatio()),
              plain.pixelColor(insideTheEdge * plain.devicePixelRatio()))
        << "a click leaves no ring";
    view.window()->setAttribute(Qt::WA_KeyboardFocusChange); // as a Tab press sets it
    // Nothing but the window attribute has changed since the picture before, so a different pixel
    // can only come from the keyboard ring.
    const QImage focused = chosen->grab().toImage();
    EXPECT_NE(focused.pixelColor(insideTheEdge * focused.devicePixelRatio()),
              plain.pixelColor(insideTheEdge * plain.devicePixelRatio()));
}

TEST_F(OnboardingViewTest, PilePageShowsPlaceholdersThenNamesOrAMessage)
{
    OnboardingView view(backend);
    goTo(view.state(), Step::folder);
    backend.addWatchedFolder(QStringLiteral("/shots"));
    backend.answerScan(pileOf(QStringLiteral("/shots"), 2));
    // The pile step is there only when the count is known. Advancing earlier would lead past it to
    // the style step.
    EVENTUALLY_TRUE(view.state().pileCount());
    view.state().advance(1);
    ASSERT_EQ(view.state().step(), Step::pile);
    // Three placeholder rows are shown while names are awaited, even though this pile holds two
    // files.
    EXPECT_EQ(visibleTexts(*view.currentPage()).count(texts::naming.toString()), 3);
    // An empty answer means no name could be proposed. The page must then swap its placeholders
    // for a message instead of waiting on.
    backend.answerProposals({});
    EVENTUALLY_TRUE(visibleTexts(*view.currentPage()).contains(texts::previewFailed.toString()));
    EXPECT_EQ(visibleTexts(*view.currentPage()).count(texts::naming.toString()), 0) << "no spinning for ever";
}

// Every page with the motion time scale at 0 shows its final state; one
// picture of each, light and dark, on the stage as the window shows it.
TEST_F(OnboardingViewTest, EveryPageInLightAndDark)
{
    screens::OnboardingStage stage(backend);
    // The state belongs to the card and stays the same object through all the steps, so one
    // reference serves the whole test.
    OnboardingState &state = stage.card()->state();
    const QSize size(760, 560);
    stage.resize(size);
    stage.show();
    // Nothing is left half-way: one page, in place, fully opaque.
    const auto expectSettled = [&] {
        // A page still sliding out would be counted here as a second one, and a fade still running
        // would leave its graphics effect on the page.
        EXPECT_EQ(stage.card()->findChildren<screens::OnboardingPage *>().size(), 1);
        EXPECT_EQ(stage.card()->currentPage()->pos(), QPoint(0, 0));
        EXPECT_FALSE(stage.card()->currentPage()->graphicsEffect());
    };
    const auto shoot = [&](const QString &name) {
        expectSettled();
        testsupport::writeLightAndDark(stage, size, name);
    };

    // The example rows on the first page appear by animation. With the time scale at 0 they must
    // all be there from the start.
    for (const ExampleRow *row : stage.card()->currentPage()->findChildren<ExampleRow *>())
        EXPECT_TRUE(row->revealed());
    shoot(QStringLiteral("onboarding-hi"));

    state.advance(1);
    shoot(QStringLiteral("onboarding-folder-empty"));
    backend.addWatchedFolder(QStringLiteral("/home/u/Pictures/Screenshots"));
    backend.answerScan(pileOf(QStringLiteral("/home/u/Pictures/Screenshots"), 37));
    // Besides filling in the count, this brings in the pile step, which the next advance has to
    // land on.
    EVENTUALLY_TRUE(state.pileCount());
    shoot(QStringLiteral("onboarding-folder"));

    state.advance(1);
    pipeline::BatchProposal first;
    first.url = QUrl::fromLocalFile(
        QStringLiteral("/home/u/Pictures/Screenshots/Screenshot from 2026-12-14 09-12-44.png"));
    first.originalName = QStringLiteral("Screenshot from 2026-12-14 09-12-44.png");
    first.stem = QStringLiteral("Quarterly budget review");
    // Copied from the first so that fields not set below stay equal; the address, original name
    // and stem are then replaced.
    pipeline::BatchProposal second = first;
    second.url = QUrl::fromLocalFile(
        QStringLiteral("/home/u/Pictures/Screenshots/Screenshot from 2026-12-13 17-40-02.jpg"));
    second.originalName = QStringLiteral("Screenshot from 2026-12-13 17-40-02.jpg");
    second.stem = QStringLiteral("Train departures Berlin Hbf");
    backend.answerProposals({first, second});
    EVENTUALLY_EQ(state.examples().size(), 2);
    shoot(QStringLiteral("onboarding-pile"));

    state.advance(1);
    // This state gives the fullest style page, as it is the one that adds the settings button.
    backend.setBanner(appcore::ModelBanner::intelligenceOff);
    shoot(QStringLiteral("onboarding-style"));

    state.advance(1);
    store::Screenshot shot = renamedScreenshot(12, QDateTime::currentDateTime().addSecs(1));
    shot.originalName = QStringLiteral("Screenshot from 2026-12-16 10-42-17.png");
    shot.currentName = QStringLiteral("Flight booking confirmation 2026-12-16.png");
    backend.setRecent({shot});
    shoot(QStringLiteral("onboarding-tryit"));

    state.advance(1);
    shoot(QStringLiteral("onboarding-findit"));

    state.advance(1);
    // Six advances from the first page end here only if the pile and search steps were both shown.
    // The assertion proves that the pictures above carry the right names.
    ASSERT_EQ(state.step(), Step::done);
    expectSettled();
    // Calls the writer directly instead of shoot, because the two images are needed: the pixel
    // near the corner shows the backdrop and has to differ between the schemes.
    const auto [light, dark] = testsupport::writeLightAndDark(stage, size, QStringLiteral("onboarding-done"));
    EXPECT_NE(light.pixel(5, 5), dark.pixel(5, 5)) << "the backdrop follows the scheme";
}

// On a small screen at a large scale (1366×768 at twice the size leaves the
// window 683×330 points) the card shrinks into the window, the bar's buttons
// stay whole on it, and each page scrolls so that all of it can be reached.
// Where the window has room the card keeps its size and nothing scrolls.
TEST_F(OnboardingViewTest, EveryPageAndButtonIsInReachOnASmallScreen)
{
    // Added before either stage exists, so both begin with a folder to scan.
    backend.addWatchedFolder(QStringLiteral("/home/u/Pictures/Screenshots"));
    for (const QSize size : {QSize(683, 330), QSize(760, 560)}) {
        SCOPED_TRACE(size.height());
        // Says whether the window is too low for a card of full height. The strict checks on card
        // size and hidden scroll bar apply just where it is not.
        const bool small = size.height() < OnboardingView::cardSize.height();
        screens::OnboardingStage stage(backend);
        OnboardingView &card = *stage.card();
        OnboardingState &state = card.state();
        stage.resize(size);
        stage.show();
        for (int index = 0; index < 7; ++index) {
            if (index > 0)
                state.advance(1);
            if (state.step() == Step::folder) {
                // There must be a scan to answer, and the request may be made only once events
                // have run.
                EVENTUALLY_TRUE(!backend.scans.empty());
                backend.answerScan(pileOf(QStringLiteral("/home/u/Pictures/Screenshots"), 37));
                EVENTUALLY_TRUE(state.pileCount());
                // The pile step has joined by now, making seven. Without it the remaining advances
                // would run out of steps before the loop ends.
                ASSERT_EQ(state.visibleSteps().size(), 7);
            }
            // Layout changes are posted as events, so they have to be handled before any geometry
            // is measured.
            QApplication::processEvents();
            SCOPED_TRACE(index);
            const QRect shown = card.geometry();
            EXPECT_TRUE(QRect(QPoint(), size).contains(shown)) << "the card fits the window";
            if (!small) {
                EXPECT_EQ(shown.size(), OnboardingView::cardSize);
            }
            int buttons = 0;
            for (const GuideButton *button : card.findChildren<GuideButton *>()) {
                // Buttons on the page may be scrolled out of view, which is allowed. Those on the
                // bar lie outside the scroll area and must be whole on the card.
                if (!button->isVisibleTo(&card) || card.currentPage()->isAncestorOf(button))
                    continue;
                ++buttons;
                EXPECT_TRUE(card.rect().contains(QRect(button->mapTo(&card, QPoint()), button->size())))
                    << button->text().toStdString();
            }
            // Keeps the loop above from passing just because it found no button at all.
            EXPECT_GE(buttons, 1);

            // Nothing of the page is squeezed or lies past the end of the scroll.
            const QScrollArea *scroll = card.pageScroll();
            const QWidget *area = scroll->widget();
            const screens::OnboardingPage *page = card.currentPage();
            // A layout short of room could squeeze the page below its minimum instead of letting
            // it scroll.
            EXPECT_GE(page->height(), page->minimumSizeHint().height());
            for (const QWidget *part : page->findChildren<QWidget *>()) {
                if (part->isVisibleTo(page)) {
                    // Measured against the scrolled widget and not the viewport: a part may be out
                    // of sight, but it must be within what scrolling can reach.
                    EXPECT_TRUE(area->rect().contains(QRect(part->mapTo(area, QPoint()), part->size())))
                        << part->metaObject()->className();
                }
            }
            // The scroll range has to be exactly the hidden height. Content 520 high in a viewport
            // of 270 gives 250, and content that fits gives 0.
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(),
                      std::max(0, area->height() - scroll->viewport()->height()));
            EXPECT_TRUE(small || !scroll->verticalScrollBar()->isVisibleTo(&card));
        }
        if (small) {
            // Three steps back from the last page, past search and practice, to the style page,
            // which has to scroll at this size.
            state.advance(-1);
            state.advance(-1);
            state.advance(-1);
            ASSERT_EQ(state.step(), Step::style);
            EXPECT_TRUE(card.pageScroll()->verticalScrollBar()->isVisibleTo(&card));
            testsupport::writeLightAndDark(stage, size, QStringLiteral("onboarding-small-style"));
            // The second picture is taken at the end of the scroll, so the two together show the
            // top and the bottom of the page.
            card.pageScroll()->verticalScrollBar()->setValue(card.pageScroll()->verticalScrollBar()->maximum());
            testsupport::writeLightAndDark(stage, size, QStringLiteral("onboarding-small-style-end"));
        }
    }
}

// The card's shadow is its silhouette blurred, 18 down: below the card and
// beside it, its strength follows the blur's curve down to nothing, with no
// flat band, in both schemes. Measured against the bare backdrop.
TEST_F(OnboardingViewTest, StageShadowFadesSmoothlyFromTheCard)
{
    screens::OnboardingStage stage(backend);
    design::AtmosphereBackground backdrop(design::AtmosphereBackground::Intensity::full);
    const QSize size(860, 660);
    // The colour, opacity, blur and drop must match what the stage paints; a change of its shadow
    // has to be made here as well.
    const QColor shadow(60, 50, 140);
    constexpr double opacity = 0.22;
    constexpr double sigma = 17;
    constexpr double drop = 18;
    // Share of a Gaussian edge's strength at `inside` pixels within the edge.
    const auto edge = [&](double inside) { return 0.5 * std::erfc(-inside / (sigma * std::sqrt(2.0))); };

    for (const bool dark : {false, true}) {
        // Two pictures of the same size, one with the card and one of the backdrop alone. Outside
        // the card they differ by the shadow.
        const QImage shot = testsupport::shootWidget(stage, size, {.dark = dark});
        const QImage bare = testsupport::shootWidget(backdrop, size, {.dark = dark});
        const QRect card = stage.card()->geometry();
        // The fade is followed for four sigma, 68 pixels, so the window must have more than that
        // below the card.
        ASSERT_GT(size.height() - card.bottom(), 4 * sigma);
        // How much of the shadow's colour covers the backdrop at a pixel,
        // read in the channel where the two differ most.
        const auto strength = [&](int x, int y) {
            const QColor under = bare.pixelColor(x, y);
            const QColor over = shot.pixelColor(x, y);
            // Each pair holds the backdrop's distance from the shadow colour and the change
            // actually seen. A cover of a moves a channel by a times that distance, so a is the
            // second divided by the first.
            const std::array<std::pair<int, int>, 3> channels{
                {{under.red() - shadow.red(), under.red() - over.red()},
                 {under.green() - shadow.green(), under.green() - over.green()},
                 {under.blue() - shadow.blue(), under.blue() - over.blue()}}};
            // Pixels are rounded to whole levels, and the widest distance makes that error
            // smallest. It also avoids dividing by a channel where backdrop and shadow are nearly
            // equal.
            const auto widest = std::max_element(channels.begin(), channels.end(), [](auto a, auto b) {
                return std::abs(a.first) < std::abs(b.first);
            });
            // With backdrop 200, shadow 60 and a seen value of 172, this is 28 / 140 = 0.2. The
            // conversion matters, as whole-number division would give 0.
            return double(widest->second) / widest->first;
        };
        // One straight walk away from the card, starting just outside it.
        struct Side {
            const char *name;
            QPoint first; // the first pixel outside the card
            QPoint step;
            double inside; // how far the shadow's edge lies beyond that pixel
        };
        // QRect's bottom and right are the last pixels inside, hence the + 1. The shadow is moved
        // down but not sideways, so its edge lies 18 beyond the card below and level with it on
        // the right.
        const QList<Side> sides{
            {"below", QPoint(card.center().x(), card.bottom() + 1), QPoint(0, 1), drop},
            {"right", QPoint(card.right() + 1, card.center().y()), QPoint(1, 0), 0},
        };
        for (const Side &side : sides) {
            for (int d = 0; d < int(4 * sigma); ++d) {
                const QPoint at = side.first + side.step * d;
                // The half moves the sample to the pixel's centre. For d = 0 below the card, 17.5
                // pixels inside the edge give about 0.85 of full strength, so 0.187; on the right,
                // 0.5 pixels outside give about 0.49, so 0.107.
                const double expected = opacity * edge(side.inside - d - 0.5);
                EXPECT_NEAR(strength(at.x(), at.y()), expected, 0.015)
                    << side.name << " d=" << d << (dark ? " dark" : " light");
            }
        }
    }
}

TEST_F(OnboardingViewTest, RootSwapsBetweenGuideAndLibraryWithTheSetting)
{
    // Counts calls of the factory, to show that one swap builds one library.
    int libraries = 0;
    screens::MainWindowView root(backend, [&](QWidget *parent) {
        ++libraries;
        auto *library = new QWidget(parent);
        library->setObjectName(QStringLiteral("library"));
        return library;
    });
    root.resize(980, 640);
    ASSERT_TRUE(root.stage());
    EXPECT_FALSE(root.showsLibrary());
    // Leaves the first step, so that starting over can be told apart from staying where it was.
    root.stage()->card()->state().advance(1);
    root.stage()->card()->state().advance(1);

    for (GuideButton *button : root.stage()->card()->findChildren<GuideButton *>())
        if (button->text() == texts::skipIntro)
            button->click();
    EXPECT_TRUE(backend.onboardingDone());
    EXPECT_TRUE(root.showsLibrary());
    EXPECT_EQ(root.content()->objectName(), QStringLiteral("library"));
    EXPECT_EQ(libraries, 1);
    EXPECT_FALSE(root.isSwapping()) << "time scale 0 ends the swap at once";

    // Clearing the setting brings the guide back with a new state: first step, and no pile count.
    backend.setOnboardingDone(false);
    ASSERT_TRUE(root.stage());
    EXPECT_EQ(root.stage()->card()->state().step(), Step::hi) << "a guide shown again starts over";
    EXPECT_FALSE(root.stage()->card()->state().pileCount());


    // Made without a factory, so it has to show its own placeholder text. The first window follows
    // the same setting, which is why its library count was checked earlier.
    screens::MainWindowView placeholder(backend);
    backend.setOnboardingDone(true);
    EXPECT_TRUE(visibleTexts(*placeholder.content()).contains(texts::libraryPlaceholder.toString()));
}

TEST_F(OnboardingViewTest, SwapKeepsItsFadeUnderReduceMotion)
{
    // Undoes the zero scale from SetUp; with it the swap would be over before it could be seen.
    design::setTimeScale(1);
    screens::MainWindowView root(backend);
    // Set before the swap starts, so that the swap runs under reduced motion from its beginning.
    design::setAppearanceOverrides(&root, {.reduceMotion = true});
    root.resize(980, 640);
    backend.setOnboardingDone(true);
    // Reduced motion does not make the swap instant: it is still running right after the setting
    // changes.
    EXPECT_TRUE(root.isSwapping());
    EVENTUALLY_TRUE(!root.isSwapping(), 5000);
    EXPECT_TRUE(root.showsLibrary());
    EXPECT_FALSE(root.content()->isHidden()) << "the library shows once the fade ends";
}

// With real motion: steps changed faster than their slides end, while pages
// animate their own changes, still settle on one page in place.
TEST_F(OnboardingViewTest, QuickMovesWhileSlidingSettleOnOnePage)
{
    design::setTimeScale(1);
    screens::OnboardingStage stage(backend);
    stage.resize(760, 560);
    stage.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
    OnboardingState &state = stage.card()->state();
    state.advance(1);
    // No scan is answered, so there is no pile step: the moves go to style, back to folder, to
    // style again and on to practice.
    backend.addWatchedFolder(QStringLiteral("/shots"));
    state.advance(1);
    state.advance(-1);
    state.advance(1);
    state.advance(1);
    // Arrives while the slides are still running, as no events were handled since the first move.
    // The page then changes its content in the middle of its own entrance.
    backend.setRecent({renamedScreenshot(3, QDateTime::currentDateTime().addSecs(1))});
    ASSERT_EQ(state.step(), Step::tryIt);
    EXPECT_TRUE(state.latestTry());
    // The old pages go, the last one reaches its place and its fade effect is removed. These can
    // end at different times, so each has its own wait.
    EVENTUALLY_EQ(stage.card()->findChildren<screens::OnboardingPage *>().size(), 1, 5000);
    EVENTUALLY_EQ(stage.card()->currentPage()->pos(), QPoint(0, 0), 5000);
    EVENTUALLY_TRUE(!stage.card()->currentPage()->graphicsEffect(), 5000);
}

TEST_F(OnboardingViewTest, DonePageFiresTheCardsConfettiUnlessMotionIsReduced)
{
    design::setTimeScale(1);
    for (bool reduceMotion : {false, true}) {
        // The appearance is set on the parent and has to reach the view from there. The host is
        // declared first so that the view, a local object, is destroyed before its parent could
        // try to delete it.
        QWidget host;
        design::setAppearanceOverrides(&host, {.reduceMotion = reduceMotion});
        OnboardingView view(backend, {}, &host);
        goTo(view.state(), Step::done);
        // The page fires once in both cases. Reduced motion is respected by the confetti itself,
        // which then starts no burst.
        EXPECT_EQ(view.confetti()->trigger(), 1);
        EXPECT_EQ(view.confetti()->liveBursts(), reduceMotion ? 0 : 1);
    }
}

} // namespace
