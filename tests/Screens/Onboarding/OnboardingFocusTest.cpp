#include "Screens/Onboarding/MainWindowView.h"
#include "Screens/Onboarding/OnboardingControls.h"
#include "Screens/Onboarding/OnboardingFakeBackend.h"
#include "Screens/Onboarding/OnboardingStage.h"
#include "Screens/Onboarding/OnboardingTexts.h"
#include "Screens/Onboarding/OnboardingView.h"
#include "Support/Eventually.h"

#include "DesignSystem/Motion.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using screens::OnboardingView;
using Step = screens::OnboardingState::Step;
using screens::onboardingcontrols::GuideButton;
namespace texts = screens::onboardingtexts;

namespace {

// Keyboard focus as a user meets it: Return keeps pressing the prominent
// button whatever had focus before, and a swap of the main window's views
// leaves focus in the view that came in.
class OnboardingFocusTest : public ::testing::Test {
protected:
    void SetUp() override { design::setTimeScale(0); }
    void TearDown() override { design::setTimeScale(1); }

    static void activate(QWidget &window)
    {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Return pressed where the keyboard focus is, as a key press goes.
    static void pressReturn(QWidget &window)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window, Qt::Key_Return);
    }

    testsupport::FakeOnboardingBackend backend;
};

TEST_F(OnboardingFocusTest, ReturnStillWorksAfterThePageThatHadFocusWentAway)
{
    for (const bool withMotion : {false, true}) {
        SCOPED_TRACE(withMotion ? "sliding pages" : "no motion");
        design::setTimeScale(withMotion ? 1 : 0);
        testsupport::FakeOnboardingBackend fresh;
        OnboardingView view(fresh);
        activate(view);
        pressReturn(view);
        ASSERT_EQ(view.state().step(), Step::folder);

        // Tabbed onto the page's own button, the user presses Return: the
        // guide moves on and the folder page goes, with the focus it held.
        GuideButton *allow = nullptr;
        for (GuideButton *button : view.currentPage()->findChildren<GuideButton *>())
            if (button->text() == texts::allowFolder)
                allow = button;
        ASSERT_TRUE(allow);
        allow->setFocus(Qt::TabFocusReason);
        pressReturn(view);
        ASSERT_EQ(view.state().step(), Step::style);
        EVENTUALLY_EQ(view.findChildren<screens::OnboardingPage *>().size(), 1, 5000);

        pressReturn(view);
        EXPECT_EQ(view.state().step(), Step::tryIt);
        EXPECT_TRUE(view.isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == &view);
    }
}

TEST_F(OnboardingFocusTest, TheSwappedInViewTakesTheKeyboardFocus)
{
    screens::MainWindowView root(backend, [](QWidget *parent) {
        auto *library = new QWidget(parent);
        auto *search = new QLineEdit(library);
        search->setObjectName(QStringLiteral("search"));
        return library;
    });
    root.resize(980, 640);
    activate(root);
    pressReturn(root);
    ASSERT_EQ(root.stage()->card()->state().step(), Step::folder);

    for (GuideButton *button : root.stage()->card()->findChildren<GuideButton *>())
        if (button->text() == texts::skipIntro)
            QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(root.showsLibrary());
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("search"))
        << "the library's first field, as when the window opens on it";

    // The guide shown again answers Return at once.
    backend.setOnboardingDone(false);
    ASSERT_TRUE(root.stage());
    pressReturn(root);
    EXPECT_EQ(root.stage()->card()->state().step(), Step::folder);
}

} // namespace
