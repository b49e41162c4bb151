// A small program for the search panel's test on a real X server: the shell
// over an application state in a folder given on the command line, with the
// search panel's real view. It watches one folder, names one rendered capture
// there, and then reports on standard output, one line each:
//   ready <path>          the capture is named and the hot key is registered
//   panel shown|hidden    the search panel appeared or went
//   focus <name>          the keyboard focus moved to the widget of that accessible name
//   rows <n>              the panel lists n results
//   open|reveal <path>    the panel asked the desktop to open or show a file
// It runs until it is terminated.

#include "AppCore/AppState.h"
#include "AppCore/PlimSettings.h"
#include "Plimvale/AppDelegate.h"
#include "Screens/SearchPanel/SearchPanelAppState.h"
#include "Screens/SearchPanel/SearchPanelView.h"
#include "Support/RenderedCaptures.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

class PrintingDesktop : public appcore::DesktopActions {
public:
    void bringToFront() override {}
    void revealFile(const QUrl &file) override { say(QStringLiteral("reveal ") + file.toLocalFile()); }
    void openFile(const QUrl &file) override { say(QStringLiteral("open ") + file.toLocalFile()); }
    void copyFile(const QUrl &) override {}
    void copyText(const QString &) override {}
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    if (argc < 2)
        return 2;
    const QDir work(QString::fromLocal8Bit(argv[1]));
    work.mkpath(QStringLiteral("watched"));
    work.mkpath(QStringLiteral("config"));

    appcore::PlimSettings settings(work.filePath(QStringLiteral("config/Plimvale.json")),
                                   work.filePath(QStringLiteral("config")));
    settings.setOnboardingDone(true);
    appcore::AppStateOptions options;
    options.libraryPath = work.filePath(QStringLiteral("data/Plimrook.sqlite"));
    options.modelConfig.host = QUrl(QStringLiteral("http://127.0.0.1:9")); // no model: heuristics
    options.prewarmModel = [] {};
    options.watcherDebounceMilliseconds = 100;
    appcore::AppState state(&settings, options);
    state.setDesktopActions(std::make_shared<PrintingDesktop>());

    shell::ShellEnvironment env;
    env.views.searchPanel = screens::makeSearchPanelView;
    env.framesFile = work.filePath(QStringLiteral("config/Windows.json"));
    env.updates.settingsFile = work.filePath(QStringLiteral("config/Updates.json"));
    env.updates.currentVersion = QStringLiteral("1.0");
    env.updates.firstCheck = std::chrono::hours(24);
    env.trayAvailable = [] { return true; };
    env.warmUp = [] {};
    shell::AppDelegate delegate(state, std::move(env));

    QObject::connect(&app, &QApplication::focusChanged, [](QWidget *, QWidget *now) {
        if (now)
            say(QStringLiteral("focus ") + now->accessibleName());
    });
    // What the panel shows, read a few times a second.
    bool shown = false;
    qsizetype rows = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const bool visible = delegate.searchPanel() && delegate.searchPanel()->isVisible();
        if (visible != shown) {
            shown = visible;
            rows = -1;
            say(shown ? QStringLiteral("panel shown") : QStringLiteral("panel hidden"));
        }
        if (!visible)
            return;
        const auto *view = delegate.searchPanel()->panel()->findChild<screens::SearchPanelView *>();
        // Reported once the card has reached its height for the list.
        if (view && !view->isAnimating() && view->rows().size() != rows) {
            rows = view->rows().size();
            say(QStringLiteral("rows %1").arg(rows));
        }
    });
    watch.start(50);

    QObject::connect(&delegate, &shell::AppDelegate::launched, [&] {
        state.addFolderAt(QUrl::fromLocalFile(work.filePath(QStringLiteral("watched"))));
        testsupport::dropRenderedScreenshot(work.path(), work.filePath(QStringLiteral("watched")), 3);
    });
    QObject::connect(&state, &appcore::AppState::recentChanged, [&] {
        if (state.recent().size() == 1 && delegate.hotKeyStatus() == platform::HotKey::Result::registered)
            say(QStringLiteral("ready ") + state.recent().constFirst().path);
        else if (state.recent().size() == 1)
            say(QStringLiteral("no hot key"));
    });
    delegate.launch();
    return app.exec();
}
