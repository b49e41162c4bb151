#include "Plimvale/SharedWorkers.h"

#include "AppCore/SearchModel.h"
#include "Indexer/ThumbnailCache.h"
#include "Platform/OcrEngine.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QThreadPool>

namespace shell {

SharedWorkers::~SharedWorkers()
{
    indexer::ThumbnailCache::shared().stop();
    appcore::SearchModel::waitForSearches();
    // Nothing reads any more (the pipeline is gone); a helper whose engine is
    // still starting is let finish, which takes a fraction of a second.
    for (QDeadlineTimer patience(std::chrono::seconds(2));
         !platform::releaseHelperEngines() && !patience.hasExpired();)
        QThread::msleep(10);
    // Work handed to Qt's shared pool (a card's thumbnail prepared for
    // painting, a quick look decoding) ends before the GUI is torn down.
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace shell
