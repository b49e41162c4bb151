#include "AppCore/AppState.h"
#include "AppCore/PlimSettings.h"
#include "DesignSystem/PlimStyle.h"
#include "Pipeline/OwnPanels.h"
#include "Platform/DesktopSession.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"
#include "Platform/ScreenshotFolder.h"
#include "Plimvale/AppDelegate.h"
#include "Plimvale/DesktopServices.h"
#include "Plimvale/QuitOnSignals.h"
#include "Plimvale/ScreenViews.h"
#include "Plimvale/SharedWorkers.h"
#include "Plimvale/SingleInstance.h"
#include "Plimvale/UpdateController.h"
#include "Screens/Settings/ShellStatus.h"
#include "Store/LibraryLock.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// Qt ends the process in a fatal error when the platform it loads cannot
// open its display (a dead X server, a plugin that is missing): while the
// application object is made, such an error ends this start with exit code 1
// and a sentence, like a start without a session.
QtMessageHandler qtHandler = nullptr; // the one it replaces for that while
bool openingDisplay = false;

void sayWhyNoWindowCouldOpen(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (qtHandler)
        qtHandler(type, context, message);
    if (type != QtFatalMsg || !openingDisplay)
        return;
    std::fputs("plimvale: could not open a window on this desktop; start it from a graphical session.\n", stderr);
    std::_Exit(1);
}

// Another instance runs: it was told of this start (and its folder), or
// could not be reached at `address`. The exit code of this start.
int leaveToRunningInstance(bool told, const QString &address)
{
    if (told) {
        qCInfo(platform::log::app(), "already running; told the running instance");
        return 0;
    }
    qCWarning(platform::log::app(), "already running, but the running instance could not be reached at %s",
              qUtf8Printable(address));
    std::fputs("Plimvale is already running for this library\n", stderr);
    return 1;
}

// Makes this process the one that runs, before anything reads or writes the
// library: it takes the library's lock (whichever session or runtime folder
// another start came from) and the socket later starts reach it at. None when
// this process goes on, else its exit code.
std::optional<int> claimInstance(store::LibraryLock &libraryLock, shell::SingleInstance &instance,
                                 const QString &folderToAdd)
{
    const store::LibraryLock::Outcome locked = libraryLock.take();
    if (!libraryLock.setAside().isEmpty())
        qCWarning(platform::log::app(), "library lock: %s", qUtf8Printable(libraryLock.setAside()));
    switch (locked) {
    case store::LibraryLock::Outcome::taken:
        break;
    case store::LibraryLock::Outcome::heldElsewhere: {
        const QString holder = libraryLock.holderAddress();
        return leaveToRunningInstance(shell::SingleInstance::notifyAt(holder, folderToAdd), holder);
    }
    case store::LibraryLock::Outcome::unavailable:
        // Without the lock a second start could run on the same library.
        qCCritical(platform::log::app(), "could not lock the library: %s", qUtf8Printable(libraryLock.error()));
        std::fprintf(stderr, "Plimvale could not lock its library: %s\n", qUtf8Printable(libraryLock.error()));
        return 1;
    }
    if (!instance.claim())
        return leaveToRunningInstance(instance.notifyRunning(folderToAdd), instance.socketPath());
    libraryLock.setHolderAddress(instance.socketPath());
    return std::nullopt;
}

const QCommandLineOption addFolder(QStringLiteral("add-folder"), QStringLiteral("Watch this folder for new screenshots."),
                                   QStringLiteral("path"));

// Help, the version and a mistyped option are answered before any window
// exists, so they work from a terminal without a desktop too.
void readCommandLine(QCommandLineParser &parser, const QCoreApplication &application)
{
    QCoreApplication::setApplicationName(QStringLiteral("Plimvale"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PLIMVALE_VERSION));
    parser.setApplicationDescription(QStringLiteral("Gives every new screenshot a descriptive file name."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(addFolder);
    if (!parser.parse(application.arguments())) {
        std::fprintf(stderr, "plimvale: %s\nTry --help for the options.\n", qUtf8Printable(parser.errorText()));
        std::exit(EXIT_FAILURE);
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
}

} // namespace

int main(int argc, char **argv)
{
    QCommandLineParser parser;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const std::optional<QString> problem = platform::desktopSessionProblem(arguments)) {
        const QCoreApplication terminal(argc, argv);
        readCommandLine(parser, terminal);
        std::fprintf(stderr, "plimvale: no desktop session (%s); start it from a graphical session.\n",
                     qUtf8Printable(*problem));
        return 1;
    }
    platform::log::install();
    qtHandler = qInstallMessageHandler(sayWhyNoWindowCouldOpen);
    openingDisplay = true;
    QApplication application(argc, argv);
    openingDisplay = false;
    qInstallMessageHandler(qtHandler);
    // Destroyed after everything below and before the application.
    const shell::SharedWorkers sharedWorkers;
    readCommandLine(parser, application);
    application.setProperty("buildVersion", QStringLiteral(PLIMVALE_BUILD));
    QApplication::setQuitOnLastWindowClosed(false);
    design::installPlimStyle(application);

    const QString folderToAdd =
        parser.value(addFolder).isEmpty() ? QString() : QDir(parser.value(addFolder)).absolutePath();
    // Said before anything starts: the running instance would only log it.
    if (!folderToAdd.isEmpty() && !QFileInfo(folderToAdd).isDir()) {
        const char *problem = QFileInfo::exists(folderToAdd) ? "is not a folder" : "does not exist";
        std::fprintf(stderr, "plimvale: cannot watch %s: it %s\n", qUtf8Printable(folderToAdd), problem);
        return 1;
    }

    store::LibraryLock libraryLock(platform::paths::libraryFile());
    shell::SingleInstance instance;
    if (const std::optional<int> exitCode = claimInstance(libraryLock, instance, folderToAdd))
        return *exitCode;

    // Asks gsettings where gnome-screenshot saves while the rest starts: the
    // guide's folder page and the folder panels suggest that folder.
    platform::readScreenshotSettingsInBackground();

    shell::QuitOnSignals quitter({SIGTERM, SIGINT});
    QObject::connect(&quitter, &shell::QuitOnSignals::received, &application, [](int signalNumber) {
        qCInfo(platform::log::app(), "signal %d: quitting", signalNumber);
        QCoreApplication::quit();
    });

    appcore::PlimSettings settings;
    appcore::AppStateOptions stateOptions;
    // A capture that would take longer to read (a long page of small text) is
    // named from what was read by then: a normal capture behind it is then
    // renamed within about 10 s of its arrival.
    stateOptions.pipelineOptions.readBudget = std::chrono::seconds(5);
    // A capture taken while the capsule or the popover showed is read without it.
    const auto ownPanels = std::make_shared<pipeline::OwnPanels>();
    stateOptions.pipelineOptions.ownPanels = ownPanels;
    appcore::AppState state(&settings, std::move(stateOptions));
    state.setDesktopActions(std::make_shared<shell::DesktopServices>());

    shell::ShellEnvironment environment = shell::ShellEnvironment::desktop();
    environment.ownPanels = ownPanels;
    environment.framesFile =
        QDir(platform::paths::configHome()).filePath(QStringLiteral("Plimrook/Windows.json"));
    environment.updates.settingsFile =
        QDir(platform::paths::configHome()).filePath(QStringLiteral("Plimrook/Updates.json"));
    // On the pipeline's thread, so that the engine that recognises is the one warmed.
    environment.warmUp = [&state] { state.warmUp(); };
    screens::ShellStatus shellStatus;
    const auto choose = environment.chooseFolder;
    environment.views = shell::screenViews(&shellStatus, [choose](const appcore::FolderRequest &request) {
        return choose(nullptr, request.prompt, request.message, request.canCreateFolders, request.startIn);
    });
    shell::AppDelegate delegate(state, std::move(environment));
    // The settings pages say when the shortcut was taken or no update address is set.
    shell::followHotKeyStatus(delegate, shellStatus);
    QObject::connect(&instance, &shell::SingleInstance::activationRequested, &delegate, [&delegate] {
        qCInfo(platform::log::app(), "started again by the user");
        delegate.reopen();
    });
    // A later start's folder is added once this one has started.
    QObject::connect(&instance, &shell::SingleInstance::addFolderRequested, &delegate,
                     [&delegate, &state](const QString &folder) {
                         qCInfo(platform::log::app(), "started again with a folder to watch: %s",
                                qUtf8Printable(platform::log::privateValue(folder)));
                         const QUrl url = QUrl::fromLocalFile(folder);
                         if (delegate.started())
                             state.addFolderAt(url);
                         else
                             QObject::connect(&delegate, &shell::AppDelegate::launched, &state,
                                              [&state, url] { state.addFolderAt(url); });
                     });
    delegate.launch();
    if (const auto updates = std::dynamic_pointer_cast<shell::UpdateController>(state.updates()))
        shellStatus.setUpdateFeedSet(!updates->feedUrl().isEmpty());

    if (!folderToAdd.isEmpty())
        QObject::connect(&delegate, &shell::AppDelegate::launched, &state,
                         [&state, folderToAdd] { state.addFolderAt(QUrl::fromLocalFile(folderToAdd)); });
    return application.exec();
}
