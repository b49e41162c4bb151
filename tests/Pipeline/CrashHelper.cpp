// A separate program that hands one file to a pipeline naming with the local
// model, so a test can kill it in the middle of naming.
//
// Arguments: library file, image file, watched folder, model host URL, and
// optionally a destination folder to file into and the step of a move across
// file systems at which the program kills itself ("copying" or "linked").

#include "Namer/ModelNamers.h"
#include "Pipeline/Pipeline.h"
#include "Platform/Files.h"

#include <QCoreApplication>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <optional>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5 && args.size() != 7) {
        std::fputs(
            "usage: pipeline_crash_helper <library> <file> <folder> <model host> [<destination> <step>]\n",
            stderr);
        return 2;
    }
    std::optional<QUrl> destination;
    if (args.size() == 7) {
        destination = QUrl::fromLocalFile(args[5]);
        platform::files::setMoveStepHook([step = args[6].toStdString()](std::string_view at) {
            if (at == step)
                ::raise(SIGKILL);
        });
    }
    auto store = store::Store::openStore(args[1]);
    const store::WatchedFolder folder = store->upsertWatchedFolder(args[3], std::nullopt, true);
    platform::ModelConfig config;
    config.host = QUrl(args[4]);
    pipeline::PipelineSettings settings;
    settings.maxAge = 3600;
    settings.settleFor = std::chrono::milliseconds(100);
    pipeline::Pipeline pipeline(
        store, settings, [config] { return std::make_shared<namer::TextOnlyNamer>(config); },
        [](const QUrl &) {});
    const pipeline::PipelineEvent event =
        pipeline.retryRecovered(QUrl::fromLocalFile(args[2]), folder, destination).result();
    std::printf("%s\n", qPrintable(event.logWord()));
    return 0;
}
