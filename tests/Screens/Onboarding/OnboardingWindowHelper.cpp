// A main window showing the welcome guide over a recording backend, for the
// test that drives it with real key presses on an X server. It prints
// "ready", then "step <raw>" for every step shown and "done" when the guide
// was left, and quits then.
#include "DesignSystem/Motion.h"
#include "Screens/Onboarding/MainWindowView.h"
#include "Screens/Onboarding/OnboardingFakeBackend.h"
#include "Screens/Onboarding/OnboardingStage.h"
#include "Screens/Onboarding/OnboardingView.h"

#include <QApplication>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    design::setTimeScale(0);
    QTextStream out(stdout);
    testsupport::FakeOnboardingBackend backend;
    screens::MainWindowView root(backend);
    root.setWindowTitle(QStringLiteral("Plimvale guide"));
    root.resize(980, 640);
    screens::OnboardingState &guide = root.stage()->card()->state();
    QObject::connect(&guide, &screens::OnboardingState::stepChanged,
                     [&] { out << "step " << static_cast<int>(guide.step()) << Qt::endl; });
    QObject::connect(&backend, &screens::OnboardingBackend::onboardingDoneChanged, [&] {
        out << "done" << Qt::endl;
        QTimer::singleShot(0, &app, &QApplication::quit);
    });
    root.show();
    root.activateWindow();
    // Keys sent before the window is mapped and focused would go nowhere.
    if (!QTest::qWaitForWindowActive(&root, 10000))
        std::fputs("the window never became active\n", stderr);
    QTimer::singleShot(0, [&] { out << "ready" << Qt::endl; });
    return app.exec();
}
