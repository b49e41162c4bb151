#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

namespace appcore {

// Calls `handler` with the finished future on `context`'s thread, also when
// it was cancelled (the pipeline went away) or failed (which Qt also reports
// as cancelled), so a chain of steps always reaches its end. Nothing runs
// once `context` is gone. A watcher owned by `context`, not a continuation
// bound to it: Qt 6.4 aborts on a continuation whose context died before
// the future finished, and `context` may go while the work still runs.
template <class T, class Handler> void whenDone(QFuture<T> future, QObject *context, Handler handler)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, handler] {
        watcher->deleteLater();
        handler(watcher->future());
    });
    watcher->setFuture(future);
}

} // namespace appcore
