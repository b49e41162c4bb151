// A user's update check that fails at once (nothing listens at the feed's
// address), on whatever display it is given: for tests of where the update
// window comes up on a real X server. "--at X,Y,W,H" first shows a window of
// the application there, in front, and prints "owner <id>"; then the check
// starts, and each update window that shows prints "update <id> <its text>".

#include "AppCore/AppState.h"
#include "AppCore/PlimSettings.h"
#include "Platform/UserDefaults.h"
#include "Plimvale/UpdateController.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString updatesFile = dir.filePath(QStringLiteral("Updates.json"));
    {
        auto stored = platform::openUserDefaults(updatesFile);
        stored->setValue(QStringLiteral("updates.feedURL"), QStringLiteral("http://127.0.0.1:9/feed.json"));
        stored->setValue(QStringLiteral("updates.automaticChecks"), false);
        stored->sync();
    }
    appcore::PlimSettings settings(dir.filePath(QStringLiteral("Plimvale.json")), dir.path());
    appcore::AppState state(&settings);
    shell::UpdateController::Options options;
    options.settingsFile = updatesFile;
    options.currentVersion = QStringLiteral("1.0.0");
    shell::UpdateController updates(state, {}, {}, options);

    const auto say = [](const QString &line) {
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    };
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Owner"));
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--at")); at >= 0 && at + 1 < args.size()) {
        const QStringList n = args.at(at + 1).split(u',');
        if (n.size() == 4)
            owner.setGeometry(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
        owner.show();
        owner.activateWindow();
        if (!QTest::qWaitForWindowActive(&owner, 20000))
            say(QStringLiteral("owner not active"));
        // The update window is placed over the owner's frame: wait until the
        // window manager has framed it.
        if (!QTest::qWaitFor([&] { return !owner.windowHandle()->frameMargins().isNull(); }, 20000))
            say(QStringLiteral("owner not framed"));
        say(QStringLiteral("owner 0x") + QString::number(owner.winId(), 16));
    }
    QPointer<QWidget> said;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [&] {
        QWidget *window = updates.window();
        if (!window || !window->isVisible() || window == said)
            return;
        said = window;
        const auto labels = window->findChildren<QLabel *>();
        say(QStringLiteral("update 0x%1 %2")
                .arg(QString::number(window->winId(), 16),
                     labels.isEmpty() ? QString() : labels.constFirst()->text()));
    });
    watch.start(50);
    updates.checkForUpdates();
    return app.exec();
}
