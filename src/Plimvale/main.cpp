#include "AppCore/AppState.h"
#include "AppCore/PlimSettings.h"
#include "AppCore/WhenDone.h"
#include "Platform/Log.h"
#include "Plimvale/DesktopServices.h"
#include "Plimvale/QuitOnSignals.h"
#include "Plimvale/SingleInstance.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QUrl>

#include <csignal>

int main(int argc, char **argv)
{
    platform::log::install();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Plimvale"));
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Gives every new screenshot a descriptive file name."));
    parser.addHelpOption();
    const QCommandLineOption addFolder(QStringLiteral("add-folder"),
                                       QStringLiteral("Watch this folder for new screenshots."),
                                       QStringLiteral("path"));
    parser.addOption(addFolder);
    parser.process(application);

    shell::SingleInstance instance;
    if (!instance.claim()) {
        instance.notifyRunning();
        qCInfo(platform::log::app(), "already running; told the running instance");
        return 0;
    }

    shell::QuitOnSignals quitter({SIGTERM, SIGINT});
    QObject::connect(&quitter, &shell::QuitOnSignals::received, &application, [](int signalNumber) {
        qCInfo(platform::log::app(), "signal %d: quitting", signalNumber);
        QCoreApplication::quit();
    });

    appcore::PlimSettings settings;
    appcore::AppState state(&settings);
    state.setDesktopActions(std::make_shared<shell::DesktopServices>());
    QObject::connect(&instance, &shell::SingleInstance::activationRequested, &state, [&state] {
        qCInfo(platform::log::app(), "started again by the user");
        state.revealLibrary();
    });

    const QString folderToAdd = parser.value(addFolder);
    appcore::whenDone(state.start(), &state, [&state, folderToAdd](const QFuture<void> &started) {
        if (!started.isCanceled() && !folderToAdd.isEmpty())
            state.addFolderAt(QUrl::fromLocalFile(QDir(folderToAdd).absolutePath()));
    });
    return application.exec();
}
