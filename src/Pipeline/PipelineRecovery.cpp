#include "Pipeline/Pipeline.h"

namespace pipeline {

QFuture<QList<QUrl>> Pipeline::recoverInterruptedJobs()
{
    return runGated<QList<QUrl>>([] { return QList<QUrl>(); });
}

} // namespace pipeline
