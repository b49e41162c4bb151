#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <optional>

namespace platform {

// Calls `handler` with the finished future on `context`'s thread, also when
// it was cancelled (its producer went away) or failed (which Qt also reports
// as cancelled), so a chain of steps always reaches its end. Nothing runs
// once `context` is gone, whenever it goes.
//
// A watcher owned by `context`, never QFuture::then(context, …): Qt 6.4 hands
// such a continuation to its context from the thread that finishes the
// future, checking the context and then posting to it without a lock, so a
// context deleted in between leaves an event for a freed object and the next
// event loop crashes; a context that died earlier aborts a debug Qt. The
// watcher is told under the future's own lock, which its destructor takes.
template <class T, class Handler> void whenDone(QFuture<T> future, QObject *context, Handler handler)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, handler] {
        watcher->deleteLater();
        handler(watcher->future());
    });
    watcher->setFuture(future);
}

// The value of a future that `whenDone` handed over, or nothing when it was
// cancelled or failed.
template <class T> std::optional<T> resultOf(const QFuture<T> &done)
{
    if (done.isCanceled() || done.resultCount() == 0)
        return std::nullopt;
    return done.result();
}

} // namespace platform
