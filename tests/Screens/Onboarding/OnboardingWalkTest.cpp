/*
 * Drives the onboarding guide by key presses on its card and checks after each press which step it
 * reached, so the order of the presses is the order of the steps. Data flows from files dropped on
 * disk through the application state and the backend adapter into the guide, whose counts and
 * names arrive later and are therefore polled. Choices made early, the folder and its two old
 * files, are checked again in the summary and in the batch model at the end.
 */
#include "AppCore/AppStateTestSupport.h"
#include "Support/Eventually.h"

#include "AppCore/BatchRenameModel.h"
#include "AppCore/LibraryModel.h"
#include "DesignSystem/Motion.h"
#include "Screens/Onboarding/MainWindowView.h"
#include "Screens/Onboarding/OnboardingAppState.h"
#include "Screens/Onboarding/OnboardingControls.h"
#include "Screens/Onboarding/OnboardingStage.h"
#include "Screens/Onboarding/OnboardingSummary.h"
#include "Screens/Onboarding/OnboardingTexts.h"
#include "Screens/Onboarding/OnboardingView.h"
#include "Support/TemporaryHome.h"
#include "Support/WidgetShots.h"

#include <QTest>

namespace {

using Step = screens::OnboardingState::Step;
namespace texts = screens::onboardingtexts;

// Naming one capture: settling, OCR and the namer, on a loaded machine.
constexpr int kNamingTimeoutMs = 60000;

// Runs the walk with the design time scale at zero and puts it back to 1 afterwards, because the
// scale is set through a free function and would outlast the test.
class OnboardingWalkTest : public testsupport::AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        design::setTimeScale(0);
    }
    void TearDown() override { design::setTimeScale(1); }
};

// The whole guide against the real application state: a real library, a
// real folder of timestamp-named screenshots, and a screenshot copied into
// that folder while the try-it step shows.
TEST_F(OnboardingWalkTest, WalkThroughEveryStepIntoTheBatchRenameOfThePile)
{
    if (IsSkipped())
        return;
    testsupport::TemporaryHome home(folder());
    const QString shots = home.home() + QStringLiteral("/Pictures/Screenshots");
    // The folder has to exist before the state starts, since the chooser is later expected to open
    // exactly here.
    ASSERT_TRUE(QDir().mkpath(shots));
    // An older pile that the program never renamed.
    ASSERT_FALSE(dropScreenshot(shots, 1).isEmpty());
    ASSERT_FALSE(dropScreenshot(shots, 2).isEmpty());

    auto state = makeState();
    ASSERT_TRUE(startAndWait(*state));
    // Stays empty if the chooser is never asked, so the comparison after the click also proves
    // that the call happened.
    std::optional<QUrl> chooserStart;
    screens::OnboardingAppState::Options backendOptions;
    // Takes the place of a folder dialog: it notes the suggested start and accepts it unchanged,
    // which makes the suggested folder the watched one.
    backendOptions.chooseFolder = [&](const appcore::FolderRequest &request) {
        chooserStart = request.startIn;
        return request.startIn;
    };
    // Declared after the state and before the window, so destruction runs window, backend, state
    // and no reference outlives its target.
    screens::OnboardingAppState backend(*state, backendOptions);
    screens::MainWindowView root(backend);
    root.resize(980, 640);
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    ASSERT_TRUE(root.stage());
    screens::OnboardingView &card = *root.stage()->card();
    screens::OnboardingState &guide = card.state();
    const auto pressReturn = [&] { QTest::keyClick(&card, Qt::Key_Return); };
    card.setFocus();

    pressReturn();
    ASSERT_EQ(guide.step(), Step::folder);
    EXPECT_EQ(guide.primaryTitle(), texts::skipForNow);
    for (auto *button : card.currentPage()->findChildren<screens::onboardingcontrols::GuideButton *>())
        if (button->text() == texts::allowFolder)
            button->click();
    EXPECT_EQ(chooserStart, QUrl::fromLocalFile(shots)) << "the chooser opens where screenshots land";
    ASSERT_EQ(state->folders().size(), 1);
    // The click adds the folder at once, but its files are counted later, hence the wait here and
    // not for the folder list.
    EVENTUALLY_EQ(guide.pileCount(), std::optional<int>(2), 20000);
    // The opening page, folder, pile, style, tryIt, findIt and done make seven, with the pile page
    // among them because old files were found.
    EXPECT_EQ(guide.visibleSteps().size(), 7);

    pressReturn();
    ASSERT_EQ(guide.step(), Step::pile);
    EVENTUALLY_EQ(guide.examples().size(), 2, kNamingTimeoutMs);
    for (const screens::OnboardingState::Example &example : guide.examples()) {
        EXPECT_TRUE(example.original.startsWith(u"Screenshot from 2026-12-16"));
        EXPECT_TRUE(example.name.endsWith(u".png"));
        EXPECT_NE(example.name, example.original);
    }
    // The examples are previews only, so the first file must still carry its original name.
    EXPECT_TRUE(QFileInfo::exists(shots + QLatin1Char('/') + testsupport::screenshotName(1)))
        << "nothing renamed";

    pressReturn();
    ASSERT_EQ(guide.step(), Step::style);
    settings->setNameTemplate(namer::NameTemplate::nameDate);

    pressReturn();
    ASSERT_EQ(guide.step(), Step::tryIt);
    EXPECT_EQ(guide.primaryTitle(), texts::skip);
    // Number 5 gives a file distinct from 1 and 2. It is dropped only now, because the guide has
    // to see it arrive during this step.
    const QString taken = dropScreenshot(shots, 5);
    ASSERT_FALSE(taken.isEmpty());
    EVENTUALLY_TRUE(guide.latestTry().has_value(), kNamingTimeoutMs);
    EXPECT_EQ(guide.latestTry()->originalName, QFileInfo(taken).fileName());
    EXPECT_EQ(guide.confetti(), 1);
    // The same button said skip before the capture was named, so the title has to follow the
    // arrival of a try.
    EXPECT_EQ(guide.primaryTitle(), texts::continueTitle);
    testsupport::writeLightAndDark(root, root.size(), QStringLiteral("onboarding-walk-tryit"));

    pressReturn();
    ASSERT_EQ(guide.step(), Step::findIt);
    state->searchPanelOpened();
    EXPECT_TRUE(guide.foundIt());

    pressReturn();
    ASSERT_EQ(guide.step(), Step::done);
    const QList<screens::onboardingsummary::SummaryRow> rows =
        screens::onboardingsummary::setupSummary(guide);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(0).text, QStringLiteral("Watching Screenshots"));
    for (const auto &row : rows)
        EXPECT_TRUE(row.done) << row.text.toStdString();
    // The folder now holds three captures, yet the button says 2: it counts the old pile and not
    // the one taken during the try-it step.
    EXPECT_EQ(card.defaultButton()->text(), QStringLiteral("Plim My Pile (2)"));

    pressReturn();
    EXPECT_TRUE(settings->onboardingDone());
    EXPECT_TRUE(root.showsLibrary());
    EXPECT_EQ(state->library()->section(), appcore::LibrarySection::batch());
    EXPECT_EQ(state->batch()->folder(), std::optional(QUrl::fromLocalFile(shots)));
    // A lower bound, because the try-it capture went into the same folder and may be listed beside
    // the two old files.
    EXPECT_GE(state->batch()->rows().size(), 2);
}

} // namespace
