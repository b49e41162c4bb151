// A main window showing the welcome guide over a recording backend, for the
// tests that drive it with real key presses and clicks on an X server. It
// prints "ready", then "step <raw>" for every step shown and "done" when the
// guide was left, and quits then.
//
// With "--style" the guide opens on its style page with the local model
// silent, and its Open Settings brings the settings up in their own window
// over the guide. Before "ready" it prints "window <id>" with the X id of the
// guide's window and "button <x>,<y>" with the screen point of Open Settings;
// then "settings <id> <page>" each time the settings window shows, and
// "settings closed" each time it goes.
#include "DesignSystem/Motion.h"
#include "Screens/Onboarding/MainWindowView.h"
#include "Screens/Onboarding/OnboardingFakeBackend.h"
#include "Screens/Onboarding/OnboardingStage.h"
#include "Screens/Onboarding/OnboardingTexts.h"
#include "Screens/Onboarding/OnboardingView.h"
#include "Screens/Settings/SettingsFakes.h"
#include "Screens/Settings/SettingsView.h"
#include "Screens/Settings/SettingsWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

class Backend : public testsupport::FakeOnboardingBackend {
public:
    std::function<void()> onOpenModelSettings;
    void openModelSettings() override
    {
        FakeOnboardingBackend::openModelSettings();
        if (onOpenModelSettings)
            onOpenModelSettings();
    }
};

// Reports the settings window's showing and going.
class SettingsWatch : public QObject {
public:
    SettingsWatch(screens::SettingsWindow *window, screens::SettingsActions &actions, QTextStream &out)
        : QObject(window), m_window(window), m_actions(actions), m_out(out)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show)
            m_out << "settings 0x" << QString::number(m_window->winId(), 16) << ' '
                  << m_actions.settingsPage() << Qt::endl;
        if (watched == m_window && event->type() == QEvent::Hide)
            m_out << "settings closed" << Qt::endl;
        return false;
    }

private:
    screens::SettingsWindow *m_window;
    screens::SettingsActions &m_actions;
    QTextStream &m_out;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    design::setTimeScale(0);
    const bool style = app.arguments().contains(QStringLiteral("--style"));
    QTextStream out(stdout);
    Backend backend;
    searchsettingstest::TemporarySettings settings;
    searchsettingstest::RecordingSettingsActions actions(*settings.settings);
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
    QPointer<screens::SettingsWindow> settingsWindow;
    if (style) {
        backend.setBanner(appcore::ModelBanner::intelligenceOff);
        while (guide.step() != screens::OnboardingState::Step::style &&
               guide.currentIndex() + 1 < guide.visibleSteps().size())
            guide.advance(1);
        // As the shell does: one window, kept with the guide, on the Naming page.
        backend.onOpenModelSettings = [&] {
            if (!settingsWindow) {
                settingsWindow = new screens::SettingsWindow(new screens::SettingsView(actions), &root);
                new SettingsWatch(settingsWindow, actions, out);
            }
            actions.setSettingsPage(screens::toString(screens::SettingsPage::naming));
            settingsWindow->showOverOwner();
        };
    }
    root.show();
    root.activateWindow();
    // Keys sent before the window is mapped and focused would go nowhere.
    if (!QTest::qWaitForWindowActive(&root, 10000))
        std::fputs("the window never became active\n", stderr);
    QTimer::singleShot(0, [&] {
        if (style) {
            out << "window 0x" << QString::number(root.winId(), 16) << Qt::endl;
            for (QAbstractButton *button : root.findChildren<QAbstractButton *>())
                if (button->text() == screens::onboardingtexts::openSettings && button->isVisible()) {
                    const QPoint centre = button->mapToGlobal(button->rect().center());
                    out << "button " << centre.x() << ',' << centre.y() << Qt::endl;
                }
        }
        out << "ready" << Qt::endl;
    });
    return app.exec();
}
