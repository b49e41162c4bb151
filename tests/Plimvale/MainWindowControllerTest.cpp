/*
 * Shows the library window through its controller and checks its size, its place and its return
 * from being minimised. The fixture builds a real application state, then a controller given one
 * invented screen and a menu installer, so the expected numbers come from that screen and not from
 * the machine's display. Each test calls show() first and then looks at the QMainWindow the
 * controller holds.
 */
#include "AppCore/AppStateTestSupport.h"
#include "Plimvale/MainWindowController.h"

#include <QMainWindow>
#include <QMenuBar>

namespace {

// The library window over a real application state, with a menu bar inside
// the window as this desktop has it.
class MainWindowControllerTest : public testsupport::AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        // A skip in the base leaves only the base's SetUp, so it is asked for before anything is
        // built.
        if (IsSkipped())
            return;
        state = makeState();
        shell::MainWindowController::Environment env;
        env.framesFile = path(QStringLiteral("config/Windows.json"));
        env.screens = [] {
            return QList<shell::ScreenArea>{{QRect(0, 0, 1280, 800), QRect(0, 28, 1280, 772)}};
        };
        env.installMenus = [](QMainWindow &window) {
            window.menuBar()->addMenu(QStringLiteral("Plimvale"));
            window.menuBar()->addMenu(QStringLiteral("Window"));
        };
        controller = std::make_unique<shell::MainWindowController>(
            *state, [](appcore::AppState &, QWidget *parent) { return new QWidget(parent); }, [] {}, env);
    }

    void TearDown() override
    {
        // The controller was built on a reference to the state, so it goes first.
        controller.reset();
        state.reset();
        AppStateFixture::TearDown();
    }

    std::unique_ptr<appcore::AppState> state;
    std::unique_ptr<shell::MainWindowController> controller;
};

TEST_F(MainWindowControllerTest, theSizesAreTheContentsNotCountingTheMenuBar)
{
    controller->show();
    QMainWindow *window = controller->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->centralWidget()->size(), QSize(980, 640));
    // Centred in the screen's available area, menu bar included.
    EXPECT_EQ(window->geometry().center(), QRect(0, 28, 1280, 772).center());

    // Far below the minimum; it is the content, without the menu bar, that stops at 720 by 480.
    window->resize(100, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->centralWidget()->size(), QSize(720, 480)) << "no smaller than the minimum content";
}

TEST_F(MainWindowControllerTest, showingAMinimisedWindowBringsItBackUp)
{
    controller->show();
    QMainWindow *window = controller->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->showMinimized();
    ASSERT_TRUE(window->isMinimized());

    controller->show();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(controller->window(), window) << "the same window";

    // A maximised window minimised comes back maximised.
    window->showMaximized();
    // Adding the minimised flag keeps the maximised one, so show() has to clear just the first.
    window->setWindowState(window->windowState() | Qt::WindowMinimized);
    controller->show();
    EXPECT_EQ(window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), Qt::WindowMaximized);
}

} // namespace
