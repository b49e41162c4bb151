// A separate program that hands one file to a pipeline naming with the local
// model, so a test can kill it in the middle of naming.
//
// Arguments: library file, image file, watched folder, model host URL.

#include "Namer/ModelNamers.h"
#include "Pipeline/Pipeline.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fputs("usage: pipeline_crash_helper <library> <file> <folder> <model host>\n", stderr);
        return 2;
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
        pipeline.handle(QUrl::fromLocalFile(args[2]), folder, std::nullopt).result();
    std::printf("%s\n", qPrintable(event.logWord()));
    return 0;
}
