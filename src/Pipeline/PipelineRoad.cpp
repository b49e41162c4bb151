#include "Pipeline/Pipeline.h"

#include <stdexcept>

namespace pipeline {

PipelineEvent Pipeline::process(const QUrl &url, const std::optional<store::WatchedFolder> &,
                                const std::optional<QUrl> &, StageClock &)
{
    return PipelineEvent::failed(url.toLocalFile(), QStringLiteral("not available yet"));
}

bool Pipeline::adoptMovedFile(const QUrl &) { return false; }

} // namespace pipeline
